#pragma once
#include <QWidget>

namespace quillon {

// The file-list window, caption "ファイルリスト": the lists, the mode buttons, the folder
// controls and the search box. Holds the named controls; the behaviour of each part lives
// with that part.
class FileListWindow : public QWidget {
    Q_OBJECT
public:
    explicit FileListWindow(QWidget* parent = nullptr);
};

} // namespace quillon
