// The planning dialog on the window's tables, by the keyboard alone: opened with Ctrl+P, each page
// answers as vantel-cli's command for the same question does, and the plan under the cursor opens
// as its legs.

#include "app/PlanningDialog.h"
#include "WindowFixture.h"
#include "widgets/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

// Each test fills the dialog on a fresh window, asks vantel-cli for the same deposit in JSON and
// compares text with text, so a difference in rounding or formatting fails just as a wrong figure
// does.
class PlanningDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // The focus change may need the event loop to run, so this waits for it before any text is
    // typed. When the wait runs out, the macro records the failure and returns from this helper
    // only; the calling test goes on to its next line.
    void Focus(QWidget* widget) { QTRY_VERIFY(QApplication::focusWidget() == widget); }

    // Alt with the mnemonic moves the focus, and Ctrl+A selects what the field held, so the new
    // text replaces a default amount or rate instead of being added to it.
    void TypeInto(QWidget* dialog, QWidget* field, Qt::Key mnemonic, const QString& text) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    // The hyphens are dropped, so 2010-06-01 is typed as 20100601 and the sections take four, two
    // and two digits in turn. Tab then leaves the field, and the date read back shows up a digit
    // that landed in the wrong section.
    void TypeDate(QWidget* dialog, QDateEdit* field, Qt::Key mnemonic, const QString& date) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClicks(field, QString(date).remove('-'));
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->date(), QDate::fromString(date, "yyyy-MM-dd"));
    }

    // The dialog opened from the window with Ctrl+P, active.
    PlanningDialog* Open() {
        TForm1& form = fixture->ShowWithBundledData();
        form.activateWindow();
        // The QtTest check macros return without a value and cannot be used in a function that
        // returns a pointer, so a step that fails gives nullptr and the caller's QVERIFY(dialog)
        // ends the test.
        if (!QTest::qWaitForWindowActive(&form)) {
            return nullptr;
        }
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        auto* dialog = form.findChild<PlanningDialog*>("PlanningDialog");
        if (!dialog) {
            return nullptr;
        }
        dialog->activateWindow();
        const bool active =
            QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; });
        return active ? dialog : nullptr;
    }

    // Runs the tool to its end and parses its standard output. Output that is not a JSON object
    // gives an empty one, whose cells and totals then read as empty.
    static QJsonObject Cli(const QStringList& args) {
        QProcess cli;
        cli.start(VANTEL_CLI, args + QStringList{"--format", "json"});
        cli.waitForFinished();
        return QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
    }

    // Flattens the rows into one list in the same order as the overload for the grid, so the two
    // lists can be compared directly.
    static QStringList CellsOf(const QJsonObject& json) {
        QStringList cells;
        for (const QJsonValue row : json["cells"].toArray()) {
            for (const QJsonValue cell : row.toArray()) {
                cells << cell.toString();
            }
        }
        return cells;
    }

    // Cell() takes the column first and the row second, while the loops run along each row. Row 0
    // is included.
    static QStringList CellsOf(const widgets::StringGrid* grid) {
        QStringList cells;
        const Zdyzh::Grid& table = grid->Cells();
        for (int row = 0; row < table.RowCount(); ++row) {
            for (int col = 0; col < table.ColCount(); ++col) {
                cells << QString::fromStdString(table.Cell(col, row));
            }
        }
        return cells;
    }

    void Enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }

    // Pages are counted from 0, so Alt+2 goes with index 1. The pages share their letters, Alt+Y
    // being the money field on all four, so the page and its first field must be current before
    // anything is typed.
    void TurnTo(PlanningDialog* dialog, Qt::Key digit, int page, QWidget* first) {
        QTest::keyClick(dialog, digit, Qt::AltModifier);
        QTRY_COMPARE(dialog->Pages->currentIndex(), page);
        Focus(first);
    }

  private slots:
    void init() { fixture = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture.reset(); }

    // Spells out what Open() and Cli() do for the other tests, with a check at each step, so a
    // window, shortcut or tool that does not answer is reported where it stopped.
    void ctrlP_plansAsTheCliDoes() {
        TForm1& form = fixture->ShowWithBundledData();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, Qt::Key_P, Qt::ControlModifier);
        auto* dialog = form.findChild<PlanningDialog*>("PlanningDialog");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        TypeInto(dialog, dialog->AmountEdit, Qt::Key_Y, "10000");
        TypeDate(dialog, dialog->StartDate, Qt::Key_D, "2010-06-01");
        TypeDate(dialog, dialog->EndDate, Qt::Key_W, "2015-06-01");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The fixture collects the texts of message boxes; there must be none, and on failure they
        // are printed as the reason.
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));

        QProcess cli;
        cli.start(VANTEL_CLI, {"plan", "--amount", "10000", "--deposit", "2010-06-01",
                               "--withdrawal", "2015-06-01", "--format", "json"});
        QVERIFY(cli.waitForFinished());
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QStringList expected;
        for (const QJsonValue row : json["cells"].toArray()) {
            for (const QJsonValue cell : row.toArray()) {
                expected << cell.toString();
            }
        }
        QStringList shown;
        const Zdyzh::Grid& grid = dialog->PlansGrid->Cells();
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < grid.ColCount(); ++col) {
                shown << QString::fromStdString(grid.Cell(col, row));
            }
        }
        QCOMPARE(shown, expected);
        QVERIFY(dialog->AssumptionLabel->text().startsWith(json["assumption"].toString()));
    }

    // The plan under the cursor shows its legs: the best plan's at once, the next one's on the
    // Down key; each leg starts with what the one before paid and the last pays the plan's total.
    void planUnderTheCursor_opensAsItsLegs() {
        PlanningDialog* dialog = Open();
        QVERIFY(dialog);
        TypeInto(dialog, dialog->AmountEdit, Qt::Key_Y, "10000");
        TypeDate(dialog, dialog->StartDate, Qt::Key_D, "2010-06-01");
        TypeDate(dialog, dialog->EndDate, Qt::Key_W, "2015-06-01");
        Enter();
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        const QJsonArray plans = Cli({"plan", "--amount", "10000", "--deposit", "2010-06-01",
                                      "--withdrawal", "2015-06-01"})["plans"]
                                     .toArray();
        QVERIFY(plans.size() >= 2);
        dialog->PlansGrid->setFocus();
        for (int plan = 0; plan < 2; ++plan) {
            // The first pass sends no key, so the legs must already be filled for the plan the
            // cursor starts on. After Down they are read without a wait, so the grid has to be
            // refilled while the key press is handled.
            if (plan > 0) {
                QTest::keyClick(dialog->PlansGrid, Qt::Key_Down);
            }
            const QJsonArray legs = plans[plan].toObject()["legs"].toArray();
            const Zdyzh::Grid& shown = dialog->LegsGrid->Cells();
            // One row more than there are legs: row 0 holds none, so leg 0 is read from row 1.
            QCOMPARE(shown.RowCount(), static_cast<int>(legs.size()) + 1);
            for (int leg = 0; leg < legs.size(); ++leg) {
                const QJsonObject expected = legs[leg].toObject();
                QCOMPARE(QString::fromStdString(shown.Cell(1, leg + 1)),
                         expected["amount"].toString());
                QCOMPARE(QString::fromStdString(shown.Cell(2, leg + 1)),
                         expected["start"].toString());
                QCOMPARE(QString::fromStdString(shown.Cell(7, leg + 1)),
                         expected["afterTax"].toString());
            }
            QCOMPARE(QString::fromStdString(shown.Cell(7, shown.RowCount() - 1)),
                     plans[plan].toObject()["totals"].toObject()["afterTax"].toString());
        }
    }

    // Each other page, reached by its Alt digit and filled by its Alt letters, answers as the
    // command line does.
    void ladderPage_laysOutTheCalendarAsTheCliDoes() {
        PlanningDialog* dialog = Open();
        QVERIFY(dialog);
        TurnTo(dialog, Qt::Key_2, 1, dialog->LadderKind);
        TypeInto(dialog, dialog->LadderAmount, Qt::Key_Y, "30000");
        TypeInto(dialog, dialog->LadderTerms, Qt::Key_T, "12,24,36");
        TypeDate(dialog, dialog->LadderStart, Qt::Key_D, "2012-01-01");
        TypeDate(dialog, dialog->LadderHorizon, Qt::Key_W, "2016-01-01");
        Enter();
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        const QJsonObject json = Cli({"ladder", "--amount", "30000", "--terms", "12,24,36",
                                      "--deposit", "2012-01-01", "--horizon", "2016-01-01"});
        QCOMPARE(CellsOf(dialog->LadderGrid), CellsOf(json));
        QVERIFY(dialog->LadderSummary->text().contains(
            json["totals"].toObject()["afterTax"].toString()));
    }

    void solvePage_findsTheAmountTheCliFinds() {
        PlanningDialog* dialog = Open();
        QVERIFY(dialog);
        TurnTo(dialog, Qt::Key_3, 2, dialog->SolveProduct);
        QCOMPARE(dialog->SolveProduct->currentText(), QString("整存整取"));
        QTest::keyClick(dialog, Qt::Key_T, Qt::AltModifier);
        Focus(dialog->SolveTerm);
        // Steps down from the term the page opens with, so 三年 has to be that item or one below it.
        while (dialog->SolveTerm->currentText() != "三年") {
            QTest::keyClick(dialog->SolveTerm, Qt::Key_Down);
        }
        TypeInto(dialog, dialog->SolveTarget, Qt::Key_Y, "100000");
        TypeDate(dialog, dialog->SolveStart, Qt::Key_D, "2012-07-06");
        Enter();
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        // The page is given no withdrawal date; 2015-07-06 is 2012-07-06 plus the 36 months, the
        // maturity its answer has to be worked out for.
        const QJsonObject json = Cli({"solve", "time", "--target", "100000", "--deposit",
                                      "2012-07-06", "--withdrawal", "2015-07-06", "--term", "36"});
        QCOMPARE(dialog->SolveAnswer->text(),
                 "存款金额（元）：" + json["solved"].toObject()["amount"].toString());
    }

    void breakevenPage_weighsBothPathsAsTheCliDoes() {
        PlanningDialog* dialog = Open();
        QVERIFY(dialog);
        TurnTo(dialog, Qt::Key_4, 3, dialog->BreakAmount);
        TypeInto(dialog, dialog->BreakAmount, Qt::Key_Y, "10000");
        TypeDate(dialog, dialog->BreakDeposit, Qt::Key_D, "2011-04-06");
        TypeInto(dialog, dialog->BreakRate, Qt::Key_R, "4.65");
        TypeInto(dialog, dialog->BreakNewRate, Qt::Key_N, "5.00");
        TypeDate(dialog, dialog->BreakOn, Qt::Key_W, "2011-07-07");
        Enter();
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        // No term is typed on the page while the tool is told 36 months, so the two agree only if
        // the page opens on a three-year deposit.
        const QJsonObject json =
            Cli({"breakeven", "--amount", "10000", "--deposit", "2011-04-06", "--term", "36",
                 "--rate", "4.65", "--new-rate", "5.00", "--on", "2011-07-07"});
        QCOMPARE(CellsOf(dialog->BreakGrid), CellsOf(json));
        QVERIFY(dialog->BreakVerdict->text().contains(json["criticalDays"].toString()));
    }
};

// The Q_OBJECT class is defined in this .cpp, so moc's output is included here, after the class is
// complete.
QTEST_MAIN(PlanningDialogTest)
#include "PlanningDialogTest.moc"
