#pragma once
// The embedded browser: Qt WebEngine, or a QTextBrowser (local pages only) in a build
// without it.
#include "engines/engine_interfaces.h"

namespace quillon::engines {

// Navigation text → URL: URLs stay as they are, paths (absolute or relative to the working
// directory) become file URLs, "" becomes about:blank.
QUrl browserUrlFor(const QString& address);

BrowserEngine* makeBrowser(QWidget* parent);

} // namespace quillon::engines
