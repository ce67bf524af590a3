#include "tools/downloader/exchange.h"

#include "common/exchange_address.h"

#include <QDir>

namespace quillon::downloader {

QString unquote(const QString& commandText) {
    if (commandText.endsWith(u'"'))
        return commandText.size() >= 2 ? commandText.mid(1, commandText.size() - 2) : QString();
    return commandText;
}

Exchange parseExchange(const QString& text) {
    Exchange e;
    const QString sep = QStringLiteral("///");
    const qsizetype lastSep = text.lastIndexOf(sep);
    if (text.isEmpty() || lastSep < 0)
        return e;
    const QString modeText = text.mid(lastSep + 3);
    const QString head = text.left(lastSep); // address + separator + target

    qsizetype addressEnd = -1; // the address is head.left(addressEnd)
    qsizetype targetStart = -1;
    for (qsizetype i = exchangeSchemeLength(head); i < head.size(); ++i) {
        if (head[i] != u'/')
            continue;
        qsizetype j = i;
        while (j < head.size() && head[j] == u'/')
            ++j;
        if (j - i >= 4) {
            targetStart = j - 1;
            addressEnd = targetStart - 3;
            break;
        }
        i = j;
    }
    if (targetStart < 0) {
        const qsizetype first = head.indexOf(sep);
        if (first < 0)
            return e;
        addressEnd = first;
        targetStart = first + 3;
    }
    e.address = decodeExchangeAddress(head.left(addressEnd));
    e.target = head.mid(targetStart);
    bool ok = false;
    e.mode = modeText.trimmed().toLongLong(&ok);
    if (!ok)
        e.mode = 0;
    e.valid = !e.address.isEmpty();
    return e;
}

QString exchangeArgument(const QString& address, const QString& target, qint64 mode) {
    return u'"' + encodeExchangeAddress(address) + QStringLiteral("///") + target +
           QStringLiteral("///") + QString::number(mode) + u'"';
}

QString appDirFromOwnDir(const QString& ownDir) {
    QString d = ownDir;
    if (!d.endsWith(u'/'))
        d += u'/';
    d.replace(QStringLiteral("/prg/DLPRG/"), QString());
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return d;
}

namespace {
QString withoutTrailingSlash(QString d) {
    while (d.size() > 1 && d.endsWith(u'/'))
        d.chop(1);
    return d;
}
} // namespace

QString dataDirFor(const QString& ownDir, const QString& dataDirSetting) {
    const QString app = appDirFromOwnDir(ownDir);
    if (dataDirSetting.isEmpty())
        return app;
    return withoutTrailingSlash(QDir::cleanPath(dataDirSetting));
}

QString lockPathFor(const QString& ownDir, const QString& dataDirSetting) {
    const QString data = dataDirFor(ownDir, dataDirSetting);
    if (QDir::cleanPath(data) == QDir::cleanPath(appDirFromOwnDir(ownDir)))
        return withoutTrailingSlash(ownDir) + QStringLiteral("/Quillon_DLPrg.lock");
    return data + QStringLiteral("/Quillon_DLPrg.lock");
}

} // namespace quillon::downloader
