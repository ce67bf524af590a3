#pragma once

namespace quillon {

class Dialogs;
class Clock;
class KeyState;
class ProcessLauncher;
class Shell;
class DisplayModes;
class SystemFigures;
class FileShell;

// The services the parts reach the outside world through. App owns the real ones (or a test
// owns doubles) and hands this bundle to every part; the pointers stay valid for the parts'
// lifetime. Later services (mixer, joysticks, display modes, ...) join here.
struct Services {
    Dialogs* dialogs = nullptr;
    Clock* clock = nullptr;
    KeyState* keys = nullptr;
    ProcessLauncher* processes = nullptr;
    Shell* shell = nullptr;
    // System tools: the display modes and the memory and disk figures.
    DisplayModes* displayModes = nullptr;
    SystemFigures* figures = nullptr;
    // Trash, properties and clipboard for the item context menu.
    FileShell* fileShell = nullptr;
};

} // namespace quillon
