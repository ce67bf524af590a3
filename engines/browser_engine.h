#pragma once
// The embedded browser: Qt WebEngine (from the web module, opened for the first page), or a
// QTextBrowser (local pages only) in a build without it or when the module is missing.
#include "engines/engine_interfaces.h"

namespace quillon::engines {

// Navigation text → URL: URLs stay as they are, paths (absolute or relative to the working
// directory) become file URLs, "" becomes about:blank.
QUrl browserUrlFor(const QString& address);

// What the status text says once a page (an error page too) is on show.
QString pageDisplayedText();

BrowserEngine* makeBrowser(QWidget* parent);

} // namespace quillon::engines
