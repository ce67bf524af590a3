#pragma once
#include <QString>
#include <QStringList>

namespace quillon {

// The saved addresses of "WebList.lst": its first 255 non-empty lines.
QStringList webListEntries(const QStringList& fileLines);
// The file's text for the addresses: joined and ended with CR LF ("\r\n" alone when empty).
QString webListText(const QStringList& addresses);

// An address the add buttons accept: one that starts with "http://" or "https://".
bool isWebAddress(const QString& text);

// The web menu's two header lines for a row: "[ " + row + " ]" for rows under 35 characters
// (second empty), else "[ " + first 35 + " ..." and "... " + the rest + " ]".
struct MenuHeader {
    QString first;
    QString second; // empty: the second line is hidden
};
MenuHeader webMenuHeader(const QString& row);

// "リンクを取得" is offered for pages and folders: rows ending in "/", "html" or "htm", or
// whose last part has no dot.
bool offersLinkHarvest(const QString& row);

// The address of the folder above: up to and including the last "/", or, for an address
// ending in "/", the same for the address without that "/".
QString folderAboveAddress(const QString& address);

// The address editor's replacement over one line (already cut to 255 characters). direction
// 0 front / 1 back; kind 0 replace A by B / 1 replace up to A by B. The line unchanged when
// the rule gives nothing (A not in it, A empty).
QString editorReplaceLine(const QString& line, const QString& a, const QString& b, int direction,
                          int kind);

} // namespace quillon
