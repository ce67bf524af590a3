// Saving the shown picture and opening its property sheet.
#include "main/pictures/picture_view.h"

#include "main/core/item_state.h"
#include "main/playback/player_window.h"
#include "platform/dialogs.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace quillon {

namespace {

bool writeBitmap(const QString& path, const QImage& image) {
    // An empty picture leaves the empty file behind.
    return !image.isNull() && image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
}

} // namespace

QString PictureView::askSavePath() {
    if (!hooks.dialogs)
        return {};
    QString name = state_.picturePath;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > name.lastIndexOf(QLatin1Char('/')))
        name.truncate(dot);
    if (name.isEmpty())
        name = hooks.appDir;
    FileDialogRequest req;
    req.fileName = name;
    req.defaultExtension = QStringLiteral("*.bmp");
    req.filter = QStringLiteral("ビットマップ ファイル (*.bmp)|*.bmp");
    const QString path = hooks.dialogs->saveFile(req);
    if (path.isEmpty())
        return {};
    if (QFileInfo::exists(path)) {
        const MsgAnswer a = hooks.dialogs->message(
            path + QStringLiteral("は既に存在しています。") + QStringLiteral("\n") +
                QStringLiteral("上書きしますか？"),
            QStringLiteral("Quillon"), MsgButtons::YesNo, MsgIcon::Question);
        if (a != MsgAnswer::Yes)
            return {};
        QFile::remove(path);
    }
    QFile empty(path);
    if (empty.open(QIODevice::WriteOnly))
        empty.close();
    return path;
}

bool PictureView::saveSourcePicture() {
    const QString path = askSavePath();
    return !path.isEmpty() && writeBitmap(path, source_);
}

QImage PictureView::shownSizeCopy() const {
    const double s = (double(zoom_) + 100.0) / 100.0;
    const int tpp = window_.twipsPerPixel();
    const int w = std::max(1, int(std::lround(loaded_.width() * s / tpp)));
    const int h = std::max(1, int(std::lround(loaded_.height() * s / tpp)));
    // A plain stretch, as the view draws it.
    return working_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool PictureView::saveShownPicture() {
    const QString path = askSavePath();
    if (path.isEmpty())
        return false;
    if (!working_.isNull())
        working_ = shownSizeCopy();
    return writeBitmap(path, working_);
}

void PictureView::redrawAtShownSize() {
    if (zoom_ != 0 && !working_.isNull())
        working_ = shownSizeCopy();
}

void PictureView::showProperties() {
    if (hooks.showProperties && !state_.picturePath.isEmpty())
        hooks.showProperties(state_.picturePath);
}

} // namespace quillon
