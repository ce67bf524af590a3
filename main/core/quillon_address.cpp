#include "main/core/quillon_address.h"

#include <QUrl>

namespace quillon {
namespace {

const QString kScheme = QStringLiteral("quillon:");

} // namespace

bool isQuillonAddress(const QString& text) {
    return text.startsWith(kScheme, Qt::CaseInsensitive);
}

QString textOfQuillonAddress(const QString& text) {
    if (!isQuillonAddress(text))
        return {};
    QString body = text.mid(kScheme.size());
    // Only literal slashes can be a launcher's addition: an encoded text has none of its own.
    if (body.startsWith(QStringLiteral("//")))
        body = body.mid(2);
    const QString decoded = QUrl::fromPercentEncoding(body.toUtf8());
    QString out;
    out.reserve(decoded.size());
    for (const QChar c : decoded)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n')
            if (c.unicode() != 0x7F)
                out += c;
    return out;
}

QString quillonAddressFor(const QString& text) {
    return kScheme + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace quillon
