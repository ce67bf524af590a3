// The media information reader over files that ffmpeg writes into a temporary folder.
#include "main/mediainfo/media_info_reader.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

struct Encoded {
    const char* name;   // file name, its extension decides the reader's path
    const char* inputs; // ffmpeg input options
    const char* output; // ffmpeg output options
    const char* text;   // the expected information text
};

std::ostream& operator<<(std::ostream& os, const Encoded& e) {
    return os << e.name;
}

const char* const kVideo = "-f lavfi -i testsrc=size=640x480:rate=25 -t 2";
const char* const kSmall = "-f lavfi -i testsrc=size=320x240:rate=25 -t 2";
const char* const kNtsc = "-f lavfi -i testsrc=size=640x480:rate=30000/1001 -t 2";
const char* const kFilm = "-f lavfi -i testsrc=size=320x240:rate=24000/1001 -t 2";

class EncodedFile : public testing::TestWithParam<Encoded> {
protected:
    static void SetUpTestSuite() { ffmpeg_ = QStandardPaths::findExecutable("ffmpeg"); }

    // Runs ffmpeg; returns the written file's path, or an empty text on failure.
    QString encode(const Encoded& e) {
        const QString path = dir_.path() + u'/' + QString::fromLatin1(e.name);
        QStringList args = {"-hide_banner", "-loglevel", "error", "-nostdin", "-y"};
        args += QString::fromLatin1(e.inputs).split(u' ', Qt::SkipEmptyParts);
        args += QString::fromLatin1(e.output).split(u' ', Qt::SkipEmptyParts);
        args += path;
        QProcess p;
        p.start(ffmpeg_, args);
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            ADD_FAILURE() << "ffmpeg failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        return path;
    }

    static inline QString ffmpeg_;
    QTemporaryDir dir_;
};

TEST_P(EncodedFile, GivesTheTextOfItsParameters) {
    if (ffmpeg_.isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    const Encoded& e = GetParam();
    const QString path = encode(e);
    ASSERT_FALSE(path.isEmpty());
    const MediaInfo info = readMediaInfo(path);
    EXPECT_EQ(info.text, QString::fromUtf8(e.text));
    EXPECT_TRUE(info.showEntries);
    EXPECT_TRUE(info.opened);
}

// Video only. Two seconds make the movie list larger than 32767 bytes, so the sound search
// stops there and the text has no sound part.
INSTANTIATE_TEST_SUITE_P(
    Avi, EncodedFile,
    testing::Values(Encoded{"xvid.avi", kVideo, "-c:v mpeg4 -vtag XVID", "XviD 640x480 25fps"},
                    Encoded{"dx50.avi", kNtsc, "-c:v mpeg4 -vtag DX50", "DivX5 640x480 29.97fps"},
                    Encoded{"divx.avi", kFilm, "-c:v mpeg4 -vtag DIVX", "DivX4 320x240 23.98fps"},
                    Encoded{"div3.avi", kSmall, "-c:v msmpeg4 -vtag DIV3",
                            "DivX3(Low) 320x240 25fps"},
                    Encoded{"mp42.avi", kSmall, "-c:v msmpeg4v2", "Mpeg4v2 320x240 25fps"},
                    Encoded{"mjpg.avi", kSmall, "-c:v mjpeg", "MotionJpeg 320x240 25fps"},
                    Encoded{"hfyu.avi", kSmall, "-c:v huffyuv", "Huffyuv 320x240 25fps"},
                    // A slow encoder: fewer frames, still more than 32767 bytes of movie data.
                    Encoded{"cvid.avi", "-f lavfi -i testsrc=size=320x240:rate=25 -t 0.4",
                            "-c:v cinepak", "Cinepak 320x240 25fps"},
                    Encoded{"zlib.avi", kSmall, "-c:v zlib", "AVIzlib 320x240 25fps"},
                    // No row for H264: the Ogg check finds no "vorbis" and shows the entries.
                    Encoded{"h264.avi", kSmall, "-c:v libx264 -pix_fmt yuv420p", "Unknown"}));

// MP3 sound: the encoder's start-up delay puts a sound chunk first in the movie list.
INSTANTIATE_TEST_SUITE_P(
    AviMp3, EncodedFile,
    testing::Values(Encoded{"stereo128.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=44100 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 128k -ac 2",
                            "XviD 320x240 25fps 44.1kHz 128kbps"},
                    Encoded{"mono64.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=44100 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 64k -ac 1",
                            "XviD 320x240 25fps 44.1kHz 64kbps"},
                    // Single-channel headers above 64 kbps read as VBR.
                    Encoded{"mono96.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=44100 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 96k -ac 1",
                            "XviD 320x240 25fps 44.1kHz VBR"},
                    Encoded{"r48.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=48000 -t 2",
                            "-c:v mpeg4 -vtag DX50 -c:a libmp3lame -b:a 320k -ac 2",
                            "DivX5 320x240 25fps 48kHz 320kbps"},
                    Encoded{"r32.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=32000 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 128k -ac 2",
                            "XviD 320x240 25fps 32kHz 128kbps"},
                    // MPEG-2 Layer III at half rates.
                    Encoded{"r22.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=22050 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 64k -ac 2",
                            "XviD 320x240 25fps 22.05kHz 64kbps"},
                    Encoded{"r24.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=24000 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 160k -ac 1",
                            "XviD 320x240 25fps 24kHz 160kbps"},
                    Encoded{"r22_144.avi",
                            "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i "
                            "sine=sample_rate=22050 -t 2",
                            "-c:v mpeg4 -vtag XVID -c:a libmp3lame -b:a 144k -ac 2",
                            "XviD 320x240 25fps 22.05kHz 144kbps"}));

INSTANTIATE_TEST_SUITE_P(
    Mpeg, EncodedFile,
    testing::Values(
        // Plain video streams: the sequence header starts the file, its size at bytes 4..6.
        Encoded{"es1.mpg", "-f lavfi -i testsrc=size=352x240:rate=30000/1001 -t 1",
                "-c:v mpeg1video -f mpeg1video", "MPEG 352x240"},
        Encoded{"es2.MPEG", "-f lavfi -i testsrc=size=720x576:rate=25 -t 1",
                "-c:v mpeg2video -f mpeg2video", "MPEG 720x576"},
        // ffmpeg's program streams have neither a pack at 2048 nor the sequence header at
        // 2084, so the size comes from bytes 4..6, the first pack's clock (0): for MPEG-1
        // 21 00 01, for MPEG-2 44 00 04.
        Encoded{"ps1.mpg", "-f lavfi -i testsrc=size=352x240:rate=30000/1001 -t 1",
                "-c:v mpeg1video -f mpeg", "MPEG 528x1"},
        Encoded{"ps2.mpg", "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -t 1",
                "-c:v mpeg2video -f vob", "MPEG 1088x4"}));

// A header with a nine-byte frame rectangle (widths from 410 to 819 pixels): the frame count
// sits at bytes 19..20.
INSTANTIATE_TEST_SUITE_P(
    Flash, EncodedFile,
    testing::Values(Encoded{"ten.swf", "-f lavfi -i testsrc=size=640x480:rate=10 -t 1",
                            "-c:v flv1 -f swf", "Flashムービー 9フレーム"},
                    Encoded{"fifty.swf", "-f lavfi -i testsrc=size=640x480:rate=25 -t 2",
                            "-c:v flv1 -f swf", "Flashムービー 49フレーム"}));

} // namespace
