#include "tools/checkwell/checkwell_window.h"

#include "platform/companion_window.h"
#include "platform/dialogs.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <limits>

namespace quillon::checkwell {
namespace {

// The progress bar counts in units small enough for its int range.
int barUnits(qint64 bytes, qint64 total) {
    if (total <= std::numeric_limits<int>::max())
        return int(bytes);
    return int(double(bytes) / double(total) * std::numeric_limits<int>::max());
}

} // namespace

CheckwellWindow::CheckwellWindow(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("CRC取得中"));
    setFixedSize(twipsToPixels(5400), twipsToPixels(2040));
    const int w = width();

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(12, 10, w - 24, 18);

    Label3 = new QLabel(QStringLiteral("100%完了"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->move(12, 34);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    Text1 = new QLineEdit(QStringLiteral("ファイルを読み込み中..."), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setGeometry(12, 60, w - 24, 24);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(w / 2 - 45, 96, 90, 28);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);
}

CheckwellWindow::~CheckwellWindow() {
    stopWorker();
}

void CheckwellWindow::placeLabels() {
    Label1->adjustSize();
    Label2->adjustSize();
    const int right = width() - twipsToPixels(300);
    Label1->move(right - Label1->width(), 34);
    Label2->move(Label1->x() - twipsToPixels(100) - Label2->width(), 34);
}

void CheckwellWindow::start(const Request& request) {
    request_ = request;
    centreOnWorkArea(this, dialogs_);
    show();
    raise();

    const qint64 n = fileLength(request.path);
    const qint64 total = n + 1;
    ProgressBar1->setMaximum(barUnits(total, total));
    ProgressBar1->setValue(0);
    Label3->setText(QStringLiteral("0%完了"));
    Label3->adjustSize();
    Label1->setText(QStringLiteral("/ ") + byteLabel(total));
    Label2->setText(QStringLiteral("0 byte"));
    placeLabels();

    Command1->setEnabled(false);
    Command1->setFocus();
    elapsed_.start();
    dumpWindowTexts(this);

    worker_ = QThread::create([this, request] {
        const Outcome outcome = computeFileCrc(
            request.path, request.width, request.chunkBytes,
            [this](const Event& e) {
                QMetaObject::invokeMethod(this, [this, e] { onEvent(e); }, Qt::QueuedConnection);
                return !stop_.load();
            },
            &stop_);
        QMetaObject::invokeMethod(this, [this, outcome] { onFinished(outcome); },
                                  Qt::QueuedConnection);
    });
    worker_->start();
}

void CheckwellWindow::onEvent(const Event& e) {
    if (finished_)
        return;
    if (e.kind == Event::ChunkStart) {
        // The first chunk shows a plain "0 byte", as at the start.
        Label2->setText(e.offset == 0 ? QStringLiteral("0 byte") : byteLabel(e.offset));
        ProgressBar1->setValue(barUnits(e.offset, e.size + 1));
        Label3->setText(QString::number(percentAt(e.offset, e.size)) + QStringLiteral("%完了"));
        Label3->adjustSize();
        Text1->setText(QStringLiteral("ファイルを読み込み中..."));
    } else {
        Text1->setText(QStringLiteral("CRC取得中..."));
    }
    placeLabels();
    dumpWindowTexts(this);
}

void CheckwellWindow::onFinished(const Outcome& outcome) {
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
    finished_ = true;
    if (outcome.status == Outcome::Stopped)
        return;
    const qint64 n = fileLength(request_.path);
    if (outcome.status == Outcome::ReadFailed) {
        // Never a CRC for a file that was not read through.
        Text1->setText(QStringLiteral("ファイルを読み込めませんでした。"));
        setWindowTitle(QStringLiteral("CRC取得失敗 - ") + request_.path);
    } else {
        QString text = outcome.status == Outcome::Done ? resultLine(request_.width, outcome.result)
                                                       : QString();
        text += elapsedText(elapsed_.elapsed());
        Text1->setText(text);
        Text1->setCursorPosition(0);
        if (outcome.status == Outcome::Done) {
            Label2->setText(byteLabel(n + 1));
            ProgressBar1->setValue(ProgressBar1->maximum());
            setWindowTitle(QStringLiteral("CRC取得完了"));
        }
        setWindowTitle(windowTitle() + QStringLiteral(" - ") + request_.path);
        Label3->setText(QStringLiteral("100%完了"));
        Label3->adjustSize();
    }
    placeLabels();
    Command1->setEnabled(true);
    Command1->setFocus();
    dumpWindowTexts(this);
    emit done();
}

void CheckwellWindow::stopWorker() {
    stop_.store(true);
    if (worker_) {
        worker_->wait();
        delete worker_;
        worker_ = nullptr;
    }
}

void CheckwellWindow::closeEvent(QCloseEvent* event) {
    stopWorker();
    event->accept();
}

} // namespace quillon::checkwell
