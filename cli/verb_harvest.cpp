#include "cli/verbs.h"

#include "common/textfile.h"
#include "main/web/link_harvest.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

// The links of a page file harvested as if it had been fetched from ADDRESS.
int harvestVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    const auto usage = [&] {
        err << "usage: quillon-tool harvest [--category NAME] [--no-https] PAGEFILE ADDRESS\n";
        return 2;
    };
    CategoryPatterns patterns = {QStringLiteral("*"), {}, {}, {}, {}};
    HarvestRules rules;
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--category")) {
            if (++i >= args.size())
                return usage();
            if (!categoryPatterns(args[i], &patterns)) {
                err << "quillon-tool: no such category: " << args[i] << "\n";
                return 2;
            }
        } else if (args[i] == QLatin1String("--no-https")) {
            rules.https = false;
        } else {
            rest << args[i];
        }
    }
    if (rest.size() != 2)
        return usage();
    bool ok = false;
    const QString text = textfile::read(rest[0], &ok);
    if (!ok || QFileInfo(rest[0]).isDir()) {
        err << "quillon-tool: cannot read " << rest[0] << "\n";
        return 1;
    }
    rules.pageAddress = rest[1];
    for (const QString& link :
         harvestText(joinPageLines(text), baseAddressOf(rest[1]), patterns, rules))
        out << link << '\n';
    return 0;
}

const VerbRegistration harvestReg("harvest", "[--category NAME] [--no-https] PAGEFILE ADDRESS",
                                  harvestVerb);

} // namespace
} // namespace quillon::cli
