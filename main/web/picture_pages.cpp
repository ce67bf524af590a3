#include "main/web/picture_pages.h"

#include "common/textfile.h"
#include "common/wildcard.h"

namespace quillon {
namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kHead = QStringLiteral("<HEAD><TITLE>サムネール</TITLE></HEAD>");

// Addresses come from web pages: none may close the attribute or the tag it is written into.
QString attr(const QString& s) {
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool onImageHost(const QString& address, const QString& host) {
    if (host.isEmpty())
        return false;
    return wildcardMatch(address, QStringLiteral("http://") + host + QStringLiteral("/*")) ||
           wildcardMatch(address, QStringLiteral("https://") + host + QStringLiteral("/*"));
}

QString pictureEntry(const QString& u, const QString& host) {
    const QString source = onImageHost(u, host) ? QString() : attr(u);
    return QStringLiteral("<A HREF=\"") + attr(u) +
           QStringLiteral("\" TARGET=\"_blank\"><IMG SRC=\"") + source +
           QStringLiteral("\" WIDTH=200></A>");
}

} // namespace

bool isPictureAddress(const QString& entry) {
    const QString k = entry.toLower();
    for (const char* p : {"*.bmp", "*.jpg", "*.jpeg", "*.gif", "*.png"})
        if (wildcardMatch(k, QLatin1String(p)))
            return true;
    return false;
}

QString picturePageName(PicturePageMode mode, int n) {
    return (mode == PicturePageMode::Thumbnail ? QStringLiteral("WebTemp(")
                                               : QStringLiteral("WebCashTemp(")) +
           QString::number(n) + QStringLiteral(").htm");
}

int picturePageCount(qsizetype pictures, int perPage) {
    if (pictures <= 0 || perPage <= 0)
        return 0;
    return static_cast<int>((pictures + perPage - 1) / perPage);
}

QStringList buildPicturePages(const QStringList& list, PicturePageMode mode, int perPage,
                              const QString& appDir, const QString& imageHost) {
    (void)mode; // the index names the thumbnail pages in both modes
    QStringList entries;
    for (const QString& u : list)
        if (isPictureAddress(u))
            entries << pictureEntry(u, imageHost);
    const qsizetype n = entries.size();
    if (perPage <= 0 || n <= perPage) {
        if (entries.isEmpty())
            return {kCrLf};
        return {kHead + kCrLf + entries.join(kCrLf) + kCrLf};
    }
    const int pages = picturePageCount(n, perPage);
    QString index;
    for (int p = 1; p <= pages; ++p)
        index += QStringLiteral("<A HREF=\"") + attr(appDir) +
                 picturePageName(PicturePageMode::Thumbnail, p) + QStringLiteral("\">") +
                 QString::number(p) + QStringLiteral("ページ目</A>\u3000") + kCrLf;
    const QString top = kHead + kCrLf + index + kCrLf + QStringLiteral("<BR><BR>");
    QStringList out;
    for (int p = 1; p <= pages; ++p) {
        const QString heading = QStringLiteral("<FONT SIZE=\"6\">") + QString::number(p) +
                                QStringLiteral("ページ</FONT><BR><BR>");
        out << top + heading + kCrLf + entries.mid((p - 1) * perPage, perPage).join(kCrLf) + kCrLf;
    }
    return out;
}

int writePicturePages(const QStringList& list, PicturePageMode mode, int perPage,
                      const QString& appDir, const QString& outDir, const QString& imageHost) {
    const QStringList pages = buildPicturePages(list, mode, perPage, appDir, imageHost);
    for (int i = 0; i < pages.size(); ++i)
        textfile::write(outDir + picturePageName(mode, i + 1), pages[i]);
    qsizetype pictures = 0;
    for (const QString& u : list)
        pictures += isPictureAddress(u) ? 1 : 0;
    return picturePageCount(pictures, perPage);
}

} // namespace quillon
