#include "platform/real_services.h"

#include "platform/desktop_file_shell.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/key_state_tracker.h"
#include "platform/process_launcher.h"
#include "platform/qt_clock.h"

namespace quillon {

RealServices::RealServices()
    : dialogs_(makeDialogsFromEnvironment()), clock_(std::make_unique<QtClock>()),
      keys_(std::make_unique<KeyStateTracker>()), processes_(std::make_unique<QtProcessLauncher>()),
      shell_(std::make_unique<DesktopShell>()),
      fileShell_(std::make_unique<DesktopFileShell>(*dialogs_)) {}

RealServices::~RealServices() = default;

Services RealServices::services() const {
    Services s{dialogs_.get(), clock_.get(), keys_.get(), processes_.get(), shell_.get()};
    s.fileShell = fileShell_.get();
    return s;
}

} // namespace quillon
