/*
 * Drives the main window with synthetic key presses and checks where the focus lands, which cell
 * is current and what text gets written. Qt Test runs init() and cleanup() around each test and
 * each data row, so every run has a fresh window on the bundled data and inherits no mode, focus
 * or text. Tests that press keys in the grid first go through FocusGrid(), because focus is
 * settled only once the window is active. Two tests are table-driven: the slot ending in _data
 * supplies the rows for the slot named without that ending.
 */
#include "WindowFixture.h"
#include "app/Application.h"
#include "app/ResultMenu.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <map>

class KeyboardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Looks the window up through the fixture on each call, so it can be used only between init()
    // and cleanup().
    TForm1& Form() { return *fixture->window; }
    widgets::StringGrid* Grid() { return Form().StringGrid2; }

    // The window system grants activation and focus asynchronously, hence the waits: a key sent
    // before they are through could miss the grid. A failed check returns from this helper, not
    // from the test that called it.
    void FocusGrid() {
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        Grid()->setFocus();
        QTRY_VERIFY(Grid()->hasFocus());
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
        // Runs the guide's double-click handler up front; tests that want the guide on screen open
        // it again with BitBtn1.
        Form().Memo1DblClick(&Form());
    }

    void cleanup() { fixture.reset(); }

    void tabFromTheGrid_reachesTheInstructionsButton() {
        FocusGrid();
        QTest::keyClick(Grid(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form().BitBtn1));
    }

    // The cursor starts on row 1, column 0, so two Downs and one Right end on row 3, column 1. The
    // new spin value must not send it back. The row is checked both in the view and in Cells(),
    // which have to agree.
    void aKeyboardMove_survivesARecalculation() {
        FocusGrid();
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_Right);
        Form().SpinEdit6->SetValue(17);
        QCOMPARE(Grid()->currentIndex().row(), 3);
        QCOMPARE(Grid()->currentIndex().column(), 1);
        QCOMPARE(Grid()->Cells().Row(), 3);
    }

    // In the demand mode the cursor starts on column 1, row 2, so Down and Right lead to column 2,
    // row 3. Cell() takes the column first: the "x" must land in Cell(2, 3), and the starting
    // cell, Cell(1, 2), must stay empty.
    void typingAfterShiftTab_goesToTheCellTheUserLastChose() {
        Form().RadioGroup2->Button(0)->click();
        FocusGrid();
        QTest::keyClick(Grid(), Qt::Key_Down);
        QTest::keyClick(Grid(), Qt::Key_Right);
        QTest::keyClick(Grid(), Qt::Key_Backtab);
        QVERIFY(!Grid()->hasFocus());
        Form().BitBtn2->click(); // a handler runs while the focus is elsewhere
        FocusGrid();
        QTest::keyClicks(Grid(), "x");
        // The first typed key opens an editor that takes the focus, so Return goes to whichever
        // widget has the focus now and not to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The edit is committed once the event loop turns.
        QTRY_COMPARE(QString::fromStdString(Grid()->Cells().Cell(2, 3)), QString("x"));
        QCOMPARE(QString::fromStdString(Grid()->Cells().Cell(1, 2)), QString());
    }

    // Column 0 holds the row numbers and cannot become current, so Left on column 1 stays put.
    // Enter, with no editor open, steps from column 1 to column 2.
    void theLedgersRowNumbers_takeNoFocus_andEnterMovesOn() {
        Form().RadioGroup2->Button(0)->click();
        FocusGrid();
        QCOMPARE(Grid()->currentIndex().column(), 1);
        QTest::keyClick(Grid(), Qt::Key_Left);
        QCOMPARE(Grid()->currentIndex().column(), 1);
        QTest::keyClick(Grid(), Qt::Key_Return);
        QCOMPARE(Grid()->currentIndex().column(), 2);
    }

    // The guide covers the grid at start: typing goes to the amount, a key pressed over the
    // guide puts it away without writing into the grid, and Tab leaves the guide.
    void atStart_typingGoesToTheAmount() {
        // FocusGrid() is left out on purpose: the test is about the focus the window chooses by
        // itself.
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form().Edit1));
    }

    // Typing at start replaces the amount; Ctrl+A selects it and Ctrl+Z takes a change back.
    void theAmount_isSelectedAtStart_andTakesTheEditingShortcuts() {
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        QLineEdit* amount = Form().Edit1;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(amount));
        // No selection is made here first. The text equals "50000" only if the starting amount was
        // already selected and is overwritten by the first digit.
        QTest::keyClicks(amount, "50000");
        QCOMPARE(amount->text(), QString("50000"));
        QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(amount->selectedText(), QString("50000"));
        // With all five digits selected, "7" replaces them, and a single Ctrl+Z must bring back
        // "50000", not an empty field.
        QTest::keyClicks(amount, "7");
        QCOMPARE(amount->text(), QString("7"));
        QTest::keyClick(amount, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(amount->text(), QString("50000"));
        // Letters still do not get in.
        QTest::keyClicks(amount, "x");
        QCOMPARE(amount->text(), QString("50000"));
    }

    void aKeyOverTheGuide_putsItAwayAndWritesNothing() {
        Form().BitBtn1->click();
        QVERIFY(Form().Memo1->isVisible());
        // Column 0, row 1 is where the cursor starts outside the demand mode, so a "5" that got
        // through would show up here.
        const std::string first = Grid()->Cells().Cell(0, 1);
        // The grid takes the focus while the guide still lies over it, so the key is sent to the
        // grid and it is the grid's handling that must close the guide.
        FocusGrid();
        QTest::keyClicks(Grid(), "5");
        QVERIFY(!Form().Memo1->isVisible());
        QCOMPARE(Grid()->Cells().Cell(0, 1), first);
        QVERIFY(!Grid()->isPersistentEditorOpen(Grid()->currentIndex()));
    }

    void tabInTheGuide_movesOn() {
        Form().BitBtn1->click();
        const QString guide = Form().Memo1->toPlainText();
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        Form().Memo1->setFocus();
        QTRY_VERIFY(Form().Memo1->hasFocus());
        QTest::keyClick(Form().Memo1, Qt::Key_Tab);
        QVERIFY(!Form().Memo1->hasFocus());
        // A text widget can take Tab as a character to insert; the unchanged text shows that it
        // only moved the focus.
        QCOMPARE(Form().Memo1->toPlainText(), guide);
    }

    // The menu opens wherever the focus is in the window: in the grid, in the amount field, on
    // the deposit type.
    void shiftF10AndTheMenuKey_openTheGridsMenu_data() {
        // Two keys times three places give six rows, named like shiftF10_grid. The focus is passed
        // as a word because Qt Test calls this slot before init(), when there is no window to take
        // a widget from.
        QTest::addColumn<QKeyCombination>("key");
        QTest::addColumn<QString>("focus");
        for (const char* focus : {"grid", "amount", "depositType"}) {
            QTest::addRow("shiftF10_%s", focus)
                << QKeyCombination(Qt::ShiftModifier, Qt::Key_F10) << QString(focus);
            QTest::addRow("menuKey_%s", focus)
                << QKeyCombination(Qt::NoModifier, Qt::Key_Menu) << QString(focus);
        }
    }

    void shiftF10AndTheMenuKey_openTheGridsMenu() {
        QFETCH(QKeyCombination, key);
        QFETCH(QString, focus);
        FocusGrid();
        QWidget* focused = focus == "grid"     ? static_cast<QWidget*>(Grid())
                           : focus == "amount" ? static_cast<QWidget*>(Form().Edit1)
                                               : Form().RadioGroup2->Button(1);
        focused->setFocus();
        QTRY_VERIFY(focused->hasFocus());
        QWidget* opened = nullptr;
        // Set before the key press, since a menu that runs its own event loop would hold keyClick
        // until it closes. The callback fires inside that loop, notes the popup and closes it. The
        // menu's actions are read afterwards, so the menu has to outlive its closing.
        QTimer::singleShot(50, [&] {
            opened = QApplication::activePopupWidget();
            if (opened) {
                opened->close();
            }
        });
        QTest::keyClick(focused, key.key(), key.keyboardModifiers());
        QTRY_VERIFY(opened != nullptr);
        QVERIFY(opened->actions().contains(Form().ResultGridMenu->copyAction));
    }

    void altLetters_takeTheFocusToTheirFields_data() {
        // Fields go by name here for the same reason as above: no window exists yet. Each name
        // needs an entry in the map of the test below, where at() throws on an unknown one.
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("field");
        QTest::newRow("amount") << Qt::Key_Y << QString("Edit1");
        QTest::newRow("depositDate") << Qt::Key_D << QString("SpinEdit1");
        QTest::newRow("withdrawalDate") << Qt::Key_W << QString("SpinEdit4");
        QTest::newRow("term") << Qt::Key_T << QString("RadioGroup1");
        QTest::newRow("depositType") << Qt::Key_L << QString("RadioGroup2");
    }

    void altLetters_takeTheFocusToTheirFields() {
        QFETCH(Qt::Key, key);
        QFETCH(QString, field);
        // For the two radio groups the focus is expected on one particular button, Button(2) and
        // Button(1), and not on the group itself.
        const std::map<QString, QWidget*> fields = {{"Edit1", Form().Edit1},
                                                    {"SpinEdit1", Form().SpinEdit1},
                                                    {"SpinEdit4", Form().SpinEdit4},
                                                    {"RadioGroup1", Form().RadioGroup1->Button(2)},
                                                    {"RadioGroup2", Form().RadioGroup2->Button(1)}};
        FocusGrid();
        QTest::keyClick(Grid(), key, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), fields.at(field));
    }

    // Typing straight after Alt+Y replaces the amount, and the schedule follows it.
    void altY_thenDigits_replaceTheAmount() {
        FocusGrid();
        QTest::keyClick(Grid(), Qt::Key_Y, Qt::AltModifier);
        // The digits go to whatever has the focus, so the test also fails if Alt+Y led to another
        // field.
        QTest::keyClicks(QApplication::focusWidget(), "50000");
        QCOMPARE(Form().Edit1->text(), QString("50000"));
        QCOMPARE(Form().Snapshot().schedule->inputs.amount, std::string("50000"));
    }

    // In the demand mode the inputs panel is out of view: its letters do nothing.
    void altY_inTheDemandMode_leavesTheFocus() {
        Form().RadioGroup2->Button(0)->click();
        FocusGrid();
        QTest::keyClick(Grid(), Qt::Key_Y, Qt::AltModifier);
        QVERIFY(Grid()->hasFocus());
    }

    void theTitleIsTheProgramsAndQtSpeaksChinese() {
        // The test runner creates its own QApplication, so the program's settings have to be
        // applied here. They belong to the whole application and outlast this test; slots run in
        // the order they are declared, so one added below would run with them.
        ConfigureApplication(*qApp);
        QCOMPARE(Form().windowTitle(), QString("Vantel V1.0"));
        // The desktop adds the display name unless the title already ends with it.
        QCOMPARE(QApplication::applicationDisplayName(), QString("Vantel V1.0"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "OK"), QString("确定"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
