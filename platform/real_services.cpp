#include "platform/real_services.h"

#include "platform/desktop_shell.h"
#include "platform/dialogs.h"
#include "platform/key_state_tracker.h"
#include "platform/process_launcher.h"
#include "platform/qt_clock.h"
#include "platform/linux_system_figures.h"
#include "platform/xrandr_display_modes.h"

namespace quillon {

RealServices::RealServices()
    : dialogs_(makeDialogsFromEnvironment()), clock_(std::make_unique<QtClock>()),
      keys_(std::make_unique<KeyStateTracker>()), processes_(std::make_unique<QtProcessLauncher>()),
      shell_(std::make_unique<DesktopShell>()),
      displayModes_(std::make_unique<XrandrDisplayModes>()),
      figures_(std::make_unique<LinuxSystemFigures>()) {}

RealServices::~RealServices() = default;

Services RealServices::services() const {
    return Services{dialogs_.get(), clock_.get(),        keys_.get(),   processes_.get(),
                    shell_.get(),   displayModes_.get(), figures_.get()};
}

} // namespace quillon
