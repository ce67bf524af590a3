// The CRC tool's two CRCs over a file held in memory: the hashing speed alone, without the
// reading, and libdeflate alone on one thread. Prints one line each: name, best seconds, GB/s,
// result.
#include "tools/checkwell/crc_core.h"

#include <libdeflate.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_crc FILE [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    if (data.empty()) {
        std::fprintf(stderr, "bench_crc: cannot read %s\n", argv[1]);
        return 1;
    }
    using namespace quillon::checkwell;
    auto time = [&](auto fn) {
        double best = 1e9;
        quint32 result = 0;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            result = fn();
            const std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
            best = std::min(best, d.count());
        }
        return std::pair{best, result};
    };
    const auto [t32, c32] =
        time([&] { return ~crc32Update(0xFFFFFFFF, data.data(), data.size()); });
    const auto [t16, c16] =
        time([&] { return quint32(crc16Update(0xFFFF, data.data(), data.size())); });
    // The anchor: libdeflate alone on one thread over the same bytes.
    const auto [tLd, cLd] = time([&] {
        return quint32(libdeflate_crc32(0, data.data(), data.size()));
    });
    // And the plain way a program does it on one thread: read 15 000 000 bytes, hash them, again.
    const auto [tRead, cRead] = time([&] {
        std::FILE* f = std::fopen(argv[1], "rb");
        std::vector<unsigned char> buf(15000000);
        quint32 crc = 0;
        std::size_t n = 0;
        while (f && (n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            crc = quint32(libdeflate_crc32(crc, buf.data(), n));
        if (f)
            std::fclose(f);
        return crc;
    });
    const double gb = double(data.size()) / 1e9;
    std::printf("crc32 %.4f %.3f %08X\n", t32, gb / t32, c32);
    std::printf("crc16 %.4f %.3f %04X\n", t16, gb / t16, c16);
    std::printf("libdeflate1 %.4f %.3f %08X\n", tLd, gb / tLd, cLd);
    std::printf("libdeflate1file %.4f %.3f %08X\n", tRead, gb / tRead, cRead);
    return 0;
}
