#include "common/wildcard.h"

#include <vector>

namespace quillon {
namespace {

// Matches one bracket class starting at pattern[p] == '['. Returns the index just past the
// closing ']' and sets matched; returns -1 when the bracket is not closed.
qsizetype matchClass(const QString& pattern, qsizetype p, QChar c, bool& matched) {
    qsizetype i = p + 1;
    bool negate = false;
    if (i < pattern.size() && pattern[i] == u'!') {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    while (i < pattern.size()) {
        QChar lo = pattern[i];
        if (lo == u']' && !first)
            break;
        first = false;
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            QChar hi = pattern[i + 2];
            if (lo <= c && c <= hi)
                found = true;
            i += 3;
        } else {
            if (lo == c)
                found = true;
            ++i;
        }
    }
    if (i >= pattern.size())
        return -1;
    matched = negate ? !found : found;
    return i + 1;
}

} // namespace

bool wildcardMatch(const QString& text, const QString& pattern) {
    // Iterative matcher with backtracking to the last "*": linear in practice and never
    // recursive, so long names cannot exhaust the stack.
    qsizetype t = 0, p = 0;
    qsizetype starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern[p];
            if (pc == u'*') {
                starP = ++p;
                starT = t;
                continue;
            }
            bool ok = false;
            qsizetype next = p + 1;
            if (pc == u'?') {
                ok = true;
            } else if (pc == u'#') {
                ok = text[t] >= u'0' && text[t] <= u'9';
            } else if (pc == u'[') {
                bool matched = false;
                qsizetype end = matchClass(pattern, p, text[t], matched);
                if (end < 0) {
                    ok = text[t] == u'[';
                } else {
                    ok = matched;
                    next = end;
                }
            } else {
                ok = text[t] == pc;
            }
            if (ok) {
                ++t;
                p = next;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

} // namespace quillon
