// The mapping between file-name bytes and the text the program shows and hands around.
#include "common/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

#include <fcntl.h>
#include <unistd.h>

using namespace quillon;

namespace {

QByteArray sjis(const QString& s) {
    return QTextCodec::codecForName("Windows-31J")->fromUnicode(s);
}

} // namespace

TEST(FileNames, BytesBecomeTextThatComesBackExactly) {
    struct Case {
        QByteArray bytes;
        QString text;
        bool exact; // toBytes(text) gives the bytes again
    };
    const QString escFF = QString(QChar(char16_t(file_names::kEscapeBase + 0xFF)));
    const QString escFE = QString(QChar(char16_t(file_names::kEscapeBase + 0xFE)));
    const QString escLf = QString(QChar(char16_t(file_names::kEscapeBase + '\n')));
    const QString escCr = QString(QChar(char16_t(file_names::kEscapeBase + '\r')));
    const Case cases[] = {
        {"plain.avi", QStringLiteral("plain.avi"), true},
        {QStringLiteral("動画.avi").toUtf8(), QStringLiteral("動画.avi"), true},
        {sjis(QStringLiteral("古い動画.avi")), QStringLiteral("古い動画.avi"), false},
        // 0x5C as the second byte of a Shift-JIS character is part of the name.
        {sjis(QStringLiteral("表.jpg")), QStringLiteral("表.jpg"), false},
        {"a\xFF" "1.txt", QStringLiteral("a") + escFF + QStringLiteral("1.txt"), true},
        {"a\xFE" "1.txt", QStringLiteral("a") + escFE + QStringLiteral("1.txt"), true},
        // Line breaks never reach a name's text: it stays one line of any list.
        {"a\nb.mp3", QStringLiteral("a") + escLf + QStringLiteral("b.mp3"), true},
        {"/d/x\r\n.avi", QStringLiteral("/d/x") + escCr + escLf + QStringLiteral(".avi"), true},
        // Shift-JIS with a line break: every byte escaped, none lost.
        {sjis(QStringLiteral("古い")) + "\n", QString(), true},
        {"a\xFF\n", QStringLiteral("a") + escFF + escLf, true},
        // A folder in UTF-8 holding a Shift-JIS name: decoded step by step.
        {"/media/" + QStringLiteral("写真").toUtf8() + "/" + sjis(QStringLiteral("古い.jpg")),
         QStringLiteral("/media/写真/古い.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const QString shown = file_names::fromBytes(c.bytes);
        if (!c.text.isNull())
            EXPECT_EQ(shown, c.text);
        EXPECT_FALSE(shown.contains(u'\n') || shown.contains(u'\r'));
        if (c.exact) {
            EXPECT_EQ(file_names::toBytes(shown), c.bytes);
        }
    }
    // A real name that holds an escape character is escaped itself, so no two names meet.
    const QByteArray tricky = escFF.toUtf8() + "1.txt";
    const QString shown = file_names::fromBytes(tricky);
    EXPECT_NE(shown, file_names::fromBytes("\xFF" "1.txt"));
    EXPECT_EQ(file_names::toBytes(shown), tricky);
    EXPECT_TRUE(file_names::hasEscapes(shown));
    // An argument that already carries escapes keeps them.
    EXPECT_EQ(file_names::argumentText(escFF.toUtf8()), escFF);
    EXPECT_EQ(file_names::argumentText("a\xFF"), QStringLiteral("a") + escFF);
    // An argument's line breaks are escaped as a name's are.
    EXPECT_EQ(file_names::argumentText("x\ny"), QStringLiteral("x") + escLf + u'y');
    EXPECT_EQ(file_names::escapeLineBreaks(QStringLiteral("\r\n")), escCr + escLf);
}

// A name shown from Shift-JIS reaches its file again through the folder's entries.
TEST(FileNames, ResolveFindsNamesThatAreNotUtf8) {
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    const QByteArray folder = base + "/" + sjis(QStringLiteral("古いフォルダ"));
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const QByteArray file = folder + "/" + sjis(QStringLiteral("動画.avi"));
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QByteArray escaped = base + "/x\xFF.avi";
    const int fd2 = ::open(escaped.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd2, 0);
    ::close(fd2);

    const QString shown = file_names::fromBytes(file);
    EXPECT_EQ(shown, dir.path() + QStringLiteral("/古いフォルダ/動画.avi"));
    EXPECT_EQ(file_names::resolve(shown), file);
    EXPECT_EQ(file_names::resolve(file_names::fromBytes(escaped)), escaped);
    EXPECT_TRUE(file_names::qtPath(shown).isEmpty()); // Qt cannot name it
    EXPECT_EQ(file_names::qtPath(dir.path()), dir.path());
    // Nothing of that name: the plain bytes.
    EXPECT_EQ(file_names::resolve(dir.path() + QStringLiteral("/none/動画.avi")),
              (dir.path() + QStringLiteral("/none/動画.avi")).toUtf8());
    // A name with a line break: Qt's classes name it with the line break itself.
    const QByteArray broken = base + "/two\nlines.txt";
    const int fd3 = ::open(broken.constData(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd3, 0);
    ::close(fd3);
    const QString brokenText = file_names::fromBytes(broken);
    EXPECT_EQ(file_names::resolve(brokenText), broken);
    EXPECT_TRUE(file_names::exists(brokenText));
    EXPECT_TRUE(file_names::isRegularFile(brokenText));
    EXPECT_EQ(file_names::qtPath(brokenText), QString::fromUtf8(broken));
    EXPECT_TRUE(QFileInfo::exists(file_names::qtPath(brokenText)));
    EXPECT_FALSE(file_names::exists(dir.path() + QStringLiteral("/none")));
    ::unlink(broken.constData());
    ::unlink(file.constData());
    ::rmdir(folder.constData());
    ::unlink(escaped.constData());
}
