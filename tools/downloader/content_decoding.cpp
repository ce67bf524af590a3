#include "tools/downloader/content_decoding.h"

#include <QList>

#include <zlib.h>

namespace quillon::downloader {
namespace {

constexpr qsizetype kOutPiece = 64 * 1024;
constexpr int kMaxStages = 4;

bool looksLikeZlibHeader(uchar cmf, uchar flg) {
    return (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 && ((cmf << 8) | flg) % 31 == 0;
}

} // namespace

struct ContentDecoder::Stage {
    enum Kind { Gzip, Deflate } kind;
    z_stream z{};
    bool initialised = false;
    bool ended = false;
    bool sawInput = false;
    QByteArray pending; // the first bytes of a deflate stream, until its form is known
    std::vector<char> out = std::vector<char>(kOutPiece);

    explicit Stage(Kind k) : kind(k) {}
    ~Stage() {
        if (initialised)
            inflateEnd(&z);
    }
    bool init(int windowBits) {
        initialised = inflateInit2(&z, windowBits) == Z_OK;
        return initialised;
    }
};

ContentDecoder::ContentDecoder(const QByteArray& contentEncoding) {
    QList<Stage::Kind> applied;
    for (const QByteArray& part : contentEncoding.split(',')) {
        const QByteArray name = part.trimmed().toLower();
        if (name.isEmpty() || name == "identity")
            continue;
        if (name == "gzip" || name == "x-gzip")
            applied << Stage::Gzip;
        else if (name == "deflate")
            applied << Stage::Deflate;
        else
            valid_ = false;
    }
    if (applied.size() > kMaxStages)
        valid_ = false;
    if (!valid_)
        return;
    for (qsizetype i = applied.size() - 1; i >= 0; --i)
        stages_.push_back(std::make_unique<Stage>(applied[i]));
}

ContentDecoder::~ContentDecoder() = default;

bool ContentDecoder::feed(const char* data, qsizetype size, const Sink& sink) {
    if (!valid_ || broken_ || sinkStopped_)
        return false;
    if (size <= 0)
        return true;
    return feedStage(0, data, size, sink);
}

bool ContentDecoder::feedStage(size_t index, const char* data, qsizetype size, const Sink& sink) {
    if (index == stages_.size()) {
        // The sink gets at most one output piece at a time.
        while (size > 0) {
            const qsizetype n = std::min(size, kOutPiece);
            if (!sink(data, n)) {
                sinkStopped_ = true;
                return false;
            }
            data += n;
            size -= n;
        }
        return true;
    }
    Stage& s = *stages_[index];
    if (size <= 0)
        return true;
    s.sawInput = true;
    QByteArray head;
    if (!s.initialised) {
        int windowBits = 15 + 16;
        if (s.kind == Stage::Deflate) {
            // "deflate" is meant to carry the zlib wrapper; many servers send the raw stream.
            s.pending.append(data, size);
            if (s.pending.size() < 2)
                return true;
            head = s.pending;
            s.pending.clear();
            data = head.constData();
            size = head.size();
            windowBits = looksLikeZlibHeader(uchar(data[0]), uchar(data[1])) ? 15 : -15;
        }
        if (!s.init(windowBits)) {
            broken_ = true;
            return false;
        }
    }
    if (s.ended)
        return true; // what follows the end of a stream is not part of the body
    s.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    s.z.avail_in = static_cast<uInt>(size);
    for (;;) {
        s.z.next_out = reinterpret_cast<Bytef*>(s.out.data());
        s.z.avail_out = static_cast<uInt>(s.out.size());
        const int r = inflate(&s.z, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(s.out.size()) - s.z.avail_out;
        // The input left over is kept in z while the next stage runs.
        if (produced > 0 && !feedStage(index + 1, s.out.data(), produced, sink))
            return false;
        if (r == Z_STREAM_END) {
            // A gzip body may hold several members one after another.
            if (s.kind == Stage::Gzip && s.z.avail_in > 0 && *s.z.next_in == 0x1f) {
                if (inflateReset(&s.z) != Z_OK) {
                    broken_ = true;
                    return false;
                }
                continue;
            }
            s.ended = true;
            return true;
        }
        if (r == Z_BUF_ERROR && s.z.avail_in == 0)
            return true; // needs more input
        if (r != Z_OK) {
            broken_ = true;
            return false;
        }
        if (s.z.avail_in == 0 && s.z.avail_out != 0)
            return true;
    }
}

bool ContentDecoder::finish() {
    if (!valid_ || broken_)
        return false;
    for (const auto& s : stages_) {
        if (!s->sawInput)
            continue; // an empty body
        if (!s->ended)
            return false;
    }
    return true;
}

} // namespace quillon::downloader
