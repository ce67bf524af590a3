#include "main/playback/key_config_capture_fields.h"
#include "main/playback/key_config_joystick.h"
#include "tests/support/joystick_double.h"
#include "tests/support/service_doubles.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include "tests/support/gtest_qt.h"

using namespace quillon;

namespace {

// The key-config page as the settings dialog will host it: seventeen fields and Timer1.
struct Page {
    QWidget window;
    std::array<QLineEdit*, kKeyActionCount> Text14{};
    QLineEdit other; // a field that is not an assignment
    QTimer Timer1;
    test::FakeKeyState keys;
    test::FakeJoystick joy;
    JoystickTable table{&joy};
    std::unique_ptr<KeyCaptureFields> binding;

    Page() {
        auto* layout = new QVBoxLayout(&window);
        for (auto*& f : Text14) {
            f = new QLineEdit(&window);
            layout->addWidget(f);
        }
        other.setParent(&window);
        layout->addWidget(&other);
        joy.plug(0, 4);
        table.scan();
        binding = std::make_unique<KeyCaptureFields>(Text14, &Timer1, keys,
                                                     [this] { return table.text(); });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

// Lets the capture timer run until the field shows text (or two seconds have passed).
bool waitForText(QLineEdit* f, const QString& text) {
    for (int waited = 0; waited < 2000 && f->text() != text; waited += 10)
        QTest::qWait(10);
    return f->text() == text;
}

QColor baseOf(QLineEdit* f) {
    return f->palette().color(QPalette::Base);
}

} // namespace

TEST(KeyCaptureFields, FocusHighlightsAndCapturesThePad) {
    Page p;
    const QColor normal = baseOf(p.Text14[6]);
    ASSERT_NE(normal, QColor(255, 255, 128));

    p.focus(p.Text14[6]);
    EXPECT_EQ(baseOf(p.Text14[6]), QColor(255, 255, 128));
    EXPECT_TRUE(p.Timer1.isActive());
    EXPECT_EQ(p.Timer1.interval(), 30);

    p.joy.devices[0].position = {65535, 32767, 0};
    EXPECT_TRUE(waitForText(p.Text14[6], QStringLiteral("パッド1: →")));

    p.focus(p.Text14[7]);
    EXPECT_EQ(baseOf(p.Text14[6]), normal);
    EXPECT_EQ(baseOf(p.Text14[7]), QColor(255, 255, 128));
    p.joy.devices[0].position = {32767, 32767, 0b0001};
    EXPECT_TRUE(waitForText(p.Text14[7], QStringLiteral("パッド1: 1ボタン")));
    EXPECT_EQ(p.Text14[6]->text(), QStringLiteral("パッド1: →"));

    p.focus(&p.other);
    EXPECT_EQ(baseOf(p.Text14[7]), normal);
    EXPECT_FALSE(p.Timer1.isActive());
}

TEST(KeyCaptureFields, TypingChangesNothingAndDeleteEmpties) {
    Page p;
    Settings s;
    s.VOLUP = QStringLiteral("パッド2: 3ボタン");
    p.binding->showAssignments(s);
    QLineEdit* volup = p.Text14[int(KeyAction::VOLUP)];
    EXPECT_EQ(volup->text(), QStringLiteral("パッド2: 3ボタン"));

    p.focus(volup);
    QTest::keyClicks(volup, QStringLiteral("abc"));
    QTest::keyClick(volup, Qt::Key_Backspace); // the event alone: the field is read-only
    EXPECT_EQ(volup->text(), QStringLiteral("パッド2: 3ボタン"));

    p.keys.down.insert(Qt::Key_Delete); // held as the key-state tracker sees it
    EXPECT_TRUE(waitForText(volup, QString()));
    p.keys.down.clear();

    p.focus(p.Text14[int(KeyAction::SKIP2)]);
    p.joy.devices[0].position = {32767, 0, 0};
    EXPECT_TRUE(waitForText(p.Text14[int(KeyAction::SKIP2)], QStringLiteral("パッド1: ↑")));
    p.binding->storeAssignments(s);
    EXPECT_TRUE(s.VOLUP.isEmpty());
    EXPECT_EQ(s.SKIP2, QStringLiteral("パッド1: ↑"));
    EXPECT_TRUE(s.LISTUP.isEmpty());
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
