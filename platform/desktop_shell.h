#pragma once
#include "platform/shell.h"

#include <QUrl>

namespace quillon {

// Opens files, folders and addresses with the desktop's default handler (xdg-open).
class DesktopShell final : public Shell {
public:
    bool open(const QString& pathOrUrl) override;
};

// The URL that opening a text means: an address with a scheme ("http://...", "mailto:...")
// as it is, anything else as a local file.
QUrl urlForOpening(const QString& pathOrUrl);

} // namespace quillon
