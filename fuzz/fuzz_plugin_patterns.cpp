// The plug-in control's file-type patterns: a plug-in whose information entries are the
// input's lines (version, information, then pattern and description pairs), registered and
// asked for the extensions of the last line (";" between them).
#include "fuzz/fuzz_support.h"
#include "plugin-control/kvspiwrp.h"

#include <dlfcn.h>

#include <vector>

using namespace quillon;

namespace {

using SetInfo = void (*)(const char* const*, const int*, int);

SetInfo setInfo() {
    static SetInfo f = [] {
        void* module = dlopen(QUILLON_FUZZ_PATTERNS_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        QUILLON_FUZZ_CHECK(module);
        auto s = reinterpret_cast<SetInfo>(dlsym(module, "fuzzSetPluginInfo"));
        QUILLON_FUZZ_CHECK(s);
        return s;
    }();
    return f;
}

// Whether a pattern text names "*.<ext>" as one of its ";"-separated entries' ends.
bool names(const QString& pattern, const QString& ext) {
    const QString text = pattern.toUpper();
    const QString want = (QStringLiteral("*.") + ext).toUpper();
    for (qsizetype at = text.indexOf(want); at >= 0; at = text.indexOf(want, at + 1)) {
        const qsizetype end = at + want.size();
        if (end == text.size() || text.at(end) == u';')
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray in = fuzz::bytes(data, size);
    QList<QByteArray> lines = in.split('\n');
    const QString asked = QString::fromUtf8(lines.takeLast());
    if (lines.size() > 64)
        lines.resize(64);
    std::vector<const char*> texts;
    std::vector<int> lengths;
    for (const QByteArray& l : lines) {
        texts.push_back(l.constData());
        lengths.push_back(int(l.size()));
    }
    setInfo()(texts.data(), lengths.data(), int(texts.size()));

    KvSPIWrp w;
    w.setRegistryPath(QString());
    w.askOkCancel = [](const QString&, const QString&) { return true; };
    const int16_t r = w.registerSPI(QStringLiteral(QUILLON_FUZZ_PATTERNS_PLUGIN), true);
    if (r != KvSPI_Success)
        return 0;
    w.setSPIPath(QStringLiteral(QUILLON_FUZZ_PATTERNS_PLUGIN));
    QStringList patterns;
    for (int16_t i = 0; i < w.fileTypeCount(); ++i) {
        w.setFileTypeIndex(i);
        patterns << w.fileExtension();
        w.fileDescription();
    }
    for (const QString& ext : asked.split(u';')) {
        const bool found = w.findSupportingSPI(ext);
        bool expected = false;
        for (const QString& p : patterns)
            expected = expected || names(p, ext);
        QUILLON_FUZZ_CHECK(found == expected);
    }
    return 0;
}
