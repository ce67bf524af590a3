#pragma once
#include <QString>

namespace quillon {

// The safety check on the first bytes of a web media address: a reply that opens with a
// markup tag (an HTML page where a picture or movie was expected) is suspicious.
//
// The tag is the text between the first "<" and the next ">" (searched from the second
// character after the "<" on), cut at its first blank. It counts as a tag when every one of
// its characters lies in the range "A" to "z"; an empty tag counts too. "<?xml" does not,
// because "?" is outside that range. Text without a "<" ... ">" pair holds no tag.
bool containsMediaTag(const QString& head);

// The text of the warning box: the first 400 characters of the reply and the address.
QString mediaTagWarningText(const QString& head, const QString& address);

} // namespace quillon
