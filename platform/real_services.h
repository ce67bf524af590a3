#pragma once
#include "platform/services.h"

#include <memory>

namespace quillon {

class Clock;
class Dialogs;
class KeyStateTracker;
class ProcessLauncher;
class Shell;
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
    std::unique_ptr<KeyStateTracker> keys_;
    std::unique_ptr<ProcessLauncher> processes_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<FileShell> fileShell_;
};

} // namespace quillon
