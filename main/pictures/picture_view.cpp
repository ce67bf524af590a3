#include "main/pictures/picture_view.h"

#include "common/file_names.h"

#include "common/numbers.h"
#include "main/core/item_state.h"
#include "main/playback/engines.h"
#include "main/pictures/metafile.h"
#include "main/pictures/picture_reading.h"
#include "main/pictures/plugin_control.h"
#include "main/playback/player_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace quillon {

namespace {

// The test log (QUILLON_TEST_LOG) gets "picture shown" once a picture's view has been painted
// after it was set: the picture benchmarks wait for it.
void notePictureShown(QWidget* view) {
    const QString path = qEnvironmentVariable("QUILLON_TEST_LOG");
    if (path.isEmpty())
        return;
    view->repaint(); // painted now, not at the event loop's leisure
    QTimer::singleShot(0, view, [path] {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write("picture shown\n");
    });
}

} // namespace

PictureView::PictureView(PlayerWindow& window, ItemState& state) : window_(window), state_(state) {}

void PictureView::close() {
    working_ = QImage();
    source_ = QImage();
    loaded_ = QSize();
    zoom_ = 0;
    dragging_ = false;
    window_.Image3->clear();
}

void PictureView::prepare(const QString& path) {
    window_.Timer1->stop();
    window_.pictureFrameShape->show();
    window_.Command6->setEnabled(false);
    window_.Command7->setEnabled(false);
    window_.Check1->setEnabled(false);
    if (OlderMediaEngine* older = window_.MediaPlayer1) {
        older->hide();
        older->setEnabled(false);
    }
    window_.Picture1->show();
    window_.Picture1->setEnabled(true);
    window_.Picture1->raise();
    window_.Image3->show();
    window_.Image3->setEnabled(true);
    state_.picturePath = path;
}

void PictureView::showStandardPicture(const QString& path, QSize displayAreaTwips, int bmpResize) {
    prepare(path);
    state_.kind = ItemKind::Picture;
    // Through the file's bytes: a name that is not UTF-8 is not one Qt's reader can open.
    QFile file;
    file_names::openForReading(file, path);
    allowLargePictures();
    QImageReader reader(&file);
    // By content, not by name: a ".dib" file is a whole bitmap file (Qt's "dib" format would
    // expect one without its file header), and a picture saved under the wrong name still
    // shows.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    working_ = reader.read(); // null when unreadable: the view stays empty
    if (working_.isNull() && path.endsWith(QLatin1String(".wmf"), Qt::CaseInsensitive))
        working_ = loadWindowsMetafile(path);
    const int tpp = window_.twipsPerPixel();
    loaded_ = QSize(int(roundHalfEven(double(working_.width()) * tpp)),
                    int(roundHalfEven(double(working_.height()) * tpp)));
    window_.Picture1->resize(std::max(0, displayAreaTwips.width() / tpp),
                             std::max(0, displayAreaTwips.height() / tpp));
    showPicture(bmpResize);
}

void PictureView::showPluginPicture(const QString& path, PluginControl& control,
                                    QSize displayAreaTwips, int bmpResize) {
    prepare(path);
    control.setPicturePath(path);
    const int w = control.pictureWidth();
    const int h = control.pictureHeight();
    const int tpp = window_.twipsPerPixel();
    working_ = QImage();
    source_ = QImage();
    window_.Image3->clear(); // the last picture's pages go before the next one's come
    if (w > 0 && h > 0)
        working_ = control.picture(w, h);
    loaded_ = working_.isNull() ? QSize(0, 0) : QSize(w * tpp, h * tpp);
    window_.Picture1->resize(std::max(0, displayAreaTwips.width() / tpp),
                             std::max(0, displayAreaTwips.height() / tpp));
    state_.kind = ItemKind::PluginPicture;
    showPicture(bmpResize);
}

void PictureView::replaceWorkingPicture(const QImage& image) {
    working_ = image;
    window_.Image3->setPixmap(QPixmap::fromImage(working_));
}

