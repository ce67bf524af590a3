#include "cli/verbs.h"

#include "tools/rollcall/list_export.h"

#include <optional>

namespace quillon::cli {
namespace {

// quillon-tool rollcall --format text|html|m3u|names [--title T] [--no-extension]
//                       [--date YYYY/MM/DD] FOLDER
// The file the list export tool saves for the folder, on stdout (UTF-8, CR LF inside).
int rollcallVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    static const char* usage = "usage: quillon-tool rollcall --format text|html|m3u|names "
                               "[--title T] [--no-extension] [--date YYYY/MM/DD] FOLDER\n";
    rollcall::Options options;
    std::optional<rollcall::Format> format;
    QString folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QStringLiteral("--format") && hasValue) {
            const QString f = args[++i];
            if (f == QStringLiteral("text"))
                format = rollcall::Format::Text;
            else if (f == QStringLiteral("html"))
                format = rollcall::Format::Html;
            else if (f == QStringLiteral("m3u"))
                format = rollcall::Format::M3u;
            else if (f == QStringLiteral("names"))
                format = rollcall::Format::Names;
            else {
                err << "quillon-tool: unknown format '" << f << "'\n" << usage;
                return 2;
            }
        } else if (a == QStringLiteral("--title") && hasValue) {
            options.title = args[++i];
        } else if (a == QStringLiteral("--date") && hasValue) {
            options.date = QDate::fromString(args[++i], QStringLiteral("yyyy/M/d"));
            if (!options.date.isValid()) {
                err << "quillon-tool: the date is not YYYY/MM/DD\n";
                return 2;
            }
        } else if (a == QStringLiteral("--no-extension")) {
            options.withExtension = false;
        } else if (folder.isEmpty() && !a.startsWith(QStringLiteral("--"))) {
            folder = a;
        } else {
            err << usage;
            return 2;
        }
    }
    if (!format || folder.isEmpty()) {
        err << usage;
        return 2;
    }
    const rollcall::FileList list = rollcall::listFolder(folder);
    if (!list.readable) {
        err << "quillon-tool: cannot read the folder " << folder << '\n';
        return 1;
    }
    out << rollcall::saveText(*format, list, options, rollcall::documentText(list, options));
    return 0;
}

const VerbRegistration rollcallReg("rollcall",
                                   "--format text|html|m3u|names [--title T] [--no-extension] "
                                   "[--date YYYY/MM/DD] FOLDER",
                                   rollcallVerb);

} // namespace
} // namespace quillon::cli
