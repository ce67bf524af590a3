// The downloader's decoding of compressed replies over any body: pieces of at most 64 KiB,
// nothing after the receiver stopped, and what zlib packed comes back whole however the body
// is cut into pieces.
#include "fuzz/fuzz_support.h"
#include "tools/downloader/content_decoding.h"

#include <zlib.h>

using namespace quillon;
using namespace quillon::downloader;

namespace {

QByteArray pack(const QByteArray& in, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, 6, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&z, uLong(in.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// Feeds body in pieces of `piece` bytes; the decoded bytes, or stops after `stopAfter`.
QByteArray decode(const QByteArray& encoding, const QByteArray& body, qsizetype piece,
                  qint64 stopAfter, bool* finished) {
    ContentDecoder d(encoding);
    QByteArray out;
    bool stopped = false;
    const ContentDecoder::Sink sink = [&](const char* data, qsizetype n) {
        QUILLON_FUZZ_CHECK(!stopped);
        QUILLON_FUZZ_CHECK(n > 0 && n <= 64 * 1024);
        out.append(data, n);
        if (out.size() > stopAfter) {
            stopped = true;
            return false;
        }
        return true;
    };
    bool ok = d.valid();
    for (qsizetype i = 0; ok && i < body.size(); i += piece)
        ok = d.feed(body.constData() + i, std::min(piece, body.size() - i), sink);
    QUILLON_FUZZ_CHECK(!stopped || d.sinkStopped());
    *finished = ok && d.finish();
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static const char* const encodings[] = {"gzip",          "x-gzip",   "deflate", "gzip, gzip",
                                            "deflate, gzip", "identity", "br",      ""};
    const QByteArray encoding = encodings[data[0] % 8];
    const qsizetype piece = qsizetype(data[1]) + 1;
    const QByteArray body = fuzz::bytes(data + 2, size - 2);
    bool finished = false;
    // Any body: bounded output, stopping when asked.
    decode(encoding, body, piece, qint64(1) << 20, &finished);
    // Packed bodies come back whole.
    for (const auto& [name, windowBits] :
         {std::pair{"gzip", 15 + 16}, std::pair{"deflate", 15}, std::pair{"deflate", -15}}) {
        const QByteArray back =
            decode(name, pack(body, windowBits), piece, qint64(1) << 30, &finished);
        QUILLON_FUZZ_CHECK(finished);
        QUILLON_FUZZ_CHECK(back == body);
    }
    return 0;
}
