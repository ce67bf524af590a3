#include "cli/verbs.h"
#include "common/file_names.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringConverter>

#include <map>

namespace quillon::cli {
namespace {

struct Verb {
    QString usage;
    VerbFn fn;
};

std::map<QString, Verb>& verbs() {
    static std::map<QString, Verb> table;
    return table;
}

} // namespace

VerbRegistration::VerbRegistration(const char* name, const char* usage, VerbFn fn) {
    verbs()[QString::fromUtf8(name)] = Verb{QString::fromUtf8(usage), std::move(fn)};
}

} // namespace quillon::cli

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using namespace quillon::cli;
    QFile outFile, errFile;
    outFile.open(stdout, QIODevice::WriteOnly);
    errFile.open(stderr, QIODevice::WriteOnly);
    QTextStream out(&outFile), err(&errFile);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    // Arguments keep the bytes of file names that are not UTF-8.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << quillon::file_names::argumentText(QByteArray(argv[i]));
    const auto listVerbs = [](QTextStream& to) {
        for (const auto& [name, verb] : verbs())
            to << "  quillon-tool " << name << ' ' << verb.usage << '\n';
    };
    if (!args.isEmpty() && (args.first() == QLatin1String("--help") ||
                            args.first() == QLatin1String("-h"))) {
        out << "Usage: quillon-tool VERB [ARGUMENT...]\n"
               "       quillon-tool --help | --version\n\n"
               "A command-line front to Quillon's logic, for scripts and for checking the\n"
               "program's behaviour from outside. Output is UTF-8, one result per line; errors\n"
               "go to stderr with a non-zero exit (2 for a wrong command line).\n\n"
               "Verbs:\n";
        listVerbs(out);
        out << "\nVerbs that read or write settings take the files they are given; Quillon\n"
               "itself keeps Quillon.ini in its program folder when that may be written, else\n"
               "in ~/.local/share/Quillon ($XDG_DATA_HOME/Quillon), and browser registrations\n"
               "in ~/.config/Quillon/registry.reg. See quillon-tool(1) and quillon(1).\n";
        return 0;
    }
    if (!args.isEmpty() && args.first() == QLatin1String("--version")) {
        out << "quillon-tool " << QUILLON_VERSION << '\n';
        return 0;
    }
    if (args.isEmpty() || !verbs().contains(args.first())) {
        if (args.isEmpty()) {
            err << "usage: quillon-tool VERB ...\n";
            listVerbs(err);
        } else if (args.first().startsWith(u'-')) {
            err << "quillon-tool: unknown option '" << args.first()
                << "' (quillon-tool --help lists the verbs)\n";
        } else {
            err << "quillon-tool: unknown verb '" << args.first()
                << "' (quillon-tool --help lists the verbs)\n";
        }
        return 2;
    }
    const QString name = args.takeFirst();
    const int rc = verbs().at(name).fn(args, out, err);
    out.flush();
    err.flush();
    return rc;
}
