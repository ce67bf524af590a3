#include "cli/verbs.h"

#include "main/web/link_harvest.h"

namespace quillon::cli {
namespace {

// The addresses a numbered range stands for; nothing when the text holds none.
int expandVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: quillon-tool expand TEXT\n";
        return 2;
    }
    for (const QString& a : expandNumberedRange(args[0]))
        out << a << '\n';
    return 0;
}

const VerbRegistration expandReg("expand", "TEXT", expandVerb);

} // namespace
} // namespace quillon::cli
