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

std::optional<std::uint64_t> availableMegabytes(const std::string& meminfo) {
    const std::string key = "MemAvailable:";
    std::size_t at = meminfo.find(key);
    if (at == std::string::npos || (at > 0 && meminfo[at - 1] != '\n'))
        return std::nullopt;
    at += key.size();
    while (at < meminfo.size() && meminfo[at] == ' ')
        ++at;
    std::uint64_t kib = 0;
    std::size_t digitsRead = 0;
    for (; at < meminfo.size() && meminfo[at] >= '0' && meminfo[at] <= '9'; ++at, ++digitsRead) {
        if (kib > (UINT64_MAX - 9) / 10)
            return std::nullopt;
        kib = kib * 10 + std::uint64_t(meminfo[at] - '0');
    }
    if (digitsRead == 0)
        return std::nullopt;
    return kib / 1024 * 95 / 100;
}

std::optional<std::uint64_t> megabytesFor(const std::string& text,
                                          std::optional<std::uint64_t> available) {
    const double n = std::nearbyint(leadingNumber(text)); // the default mode rounds half to even
    if (!(n >= 0.0))
        return std::nullopt;
    // Counted in 64 bits: on a machine of many gigabytes a tenth of its memory is past 2048 MB.
    std::uint64_t mb = n == 0.0 ? 100u : n >= 1.8e19 ? UINT64_MAX : std::uint64_t(n);
    if (available && mb > *available)
        mb = *available;
    return mb;
}

bool purge(std::uint64_t megabytes) {
    if (megabytes > SIZE_MAX / 1048576u)
        return false;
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
