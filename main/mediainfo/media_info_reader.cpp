#include "main/mediainfo/media_info_reader.h"

#include "common/file_names.h"

#include "common/numbers.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <vector>

namespace quillon {
namespace {

// A failing step: a read error, a value outside the signed 16-bit range, a division by zero.
struct StepFailed {};

QString twoDigitHex(quint8 b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

QString shortHex(quint8 b) {
    return QString::number(b, 16).toUpper();
}

qint64 toInt16(qint64 v) {
    if (v < -32768 || v > 32767)
        throw StepFailed{};
    return v;
}

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Equality where "#" in the pattern stands for one decimal digit.
bool matchesCode(const QString& code, const char* pattern) {
    const QString p = QString::fromLatin1(pattern);
    if (code.size() != p.size())
        return false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == u'#' ? !isDigit(code[i]) : code[i] != p[i])
            return false;
    }
    return true;
}

QString asciiLower(const QString& s) {
    QString out = s;
    for (QChar& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

// The 13-cell header buffer over the open file. Later steps read whatever earlier steps left
// in the cells, so the cells live for the whole lookup.
class HeaderReader {
public:
    explicit HeaderReader(QFile& file) : file_(file), size_(file.size()) {}

    qint64 size() const { return size_; }
    quint8 cell(int i) const { return cells_[i]; }
    void setCell(int i, quint8 v) { cells_[i] = v; }

    // Copies file bytes pos..pos+count-1 into cells first.. in order; bytes past the end of
    // the file read as zero. On a failing read the cells stay as they were.
    void read(qint64 pos, int count, int first) {
        std::array<quint8, 13> buf{};
        readBytes(pos, buf.data(), count);
        for (int i = 0; i < count; ++i)
            cells_[first + i] = buf[i];
    }

    // Raw bytes pos..pos+count-1, zero past the end of the file.
    void readBytes(qint64 pos, quint8* out, qint64 count) {
        std::fill(out, out + count, quint8{0});
        if (pos < 0)
            throw StepFailed{};
        if (pos >= size_ || count <= 0)
            return;
        const qint64 want = std::min(count, size_ - pos);
        if (!file_.seek(pos))
            throw StepFailed{};
        qint64 done = 0;
        while (done < want) {
            const qint64 got = file_.read(reinterpret_cast<char*>(out) + done, want - done);
            if (got < 0)
                throw StepFailed{};
            if (got == 0)
                break; // the file got shorter meanwhile: the rest reads as zero
            done += got;
        }
    }

    // Little-endian value of cells first..first+count-1.
    qint64 littleEndian(int first, int count) const {
        qint64 v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = v * 256 + cells_[first + i];
        return v;
    }

    QString chars(int first, int count) const {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(cells_[first + i]);
        return s;
    }

    QString joinedTwoDigit(int first, int count) const {
        QString s;
        for (int i = 0; i < count; ++i)
            s += twoDigitHex(cells_[first + i]);
        return s;
    }

    QString joinedShort(int first, int count) const {
        QString s;
        for (int i = 0; i < count; ++i)
            s += shortHex(cells_[first + i]);
        return s;
    }

private:
    QFile& file_;
    qint64 size_;
    std::array<quint8, 13> cells_{};
};

class Lookup {
public:
    Lookup(QFile& file, const QString& key) : r_(file), key_(key) {}

    MediaInfo run() {
        if (key_ == QLatin1String(".swf") && flashStep())
            return done(true);
        if (key_ == QLatin1String(".avi")) {
            try {
                soundSearch();
            } catch (const StepFailed&) {
                // The search is abandoned; the sound texts keep what they had.
            }
        }
        try {
            switch (codecStep()) {
            case Codec::Named:
                break;
            case Codec::OggCheck:
                return oggCheck();
            case Codec::Unknown:
                text_ = QStringLiteral("Unknown");
                break;
            }
            return finalStep();
        } catch (const StepFailed&) {
            return done(false);
        }
    }

private:
    enum class Codec { Named, OggCheck, Unknown };

    MediaInfo done(bool show) const { return MediaInfo{text_, show, true}; }

    QString soundPart() const { return sound_.rate + sound_.bitRate; }

    // Flash movies: the frame count where a header with a nine-byte frame rectangle keeps it.
    // Each statement that fails is skipped.
    bool flashStep() {
        try {
            r_.read(0, 3, 1);
        } catch (const StepFailed&) {
        }
        if (r_.chars(1, 3) != QLatin1String("FWS"))
            return false; // compressed movies ("CWS") go on like any other file
        try {
            r_.read(19, 2, 0);
        } catch (const StepFailed&) {
        }
        const qint64 frames = r_.littleEndian(0, 2);
        text_ = QStringLiteral("Flashムービー ") + QString::number(frames - 1) +
                QStringLiteral("フレーム");
        return true;
    }

    // Walks the chunks after the header list to the first sound chunk ("01wb") and takes an
    // MPEG audio frame header from it.
    void soundSearch() {
        r_.read(16, 4, 0);
        const qint64 s = toInt16(r_.littleEndian(0, 4));
        qint64 q = toInt16(s + 16);
        for (int step = 0; step < 31; ++step) {
            q += 4;
            r_.read(q, 4, 0);
            const QString id = r_.chars(0, 4);
            if (id == QLatin1String("LIST")) {
                q += 4; // the list's size field
                r_.read(q + 8, 4, 0);
                if (r_.chars(0, 4) == QLatin1String("01wb")) {
                    r_.read(q + 16, 4, 1);
                    const QString first = r_.joinedTwoDigit(1, 4);
                    if (first != QLatin1String("FFFFFFFF") && first != QLatin1String("00000000")) {
                        analyseSound();
                    } else if (frameHeaderScan(q + 16)) {
                        analyseSound();
                    }
                    return;
                }
                r_.read(q, 4, 0);
                q += toInt16(r_.littleEndian(0, 4));
            } else if (id == QLatin1String("JUNK")) {
                q += 4;
                r_.read(q, 4, 0);
                q += toInt16(r_.littleEndian(0, 4));
            }
        }
        analyseSound(); // on whatever the last code left in the cells
    }

    // How far the frame-header scan looks. A sound chunk's first frame header sits in its
    // first bytes; without the bound a large file of filler (a sparse 32 GiB file) was read to
    // its end, and the rename tools ask for many files.
    static constexpr qint64 kScanLimit = 16 << 20;

    // Looks for the first hex digit "B" in the two-digit forms of the bytes from w on, in
    // windows of 100 bytes, and puts the three bytes from there into cells 2..4. False when
    // the end of the file, or kScanLimit bytes, come first.
    bool frameHeaderScan(qint64 w) {
        constexpr qint64 window = 100;
        const qint64 end = std::min(r_.size(), w + kScanLimit);
        // Windows are fetched several at a time once the first ones had no "B", so that a
        // long run of filler costs few reads; the result is that of window-by-window.
        qint64 batch = 1;
        std::vector<quint8> bytes;
        while (w < end) {
            batch = std::max<qint64>(1, std::min(batch, (end - w + window - 1) / window));
            bytes.resize(static_cast<size_t>(window * batch));
            r_.readBytes(w, bytes.data(), window * batch);
            for (qint64 i = 0; i < window * batch; ++i) {
                const quint8 b = bytes[static_cast<size_t>(i)];
                int k = 0; // 1-based position in the window's 200-digit text
                if ((b >> 4) == 0xB)
                    k = static_cast<int>(2 * (i % window) + 1);
                else if ((b & 0xF) == 0xB)
                    k = static_cast<int>(2 * (i % window) + 2);
                if (k == 0)
                    continue;
                const qint64 windowStart = w + (i / window) * window;
                const qint64 base = roundHalfEven(double(windowStart) + k / 2.0 - 2.0);
                r_.read(base + 1, 3, 2);
                return true;
            }
            w += window * batch;
            batch = std::min<qint64>(batch * 2, 640);
        }
        return false;
    }

    void analyseSound() { sound_ = analyseSoundHeader(r_.cell(2), r_.cell(3), r_.cell(4)); }

    Codec codecStep() {
        r_.read(188, 4, 1);
        r_.read(112, 4, 5);
        const QString codec = r_.chars(1, 4);
        const QString handler = r_.chars(5, 4);
        auto named = [this](const char* name) {
            text_ = QString::fromUtf8(name);
            return Codec::Named;
        };

        if (handler == QLatin1String("DIB "))
            return named("無圧縮 ");
        if (codec == QLatin1String("DIV3")) {
            const QString h = asciiLower(handler);
            if (h == QLatin1String("div3"))
                text_ = QStringLiteral("DivX3(Low) ");
            else if (h == QLatin1String("div4"))
                text_ = QStringLiteral("DivX3(Fast) ");
            return Codec::Named;
        }
        if (codec == QLatin1String("DIVX"))
            return named(handler == QLatin1String("xvid") ? "XviD(DivX4) " : "DivX4 ");
        if (codec == QLatin1String("DX50"))
            return named(handler == QLatin1String("xvid") ? "XviD(DivX5) " : "DivX5 ");
        if (codec == QLatin1String("XVID"))
            return named("XviD ");
        if (codec == QLatin1String("WMV3"))
            return named("WMV9 ");
        if (matchesCode(codec, "VP##")) {
            text_ = QStringLiteral("On2VP") + codec[2] + QStringLiteral("Video ");
            return Codec::Named;
        }
        if (matchesCode(codec, "AP##"))
            return named("AngelPotion ");

        static const struct {
            const char* code;
            const char* text;
        } plain[] = {
            {"RMP4", "REALmagic "}, {"I263", "Inteli263 "}, {"I420", "Inteli420 "},
            {"MPG4", "Mpeg4v1 "},   {"MP42", "Mpeg4v2 "},   {"MP43", "Mpeg4v3 "},
            {"cvid", "Cinepak "},   {"CRAM", "MS-Video1 "},
        };
        for (const auto& row : plain) {
            if (codec == QLatin1String(row.code))
                return named(row.text);
        }
        if (matchesCode(codec, "IV##")) {
            text_ = QStringLiteral("IndeoVideo") + codec[2] + u'.' + codec[3] + u' ';
            return Codec::Named;
        }
        if (codec == QLatin1String("MJPG"))
            return named("MotionJpeg ");
        if (matchesCode(codec, "ASV#"))
            return named("ASUS-Video ");

        static const struct {
            const char* code;
            const char* text;
        } late[] = {
            {"HFYU", "Huffyuv "}, {"MSZH", "AVImszh "}, {"ZLIB", "AVIzlib "},
            {"Y41P", "YUV411 "},  {"BT20", "BT20 "},
        };
        for (const auto& row : late) {
            if (codec == QLatin1String(row.code))
                return named(row.text);
        }
        if (key_ == QLatin1String(".mpg") || key_ == QLatin1String("mpeg"))
            return named("MPEG ");
        if (key_ == QLatin1String(".avi") || key_ == QLatin1String(".ogg"))
            return Codec::OggCheck;
        return Codec::Unknown;
    }

    // Ogg files with a video stream and a Vorbis sound stream, first packet 57 bytes long.
    MediaInfo oggCheck() {
        r_.read(116, 4, 9);
        if (asciiLower(r_.chars(7, 6)) != QLatin1String("vorbis")) {
            text_ = QStringLiteral("Unknown");
            return done(true);
        }
        r_.read(37, 4, 9);
        const QString subtype = r_.chars(9, 4);
        if (subtype == QLatin1String("DIV3"))
            text_ = QStringLiteral("OggVorbis(DivX3) ");
        else if (subtype == QLatin1String("DIVX"))
            text_ = QStringLiteral("OggVorbis(DivX4) ");
        else if (subtype == QLatin1String("DX50"))
            text_ = QStringLiteral("OggVorbis(DivX5) ");
        else if (subtype == QLatin1String("XVID"))
            text_ = QStringLiteral("OggVorbis(XviD) ");
        else
            text_ = QStringLiteral("OggVorbis ");
        r_.read(73, 1, 1);
        r_.read(74, 1, 2);
        r_.read(77, 1, 3);
        r_.read(78, 1, 4);
        const qint16 width = static_cast<qint16>(r_.littleEndian(1, 2));
        const qint16 height = static_cast<qint16>(r_.littleEndian(3, 2));
        text_ += QString::number(width) + u'x' + QString::number(height) + soundPart();
        return done(true);
    }

    MediaInfo finalStep() {
        if (key_ == QLatin1String(".avi")) {
            r_.read(64, 8, 1);
            const qint64 width = toInt16(r_.littleEndian(1, 4));
            const qint64 height = toInt16(r_.littleEndian(5, 4));
            text_ += QString::number(width) + u'x' + QString::number(height);
            r_.read(32, 4, 1);
            const qint64 micros = r_.littleEndian(1, 4);
            if (micros == 0)
                throw StepFailed{};
            const double fps =
                static_cast<double>(roundHalfEven(1000000.0 / double(micros) * 100.0)) / 100.0;
            text_ += u' ' + shortestDecimal(fps) + QStringLiteral("fps") + soundPart();
            return done(true);
        }
        if (key_ == QLatin1String(".mpg") || key_ == QLatin1String("mpeg")) {
            mpegSizeStep();
            return done(true);
        }
        text_ = QStringLiteral("Unknown");
        return done(false);
    }

    // The picture size from the three bytes after a sequence-header start code, found at the
    // places where video CD tracks, MPEG-1 and MPEG-2 program streams and plain video streams
    // usually have it.
    void mpegSizeStep() {
        const QLatin1String allFF("FFFFFF");
        const QLatin1String startCode("01B3");
        r_.read(8, 4, 1);
        if (r_.chars(1, 4) == QLatin1String("CDXA")) {
            r_.read(77784, 3, 1);
        } else {
            r_.read(2051, 1, 4);
            r_.read(2052, 1, 5);
            r_.read(52, 3, 6);
            r_.read(2085, 3, 9);
            r_.read(1, 3, 1);
            if (r_.cell(4) == 0xBA && r_.cell(5) == 0x21) {
                r_.read(2082, 3, 1);
                if (r_.joinedShort(6, 3) != allFF) {
                    for (int i = 0; i < 3; ++i)
                        r_.setCell(1 + i, r_.cell(6 + i));
                }
            } else if (r_.joinedShort(9, 3) == startCode) {
                r_.read(2088, 3, 1);
                text_ = QStringLiteral("MPEG2 ");
            } else {
                r_.read(4682, 3, 1);
                if (r_.joinedShort(6, 3) != allFF)
                    r_.read(4, 3, 1);
                if (r_.joinedShort(1, 3) == startCode)
                    r_.read(4, 3, 1);
            }
        }
        const int width = (r_.cell(1) << 4) | (r_.cell(2) >> 4);
        const int height = ((r_.cell(2) & 0xF) << 8) | r_.cell(3);
        text_ += QString::number(width) + u'x' + QString::number(height) + soundPart();
    }

    HeaderReader r_;
    const QString key_;
    QString text_;
    SoundTexts sound_;
};

} // namespace

MediaInfo readMediaInfo(const QString& path) {
    // Only regular files: opening a named pipe would wait for a writer and freeze the caller.
    // File names that are not UTF-8 are reached through their bytes.
    QFile file;
    // Unbuffered: every read fetches just the bytes asked for.
    if (!file_names::openForReading(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const QString key = path.right(4).toLower();
    MediaInfo info = Lookup(file, key).run();
    file.close();
    return info;
}

} // namespace quillon
