#include "platform/real_services.h"

#include "platform/desktop_file_shell.h"
#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/key_state_tracker.h"
#include "platform/key_state_x11.h"
#include "platform/process_launcher.h"
#include "platform/qt_clock.h"
#include "platform/linux_system_figures.h"
#include "platform/xrandr_display_modes.h"

namespace quillon {

RealServices::RealServices()
    : dialogs_(makeDialogsFromEnvironment()), clock_(std::make_unique<QtClock>()),
      processes_(std::make_unique<QtProcessLauncher>()), shell_(std::make_unique<DesktopShell>()),
      displayModes_(std::make_unique<XrandrDisplayModes>()),
      figures_(std::make_unique<LinuxSystemFigures>()),
      fileShell_(std::make_unique<DesktopFileShell>(*dialogs_)) {
    // The tracker runs everywhere: on X it supplies the presses between two polls.
    keyEvents_ = std::make_unique<KeyStateTracker>();
    keys_ = makeDesktopKeyState(keyEvents_.get());
}

RealServices::~RealServices() = default;

Services RealServices::services() const {
    Services s{dialogs_.get(), clock_.get(),        keys_.get(),   processes_.get(),
               shell_.get(),   displayModes_.get(), figures_.get()};
    s.fileShell = fileShell_.get();
    return s;
}

} // namespace quillon
