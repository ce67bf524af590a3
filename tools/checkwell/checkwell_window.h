#pragma once
#include "tools/checkwell/crc_core.h"

#include <QElapsedTimer>
#include <QWidget>

#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace quillon {
class Dialogs;
}

namespace quillon::checkwell {

// The CRC tool's window. start() places and shows it, then hashes the file on a worker
// thread; the window thread only shows the progress the worker posts once per chunk, so the
// window stays responsive. Closing the window stops the worker and waits for it.
class CheckwellWindow : public QWidget {
    Q_OBJECT
public:
    explicit CheckwellWindow(Dialogs& dialogs, QWidget* parent = nullptr);
    ~CheckwellWindow() override;

    void start(const Request& request);
    bool finished() const { return finished_; }

    QProgressBar* ProgressBar1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;

signals:
    void done();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onEvent(const Event& e);
    void onFinished(const Outcome& outcome);
    void placeLabels();
    void stopWorker();

    Dialogs& dialogs_;
    Request request_;
    QElapsedTimer elapsed_;
    QThread* worker_ = nullptr;
    std::atomic<bool> stop_{false};
    bool finished_ = false;
};

} // namespace quillon::checkwell
