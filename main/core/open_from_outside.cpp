#include "main/core/open_from_outside.h"

#include "common/args.h"

namespace quillon {
namespace {

bool holdsLineBreak(const QString& t) {
    return t.contains(u'\n');
}

bool isAddressChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'/' || u == u'=' ||
           u == u'-' || u == u'~';
}

template <typename F, typename... A> void call(const F& f, A&&... args) {
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace

QString normaliseOutsideText(const QString& text) {
    // Linux has no short path names: the long form is the text itself.
    QString t = text;
    // A single absolute local path is never an address: a folder named like a web host
    // ("/srv/www.example.com") must keep its name.
    if (!holdsLineBreak(t) && stripArgumentQuotes(t).startsWith(u'/'))
        return t;
    t.replace(QStringLiteral("www."), QStringLiteral("http://www."));
    t.replace(QStringLiteral("ttp://http://www."), QStringLiteral("ttp://www."));
    t.replace(QStringLiteral("ttps://http://www."), QStringLiteral("ttps://www."));
    return t;
}

OutsideRequest classifyOutsideText(const QString& t,
                                   const std::function<bool(const QString&)>& isFolder) {
    OutsideRequest r;
    if (t.isEmpty())
        return r;
    if (t.endsWith(QStringLiteral("/ all"))) {
        r.kind = OutsideKind::WebAll;
        r.text = t.left(t.size() - 5);
        return r;
    }
    if (holdsLineBreak(t)) {
        r.kind = OutsideKind::WebLines;
        r.text = t;
        const QStringList lines =
            QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
        for (const QString& line : lines) {
            const QString a = addressFromLine(line);
            if (!a.isEmpty())
                r.addresses << a;
        }
        return r;
    }
    // Secure addresses are web addresses too; a local path never starts like this.
    if (t.startsWith(QStringLiteral("http://")) || t.startsWith(QStringLiteral("https://"))) {
        r.kind = OutsideKind::WebUrl;
        r.text = t;
        return r;
    }
    r.kind = OutsideKind::Local;
    r.text = stripArgumentQuotes(t);
    const qsizetype slash = r.text.lastIndexOf(u'/');
    const QString last = slash < 0 ? r.text : r.text.mid(slash + 1);
    r.namesFile = last.contains(u'.') && !(isFolder && isFolder(r.text));
    // A bare file name ("x.avi") names no folder: the list stays where it is rather than
    // going to the root.
    r.folder = !r.namesFile  ? r.text
               : slash < 0   ? QString()
               : slash == 0  ? QStringLiteral("/")
                             : r.text.left(slash);
    if (!r.folder.isEmpty() && !r.folder.contains(u'/'))
        r.folder += u'/';
    return r;
}

QString addressFromLine(const QString& line) {
    const qsizetype start = line.indexOf(QStringLiteral("ttp"));
    if (start < 0)
        return {};
    QString s = line.mid(start);
    qsizetype end = s.size();
    while (end > 0 && !isAddressChar(s[end - 1]))
        --end;
    s.truncate(end);
    return u'h' + s;
}

void openFromOutside(const QString& text, const OpenTargets& t) {
    call(t.closeDownloader);
    call(t.clearLinkViewFlag);
    call(t.bringPlayerToFront);
    if (t.inLinkView && t.inLinkView())
        call(t.returnToPlainWebMode);
    call(t.switchToFileMode);
    if (text.isEmpty())
        return;

    const OutsideRequest r = classifyOutsideText(normaliseOutsideText(text), t.isFolder);
    switch (r.kind) {
    case OutsideKind::Empty:
        return;
    case OutsideKind::Local: {
        const bool listed = t.goToFolder && t.goToFolder(r.folder);
        if (!listed || !r.namesFile || !t.selectFullPath || t.selectFullPath(r.text))
            return;
        // Going to the folder already shown lists nothing anew: a file that appeared there
        // since (a second start handing over a new download) is found only after a new listing.
        if (t.relistFolder) {
            t.relistFolder();
            t.selectFullPath(r.text);
        }
        return;
    }
    case OutsideKind::WebAll:
        call(t.switchToWebMode);
        if (t.addToPlayList) {
            const int row = t.addToPlayList(r.text);
            call(t.selectPlayListEntry, row);
        }
        call(t.openLinkView, r.text);
        call(t.harvestLinks, r.text, QStringLiteral("*"));
        break;
    case OutsideKind::WebLines:
        call(t.switchToWebMode);
        call(t.setMailboxSilently, r.text);
        for (const QString& a : r.addresses)
            if (t.addToPlayList)
                t.addToPlayList(a);
        call(t.alignPathList);
        call(t.setMailboxSilently, QString());
        break;
    case OutsideKind::WebUrl: {
        call(t.switchToWebMode);
        const int row = t.addToPlayList ? t.addToPlayList(r.text) : -1;
        call(t.refreshPlayList);
        const bool expanded = t.expandRange && t.expandRange(r.text);
        if (!expanded && !(t.playListFirstEntryEmpty && t.playListFirstEntryEmpty()))
            call(t.selectPlayListEntry, row);
        break;
    }
    }
    call(t.measurePlayListExtent);
}

} // namespace quillon
