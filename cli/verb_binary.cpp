#include "cli/verbs.h"

#include "tools/binary/dump_core.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

// quillon-tool binary FILE: the binary preview's dump text as its window shows it (CR LF
// inside), followed by one line end.
int binaryVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: quillon-tool binary FILE\n";
        return 2;
    }
    const binary::Preview p = binary::previewFile(args.first());
    if (p.dump.isEmpty()) {
        err << "quillon-tool: cannot read " << args.first() << '\n';
        return 1;
    }
    out << p.dump << '\n';
    return 0;
}

const VerbRegistration binaryReg("binary", "FILE", binaryVerb);

} // namespace
} // namespace quillon::cli
