#pragma once
// Small media files made with ffmpeg for the engine tests.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace quillon::test {

// A clip of `seconds` with a 320×240 test picture at 25 frames per second and a tone. Returns
// its path, or "" when ffmpeg failed.
inline QString makeClip(const QString& dir, const QString& name, int seconds) {
    const QString path = QDir(dir).filePath(name);
    const QString d = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v",
                                            "error",
                                            "-y",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "testsrc=duration=" + d + ":size=320x240:rate=25",
                                            "-f",
                                            "lavfi",
                                            "-i",
                                            "sine=frequency=440:duration=" + d,
                                            "-c:v",
                                            "libx264",
                                            "-preset",
                                            "ultrafast",
                                            "-g",
                                            "5",
                                            "-pix_fmt",
                                            "yuv420p",
                                            "-c:a",
                                            "aac",
                                            "-shortest",
                                            path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// A file with a media name whose content is no media at all.
inline QString makeBrokenFile(const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray junk;
    for (int i = 0; i < 20000; ++i)
        junk.append(char((i * 7919) % 251));
    f.write(junk);
    return path;
}

} // namespace quillon::test
