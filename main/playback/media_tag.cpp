#include "main/playback/media_tag.h"

#include "common/strings.h"

namespace quillon {

bool containsMediaTag(const QString& head) {
    const qsizetype open = str::find(head, QStringLiteral("<"));
    if (open == 0)
        return false;
    const qsizetype close = str::find(head, QStringLiteral(">"), open + 2);
    if (close == 0)
        return false;
    QString tag = str::mid(head, open + 1, close - open - 1);
    const qsizetype blank = str::find(tag, QStringLiteral(" "));
    if (blank > 0)
        tag = str::left(tag, blank - 1);
    for (const QChar c : tag)
        if (c.unicode() < u'A' || c.unicode() > u'z')
            return false;
    return true;
}

QString mediaTagWarningText(const QString& head, const QString& address) {
    return QStringLiteral("『 ") + head.left(400) + QStringLiteral("... 』") +
           QStringLiteral("\n\n\n") + QStringLiteral("メディアファイル「") + address +
           QStringLiteral("」") + QStringLiteral("\n\n") +
           QStringLiteral("にタグが含まれてます。ブラクラか不正リンクの可能性があります。") +
           QStringLiteral("\n") + QStringLiteral("それでも開きますか？");
}

} // namespace quillon
