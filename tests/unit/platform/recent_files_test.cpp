#include "platform/recent_files.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

using namespace quillon;

namespace {

// A list as GTK writes it, with an entry of another program.
const char kGtkList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/u/%E6%97%A5%E8%A8%98.txt" added="2026-01-01T10:00:00.000000Z" modified="2026-01-01T10:00:00.000000Z" visited="2026-01-01T10:00:00.000000Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2026-01-01T10:00:00.000000Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

class RecentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        clip = dir.filePath(QStringLiteral("クリップ a.avi"));
        QFile f(clip);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        xbel = dir.filePath(QStringLiteral("share/recently-used.xbel"));
    }
    void write(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(xbel).path()));
        QFile f(xbel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read() {
        QFile f(xbel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QDomElement bookmark(const QDomDocument& doc, const QString& href) {
        for (QDomElement b = doc.documentElement().firstChildElement(QStringLiteral("bookmark"));
             !b.isNull(); b = b.nextSiblingElement(QStringLiteral("bookmark")))
            if (b.attribute(QStringLiteral("href")) == href)
                return b;
        return {};
    }
    static QDomElement application(const QDomElement& b, const QString& name) {
        const QDomNodeList apps = b.elementsByTagName(QStringLiteral("bookmark:application"));
        for (int i = 0; i < apps.size(); ++i)
            if (apps.at(i).toElement().attribute(QStringLiteral("name")) == name)
                return apps.at(i).toElement();
        return {};
    }
    QString href() const { return QString::fromUtf8(QUrl::fromLocalFile(clip).toEncoded()); }

    QTemporaryDir dir;
    QString clip, xbel;
};

TEST_F(RecentFiles, AFirstFileMakesTheListGtkReads) {
    ASSERT_TRUE(addRecentFile(xbel, {clip, QStringLiteral("video/x-msvideo")}));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(read()));
    EXPECT_EQ(doc.documentElement().tagName(), QStringLiteral("xbel"));
    const QDomElement b = bookmark(doc, href());
    ASSERT_FALSE(b.isNull()) << read().toStdString();
    EXPECT_TRUE(href().contains(QStringLiteral("%E3%82%AF"))); // the name's UTF-8, escaped
    EXPECT_FALSE(b.attribute(QStringLiteral("added")).isEmpty());
    EXPECT_TRUE(b.attribute(QStringLiteral("visited")).endsWith(u'Z'));
    EXPECT_EQ(b.elementsByTagName(QStringLiteral("mime:mime-type"))
                  .at(0)
                  .toElement()
                  .attribute(QStringLiteral("type")),
              QStringLiteral("video/x-msvideo"));
    const QDomElement app = application(b, QStringLiteral("Quillon"));
    ASSERT_FALSE(app.isNull());
    EXPECT_EQ(app.attribute(QStringLiteral("exec")), QStringLiteral("'quillon %u'"));
    EXPECT_EQ(app.attribute(QStringLiteral("count")), QStringLiteral("1"));
    EXPECT_EQ(QFile::permissions(xbel) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(RecentFiles, OtherEntriesStayAndTheSameFileIsCountedAgain) {
    write(kGtkList);
    RecentFileEntry e{clip};
    e.when = QDateTime(QDate(2026, 2, 1), QTime(9, 0), QTimeZone::utc());
    ASSERT_TRUE(addRecentFile(xbel, e));
    e.when = e.when.addSecs(60);
    ASSERT_TRUE(addRecentFile(xbel, e));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(read()));
    EXPECT_EQ(doc.documentElement().elementsByTagName(QStringLiteral("bookmark")).size(), 2);
    const QDomElement other = bookmark(doc, QStringLiteral("file:///home/u/%E6%97%A5%E8%A8%98.txt"));
    ASSERT_FALSE(other.isNull());
    EXPECT_EQ(application(other, QStringLiteral("gedit")).attribute(QStringLiteral("count")),
              QStringLiteral("3"));
    EXPECT_EQ(other.attribute(QStringLiteral("visited")),
              QStringLiteral("2026-01-01T10:00:00.000000Z"));
    const QDomElement ours = bookmark(doc, href());
    EXPECT_EQ(application(ours, QStringLiteral("Quillon")).attribute(QStringLiteral("count")),
              QStringLiteral("2"));
    EXPECT_EQ(ours.attribute(QStringLiteral("added")), QStringLiteral("2026-02-01T09:00:00.000000Z"));
    EXPECT_EQ(ours.attribute(QStringLiteral("visited")),
              QStringLiteral("2026-02-01T09:01:00.000000Z"));
}

TEST_F(RecentFiles, ABrokenListIsLeftAlone) {
    const QByteArray broken = "<xbel version=\"1.0\"><bookmark href=\"file:///a\"";
    write(broken);
    EXPECT_FALSE(addRecentFile(xbel, {clip}));
    EXPECT_EQ(read(), broken);
    // No file, no entry.
    write(kGtkList);
    EXPECT_FALSE(addRecentFile(xbel, {dir.filePath(QStringLiteral("gone.avi"))}));
    EXPECT_EQ(read(), QByteArray(kGtkList));
}

TEST_F(RecentFiles, TheListIsBoundedByTheEntriesUsedLongestAgo) {
    QByteArray list = "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\">\n";
    for (int day : {5, 2, 9, 7})
        list += QStringLiteral("<bookmark href=\"file:///d%1\" visited=\"2026-01-0%1T00:00:00Z\"/>\n")
                    .arg(day)
                    .toUtf8();
    list += "</xbel>\n";
    write(list);
    ASSERT_TRUE(addRecentFile(xbel, {clip}, 3));
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(read()));
    EXPECT_EQ(doc.documentElement().elementsByTagName(QStringLiteral("bookmark")).size(), 3);
    EXPECT_FALSE(bookmark(doc, href()).isNull());
    EXPECT_FALSE(bookmark(doc, QStringLiteral("file:///d9")).isNull());
    EXPECT_FALSE(bookmark(doc, QStringLiteral("file:///d7")).isNull());
    EXPECT_TRUE(bookmark(doc, QStringLiteral("file:///d5")).isNull());
}

} // namespace
