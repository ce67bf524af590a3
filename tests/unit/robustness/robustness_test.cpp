// Damaged and hostile input for every parser that reads what a disk or the net hands us:
// seeded mutations of small valid samples (every truncation, bit flips, extreme length
// fields, garbage). Nothing may crash, hang or read outside its buffer (the sanitizer build
// catches that), and what comes back must stay within what the input could give.
#include "archive-helpers/archive_command.h"
#include "common/ini.h"
#include "common/textfile.h"
#include "common/wildcard.h"
#include "engines/swf_header.h"
#include "main/archive/archive_listing.h"
#include "main/browser/shortcut.h"
#include "main/core/settings_table.h"
#include "main/mediainfo/media_info_reader.h"
#include "tests/engines/engines/swf_bytes.h"
#include "tests/unit/mediainfo/crafted_media.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <random>

#include <sys/stat.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon {
namespace {

using test::le32;

constexpr int kCases = 2000;

// Deterministic damage to a sample.
class Mutator {
public:
    explicit Mutator(quint32 seed) : rng_(seed) {}

    int below(int n) { return n <= 0 ? 0 : int(rng_() % quint32(n)); }

    QByteArray garbage(int maxLength) {
        QByteArray b(below(maxLength + 1), '\0');
        for (char& c : b)
            c = char(rng_());
        return b;
    }

