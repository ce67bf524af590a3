#pragma once
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <functional>

namespace quillon {

class Dialogs;
class PlayerWindow;
class PluginControl;
struct ItemState;

// What the picture view reaches outside itself; App fills it. An empty member skips its step.
struct PictureViewHooks {
    Dialogs* dialogs = nullptr;   // the save dialog and the overwrite question
    QString appDir;               // where the save dialog starts
    // Opens the file's property sheet (the desktop's file manager).
    std::function<void(const QString& path)> showProperties;
};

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

    // Decodes a picture through the plug-in control into the working picture and shows it
    // like a standard picture (item kind plug-in picture). A picture the plug-in cannot
    // decode leaves the view empty.
    void showPluginPicture(const QString& path, PluginControl& control, QSize displayAreaTwips,
                           int bmpResize);

    void setZoom(float offset);
    // Adds n percent. Never below 1 %: the view keeps a size.
    void zoomStep(int n);
    void ownSize();
    void fitToWidth();
    void fitToWindow();
    // Moves the view to the box's top-left corner.
    void reposition();

    // Mouse on the picture box (onBox) or on the view; x and y in twips in the coordinates of
    // the control that got the event. A left press starts a drag that moves the view once, at
    // the release; the right button's press returns true when the picture menu should open
    // (its information caption is then infoCaption()).
    bool press(Qt::MouseButton button, int x, int y, bool onBox);
    void release(int x, int y);
    bool dragging() const { return dragging_; }
    // "640x480 (200%)": the view's size in pixels and its width against the loaded width.
    QString infoCaption() const;

    // The two saves of the picture menu: the picture as loaded, or as shown (its zoom and its
    // effects; the working picture becomes the shown-size picture). Both ask for the file
    // and, when it exists, whether to overwrite it. False when nothing was written.
    bool saveSourcePicture();
    bool saveShownPicture();
    void showProperties();

    PictureViewHooks hooks;

    // The effects replace the working picture (and show it).
    void replaceWorkingPicture(const QImage& image);
    // When the zoom is not 100 %, the working picture becomes a copy at the shown size
    // (computed from the loaded size, so repeating it does not enlarge it again).
    void redrawAtShownSize();

    float zoomOffset() const { return zoom_; }
    QSize loadedSizeTwips() const { return loaded_; }
    QSize viewSizeTwips() const;
    const QImage& workingPicture() const { return working_; }
    const QImage& sourcePicture() const { return source_; }

private:
    void setViewSizeTwips(double widthTw, double heightTw);
    QString askSavePath();
    QImage shownSizeCopy() const;

    PlayerWindow& window_;
    ItemState& state_;
    QImage working_;
    QImage source_;
    QSize loaded_;
    float zoom_ = 0;
    bool dragging_ = false;
    QPoint anchor_; // twips
};

} // namespace quillon
