#pragma once
// Xlib's default error handler ends the process on the first error (a window that went away
// while a test walked the window tree gives BadWindow). A test that talks to X installs this
// trap instead: errors are counted and the call that caused one simply fails, so the test
// looks again or fails its assertion, and ends its children as usual. A lost connection to
// the server still ends the process, through exit(), which runs the child cleanup.
// Xlib is not included here: its macros clash with Qt's headers.
struct _XDisplay;

namespace quillon::test {

void installXErrorTrap();

// Errors seen since the trap was installed (or since the last reset).
int xErrorCount();
void resetXErrors();

// Errors raised by the requests made inside its lifetime (XSync at both ends).
class XErrorScope {
public:
    explicit XErrorScope(_XDisplay* d);
    ~XErrorScope();
    bool failed();

private:
    _XDisplay* d_;
    int before_;
};

} // namespace quillon::test
