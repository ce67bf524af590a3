#pragma once
#include <QString>
#include <QStringList>

namespace quillon {

// Picture pages: plain HTML pages of thumbnails of the pictures among a list of addresses,
// either thumbnail pages ("WebTemp(n).htm", for the desktop's browser) or cache pages
// ("WebCashTemp(n).htm", visited by the hidden pre-reading browser).
enum class PicturePageMode { Thumbnail, Cache };

// An entry counts as a picture when its lower-cased text ends in .bmp, .jpg, .jpeg, .gif or
// .png.
bool isPictureAddress(const QString& entry);

// "WebTemp(" n ").htm" or "WebCashTemp(" n ").htm".
QString picturePageName(PicturePageMode mode, int n);

// The number of pages for pictures pictures at perPage each (0 for none).
int picturePageCount(qsizetype pictures, int perPage);

// The texts of pages 1, 2, ... for the list, with appDir (ending in "/") named in the index
// links. Addresses are escaped for the attribute they stand in. An address on imageHost
// ("http://" or "https://" + host + "/...") gets an empty picture source; an empty host names
// none. With no picture at all there is one page holding only a line break.
QStringList buildPicturePages(const QStringList& list, PicturePageMode mode, int perPage,
                              const QString& appDir, const QString& imageHost = {});

// Writes the pages into outDir (ending in "/") under their names, replacing files of the same
// names and leaving others alone. A page that cannot be written is skipped. Returns the page
// count.
int writePicturePages(const QStringList& list, PicturePageMode mode, int perPage,
                      const QString& appDir, const QString& outDir, const QString& imageHost = {});

} // namespace quillon
