#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace quillon::purgeon {

// The text after the program name: the arguments joined with blanks.
std::string joinArguments(int argc, const char* const* argv);

// The number the text starts with: enclosing double quotes removed, leading blanks skipped,
// then the longest prefix that reads as a decimal number (sign, digits, a fraction, an
// exponent); 0 when there is none.
double leadingNumber(const std::string& text);

// The memory that can be committed now, in megabytes: MemAvailable of /proc/meminfo's text less
// 5 %, so the cleaner never pushes the system into swapping or the out-of-memory killer;
// nullopt when the text does not say.
std::optional<std::uint64_t> availableMegabytes(const std::string& meminfo);

// The megabytes to commit for the command text: the number rounded half to even, 0 made 100,
// at most `available` when that is known; nullopt when nothing is to be committed (negative
// amounts).
std::optional<std::uint64_t> megabytesFor(const std::string& text,
                                          std::optional<std::uint64_t> available);

// Commits the block of that many megabytes, writes every byte of it, and gives it back.
// false when the block could not be had.
bool purge(std::uint64_t megabytes);

} // namespace quillon::purgeon
