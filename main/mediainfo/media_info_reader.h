#pragma once
#include <QString>
#include <QtGlobal>

namespace quillon {

// What the media information reader found in one file.
struct MediaInfo {
    // One line for people: codec, picture size, frame rate and sound, "Flashムービー nフレーム",
    // "MPEG 352x240", or "Unknown". Empty when the file could not be opened.
    QString text;
    // Whether the information entries of the file-list menu (Filezyouhou, zyouhousen,
    // zyouhouRename) are to be shown (true) or hidden (false) after this lookup.
    bool showEntries = false;
    // False when the file could not be opened (text is then empty, showEntries false).
    bool opened = false;

    bool operator==(const MediaInfo&) const = default;
};

// Reads the media information of the file at path. Pure apart from reading the file: opens it
// read-only, reads only the few bytes it needs at fixed offsets (bytes past the end read as
// zero), closes it and returns. Never throws; every failure ends in a text. Any thread.
MediaInfo readMediaInfo(const QString& path);

// The sound part of an AVI file's text, taken from the second, third and fourth byte of an
// MPEG audio frame header: rate is " 44.1kHz"-like or empty, bitRate " 128kbps", " VBR" or
// empty.
struct SoundTexts {
    QString rate;
    QString bitRate;

    bool operator==(const SoundTexts&) const = default;
};
SoundTexts analyseSoundHeader(quint8 b2, quint8 b3, quint8 b4);

} // namespace quillon