    QByteArray mutate(const QByteArray& sample) {
        QByteArray b = sample;
        const int rounds = 1 + below(4);
        for (int r = 0; r < rounds; ++r) {
            switch (below(6)) {
            case 0: // cut short
                b.truncate(below(int(b.size()) + 1));
                break;
            case 1: // bit flips
                for (int i = below(8) + 1; i > 0 && !b.isEmpty(); --i)
                    b[below(int(b.size()))] ^= char(1 << below(8));
                break;
            case 2: { // an extreme 16- or 32-bit field
                static const quint32 extremes[] = {0u, 1u, 0x7Fu, 0x80u, 0xFFu, 0x7FFFu,
                                                   0x8000u, 0xFFFFu, 0x7FFFFFFFu, 0x80000000u,
                                                   0xFFFFFFFFu, 0xFFFFFFF0u};
                if (b.size() < 4)
                    break;
                const QByteArray v = le32(extremes[below(std::size(extremes))]);
                const int at = below(int(b.size()) - 3);
                b.replace(at, below(2) ? 4 : 2, v.left(below(2) ? 4 : 2));
                break;
            }
            case 3: // random bytes in
                b.insert(below(int(b.size()) + 1), garbage(16));
                break;
            case 4: // a run gone
                if (!b.isEmpty()) {
                    const int at = below(int(b.size()));
                    b.remove(at, below(int(b.size()) - at + 1));
                }
                break;
            default: // a byte set to a boundary value
                if (!b.isEmpty())
                    b[below(int(b.size()))] = char("\x00\xFF\x7F\x80\\/[]=\n\r"[below(11)]);
                break;
            }
        }
        return b;
    }

private:
    std::mt19937 rng_;
};

// Every prefix of each sample, then kCases mutations of them.
template <typename Check>
void feed(const QList<QByteArray>& samples, quint32 seed, Check check) {
    for (const QByteArray& s : samples)
        for (qsizetype n = 0; n <= s.size(); ++n)
            check(s.left(n));
    Mutator m(seed);
    for (int i = 0; i < kCases; ++i) {
        if (i % 10 == 9)
            check(m.garbage(300));
        else
            check(m.mutate(samples[m.below(int(samples.size()))]));
    }
}

// ---------------------------------------------------------------- shortcuts

QByteArray lnkSample(bool unicode) {
    QByteArray b(0x4C, '\0');
    b.replace(0, 4, le32(0x4C));
    b.replace(20, 4, le32(0x3)); // id list + link info
    const QByteArray idList = QByteArray(6, 'i');
    b += char(idList.size()) + QByteArray(1, '\0') + idList;
    const QByteArray local = "C:\\Movies\\";
    const QByteArray suffix = "clip.avi";
    QByteArray localW, suffixW;
    for (char c : local)
        localW += QByteArray(1, c) + QByteArray(1, '\0');
    for (char c : suffix)
        suffixW += QByteArray(1, c) + QByteArray(1, '\0');
    const quint32 headerSize = unicode ? 0x24 : 0x1C;
    QByteArray info(headerSize, '\0');
    const quint32 localAt = headerSize;
    const quint32 suffixAt = localAt + quint32(local.size()) + 1;
    info.replace(4, 4, le32(headerSize));
    info.replace(8, 4, le32(1));
    info.replace(16, 4, le32(localAt));
    info.replace(24, 4, le32(suffixAt));
    QByteArray data = local + '\0' + suffix + '\0';
    if (unicode) {
        const quint32 localWAt = headerSize + quint32(data.size());
        const quint32 suffixWAt = localWAt + quint32(localW.size()) + 2;
        info.replace(28, 4, le32(localWAt));
        info.replace(32, 4, le32(suffixWAt));
        data += localW + QByteArray(2, '\0') + suffixW + QByteArray(2, '\0');
    }
    info += data;
    info.replace(0, 4, le32(quint32(info.size())));
    return b + info + QByteArray(8, '\0');
}

TEST(Robustness, ShortcutLinksStayInsideTheirBytes) {
    const QList<QByteArray> samples = {lnkSample(false), lnkSample(true)};
    ASSERT_EQ(lnkTargetPath(samples[0]), QStringLiteral("C:\\Movies\\clip.avi"));
    ASSERT_EQ(lnkTargetPath(samples[1]), QStringLiteral("C:\\Movies\\clip.avi"));
    feed(samples, 1, [](const QByteArray& b) {
        const QString t = lnkTargetPath(b);
        // Each character comes from at least one byte of the file.
        EXPECT_LE(t.size(), b.size());
    });
}

TEST(Robustness, DesktopEntries) {
    const QList<QByteArray> samples = {
        "[Desktop Entry]\nType=Link\nURL=file:///home/u/Movies/clip%20a.avi\n",
        "[Desktop Entry]\nType=Application\nExec=\"/opt/my app/run\" --x \"a\\\\b\" %f\n",
        "# c\n[Other]\nType=Link\n[Desktop Entry]\nName=x\\s\\n\\\nType=Link\nURL=http://h/p\n",
    };
    feed(samples, 2, [](const QByteArray& b) {
        const QString t = desktopEntryTarget(b);
        EXPECT_LE(t.size(), b.size());
    });
}

TEST(Robustness, ShortcutThatIsANamedPipeDoesNotWaitForAWriter) {
    QTemporaryDir dir;
    for (const char* name : {"/pipe.lnk", "/pipe.desktop"}) {
        const QString path = dir.path() + QString::fromLatin1(name);
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        auto result = std::async(std::launch::async, [path] { return resolveShortcut(path); });
        if (result.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
            // Open the other end so the blocked reader comes back and the test can end.
            QFile writer(path);
            writer.open(QIODevice::WriteOnly);
            writer.close();
            ADD_FAILURE() << "waits for a writer: " << name;
        }
        EXPECT_EQ(result.get(), QString()) << name;
    }
}

// ---------------------------------------------------------------- Flash headers

QByteArray swfFile(char compression) {
    test::SwfMovie movie;
    movie.compression = compression;
    movie.frames = 3;
    movie.background = 0x102030;
    return test::swfBytes(movie);
}

TEST(Robustness, FlashHeaders) {
    const QList<QByteArray> samples = {swfFile('F'), swfFile('C'), swfFile('Z')};
    for (const QByteArray& s : samples) {
        const engines::SwfReadResult r = engines::readSwf(s);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(r.header.widthPixels(), 550);
        ASSERT_EQ(r.header.backgroundColor, 0x102030u);
    }
    // Frame rectangles with 31-bit fields at their extremes, where the width and height are
    // furthest from fitting.
    QList<QByteArray> withRects = samples;
    for (int fill : {0x00, 0xFF, 0x55, 0xAA, 0x80, 0x7F}) {
        const QByteArray body = char(0xF8 | (fill >> 5)) + QByteArray(24, char(fill));
        withRects << QByteArray("FWS\x0A", 4) + le32(quint32(8 + body.size())) + body;
    }
    feed(withRects, 3, [](const QByteArray& b) {
        const engines::SwfReadResult r = engines::readSwf(b);
        EXPECT_EQ(r.ok, r.error.isEmpty());
        if (r.ok) {
            EXPECT_GE(r.header.frameRate, 0.0);
            EXPECT_LT(r.header.frameRate, 256.0);
            EXPECT_GE(r.header.frameCount, 0);
            EXPECT_LE(r.header.frameCount, 0xFFFF);
            if (r.header.backgroundColor) {
                EXPECT_LE(*r.header.backgroundColor, 0xFFFFFFu);
            }
        }
        // A plain movie's body is never more than the bytes after the header.
        const QByteArray body = engines::swfBody(b, 1 << 20);
        EXPECT_LE(body.size(), 1 << 20);
        if (!b.isEmpty() && b[0] == 'F') {
            EXPECT_LE(body.size(), std::max<qsizetype>(0, b.size() - 8));
        }
    });
}

TEST(Robustness, FlashTagWithHugeLengthEndsTheScan) {
    // An unknown long-form tag claiming 0xFFFFFFFF bytes before the colour: the scan stops
    // there, with no colour and no read past the end.
    test::SwfMovie movie;
    movie.background = 0x102030;
    movie.paddingTagBytes = 4;
    QByteArray f = test::swfBytes(movie);
    const qsizetype field = f.indexOf(QByteArray("\x04\x00\x00\x00xxxx", 8));
    ASSERT_GT(field, 0);
    f.replace(field, 4, le32(0xFFFFFFFFu));
    const engines::SwfReadResult r = engines::readSwf(f);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.header.backgroundColor.has_value());
}

