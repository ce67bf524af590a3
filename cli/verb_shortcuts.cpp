#include "cli/verbs.h"

#include "main/browser/item_menu_texts.h"
#include "main/browser/shortcut.h"

#include <QFileInfo>

namespace quillon::cli {
namespace {

// quillon-tool resolve-shortcut FILE...
// One line per file: the target that Resolve shortcut reads from a ".lnk" or ".desktop" file
// (any other name is its own target). A shortcut whose target cannot be read gives an empty
// line, is named on stderr and makes the exit code 1.
int resolveVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty()) {
        err << "usage: quillon-tool resolve-shortcut FILE...\n";
        return 2;
    }
    int rc = 0;
    for (const QString& file : args) {
        const QString target = resolveShortcut(file);
        out << target << '\n';
        if (target.isEmpty()) {
            err << "quillon-tool: no target in " << file << '\n';
            rc = 1;
        }
    }
    return rc;
}

// quillon-tool program-menu FOLDER
// The entries the item context menu's program submenus ("開く", "送る") make of a shortcut
// folder: one line per entry, its title, a tab and the program it starts, at most 20. An
// empty folder prints "(なし)" alone, as the menu shows it.
int programMenuVerb(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) {
        err << "usage: quillon-tool program-menu FOLDER\n";
        return 2;
    }
    if (!QFileInfo(args[0]).isDir()) {
        err << "quillon-tool: not a folder: " << args[0] << '\n';
        return 1;
    }
    const QList<ProgramShortcut> entries = readShortcutCollection(args[0]);
    if (entries.isEmpty())
        out << QStringLiteral("(なし)") << '\n';
    for (const ProgramShortcut& e : entries)
        out << e.title << '\t' << e.target << '\n';
    return 0;
}

const VerbRegistration resolveReg("resolve-shortcut", "FILE...", resolveVerb);
const VerbRegistration programMenuReg("program-menu", "FOLDER", programMenuVerb);

} // namespace
} // namespace quillon::cli
