#pragma once
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace quillon::cli {

// A verb of quillon-tool: takes its arguments (after the verb), writes its result lines to
// out (UTF-8) and errors to err; returns the exit code.
using VerbFn = std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)>;

struct VerbRegistration {
    VerbRegistration(const char* name, const char* usage, VerbFn fn);
};

} // namespace quillon::cli
