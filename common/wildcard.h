#pragma once
#include <QString>

namespace quillon {

// The list player's wildcard test: "*" any run of characters, "?" one character, "#" one
// digit, "[abc]" / "[a-z]" one of the listed characters or ranges, "[!...]" one character
// not among them. Case-sensitive: callers lower-case names first where they need to.
// "[[]" matches a literal "[". An unclosed "[" matches a literal "[".
bool wildcardMatch(const QString& text, const QString& pattern);

} // namespace quillon
