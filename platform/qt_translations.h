#pragma once

class QCoreApplication;

namespace quillon {

// Loads Qt's own Japanese catalogue (Debian's qt6-translations-l10n) into the application, so
// the standard dialogs (file and folder pickers, their buttons, message-box buttons) speak the
// program's language. False when the catalogue is not installed; the dialogs then stay in
// English.
bool installQtTranslations(QCoreApplication& app);

} // namespace quillon
