#pragma once
// Small helpers shared by the fuzz targets.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace quillon::fuzz {

inline QByteArray bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The input as text the way outside text reaches the parsers (invalid bytes replaced).
inline QString text(const uint8_t* data, size_t size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A fault the sanitizers would not see: a broken promise of the code under test.
#define QUILLON_FUZZ_CHECK(cond)                                                               \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);     \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

// A file the target writes each input to, for parsers that read files.
inline QString scratchFile(const QString& name) {
    static QTemporaryDir dir;
    return dir.path() + u'/' + name;
}

} // namespace quillon::fuzz
