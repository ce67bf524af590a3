// Every writer of a settings or list file on a full disk: the write fails and the previous
// file stays byte for byte, with no temporary file left beside it. (A small file's bytes used to
// wait in the save file's buffer; its flush met the full disk only when committing, and the
// empty temporary file replaced the file all the same.)
#include "common/ini.h"
#include "common/textfile.h"
#include "tests/support/small_disk.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace quillon;

namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

const QByteArray kPrevious = "[Start]\r\nFormSize=1\r\n[CONTROL]\r\nSkipTime=11\r\n";

struct Writer {
    const char* name;
    std::function<bool(const QString& path)> write;
};

const Writer kWriters[] = {
    {"textfile::write", [](const QString& p) { return textfile::write(p, QStringLiteral("a\r\n")); }},
    {"textfile::writeLines",
     [](const QString& p) {
         return textfile::writeLines(p, {QStringLiteral("*.avi"), QStringLiteral("*.mpg")});
     }},
    {"textfile::replaceFile",
     [](const QString& p) { return textfile::replaceFile(p, QByteArray(100000, 'z')); }},
    {"ini::write",
     [](const QString& p) {
         return ini::write(p, QStringLiteral("CONTROL"), QStringLiteral("SkipTime"),
                           QStringLiteral("12"));
     }},
    {"ini::writeAll",
     [](const QString& p) {
         return ini::writeAll(p, {{QStringLiteral("Start"), QStringLiteral("FormSize"),
                                   QStringLiteral("0")}});
     }},
    {"ini::Document::save",
     [](const QString& p) {
         bool ok = false;
         ini::Document d = ini::Document::load(p, &ok);
         return ok && d.write(QStringLiteral("New"), QStringLiteral("Key"), QStringLiteral("v")) &&
                d.save(p);
     }},
};

TEST(FullDisk, EveryWriterFailsAndKeepsThePreviousFile) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.file(QStringLiteral("Quillon.ini"));
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        disk.unfill();
        ASSERT_TRUE(put(path, kPrevious));
        ASSERT_TRUE(disk.fill());
        EXPECT_FALSE(w.write(path));
        EXPECT_EQ(bytesOf(path), kPrevious);
        EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{QStringLiteral("Quillon.ini"), QStringLiteral("fill")}))
            << "a temporary file was left";
        // With room again the same write goes through.
        disk.unfill();
        EXPECT_TRUE(w.write(path));
        EXPECT_NE(bytesOf(path), kPrevious);
    }
}

TEST(FullDisk, ReplaceFileSaysWhyInWords) {
    test::SmallDisk disk(256 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason().toStdString();
    const QString path = disk.file(QStringLiteral("search.ini"));
    ASSERT_TRUE(put(path, "keep\r\n"));
    ASSERT_TRUE(disk.fill());
    QString why;
    EXPECT_FALSE(textfile::replaceFile(path, "*.avi\r\n", &why));
    EXPECT_EQ(why, QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(bytesOf(path), QByteArray("keep\r\n"));
}

} // namespace
