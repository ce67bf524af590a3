#pragma once
#include <QString>

namespace quillon {

// The "quillon:" address: how pages and other programs hand a text to Open from outside
// through the desktop's URL handler. The form is
//     quillon:<text, UTF-8, percent-encoded>
// (what JavaScript's encodeURIComponent makes), for example
//     quillon:http%3A%2F%2Fexample.com%2Fa.jpg              an address to open
//     quillon:http%3A%2F%2Fexample.com%2F%2F%20all           a page + "/ all": list its links
//     quillon:%2Fhome%2Fme%2Fclip.mp4                        a local path
// Line breaks (%0D%0A or %0A) stay in the text: several lines of addresses are a selection.
// The scheme is matched without regard to letter case; "quillon://" is taken as well, for
// launchers that add the two slashes.

bool isQuillonAddress(const QString& text);
// The text the address carries, with control characters other than tab, CR and LF dropped.
// Empty when text is no "quillon:" address.
QString textOfQuillonAddress(const QString& text);
// The address for a text (the inverse, used by tests and tools).
QString quillonAddressFor(const QString& text);

} // namespace quillon
