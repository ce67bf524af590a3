#include "main/browser/file_list_window.h"

namespace quillon {

FileListWindow::FileListWindow(QWidget* parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("ファイルリスト"));
}

} // namespace quillon