TEST(Robustness, FlashLzmaDictionarySizeFromTheFileIsNotAllocated) {
    // A movie of a few bytes whose LZMA properties declare a 4 GB dictionary still reads,
    // and does so in far less memory than the declared dictionary.
    QByteArray movie = swfFile('Z');
    movie.replace(13, 4, le32(0xFFFFFFFFu)); // dictionary size of the properties at 12
    ASSERT_TRUE(engines::readSwf(movie).ok);
#if !defined(__SANITIZE_ADDRESS__)
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Address space: what the process has now plus 1 GB, well below the dictionary.
        QFile statm(QStringLiteral("/proc/self/statm"));
        statm.open(QIODevice::ReadOnly);
        const qint64 pages = statm.readAll().split(' ').value(0).toLongLong();
        const rlim_t limit = rlim_t(pages * sysconf(_SC_PAGESIZE) + (qint64(1) << 30));
        const rlimit rl{limit, limit};
        if (pages <= 0 || setrlimit(RLIMIT_AS, &rl) != 0)
            _exit(2);
        const engines::SwfReadResult r = engines::readSwf(movie);
        _exit(r.ok && r.header.frameCount == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

// ---------------------------------------------------------------- INI and settings lines

class FileCases : public ::testing::Test {
protected:
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.path() + u'/' + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir_;
};

const QByteArray kIniSample =
    "[Start]\r\nKomatta=1\r\n  [ control ] \r\nSkipTime2 = \"12\"\r\nname='x'\r\n"
    "[JOYSTICK]\r\nB1=3\r\n[CONTROL]\r\nSkipTime2=99\r\n";

TEST_F(FileCases, IniReadsStayWithinTheValueLimit) {
    const QString path = put(QStringLiteral("Quillon.ini"), kIniSample);
    ASSERT_EQ(ini::read(path, QStringLiteral("CONTROL"), QStringLiteral("skiptime2")),
              QStringLiteral("12"));
    feed({kIniSample, QByteArray("[a]\nk=") + QByteArray(600, '\xE3')}, 4,
         [&](const QByteArray& b) {
             put(QStringLiteral("Quillon.ini"), b);
             for (const char* section : {"Start", "control", "JOYSTICK", ""}) {
                 for (const char* key : {"Komatta", "SkipTime2", "name", "B1", ""}) {
                     const QString v = ini::read(path, QString::fromLatin1(section),
                                                 QString::fromLatin1(key));
                     EXPECT_LE(textfile::encode(v).size(), ini::kMaxValueBytes);
                     EXPECT_FALSE(v.contains(u'\n'));
                 }
             }
         });
}

TEST_F(FileCases, IniWriteOverDamagedFileKeepsTheOtherLines) {
    Mutator m(5);
    const QString path = dir_.path() + QStringLiteral("/w.ini");
    for (int i = 0; i < 200; ++i) {
        QByteArray b = m.mutate(kIniSample);
        // Whatever the damage, a write must make its own value readable afterwards.
        put(QStringLiteral("w.ini"), b);
        ASSERT_TRUE(ini::write(path, QStringLiteral("Fresh"), QStringLiteral("Key"),
                               QStringLiteral("v%1").arg(i)));
        EXPECT_EQ(ini::read(path, QStringLiteral("Fresh"), QStringLiteral("Key")),
                  QStringLiteral("v%1").arg(i))
            << b.toHex().toStdString();
    }
}

TEST_F(FileCases, SettingsLineTable) {
    QByteArray many;
    for (int i = 0; i < 300; ++i)
        many += "[CONTROL]\nk" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    feed({kIniSample, many}, 6, [&](const QByteArray& b) {
        const QString path = put(QStringLiteral("s.ini"), b);
        const SettingsLineTable t = SettingsLineTable::load(path);
        EXPECT_LE(t.lines().size(), SettingsLineTable::kMaxLines);
        for (const char* key : {"SkipTime2", "B1", "Komatta", "k299", ""}) {
            const QString k = QString::fromLatin1(key);
            const QString v = t.readFromSection(QStringLiteral("CONTROL"), k);
            EXPECT_LE(v.size(), b.size());
            EXPECT_EQ(t.readOption(k, QStringLiteral("d")).isEmpty(), false);
            EXPECT_EQ(t.readAssignment(k, QStringLiteral("d")).isEmpty(), false);
        }
    });
}

// ---------------------------------------------------------------- archive lines

QStringList linesOf(const QByteArray& b) {
    return textfile::decode(b).split(QStringLiteral("\r\n"));
}

TEST(Robustness, ArchiveListingLinesNeverLeadOutOfTheWorkFolder) {
    const QList<QByteArray> samples = {
        "a.txt\r\ndir\\\r\ndir\\b.jpg\r\ndir\\sub\\c.png\r\n..\\x\r\n\r\n",
        "/abs/clip.avi\r\nrel/m.mpg\r\nwin\\dir\\n.avi\r\nhttp://h/x.avi\r\n",
    };
    feed(samples, 7, [&](const QByteArray& b) {
        const QStringList lines = linesOf(b);
        for (bool playList : {false, true}) {
            const QStringList folders = archive::folderEntries(lines, playList);
            EXPECT_LE(folders.size(), lines.size());
            for (const QString& folder : folders) {
                const QStringList rows = archive::entriesOfFolder(lines, folder, playList);
                EXPECT_LE(rows.size(), lines.size());
                if (playList)
                    continue;
                for (const QString& row : rows) {
                    const auto x = archive::extractionFor(QStringLiteral("/m/a.zip"),
                                                          QStringLiteral("/tmp/t"), folder, row);
                    if (!x)
                        continue;
                    const QString clean = QDir::cleanPath(x->extractedFile);
                    EXPECT_TRUE(clean.startsWith(QStringLiteral("/tmp/t/QuillonTemp/")))
                        << x->extractedFile.toStdString();
                }
            }
        }
    });
}

TEST(Robustness, HelperArgumentsAndEntryPaths) {
    const QList<QByteArray> samples = {
        "/home/u/A.ZIP\\dir\\b.jpg//tmp/t/QuillonTemp/a// Arc",
        "/m/x.rar\\..\\..\\etc\\passwd//tmp/o/ Arc",
        "/m/y.lzh\\a/b\\./c//d/ Arc",
    };
    feed(samples, 8, [](const QByteArray& b) {
        const QString arg = textfile::decode(b);
        for (const char* ext : {"zip", "rar", "lzh"}) {
            const auto c = archive_helper::decomposeExtraction(arg, QString::fromLatin1(ext));
            if (c) {
                EXPECT_LE(c->archivePath.size() + c->entryPath.size() + c->outputFolder.size(),
                          arg.size());
                EXPECT_FALSE(c->outputFolder.isEmpty());
                EXPECT_FALSE(c->entryPath.contains(u'/'));
            }
        }
        const auto parts = archive_helper::safeEntryComponents(arg);
        if (parts) {
            EXPECT_FALSE(parts->isEmpty());
            for (const QString& p : *parts) {
                EXPECT_FALSE(p.isEmpty());
                EXPECT_NE(p, QStringLiteral(".."));
                EXPECT_NE(p, QStringLiteral("."));
                EXPECT_FALSE(p.contains(u'/') || p.contains(u'\\'));
            }
            // A link accepted here must resolve below the output folder.
            const QString target = QString(arg).replace(u'\\', u'/').section(u'/', 1);
            if (archive_helper::linkStaysInside(*parts, target)) {
                QStringList where = *parts;
                where.removeLast();
                const QString resolved =
                    QDir::cleanPath(QStringLiteral("/out/") + where.join(u'/') + u'/' + target);
                EXPECT_TRUE(resolved == QStringLiteral("/out") ||
                            resolved.startsWith(QStringLiteral("/out/")))
                    << target.toStdString();
            }
        }
    });
}

// ---------------------------------------------------------------- media information

TEST_F(FileCases, MediaInformationOfDamagedFiles) {
    using test::aviStart;
    using test::chunk;
    using test::list;
    QByteArray avi = aviStart().data();
    avi += list("movi", chunk("01wb", test::bytes({0xFF, 0xFB, 0x90, 0x64})));
    QByteArray aviScan = aviStart().data();
    aviScan += list("movi", chunk("01wb", QByteArray(4, '\xFF') + QByteArray(300, '\x11') +
                                              test::bytes({0xFB, 0x90, 0x64})));
    test::Bytes mpeg(4700);
    mpeg.put(0, {0x00, 0x00, 0x01, 0xBA}).put(2082, {0x16, 0x00, 0xF0});
    mpeg.put(2051, {0xBA, 0x21});
    test::Bytes flash(32);
    flash.put(0, QByteArray("FWS")).put(19, {0x2A, 0x00});
    test::Bytes ogg(200);
    ogg.put(0, QByteArray("OggS")).put(37, QByteArray("XVID")).put(114, QByteArray("vorbis"));

    const QList<std::pair<QString, QByteArray>> samples = {
        {QStringLiteral("a.avi"), avi},         {QStringLiteral("b.avi"), aviScan},
        {QStringLiteral("c.mpg"), mpeg.data()}, {QStringLiteral("d.swf"), flash.data()},
        {QStringLiteral("e.ogg"), ogg.data()},  {QStringLiteral("f.mpeg"), mpeg.data()},
    };
    const MediaInfo good = readMediaInfo(put(QStringLiteral("a.avi"), avi));
    ASSERT_TRUE(good.opened);
    ASSERT_TRUE(good.text.startsWith(QStringLiteral("XviD 640x480")));

    auto check = [&](const QString& name, const QByteArray& b) {
        const MediaInfo info = readMediaInfo(put(name, b));
        EXPECT_TRUE(info.opened) << name.toStdString();
        EXPECT_FALSE(info.text.isEmpty());
        EXPECT_LT(info.text.size(), 120) << info.text.toStdString();
    };
    for (const auto& [name, bytes] : samples)
        for (qsizetype n = 0; n <= bytes.size(); n += (bytes.size() > 400 ? 37 : 1))
            check(name, bytes.left(n));
    Mutator m(9);
    for (int i = 0; i < kCases; ++i) {
        const auto& [name, bytes] = samples[m.below(int(samples.size()))];
        check(name, m.mutate(bytes));
    }
}

// ---------------------------------------------------------------- text decoding

TEST_F(FileCases, TextDecodingInBothCodePages) {
    const QList<QByteArray> samples = {
        QByteArray("ascii\r\n\xE3\x81\x82\xE3\x81\x84\r\n\xEF\xBB\xBF" "bom\n"),
        QByteArray("\x82\xA0\x82\xA2\x83\x8A\x83\x58\x83\x67\r\n\xB1\xB2\n"), // CP932
        QByteArray("\xF0\x9F\x8E\xAC\xED\xA0\x80\xC0\x80\xF8\x88\x80\x80\x80"),
    };
    for (const char* codePage : {"", "cp932"}) {
        qputenv("QUILLON_CODEPAGE", codePage);
        feed(samples, 10, [&](const QByteArray& b) {
            const QString s = textfile::decode(b);
            // No decoder makes more than one UTF-16 unit of a byte.
            EXPECT_LE(s.size(), b.size());
            EXPECT_LE(textfile::cp932Width(s), 2 * s.size());
            const QString path = put(QStringLiteral("t.txt"), b);
            const QStringList lines = textfile::readLines(path);
            EXPECT_LE(lines.size(), b.count('\n') + 1);
            for (const QString& l : lines)
                EXPECT_FALSE(l.contains(u'\n'));
        });
    }
    qunsetenv("QUILLON_CODEPAGE");
}

// ---------------------------------------------------------------- wildcards

TEST(Robustness, WildcardPatternsOfAnyShape) {
    Mutator m(11);
    const QString alphabet = QStringLiteral("ab1*?#[]!-");
    auto randomText = [&](int maxLength) {
        QString s;
        for (int n = m.below(maxLength + 1); n > 0; --n)
            s += alphabet[m.below(int(alphabet.size()))];
        return s;
    };
    for (int i = 0; i < kCases; ++i) {
        const QString text = randomText(24);
        const QString pattern = randomText(16);
        (void)wildcardMatch(text, pattern);
        EXPECT_TRUE(wildcardMatch(text, QStringLiteral("*")));
        EXPECT_TRUE(wildcardMatch(text, pattern + u'*') || !wildcardMatch(text, pattern));
        // Text without special characters matches itself.
        QString plain = text;
        plain.remove(QRegularExpression(QStringLiteral("[*?#\\[\\]!\\-1]")));
        EXPECT_TRUE(wildcardMatch(plain, plain)) << plain.toStdString();
    }
    // Many stars against a long name that almost matches: quick, not exponential.
    const QString name = QString(4000, u'a');
    const QString stars = QStringLiteral("*a").repeated(60) + QStringLiteral("*b");
    EXPECT_FALSE(wildcardMatch(name, stars));
    EXPECT_FALSE(wildcardMatch(name, QStringLiteral("[") + QString(2000, u'a')));
}

} // namespace
} // namespace quillon
