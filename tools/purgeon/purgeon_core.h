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

// The megabytes to commit for the command text: the number rounded half to even, 0 made 100;
// nullopt when nothing is to be committed (2048 MB or more, which do not fit the 32-bit byte
// count of the classic cleaner, and negative amounts).
std::optional<std::uint32_t> megabytesFor(const std::string& text);

// Commits the block of that many megabytes, writes every byte of it, and gives it back.
// false when the block could not be had.
bool purge(std::uint32_t megabytes);

} // namespace quillon::purgeon
