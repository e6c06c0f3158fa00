/*
 * Fills in the ledger of the demand mode with mouse, input method and Enter, then checks the
 * worked-out balances, the messages and the clipboard. Each test owns its WindowFixture, and
 * ShowLedger() brings the window to the point where TypeIntoCell() can be used. Results change on
 * the calculate button or on a copy, not while typing, so a test has to trigger one of these
 * before it reads new figures.
 */
#include "WindowFixture.h"
#include "app/ResultMenu.h"
#include "calc/Demand.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Reads the grid's own cell store, column first, and not the Qt model behind the view, which takes
// the row first.
QString Cell(const TForm1& form, int col, int row) {
    return QString::fromStdString(form.StringGrid2->Cells().Cell(col, row));
}

// Clicks the cell, double-clicks it, enters the text into the editor and presses Enter, as a
// user would.
void TypeIntoCell(widgets::StringGrid* view, int col, int row, const QString& text) {
    // visualRect() is in viewport coordinates, which is why the clicks go to the viewport. The
    // cell has to be scrolled into view or they miss it.
    const QPoint centre = view->visualRect(view->model()->index(row, col)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    QLineEdit* editor = nullptr;
    // An editor closed earlier can linger as a hidden child until it is deleted, so only a visible
    // one counts.
    for (QLineEdit* child : view->viewport()->findChildren<QLineEdit*>()) {
        if (child->isVisible()) {
            editor = child;
        }
    }
    QVERIFY(editor);
    // Chinese text arrives from the input method.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(editor, &typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor hands its text over from the event loop
}

// The window on the bundled data, active, in the demand mode.
TForm1& ShowLedger(WindowFixture& fixture) {
    fixture.UseBundledData();
    TForm1& form = fixture.Show();
    // QVERIFY contains a plain return, which does not compile in a function returning a reference;
    // the lambda gives it a void function to leave.
    [&] { QVERIFY(QTest::qWaitForWindowActive(&form)); }();
    form.RadioGroup2->Button(0)->click();
    return form;
}

} // namespace

class LedgerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void typedLedger_isWorkedOutByTheCalculateButton() {
        WindowFixture fixture;
        TForm1& form = ShowLedger(fixture);

        TypeIntoCell(form.StringGrid2, 1, 2, "20050601");
        TypeIntoCell(form.StringGrid2, 2, 2, "存入");
        TypeIntoCell(form.StringGrid2, 3, 2, "10000");
        TypeIntoCell(form.StringGrid2, 1, 3, "20050901");
        // Column 2 stays empty on this row: the minus sign alone makes it a withdrawal.
        TypeIntoCell(form.StringGrid2, 3, 3, "-3000");
        TypeIntoCell(form.StringGrid2, 1, 4, "20051201");
        TypeIntoCell(form.StringGrid2, 2, 4, "结息");
        form.BitBtn2->click();

        QVERIFY(fixture.boxes.empty());
        QCOMPARE(Cell(form, 4, 2), QString("10000.00"));
        // 10000.00 plus 14.72 interest minus 3000 is 7014.72. The settling row then puts its
        // interest, 10.21, in column 3 and adds it: 7014.72 + 10.21 = 7024.93.
        QCOMPARE(Cell(form, 4, 3), QString("7014.72"));
        QCOMPARE(Cell(form, 3, 4), QString("10.21"));
        QCOMPARE(Cell(form, 4, 4), QString("7024.93"));
        const QAbstractItemModel* model = form.StringGrid2->model();
        // The view paints from the model, so the model has to give the same figure as the cell
        // store.
        QCOMPARE(model->data(model->index(4, 4)).toString(), QString("7024.93"));
        QCOMPARE(form.Label5->text(), QString("填写或修改存入和支取情况后计算"));
    }

    void calculateWithNoFirstEntry_showsTheMessage() {
        WindowFixture fixture;
        fixture.UseBundledData();
        TForm1& form = fixture.Show();
        form.RadioGroup2->Button(0)->click();
        form.BitBtn2->click();
        QCOMPARE(fixture.BoxTexts(), QStringList{QString::fromUtf8(calc::kFillInLedger)});
        QCOMPARE(fixture.boxes[0].kind, widgets::BoxKind::Message);
        // The instructions box closes; the summary line stays hidden when it was.
        form.BitBtn1->click();
        // The ledger is still empty, so the guide must close even when nothing can be worked out.
        form.BitBtn2->click();
        QVERIFY(!form.Memo1->isVisible());
        QVERIFY(!form.Label5->isVisible());
    }

    // A ledger edited after it was worked out leaves the window worked out afresh; one that
    // cannot be worked out does not leave it.
    void ledgerEditedAfterCalculating_isWorkedOutBeforeItIsCopied() {
        WindowFixture fixture;
        TForm1& form = ShowLedger(fixture);
        TypeIntoCell(form.StringGrid2, 1, 2, "20050601");
        TypeIntoCell(form.StringGrid2, 3, 2, "10000");
        form.BitBtn2->click();
        QCOMPARE(Cell(form, 4, 2), QString("10000.00"));

        TypeIntoCell(form.StringGrid2, 3, 2, "5000");
        QCOMPARE(Cell(form, 4, 2), QString("10000.00")); // nothing is worked out while typing
        // Copying first works the edited ledger out again, so 5000.00 replaces the stale 10000.00
        // both in the grid and in the copied text.
        form.ResultGridMenu->copyAction->trigger();
        QCOMPARE(Cell(form, 4, 2), QString("5000.00"));
        QVERIFY(QApplication::clipboard()->text().contains("5000.00"));
        QVERIFY(!QApplication::clipboard()->text().contains("10000.00"));

        // A known text makes a refused copy visible: it must still be there afterwards. The
        // balance of the failed ledger is blanked, so the old 5000.00 does not stand beside an
        // amount it no longer fits.
        QApplication::clipboard()->setText("before");
        TypeIntoCell(form.StringGrid2, 3, 2, "5..0");
        form.ResultGridMenu->copyAction->trigger();
        QCOMPARE(fixture.BoxTexts(), QStringList{"'5..0' is not a valid floating point value"});
        QCOMPARE(QApplication::clipboard()->text(), QString("before"));
        QCOMPARE(Cell(form, 4, 2), QString(""));
    }

    void listBox1_holdsTheSettlementCalendar() {
        WindowFixture fixture;
        // Built directly and not shown, so the list has to be filled by the constructor alone.
        TForm1 form(TForm1::Environment{fixture.ProgramDir(), [] { return QSize(1024, 768); },
                                        fixture.SettingsFile()});
        QCOMPARE(form.ListBox1->count(), 440);
        QCOMPARE(form.ListBox1->item(0)->text(), QString("33318"));
        QCOMPARE(form.ListBox1->item(439)->text(), QString("73405"));
    }
};

QTEST_MAIN(LedgerWindowTest)
#include "LedgerWindowTest.moc"
