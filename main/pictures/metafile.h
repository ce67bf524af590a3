#pragma once
// Windows metafiles for the standard picture loader: WMF drawn through libwmf. EMF has no
// reader here and loads as an empty picture.
#include <QImage>
#include <QString>

namespace quillon {

// The metafile drawn at 96 dots per inch on white; a null image when it is no metafile,
// is damaged, or would be larger than the loader takes. Null also in a build without libwmf.
QImage loadWindowsMetafile(const QString& path);

} // namespace quillon
