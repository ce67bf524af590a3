#include "main/web/web_list_rules.h"

namespace quillon {

namespace {
constexpr int kMaxEntries = 255;
constexpr int kHeaderWidth = 35;
constexpr int kMaxEditorLine = 255;
} // namespace

QStringList webListEntries(const QStringList& fileLines) {
    QStringList out;
    for (const QString& l : fileLines) {
        if (l.isEmpty())
            continue;
        if (out.size() >= kMaxEntries)
            break;
        out << l;
    }
    return out;
}

QString webListText(const QStringList& addresses) {
    return addresses.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

bool isWebAddress(const QString& text) {
    return text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"));
}

MenuHeader webMenuHeader(const QString& row) {
    if (row.size() < kHeaderWidth)
        return {QStringLiteral("[ ") + row + QStringLiteral(" ]"), QString()};
    return {QStringLiteral("[ ") + row.left(kHeaderWidth) + QStringLiteral(" ..."),
            QStringLiteral("... ") + row.mid(kHeaderWidth) + QStringLiteral(" ]")};
}

bool offersLinkHarvest(const QString& row) {
    const QString last = row.mid(row.lastIndexOf(u'/') + 1);
    const bool file = !row.endsWith(u'/') && last.contains(u'.') &&
                      !row.endsWith(QLatin1String("html")) && !row.endsWith(QLatin1String("htm"));
    return !file;
}

QString folderAboveAddress(const QString& address) {
    const QString a = address.endsWith(u'/') ? address.left(address.size() - 1) : address;
    const qsizetype slash = a.lastIndexOf(u'/');
    return slash < 0 ? QString() : a.left(slash + 1);
}

QString editorReplaceLine(const QString& line, const QString& a, const QString& b, int direction,
                          int kind) {
    const QString l = line.left(kMaxEditorLine);
    if (a.isEmpty())
        return l;
    const qsizetype p = direction == 0 ? l.indexOf(a) : l.lastIndexOf(a);
    if (p < 0)
        return l;
    QString n;
    if (direction == 0 && kind == 0)
        n = l.left(p) + b + l.mid(p + a.size());
    else if (direction == 0)
        n = b + l.mid(p);
    else if (kind == 0)
        n = l.left(p) + b + l.mid(p + a.size());
    else
        n = l.left(p + 1) + b;
    return n.isEmpty() ? l : n;
}

} // namespace quillon
