#pragma once
#include <QString>
#include <QStringList>

namespace quillon {

// The quote rule for a command-line text: when its last character is a double quote, the
// first and the last character are dropped ("\"a b\"" -> "a b").
QString stripArgumentQuotes(const QString& text);

// What a companion program takes as its argument: its arguments (without the program name)
// joined with blanks, then the quote rule. Works both when Quillon passes one argument
// holding the quoted text and when a person types the path with or without quotes.
// An empty result means "nothing to do": the program ends.
QString companionArgument(const QStringList& argumentsAfterProgram);

} // namespace quillon
