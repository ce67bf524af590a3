#pragma once
#include "platform/services.h"

#include <memory>

namespace quillon {

class Clock;
class Dialogs;
class KeyState;
class KeyStateTracker;
class ProcessLauncher;
class Shell;
class DisplayModes;
class SystemFigures;
class FileShell;

// The program's own services. Dialogs come from makeDialogsFromEnvironment(), so a process
// test can capture every box through QUILLON_DIALOG_LOG. Make it after the QApplication.
class RealServices {
public:
    RealServices();
    ~RealServices();
    Services services() const;

private:
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<KeyStateTracker> keyEvents_; // held keys where X cannot be asked; presses
    std::unique_ptr<KeyState> keys_;
    std::unique_ptr<ProcessLauncher> processes_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<DisplayModes> displayModes_;
    std::unique_ptr<SystemFigures> figures_;
    std::unique_ptr<FileShell> fileShell_;
};

} // namespace quillon
