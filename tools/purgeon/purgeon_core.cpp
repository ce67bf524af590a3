#include "tools/purgeon/purgeon_core.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace quillon::purgeon {

std::string joinArguments(int argc, const char* const* argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i];
    }
    return text;
}

double leadingNumber(const std::string& raw) {
    std::string text = raw;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    else if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::size_t start = i;
    const auto digits = [&](std::size_t& at) {
        const std::size_t from = at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        return at - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t count = digits(i);
    if (i < text.size() && text[i] == '.') {
        std::size_t j = i + 1;
        const std::size_t fraction = digits(j);
        if (count + fraction > 0) {
            i = j;
            count += fraction;
        }
    }
    if (count == 0)
        return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (digits(j) > 0)
            i = j;
    }
    return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

std::optional<std::uint32_t> megabytesFor(const std::string& text) {
    const double n = std::nearbyint(leadingNumber(text)); // the default mode rounds half to even
    if (!(n >= 0.0) || n >= 2048.0)
        return std::nullopt;
    return n == 0.0 ? 100u : static_cast<std::uint32_t>(n);
}

bool purge(std::uint32_t megabytes) {
    const std::size_t bytes = std::size_t(megabytes) * 1048576u;
    if (bytes == 0)
        return true;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    // Every page is written, so the system has to find room for all of it; the writes go
    // through a volatile pointer so they are not dropped as dead before the unmap.
    volatile unsigned char* p = static_cast<unsigned char*>(block);
    std::memset(block, 0, bytes);
    for (std::size_t at = 0; at < bytes; at += 4096)
        p[at] = 0;
    munmap(block, bytes);
    return true;
}

} // namespace quillon::purgeon
