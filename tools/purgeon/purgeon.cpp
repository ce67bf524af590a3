// Purgeon: makes physical memory free by committing a block of the given size, writing every
// byte of it and giving it back. Started by Quillon as: Purgeon "<megabytes>"; no window, no
// output.
#include "tools/purgeon/purgeon_core.h"

#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    using namespace quillon::purgeon;
    std::ifstream meminfo("/proc/meminfo");
    std::ostringstream text;
    text << meminfo.rdbuf();
    const auto megabytes = megabytesFor(joinArguments(argc, argv), availableMegabytes(text.str()));
    if (!megabytes)
        return 0;
    return purge(*megabytes) ? 0 : 1;
}
