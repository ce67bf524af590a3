// Names built from media information, renaming inside a folder, the rename window's layout.
#include "main/mediainfo/rename.h"

#include "tests/support/gtest_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace quillon;
using namespace quillon::rename;

namespace {

const QString kInfo = QStringLiteral("DivX5 640x480 29.97fps 44.1kHz 128kbps");

TEST(RenameNames, InformationNameGoesBeforeTheLastDot) {
    struct Case {
        const char* name;
        const char* single; // the single rename's proposal
        const char* window; // the rename window's name
    } cases[] = {
        {"movie.avi", "movie(I).avi", "movie(I).avi"},
        {"a.b.c.avi", "a.b.c(I).avi", "a.b.c(I).avi"},
        {"x.", "x(I).", "x(I)."},
        {".hidden", "(I).hidden", "(I).hidden"},
        {"clipmpeg", "clipmpeg(I).", "clipmpeg(I)"},
        {"動画 その1.MPG", "動画 その1(I).MPG", "動画 その1(I).MPG"},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(informationName(name, QStringLiteral("I")), QString::fromUtf8(c.single))
            << c.name;
        EXPECT_EQ(windowInformationName(name, QStringLiteral("I")), QString::fromUtf8(c.window))
            << c.name;
    }
    EXPECT_EQ(informationName(QStringLiteral("movie.avi"), kInfo),
              QStringLiteral("movie(DivX5 640x480 29.97fps 44.1kHz 128kbps).avi"));
    // A file the reader could not open has an empty text.
    EXPECT_EQ(informationName(QStringLiteral("gone.avi"), QString()), QStringLiteral("gone().avi"));
}

TEST(RenameNames, FolderKeepsItsSlash) {
    EXPECT_EQ(folderWithSlashOf(QStringLiteral("/m/v/a.avi")), QStringLiteral("/m/v/"));
    EXPECT_EQ(folderWithSlashOf(QStringLiteral("/a.avi")), QStringLiteral("/"));
    EXPECT_EQ(folderWithSlashOf(QStringLiteral("a.avi")), QString());
}

class RenameInFolder : public ::testing::Test {
protected:
    QString make(const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    QByteArray contentOf(const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
};

TEST_F(RenameInFolder, RenamesWithinTheSameFolder) {
    const QString old = make(QStringLiteral("b.avi"), "B");
    const RenameResult r = renameInFolder(old, QStringLiteral("a2 (再).avi"));
    EXPECT_TRUE(r.ok());
    EXPECT_FALSE(QFile::exists(old));
    EXPECT_EQ(contentOf(QStringLiteral("a2 (再).avi")), QByteArray("B"));
}

TEST_F(RenameInFolder, RefusesWithoutChangingAnything) {
    const QString old = make(QStringLiteral("b.avi"), "B");
    make(QStringLiteral("taken.avi"), "T");
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    struct Case {
        QString name;
        RenameError error;
    } cases[] = {
        {QStringLiteral("taken.avi"), RenameError::TargetExists},
        {QStringLiteral("folder"), RenameError::TargetExists},
        {QStringLiteral("sub/x.avi"), RenameError::InvalidName},
        {QStringLiteral("../x.avi"), RenameError::InvalidName},
        {QStringLiteral(".."), RenameError::InvalidName},
        {QStringLiteral("."), RenameError::InvalidName},
        {QString(), RenameError::InvalidName},
        {QString(300, u'x'), RenameError::NameTooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renameInFolder(old, c.name).error, c.error) << c.name.left(40).toStdString();
        EXPECT_EQ(contentOf(QStringLiteral("b.avi")), QByteArray("B"));
        EXPECT_EQ(contentOf(QStringLiteral("taken.avi")), QByteArray("T"));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.avi"))));
    EXPECT_FALSE(QFile::exists(QFileInfo(dir.path()).dir().filePath(QStringLiteral("x.avi"))));
}

TEST_F(RenameInFolder, MissingSource) {
    EXPECT_EQ(
        renameInFolder(dir.filePath(QStringLiteral("none.avi")), QStringLiteral("n.avi")).error,
        RenameError::SourceMissing);
}

TEST_F(RenameInFolder, ProtectedFolder) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may rename in a folder without write permission";
    const QString old = make(QStringLiteral("b.avi"), "B");
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const RenameResult r = renameInFolder(old, QStringLiteral("c.avi"));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.error, RenameError::AccessDenied);
    EXPECT_TRUE(QFile::exists(old));
}

TEST(RenameReasons, SayWhatWentWrongInJapanese) {
    const QString n = QStringLiteral("a2.avi");
    EXPECT_EQ(failureReason({RenameError::TargetExists, {}}, n),
              QStringLiteral("「a2.avi」という名前のファイルがすでにあります。"));
    EXPECT_EQ(failureReason({RenameError::InvalidName, {}}, QStringLiteral("a/b")),
              QStringLiteral("ファイル名に「/」は使えません。"));
    EXPECT_EQ(failureReason({RenameError::AccessDenied, {}}, n),
              QStringLiteral("アクセスが拒否されました。"));
    EXPECT_EQ(failureReason({RenameError::Other, QStringLiteral("I/O error")}, n),
              QStringLiteral("エラー: I/O error"));
}

TEST(RenameWindowLayout, ListAndButtonFollowTheWindow) {
    struct Case {
        int w, h, caption;
        QRect list;
        QPoint button;
    } cases[] = {
        {6030, 4500, 0, {0, 0, 5910, 3885}, {4375, 3945}},
        {6030, 4500, 345, {0, 0, 5910, 3540}, {4375, 3600}},
        {9000, 7000, 300, {0, 0, 8880, 6085}, {7345, 6145}},
        // Smaller than the margins: an empty list rather than a negative one.
        {100, 300, 300, {0, 0, 0, 0}, {-1555, -555}},
    };
    for (const Case& c : cases) {
        const WindowLayout l = windowLayout(c.w, c.h, c.caption, {1455, 375});
        EXPECT_EQ(l.list, c.list) << c.w << "x" << c.h;
        EXPECT_EQ(l.button, c.button) << c.w << "x" << c.h;
    }
}

} // namespace
