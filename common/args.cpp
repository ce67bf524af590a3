#include "common/args.h"

namespace quillon {

QString stripArgumentQuotes(const QString& text) {
    if (!text.isEmpty() && text.endsWith(u'"'))
        return text.size() >= 2 ? text.mid(1, text.size() - 2) : QString();
    return text;
}

QString companionArgument(const QStringList& argumentsAfterProgram) {
    return stripArgumentQuotes(argumentsAfterProgram.join(u' '));
}

} // namespace quillon
