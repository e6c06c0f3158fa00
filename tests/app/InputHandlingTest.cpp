/*
 * Drives the window's spin edits, amount field, mode buttons and grid, and checks what the
 * handlers leave behind: limits, cells, summary line and message boxes. Every test gets a fresh
 * window with the bundled data from init, so no input carries over to the next. The fixture's
 * boxes list collects the messages shown, and since a failing calculation adds one, its length
 * tells how often the calculation ran. SetDates brings the window to a starting state and empties
 * that list; a test that counts boxes has to begin with it empty.
 */
#include "WindowFixture.h"
#include "calc/TermSchedule.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

QString Cell(const TForm1& form, int col, int row) {
    return QString::fromStdString(form.StringGrid2->Cells().Cell(col, row));
}

QStringList Row(const TForm1& form, int row) {
    QStringList cells;
    for (int col = 0; col < form.StringGrid2->Cells().ColCount(); ++col) {
        cells << Cell(form, col, row);
    }
    return cells;
}

// firstRow is included in the check: 0 demands that the headings are gone too, while 2 leaves out
// the ledger's two heading rows. A firstRow past the last row counts as empty.
bool GridIsEmpty(const TForm1& form, int firstRow) {
    const Zdyzh::Grid& grid = form.StringGrid2->Cells();
    for (int row = firstRow; row < grid.RowCount(); ++row) {
        for (int col = 0; col < grid.ColCount(); ++col) {
            if (!grid.Cell(col, row).empty()) {
                return false;
            }
        }
    }
    return true;
}

// Taken from the calculation's own constant, so a change of its wording does not break the tests
// that count this message.
const QString kBeforeDeposit = QString::fromUtf8(calc::kWithdrawalBeforeDeposit);

} // namespace

// Lets rtl::Ymd travel through QVariant as a test data column; addColumn and QFETCH need it for
// this type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(rtl::Ymd)

class InputHandlingTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    TForm1& Form() { return *fixture->window; }

    // Deposit and withdrawal set from code, as the handlers would; the boxes are then cleared.
    void SetDates(rtl::Ymd deposit, rtl::Ymd withdrawal) {
        TForm1& form = Form();
        // Order matters: the withdrawal year is the deposit year's upper limit, and a month sets
        // the upper limit of its day. With November still set, a day of 31 would be above the
        // limit of 30.
        form.SpinEdit4->SetValue(withdrawal.year);
        form.SpinEdit1->SetValue(deposit.year);
        form.SpinEdit2->SetValue(deposit.month);
        form.SpinEdit3->SetValue(deposit.day);
        form.SpinEdit5->SetValue(withdrawal.month);
        form.SpinEdit6->SetValue(withdrawal.day);
        // The half-set dates on the way can put the withdrawal before the deposit and raise boxes
        // of their own; only boxes from the step under test should be counted.
        fixture->boxes.clear();
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
    }

    void cleanup() { fixture.reset(); }

    void startup_showsTheDefaultScheduleUnderTheInstructions() {
        TForm1& form = Form();
        QCOMPARE(Row(form, 0), (QStringList{"期数", "年利率(%)", "税前利息(元)", "利息税(元)"}));
        QCOMPARE(Row(form, 1), (QStringList{"第1期", "2.52", "252.00", "39.11"}));
        QCOMPARE(Row(form, 2), (QStringList{"第2期", "3.87", "395.20", "16.84"}));
        QCOMPARE(Row(form, 3), (QStringList{"逾期", "0.36", "1.48", "0.00"}));
        // The totals are not the sums of the cells shown: 252.00 + 395.20 + 1.48 is 648.68, and
        // the taxes add up to 55.95. The summary follows the totals: 10000 + 648.69 - 55.96 =
        // 10592.73.
        QCOMPARE(Row(form, 4), (QStringList{"合计", "", "648.69", "55.96"}));
        QCOMPARE(form.StringGrid2->Cells().RowCount(), 5);
        QCOMPARE(form.Label5->text(), QString("本息合计（税后）：10592.73元"));
        QVERIFY(form.Memo1->isVisible());
        // The summary is already worked out at this point, but it stays hidden as long as the
        // instructions are open.
        QVERIFY(!form.Label5->isVisible());
        QCOMPARE(form.StringGrid2->ColWidth(2), 120);
    }

    // Each calculation of a cascade shows the withdrawal-before-deposit box once, so counting
    // the boxes counts the calculations.
    void cascades_runTheCalculationAsOftenAsTheHandlersDo_data() {
        QTest::addColumn<rtl::Ymd>("deposit");
        QTest::addColumn<rtl::Ymd>("withdrawal");
        // spin is the number in the SpinEdit's name and step is what stepBy gets. After the step
        // each row's withdrawal must lie before its deposit, or no box would appear to be counted.
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("calculations");
        QTest::addColumn<int>("depositDayAfter");
        // December to November lowers the day from 31 to 30, which calculates once for the day and
        // once for the month. In the next row day 2 fits either month, so one calculation is left.
        QTest::newRow("depositDay31_monthTo11_dayLowered")
            << rtl::Ymd{2006, 12, 31} << rtl::Ymd{2006, 1, 1} << 2 << -1 << 2 << 30;
        QTest::newRow("depositMonthStepped_dayKept")
            << rtl::Ymd{2006, 11, 2} << rtl::Ymd{2006, 1, 1} << 2 << 1 << 1 << 2;
        QTest::newRow("depositDayStepped")
            << rtl::Ymd{2006, 11, 2} << rtl::Ymd{2006, 1, 1} << 3 << 1 << 1 << 3;
        // A year step calculates twice even when the day is kept. In the leap day row below, the
        // 29th also drops to the 28th and the day's handler adds a third.
        QTest::newRow("depositYearStepped_dayKept")
            << rtl::Ymd{2006, 11, 2} << rtl::Ymd{2007, 1, 1} << 1 << 1 << 2 << 2;
        QTest::newRow("depositLeapDay_yearTo2009_dayLowered")
            << rtl::Ymd{2008, 2, 29} << rtl::Ymd{2009, 1, 1} << 1 << 1 << 3 << 28;
        // March to April lowers the withdrawal day from 31 to 30. Only the count of two shows it,
        // because the last column is the deposit day, which stays at 2.
        QTest::newRow("withdrawalMonthStepped_dayLowered")
            << rtl::Ymd{2008, 11, 2} << rtl::Ymd{2008, 3, 31} << 5 << 1 << 2 << 2;
        QTest::newRow("withdrawalDayStepped")
            << rtl::Ymd{2008, 11, 2} << rtl::Ymd{2008, 3, 30} << 6 << -1 << 1 << 2;
    }

    void cascades_runTheCalculationAsOftenAsTheHandlersDo() {
        QFETCH(rtl::Ymd, deposit);
        QFETCH(rtl::Ymd, withdrawal);
        QFETCH(int, spin);
        QFETCH(int, step);
        QFETCH(int, calculations);
        QFETCH(int, depositDayAfter);
        SetDates(deposit, withdrawal);
        // Slot 0 is a filler so that the data's spin numbers index the array directly.
        widgets::SpinEdit* spins[] = {nullptr,          Form().SpinEdit1, Form().SpinEdit2,
                                      Form().SpinEdit3, Form().SpinEdit4, Form().SpinEdit5,
                                      Form().SpinEdit6};
        spins[spin]->stepBy(step);
        // The expected list repeats one message as often as calculations are expected, so this
        // checks the number of boxes and their text together.
        QCOMPARE(fixture->BoxTexts(), QStringList(calculations, kBeforeDeposit));
        QCOMPARE(Form().SpinEdit3->Value(), depositDayAfter);
        // Starting at row 0 demands that a refused calculation clears the headings as well as the
        // figures.
        QVERIFY(GridIsEmpty(Form(), 0));
        QCOMPARE(Form().Label5->text(), QString());
    }

    void amountThatIsNoNumber_isReportedOncePerHandlerChain() {
        TForm1& form = Form();
        form.Edit1->setText("1..2");
        QCOMPARE(fixture->BoxTexts(), QStringList{"'1..2' is not a valid floating point value"});
        fixture->boxes.clear();
        form.SpinEdit1->stepBy(-1); // the year's own recalculation no longer runs
        // With a valid amount the same kind of step calculates twice, as
        // depositYearStepped_dayKept shows; the bad amount ends the chain at its first failure.
        QCOMPARE(fixture->boxes.size(), std::size_t{1});
        QCOMPARE(fixture->boxes[0].kind, widgets::BoxKind::Error);
        fixture->boxes.clear();
        SetDates({2006, 12, 31}, {2008, 12, 16});
        form.SpinEdit2->stepBy(-1); // day lowered: once from the day, once from the month
        QCOMPARE(fixture->boxes.size(), std::size_t{2});
    }

    void dayLimits_followTheMonthAndLeapYears_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("maximum");
        QTest::newRow("february2008") << 2008 << 2 << 29;
        QTest::newRow("february2007") << 2007 << 2 << 28;
        // 2000 is divisible by 100 but also by 400, so it is a leap year and February keeps 29
        // days.
        QTest::newRow("february2000") << 2000 << 2 << 29;
        QTest::newRow("february1999") << 1999 << 2 << 28;
        QTest::newRow("april") << 2007 << 4 << 30;
        QTest::newRow("june") << 2007 << 6 << 30;
        QTest::newRow("september") << 2007 << 9 << 30;
        QTest::newRow("november") << 2007 << 11 << 30;
        QTest::newRow("january") << 2007 << 1 << 31;
        QTest::newRow("july") << 2007 << 7 << 31;
    }

    void dayLimits_followTheMonthAndLeapYears() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, maximum);
        TForm1& form = Form();
        form.SpinEdit4->SetValue(year);
        form.SpinEdit1->SetValue(year);
        form.SpinEdit5->SetValue(month);
        form.SpinEdit2->SetValue(month);
        // Both dates were given the same year and month, so one expected maximum serves for both
        // day fields.
        QCOMPARE(form.SpinEdit6->MaxValue(), maximum);
        QCOMPARE(form.SpinEdit3->MaxValue(), maximum);
    }

    void depositOn31January_monthStepped_dayHeldToFebruary() {
        TForm1& form = Form();
        SetDates({2008, 1, 31}, {2008, 12, 16});
        form.SpinEdit2->stepBy(1);
        QCOMPARE(form.SpinEdit3->Value(), 29);
        SetDates({2007, 1, 31}, {2008, 12, 16});
        form.SpinEdit2->stepBy(1);
        QCOMPARE(form.SpinEdit3->Value(), 28);
        // The month step moved the maximum along with the value, so a step up from 28 has no
        // effect.
        form.SpinEdit3->stepBy(1);
        QCOMPARE(form.SpinEdit3->Value(), 28);
    }

    void yearLimits_keepTheDepositYearAtOrBelowTheWithdrawalYear() {
        TForm1& form = Form();
        form.SpinEdit1->stepBy(1); // 2007
        // Each year bounds the other: the deposit year is the withdrawal year's minimum, and the
        // withdrawal year, 2008, is the deposit year's maximum.
        QCOMPARE(form.SpinEdit4->MinValue(), 2007);
        QCOMPARE(form.SpinEdit1->MaxValue(), 2008);
        form.SpinEdit1->stepBy(1);
        // This step would reach 2009 and is held at 2008. The withdrawal year then cannot go down
        // either, since its minimum has risen to 2008.
        form.SpinEdit1->stepBy(1);
        QCOMPARE(form.SpinEdit1->Value(), 2008);
        form.SpinEdit4->stepBy(-1);
        QCOMPARE(form.SpinEdit4->Value(), 2008);
        // Setting a limit moves no value.
        form.SpinEdit4->SetMinValue(2050);
        QCOMPARE(form.SpinEdit4->Value(), 2008);
    }

    void keyFilter_letsOnlyDigitsPointsAndBackspaceThrough() {
        TForm1& form = Form();
        form.Edit1->setFocus();
        form.Edit1->setText("100");
        form.Edit1->end(false);
        QTest::keyClicks(form.Edit1, "a ,-5.x.");
        // Of the typed keys only "5", "." and "." pass. The filter judges single characters and
        // not the number they form, so two points in a row are let through.
        QCOMPARE(form.Edit1->text(), QString("1005.."));
        QTest::keyClick(form.Edit1, Qt::Key_Backspace);
        QCOMPARE(form.Edit1->text(), QString("1005."));
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        form.Edit1->selectAll();
        QTest::keyClick(form.Edit1, Qt::Key_X, Qt::ControlModifier); // cut does nothing
        QCOMPARE(form.Edit1->text(), QString("1005."));
        QTest::keyClick(form.Edit1, Qt::Key_Home);
        // Unlike cut, the Delete key still works: with the cursor at the start it takes away the
        // leading 1.
        QTest::keyClick(form.Edit1, Qt::Key_Delete);
        QCOMPARE(form.Edit1->text(), QString("005."));
    }

    void emptyAmount_clearsTheWholeGridAndTypingBringsItBack() {
        TForm1& form = Form();
        form.Edit1->setText("1");
        form.Edit1->end(false);
        form.Edit1->setFocus();
        QTest::keyClick(form.Edit1, Qt::Key_Backspace);
        QVERIFY(GridIsEmpty(form, 0));
        QCOMPARE(form.Label5->text(), QString());
        // An empty amount is no error: it clears the grid and the summary without a message,
        // unlike text that is not a number.
        QVERIFY(fixture->boxes.empty());
        QTest::keyClicks(form.Edit1, "10000");
        // The clearing took the headings too, so the calculation has to write row 0 again and not
        // just the figures.
        QCOMPARE(Cell(form, 0, 0), QString("期数"));
        QCOMPARE(form.Label5->text(), QString("本息合计（税后）：10592.73元"));
    }

    void termAndRollover_recalculateTheTimeDeposit() {
        TForm1& form = Form();
        form.CheckBox1->click();
        // Without rollover the second term goes, which leaves the headings, the first term, the
        // overdue row and the totals.
        QCOMPARE(form.StringGrid2->Cells().RowCount(), 4);
        QCOMPARE(Cell(form, 0, 2), QString("逾期"));
        form.RadioGroup1->Button(5)->click();
        // The deposit runs for about two years, which is short of this term, so it counts as not
        // matured and earns 0.36, the rate the overdue row had at start-up.
        QCOMPARE(Cell(form, 0, 1), QString("未到期"));
        QCOMPARE(Cell(form, 1, 1), QString("0.36"));
    }

    void demandMode_loadsTheLedgerLayout() {
        TForm1& form = Form();
        form.RadioGroup2->Button(0)->click();
        QVERIFY(fixture->boxes.empty());
        // isHidden reads the widget's own flag, while isVisible also depends on its parents being
        // shown.
        QVERIFY(!form.BitBtn2->isHidden());
        QVERIFY(!form.BitBtn3->isHidden());
        QVERIFY(form.Panel1->isHidden());
        QVERIFY(!form.Memo1->isVisible());
        QCOMPARE(form.Label5->text(), QString("填写或修改存入和支取情况后计算"));
        QVERIFY(form.Label5->isVisible());
        const Zdyzh::Grid& grid = form.StringGrid2->Cells();
        QCOMPARE(grid.ColCount(), 5);
        // Two heading rows and twenty rows for entries.
        QCOMPARE(grid.RowCount(), 22);
        QCOMPARE(grid.FixedRows(), 2);
        QCOMPARE(Row(form, 1), (QStringList{"", "日期", "摘要", "金额", "余额"}));
        QCOMPARE(Row(form, 2), (QStringList{"1", "", "", "", ""}));
        // Row 2 already carries the number 1 in its first column, so the empty part starts at row
        // 3.
        QVERIFY(GridIsEmpty(form, 3));
        const int widths[] = {1, 100, 100, 120, 100};
        for (int col = 0; col < 5; ++col) {
            QCOMPARE(form.StringGrid2->ColWidth(col), widths[col]);
        }
    }

    // A schedule's cells are the program's figures: typing over one changes nothing. In the
    // ledger the entries take typing and the balances do not.
    void typing_reachesOnlyTheLedgersEntries() {
        TForm1& form = Form();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        widgets::StringGrid* grid = form.StringGrid2;
        // Types into one cell as a user would and returns what the grid holds afterwards, so a
        // refused key shows up as an unchanged text.
        const auto typeAt = [&](int col, int row, const QString& text) {
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(row, col));
            QTest::keyClicks(grid, text); // one key: it opens the editor where the cell takes one
            // When the cell opened an editor, the editor has the focus and needs the Return to
            // commit; otherwise the key goes to whatever has the focus, or to the grid.
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : grid, Qt::Key_Return);
            // An edit is committed once the event loop turns.
            QTest::qWait(50);
            return Cell(form, col, row);
        };
        const QString figure = Cell(form, 2, 1);
        QVERIFY(!figure.isEmpty());
        QCOMPARE(typeAt(2, 1, "9"), figure);
        form.RadioGroup2->Button(0)->click();
        QCOMPARE(typeAt(1, 2, "x"), QString("x"));
        QCOMPARE(typeAt(3, 2, "5"), QString("5"));
        // Column 4 is the balance, so the key is refused and the cell stays empty.
        QCOMPARE(typeAt(4, 2, "5"), QString());
        form.RadioGroup2->Button(1)->click();
        const QString flexible = Cell(form, 2, 1);
        QCOMPARE(typeAt(2, 1, "9"), flexible);
    }

    void leavingAndReenteringDemandMode_readsTheTemplateAfresh() {
        TForm1& form = Form();
        form.RadioGroup2->Button(0)->click();
        // Written straight into the grid and never saved; re-entering the mode must bring the
        // template's empty cell back.
        form.StringGrid2->Cells().SetCell(1, 2, "20050601");
        form.RadioGroup2->Button(1)->click();
        QCOMPARE(form.StringGrid2->Cells().ColCount(), 4);
        for (int col = 0; col < 4; ++col) {
            // All four columns get 100 here, although column 2 is 120 wide at start-up.
            QCOMPARE(form.StringGrid2->ColWidth(col), 100);
        }
        QCOMPARE(Cell(form, 0, 1), QString("第1期"));
        QVERIFY(!form.Panel1->isHidden());
        QVERIFY(form.BitBtn2->isHidden());
        form.RadioGroup2->Button(0)->click();
        QCOMPARE(Cell(form, 1, 2), QString());
    }

    void flexibleMode_hidesTermAndRolloverAndShowsTheFlexibleSchedule() {
        TForm1& form = Form();
        form.RadioGroup2->Button(2)->click();
        QVERIFY(form.RadioGroup1->isHidden());
        QVERIFY(form.CheckBox1->isHidden());
        QCOMPARE(Cell(form, 0, 0), QString("摘要"));
        QCOMPARE(Cell(form, 0, 1), QString("期内(12个月)"));
        QVERIFY(form.Label5->text().startsWith("本息合计（税后）："));
    }

    void missingLedgerTemplate_leavesTheDemandModeHalfSetUp() {
        // The window is already up, so the failure comes on entering the mode, which is when the
        // template is read.
        fixture->Remove(fixture->CurrentDir(), WindowFixture::kLedgerTemplate);
        TForm1& form = Form();
        form.RadioGroup2->Button(0)->click();
        QCOMPARE(fixture->BoxTexts(), QStringList{"File not found"});
        // The panel is hidden and the buttons are shown even though loading fails. The grid keeps
        // the four columns and headings of the schedule, with the figures cleared.
        QVERIFY(form.Panel1->isHidden());
        QVERIFY(!form.BitBtn2->isHidden());
        QCOMPARE(form.Label5->text(), QString());
        QCOMPARE(form.StringGrid2->Cells().ColCount(), 4);
        QCOMPARE(Cell(form, 0, 0), QString("期数"));
        QVERIFY(GridIsEmpty(form, 1));
    }

    void clearTable_emptiesTheEntriesAndKeepsTheHeadings() {
        TForm1& form = Form();
        form.RadioGroup2->Button(0)->click();
        for (int row = 2; row < 22; ++row) {
            form.StringGrid2->Cells().SetCell(1, row, "x");
            // Column 4 is filled as well, to show that clearing removes the balances along with
            // the entries.
            form.StringGrid2->Cells().SetCell(4, row, "y");
        }
        form.BitBtn3->click();
        QVERIFY(GridIsEmpty(form, 2));
        QCOMPARE(Cell(form, 2, 1), QString("摘要"));
        QCOMPARE(Cell(form, 1, 0), QString("D8"));
    }

    void instructionsBox_opensAndClosesOverTheGrid() {
        TForm1& form = Form();
        // Mouse events of a scrolling widget arrive at its viewport, so the double click is sent
        // there.
        QTest::mouseDClick(form.Memo1->viewport(), Qt::LeftButton);
        QVERIFY(!form.Memo1->isVisible());
        QVERIFY(form.Label5->isVisible());
        form.BitBtn1->click();
        QVERIFY(form.Memo1->isVisible());
        QVERIFY(!form.Label5->isVisible());
        // A flexible calculation hides the instructions but leaves the summary hidden.
        form.RadioGroup2->Button(2)->click();
        form.BitBtn1->click();
        // The step is there to set off a flexible calculation while the instructions are open.
        form.SpinEdit3->stepBy(1);
        QVERIFY(!form.Memo1->isVisible());
        QVERIFY(!form.Label5->isVisible());
    }

    void gridView_followsTheGrid() {
        TForm1& form = Form();
        const QAbstractItemModel* model = form.StringGrid2->model();
        QCOMPARE(model->rowCount(), 5);
        // The model takes row and then column, the reverse of the grid's Cell.
        QCOMPARE(model->data(model->index(1, 2)).toString(), QString("252.00"));
        form.CheckBox1->click();
        QCOMPARE(model->rowCount(), 4);
        form.RadioGroup2->Button(0)->click();
        QCOMPARE(model->rowCount(), 22);
        QCOMPARE(model->columnCount(), 5);
        // Row 2 is the first entry row and can be edited; row 1 is a fixed heading row and cannot.
        QVERIFY(model->flags(model->index(2, 1)) & Qt::ItemIsEditable);
        QVERIFY(!(model->flags(model->index(1, 1)) & Qt::ItemIsEditable));
    }
};

QTEST_MAIN(InputHandlingTest)
#include "InputHandlingTest.moc"
