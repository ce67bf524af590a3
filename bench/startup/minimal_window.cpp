// The anchor of the start-up and idle rows: the least a Qt program with one window does.
// Writes "ready" to the file named by its argument once the window is shown.
#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(640, 480);
    w.show();
    if (argc > 1) {
        QTimer::singleShot(0, [&] {
            QFile f(QString::fromLocal8Bit(argv[1]));
            if (f.open(QIODevice::WriteOnly))
                f.write("ready\n");
        });
    }
    return app.exec();
}
