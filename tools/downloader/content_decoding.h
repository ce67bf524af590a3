#pragma once
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

// Bodies sent with a Content-Encoding. The downloader asks for the identity encoding; a server
// that compresses all the same is decoded here: "gzip" (also "x-gzip", members one after
// another), "deflate" (zlib-wrapped or raw, as servers send it) and "identity", also chained
// ("gzip, gzip": decoded last applied first). The decoded bytes come in pieces of at most
// 64 KiB however far one input piece inflates, so the receiver can stop a compressed bomb
// after any piece.
namespace quillon::downloader {

class ContentDecoder {
public:
    // Receives decoded bytes; false stops the decoding.
    using Sink = std::function<bool(const char* data, qsizetype size)>;

    // contentEncoding: the header's value as sent (empty for none).
    explicit ContentDecoder(const QByteArray& contentEncoding);
    ~ContentDecoder();
    ContentDecoder(const ContentDecoder&) = delete;
    ContentDecoder& operator=(const ContentDecoder&) = delete;

    // false for an encoding it does not know (br, zstd, compress, ...): nothing can be decoded.
    bool valid() const { return valid_; }
    // true when the body is sent as it is.
    bool identity() const { return stages_.empty(); }

    // One piece of the body. false when the data is damaged or the sink stopped (see
    // sinkStopped); after false, nothing more is decoded.
    bool feed(const char* data, qsizetype size, const Sink& sink);
    bool sinkStopped() const { return sinkStopped_; }
    // The body has ended: false when a compressed stream ended short or damaged.
    bool finish();

private:
    struct Stage;
    bool feedStage(size_t index, const char* data, qsizetype size, const Sink& sink);

    std::vector<std::unique_ptr<Stage>> stages_; // in decoding order
    bool valid_ = true;
    bool broken_ = false;
    bool sinkStopped_ = false;
};

} // namespace quillon::downloader
