#include "tests/support/raw_tree.h"

#include <ftw.h>
#include <stdio.h>

namespace quillon::test {

namespace {
int removeOne(const char* path, const struct stat*, int, struct FTW* at) {
    if (at->level > 0)
        ::remove(path);
    return 0;
}
} // namespace

void removeRawContents(const QByteArray& path) {
    if (!path.isEmpty())
        ::nftw(path.constData(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace quillon::test
