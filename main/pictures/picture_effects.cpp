#include "main/pictures/picture_effects.h"

#include "common/numbers.h"
#include "main/pictures/picture_view.h"
#include "main/playback/player_window.h"
#include "platform/dialogs.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>

#include <optional>

namespace quillon {

namespace {

constexpr int kLevels[] = {30, 20, 10, -10, -20, -30};
constexpr int kBlocks[] = {30, 10, 6, 4, 2};

// The grid: the picture in RGB32, transparency laid on white.
QImage toGrid(const QImage& picture) {
    if (picture.format() == QImage::Format_RGB32)
        return picture.copy();
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage grid(picture.size(), QImage::Format_RGB32);
    grid.fill(Qt::white);
    QPainter p(&grid);
    p.drawImage(0, 0, picture);
    return grid;
}

} // namespace

PictureEffects::PictureEffects(QMenu* menu, PlayerWindow& window, PictureView& view,
                               Dialogs* dialogs, QObject* parent)
    : QObject(parent), window_(window), view_(view), dialogs_(dialogs) {
    const auto name = [](QObject* o, const char* n) { o->setObjectName(QLatin1String(n)); };
    PicEffect00 = menu->addMenu(QStringLiteral("明るさ調整"));
    name(PicEffect00, "PicEffect00");
    const char* levelNames[] = {"PicEffect0010", "PicEffect0011", "PicEffect0012", "PicEffect0013",
                                "PicEffect0014", "PicEffect0015", "PicEffect0016"};
    const QString levelCaptions[] = {QStringLiteral("+30 (明るく)"), QStringLiteral("+20"),
                                     QStringLiteral("+10"),          QStringLiteral("-10"),
                                     QStringLiteral("-20"),          QStringLiteral("-30 (暗く)"),
                                     QStringLiteral(" 指定する")};
    for (int i = 0; i < 7; ++i) {
        QAction* a = PicEffect00->addAction(levelCaptions[i]);
        name(a, levelNames[i]);
        connect(a, &QAction::triggered, this, [this, i] { run(0, i); });
        brightnessEntries << a;
        if (i == 2)
            name(PicEffect00->addSeparator(), "PicEffect001Sen");
        if (i == 5)
            name(PicEffect00->addSeparator(), "PicEffect001Sen2");
    }
    PicEffect01 = menu->addAction(QStringLiteral("ぼかす"));
    name(PicEffect01, "PicEffect01");
    connect(PicEffect01, &QAction::triggered, this, [this] { run(1, 0); });
    PicEffect02 = menu->addMenu(QStringLiteral("モザイク"));
    name(PicEffect02, "PicEffect02");
    const QString blockCaptions[] = {QStringLiteral("最大 (30ピクセル)"),
                                     QStringLiteral("強    (10ピクセル)"),
                                     QStringLiteral("中    (6ピクセル)"),
                                     QStringLiteral("弱    (4ピクセル)"),
                                     QStringLiteral("最小 (2ピクセル)"), QString(),
                                     QStringLiteral("指定する")};
    for (int i = 0; i < 7; ++i) {
        QAction* a = i == 5 ? PicEffect02->addSeparator() : PicEffect02->addAction(blockCaptions[i]);
        name(a, "PicEffect002");
        if (i != 5)
            connect(a, &QAction::triggered, this, [this, i] { run(2, i); });
        PicEffect002 << a;
    }
    PicEffect03 = menu->addAction(QStringLiteral("グレイスケール"));
    name(PicEffect03, "PicEffect03");
    connect(PicEffect03, &QAction::triggered, this, [this] { run(3, 0); });
    PicEffect04 = menu->addAction(QStringLiteral("ネガポジ"));
    name(PicEffect04, "PicEffect04");
    connect(PicEffect04, &QAction::triggered, this, [this] { run(4, 0); });
    PicEffect05 = menu->addAction(QStringLiteral("エンボス"));
    name(PicEffect05, "PicEffect05");
    connect(PicEffect05, &QAction::triggered, this, [this] { run(5, 0); });
}

void PictureEffects::busy(bool on) {
    const QCursor cursor = on ? QCursor(Qt::WaitCursor) : QCursor(Qt::OpenHandCursor);
    window_.Picture1->setCursor(cursor);
    window_.Image3->setCursor(cursor);
    if (on) {
        window_.repaint();
        if (fileListWindow)
            fileListWindow->repaint();
        QCoreApplication::processEvents();
    }
}

void PictureEffects::run(int kind, int index) {
    // 1. The picture at its shown size.
    view_.redrawAtShownSize();

    // 3. The parameter.
    std::optional<int> parameter = 0;
    const auto ask = [this](const QString& prompt, const QString& title,
                            const QString& initial) -> std::optional<int> {
        if (!dialogs_)
            return std::nullopt;
        const QString entry = dialogs_->input(prompt, title, initial);
        // Empty (cancelled), zero or no number at all: nothing to do.
        const qint64 v = toInteger(entry);
        if (v == 0 || v < INT32_MIN || v > INT32_MAX)
            return std::nullopt;
        return int(v);
    };
    if (kind == 0) {
        parameter = index >= 0 && index < 6
                        ? std::optional<int>(kLevels[index])
                        : ask(QStringLiteral("明るさレベル(-255～255)を入力してください。(単位:レベル)"),
                              QStringLiteral("明るさレベル"), QStringLiteral("10"));
    } else if (kind == 2) {
        parameter = index >= 0 && index < 5
                        ? std::optional<int>(kBlocks[index])
                        : index == 6 ? ask(QStringLiteral("モザイクのブロックサイズを入力してください。(単位:ピクセル)"),
                                           QStringLiteral("モザイクのブロックサイズ"), QStringLiteral("2"))
                                     : std::nullopt;
    } else if (kind < 0 || kind > 5) {
        parameter = std::nullopt;
    }

    if (parameter && !view_.workingPicture().isNull()) {
        // 4. - 6.
        busy(true);
        QImage grid = toGrid(view_.workingPicture());
        if (!grid.isNull()) {
            effects::apply(grid, effects::Kind(kind), *parameter);
            view_.replaceWorkingPicture(grid);
        }
    }
    // 7.
    busy(false);
    view_.replaceWorkingPicture(view_.workingPicture());
}

} // namespace quillon
