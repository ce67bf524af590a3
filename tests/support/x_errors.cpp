#include "tests/support/x_errors.h"

#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace quillon::test {
namespace {

std::atomic<int> g_errors{0};

int onXError(Display*, XErrorEvent* e) {
    ++g_errors;
    std::fprintf(stderr, "X error %d (request %d) trapped\n", int(e->error_code),
                 int(e->request_code));
    return 0;
}

int onXIoError(Display*) {
    std::fprintf(stderr, "connection to the X server lost\n");
    std::exit(1); // runs the atexit cleanup that ends the test's children
}

} // namespace

void installXErrorTrap() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIoError);
}

int xErrorCount() {
    return g_errors.load();
}

void resetXErrors() {
    g_errors = 0;
}

XErrorScope::XErrorScope(Display* d) : d_(d) {
    XSync(d_, False);
    before_ = g_errors.load();
}

XErrorScope::~XErrorScope() = default;

bool XErrorScope::failed() {
    XSync(d_, False);
    return g_errors.load() != before_;
}

} // namespace quillon::test
