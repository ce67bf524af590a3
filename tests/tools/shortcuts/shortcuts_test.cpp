// Shortcut files resolved by quillon-tool as the program resolves them: Windows shell links
// written here byte by byte from the documented layout, and freedesktop launchers.
#include "tests/support/gtest_qt.h"
#include "tests/support/temp_app_dir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quillon::test;

namespace {

struct ToolRun {
    int exitCode = -1;
    QStringList lines;
    QString err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(builtAppDir() + QStringLiteral("quillon-tool"), args);
    ToolRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    r.exitCode = p.exitCode();
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    if (!r.lines.isEmpty() && r.lines.last().isEmpty())
        r.lines.removeLast();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void put16(QByteArray& b, quint16 v) {
    b.append(char(v & 0xFF)).append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}
void set32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
QByteArray utf16z(const QString& s) {
    QByteArray out;
    for (QChar c : s)
        put16(out, c.unicode());
    put16(out, 0);
    return out;
}

// A shell link (.lnk) to a local file: the 76-byte header, optionally an item id list, the
// link info block with a volume id, the local base path and the common path suffix (in the
// code page, and with unicode set also in UTF-16), a name string and the terminal block.
QByteArray shellLink(const QByteArray& base, const QByteArray& suffix, bool withIdList,
                     const QString& unicodeBase = {}, const QString& unicodeSuffix = {}) {
    const bool unicode = !unicodeBase.isEmpty();
    QByteArray b;
    put32(b, 0x4C);                                                    // header size
    b.append(QByteArray::fromHex("0114020000000000C000000000000046")); // link class id
    quint32 flags = 0x2 /* link info */ | 0x4 /* name */ | 0x80 /* unicode strings */;
    if (withIdList)
        flags |= 0x1;
    put32(b, flags);
    put32(b, 0x20);                   // attributes: archive
    b.append(QByteArray(24, '\x01')); // creation, access, write times
    put32(b, 1234);                   // target size
    put32(b, 0);                      // icon index
    put32(b, 1);                      // show normal
    put16(b, 0);                      // hot key
    b.append(QByteArray(10, '\0'));   // reserved
    EXPECT_EQ(b.size(), 0x4C);

    if (withIdList) {
        QByteArray ids;
        const QByteArray item = QByteArray("\x1F\x50", 2) + QByteArray(16, '\x07'); // a shell item
        put16(ids, quint16(item.size() + 2));
        ids.append(item);
        put16(ids, 0); // terminal id
        put16(b, quint16(ids.size()));
        b.append(ids);
    }

    QByteArray volume;
    put32(volume, 0);          // size, set below
    put32(volume, 3);          // fixed drive
    put32(volume, 0x1234ABCD); // serial number
    put32(volume, 0x10);       // label offset
    volume.append("DISK\0", 5);
    set32(volume, 0, quint32(volume.size()));

    const quint32 headerSize = unicode ? 0x24 : 0x1C;
    QByteArray info(int(headerSize), '\0');
    const quint32 volumeAt = headerSize;
    const quint32 baseAt = volumeAt + quint32(volume.size());
    const quint32 suffixAt = baseAt + quint32(base.size()) + 1;
    info.append(volume).append(base).append('\0').append(suffix).append('\0');
    quint32 baseAtW = 0, suffixAtW = 0;
    if (unicode) {
        baseAtW = quint32(info.size());
        info.append(utf16z(unicodeBase));
        suffixAtW = quint32(info.size());
        info.append(utf16z(unicodeSuffix));
    }
    set32(info, 0, quint32(info.size()));
    set32(info, 4, headerSize);
    set32(info, 8, 0x1); // volume id and local base path
    set32(info, 12, volumeAt);
    set32(info, 16, baseAt);
    set32(info, 20, 0); // no network part
    set32(info, 24, suffixAt);
    if (unicode) {
        set32(info, 28, baseAtW);
        set32(info, 32, suffixAtW);
    }
    b.append(info);

    const QString name = QStringLiteral("説明");
    put16(b, quint16(name.size()));
    for (QChar c : name)
        put16(b, c.unicode());
    put32(b, 0); // terminal block
    return b;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(Shortcuts, WindowsLinksAndLaunchersResolveToTheirTargets) {
    QTemporaryDir dir;
    const QString classic = dir.filePath(QStringLiteral("Notepad.lnk"));
    write(classic, shellLink("C:\\WINDOWS\\", "notepad.exe", true));
    const QString wide = dir.filePath(QStringLiteral("Viewer.v2.LNK"));
    write(wide, shellLink("/opt/ansi/", "view", false, QStringLiteral("/opt/表示 ツール/"),
                          QStringLiteral("view")));
    const QString app = dir.filePath(QStringLiteral("Player.desktop"));
    write(app, "[Desktop Entry]\nType=Application\nName=Player\n"
               "Exec=\"/opt/my player/play\" --fullscreen %F\n");
    const QString link = dir.filePath(QStringLiteral("Docs.desktop"));
    write(link, "[Desktop Entry]\nType=Link\nName=Docs\nURL=file:///srv/docs%20here/\n");
    const QString plain = dir.filePath(QStringLiteral("movie.avi"));

    const ToolRun r = tool({QStringLiteral("resolve-shortcut"), classic, wide, app, link, plain});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.lines, (QStringList{QStringLiteral("C:\\WINDOWS\\notepad.exe"),
                                    QStringLiteral("/opt/表示 ツール/view"),
                                    QStringLiteral("/opt/my player/play"),
                                    QStringLiteral("/srv/docs here/"), plain}));
}

TEST(Shortcuts, ADamagedLinkHasNoTarget) {
    QTemporaryDir dir;
    QByteArray cut = shellLink("C:\\X\\", "y.exe", true);
    cut.truncate(0x60); // inside the link info block
    const QString path = dir.filePath(QStringLiteral("cut.lnk"));
    write(path, cut);
    const ToolRun r = tool({QStringLiteral("resolve-shortcut"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines, QStringList{QString()});
    EXPECT_TRUE(r.err.contains(QStringLiteral("cut.lnk")));
}

TEST(Shortcuts, ProgramMenuHoldsTwentyEntriesTitledWithoutTheLastExtension) {
    QTemporaryDir dir;
    for (int i = 0; i < 23; ++i)
        write(dir.filePath(QStringLiteral("tool.%1.lnk").arg(i, 2, 10, QChar(u'0'))),
              shellLink("C:\\T\\", QByteArray("t") + QByteArray::number(i) + ".exe", i % 2));
    write(dir.filePath(QStringLiteral("notes.txt")), "x");
    const ToolRun r = tool({QStringLiteral("program-menu"), dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(r.lines.size(), 20);
    EXPECT_EQ(r.lines[0], QStringLiteral("tool.00\tC:\\T\\t0.exe"));
    EXPECT_EQ(r.lines[19], QStringLiteral("tool.19\tC:\\T\\t19.exe"));

    QTemporaryDir empty;
    const ToolRun none = tool({QStringLiteral("program-menu"), empty.path()});
    EXPECT_EQ(none.lines, QStringList{QStringLiteral("(なし)")});
}

} // namespace
