#pragma once
#include <QImage>
#include <QSize>
#include <QString>

namespace quillon {

class PlayerWindow;
struct ItemState;

// The standard picture display in the player window: the working picture (the picture as
// loaded, read by QImageReader), the picture view `Image3` inside the picture box `Picture1`,
// the zoom offset and the loaded size. Sizes are in twips; the window converts them.
//
// The window and the item state are borrowed and must outlive this object.
class PictureView {
public:
    PictureView(PlayerWindow& window, ItemState& state);

    // Closes the picture holder: the working and source pictures are emptied, the zoom reset.
    void close();

    // Stops the title clock, shows the frame shape, disables the skip buttons and the
    // hide-controls box, hides and disables the older engine, shows the picture box and view,
    // records the picture path.
    void prepare(const QString& path);

    // Loads a picture file into the working picture and shows it sized by `BMPResize` (0 own
    // size, 1 fit to width, 2 fit to window) in a picture box of the display area's size. A
    // file the loader cannot read leaves an empty picture. Sets the item kind to picture.
    void showStandardPicture(const QString& path, QSize displayAreaTwips, int bmpResize);

    // The common last steps: the view gets the working picture, is sized by bmpResize, and both
    // media engines are unloaded.
    void showPicture(int bmpResize);

    void setZoom(float offset);
    void ownSize();
    void fitToWidth();
    void fitToWindow();

    float zoomOffset() const { return zoom_; }
    QSize loadedSizeTwips() const { return loaded_; }
    QSize viewSizeTwips() const;
    const QImage& workingPicture() const { return working_; }
    const QImage& sourcePicture() const { return source_; }

private:
    void setViewSizeTwips(double widthTw, double heightTw);

    PlayerWindow& window_;
    ItemState& state_;
    QImage working_;
    QImage source_;
    QSize loaded_;
    float zoom_ = 0;
};

} // namespace quillon