void PictureView::showPicture(int bmpResize) {
    source_ = working_;
    window_.Image3->setPixmap(QPixmap::fromImage(working_));
    window_.Image3->move(0, 0);
    setViewSizeTwips(loaded_.width(), loaded_.height());
    if (bmpResize == 1)
        fitToWidth();
    else if (bmpResize == 2)
        fitToWindow();
    if (OlderMediaEngine* older = window_.MediaPlayer1)
        older->setFileName(QString());
    if (NewerMediaEngine* newer = window_.WindowsMediaPlayer1)
        newer->clearPlaylist();
    if (!working_.isNull())
        notePictureShown(window_.Image3);
}

void PictureView::setViewSizeTwips(double widthTw, double heightTw) {
    const int tpp = window_.twipsPerPixel();
    window_.Image3->resize(std::max(0, int(roundHalfEven(widthTw / tpp))),
                           std::max(0, int(roundHalfEven(heightTw / tpp))));
}

QSize PictureView::viewSizeTwips() const {
    const int tpp = window_.twipsPerPixel();
    return window_.Image3->size() * tpp;
}

void PictureView::setZoom(float offset) {
    float s = (offset + 100.0f) / 100.0f;
    zoom_ = offset;
    if (s > 37.0f) {
        s = 37.0f;
        zoom_ = 3600.0f;
    }
    // A zoom at or below -100 % would give no picture at all; keep the view at one pixel.
    s = std::max(s, 0.0f);
    setViewSizeTwips(std::max(double(s) * loaded_.width(), double(window_.twipsPerPixel())),
                     std::max(double(s) * loaded_.height(), double(window_.twipsPerPixel())));
}

void PictureView::zoomStep(int n) {
    // -99 is 1 %: the last size with a picture in it.
    setZoom(std::max(zoom_ + float(n), -99.0f));
}

void PictureView::reposition() {
    window_.Image3->move(0, 0);
}

bool PictureView::press(Qt::MouseButton button, int x, int y, bool onBox) {
    const int tpp = window_.twipsPerPixel();
    const QPoint viewTw = window_.Image3->pos() * tpp;
    if (button == Qt::LeftButton) {
        window_.Picture1->setCursor(Qt::ClosedHandCursor);
        window_.Image3->setCursor(Qt::ClosedHandCursor);
        const QPoint at = onBox ? QPoint(x, y) : viewTw + QPoint(x, y);
        window_.Shape2->move(at / tpp);
        window_.Shape2->show();
        window_.Shape2->raise();
        anchor_ = QPoint(x - viewTw.x(), y - viewTw.y());
        dragging_ = true;
        return false;
    }
    return button == Qt::RightButton;
}

void PictureView::release(int x, int y) {
    window_.Picture1->setCursor(Qt::OpenHandCursor);
    window_.Image3->setCursor(Qt::OpenHandCursor);
    window_.Shape2->hide();
    // Only a left press set the anchor: the release after the picture menu moves nothing.
    if (!dragging_)
        return;
    dragging_ = false;
    const int tpp = window_.twipsPerPixel();
    window_.Image3->move(int(roundHalfEven(double(x - anchor_.x()) / tpp)),
                         int(roundHalfEven(double(y - anchor_.y()) / tpp)));
}

QString PictureView::infoCaption() const {
    const int tpp = window_.twipsPerPixel();
    const QSize view = viewSizeTwips();
    const int percent =
        loaded_.width() > 0 ? int(std::floor(double(view.width()) / loaded_.width() * 100.0)) : 0;
    return QStringLiteral("%1x%2 (%3%)").arg(view.width() / tpp).arg(view.height() / tpp).arg(percent);
}

void PictureView::ownSize() {
    zoom_ = 0;
    setViewSizeTwips(loaded_.width(), loaded_.height());
}

void PictureView::fitToWidth() {
    if (loaded_.width() <= 0)
        return;
    const float boxW = float(window_.Picture1->width() * window_.twipsPerPixel());
    setZoom((boxW / float(loaded_.width()) - 1.0f) * 100.0f);
}

void PictureView::fitToWindow() {
    if (loaded_.width() <= 0 || loaded_.height() <= 0)
        return;
    const int tpp = window_.twipsPerPixel();
    const float boxW = float(window_.Picture1->width() * tpp);
    const float boxH = float(window_.Picture1->height() * tpp);
    setZoom((std::min(boxW / float(loaded_.width()), boxH / float(loaded_.height())) - 1.0f) *
            100.0f);
}

} // namespace quillon
