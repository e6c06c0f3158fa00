/*
 * Checks what the main window's result menu gives out: the comparison table, the clipboard text,
 * CSV and PDF files, the printed page and the report behind them. The window opens with bundled
 * data and a schedule already worked out, 10000 from 2006-12-02 to 2008-12-16, and most expected
 * figures belong to it. Tests change the form's controls, trigger a menu action and read back the
 * grid, the file or the message boxes the fixture collected. The file chooser and the print dialog
 * are replaced by functions set on ResultMenu itself, shared by all its objects, so they have to
 * be cleared after each test.
 */
#include "app/ResultMenu.h"
#include "WindowFixture.h"
#include "report/Report.h"
#include "rtl/money.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Returns a pointer into the comparison's own list, good only while that comparison lives, or
// nullptr when no choice has the name.
const calc::Choice* Find(const calc::Comparison& comparison, const std::string& name) {
    for (const calc::Choice& choice : comparison.choices) {
        if (choice.name == name) {
            return &choice;
        }
    }
    return nullptr;
}

// Formats a calculated value with the program's own money format, so that it can be compared with
// text read from the window instead of comparing floating-point numbers.
QString Money(long double value) {
    return QString::fromStdString(rtl::FormatMoney(value));
}

// The "-" makes pdftotext write to standard output. The tool has to be on the PATH; if it cannot
// start, the text is empty and the checks for its contents fail.
QString PdfText(const QString& fileName) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {fileName, "-"});
    pdftotext.waitForFinished();
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Opened without the Text flag, so the byte order mark and the \r\n line ends arrive as they were
// written.
QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

class ResultMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    // Valid between init() and cleanup(), as the window belongs to the fixture of the running
    // test.
    TForm1& Form() { return *fixture->window; }
    ResultMenu& Menu() { return *Form().ResultGridMenu; }

    // 10000 deposited on demand and settled a year later, worked out in the window.
    Zdyzh::Grid& WorkOutAYearOnDemand() {
        // Button 0 turns the grid into the ledger, so it has to be clicked before the entries are
        // written. Rows 0 and 1 are the field types and the titles, the entries start in row 2,
        // and column 0 is the row number, left blank here. BitBtn2 then works out the balances.
        Form().RadioGroup2->Button(0)->click();
        Zdyzh::Grid& ledger = Form().StringGrid2->Cells();
        ledger.SetRowCells(2, {"", "20051221", "存入", "10000"});
        ledger.SetRowCells(3, {"", "20061221", "结息", ""});
        Form().BitBtn2->click();
        return ledger;
    }

    // The figures of the schedule on the window: total interest, total tax, after-tax total.
    QStringList ShownTotals() {
        const Zdyzh::Grid& grid = Form().StringGrid2->Cells();
        // Searched from the bottom, where the totals row stands, and stopping short of row 0.
        // Without a 合计 row the list comes back empty, which equals no expected set of three
        // figures.
        for (int row = grid.RowCount() - 1; row > 0; --row) {
            if (grid.Cell(0, row) == "合计") {
                // The third figure is not in the grid but in the label: "本息合计（税后）：10592.73元" is
                // cut down to "10592.73".
                QString summary = Form().Label5->text();
                summary.remove("本息合计（税后）：").remove("元");
                return {QString::fromStdString(grid.Cell(2, row)),
                        QString::fromStdString(grid.Cell(3, row)), summary};
            }
        }
        return {};
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
    }

    // The chooser and the print runner outlive the fixture, and the functions the tests set refer
    // to local variables of theirs; an empty function takes them out before the next test.
    void cleanup() {
        ResultMenu::SetSaveFileChooser({});
        ResultMenu::SetPrintDialogRunner({});
        fixture.reset();
    }

    void comparison_agreesWithTheWindowForEveryChoice() {
        TForm1& form = Form();
        const calc::Comparison comparison = form.CompareChoices();
        // Fourteen deposit choices, and 整存零取 and 存本取息 for each term and interval.
        QCOMPARE(comparison.choices.size(), std::size_t{14 + 18});
        const char* terms[] = {"三个月", "六个月", "一年", "二年", "三年", "五年"};
        for (int term = 0; term < 6; ++term) {
            // Each click and each change of the check box has to work the schedule out again at
            // once, since the totals are read straight after. The choice's name is put together
            // from the same parts, such as 整存整取, 一年 and （自动转存）.
            form.RadioGroup1->Button(term)->click();
            for (bool rollover : {true, false}) {
                form.CheckBox1->setChecked(rollover);
                const calc::Choice* choice =
                    Find(comparison, std::string("整存整取") + terms[term] +
                                         (rollover ? "（自动转存）" : "（不转存）"));
                QVERIFY(choice);
                QCOMPARE(ShownTotals(), (QStringList{Money(choice->interest), Money(choice->tax),
                                                     Money(choice->afterTax)}));
            }
        }
        // Only the after-tax total is compared for this mode, the last of the shown figures.
        form.RadioGroup2->Button(2)->click();
        const calc::Choice* flexible = Find(comparison, "定活两便");
        QCOMPARE(ShownTotals().last(), Money(flexible->afterTax));

        // Left on demand: a ledger of the deposit and a settlement on the withdrawal date.
        form.RadioGroup2->Button(0)->click();
        Zdyzh::Grid& ledger = form.StringGrid2->Cells();
        // The ledger takes the same two dates as the window's deposit, so its settled balance,
        // column 4 of the second entry, can be held against the demand choice.
        ledger.SetRowCells(2, {"", "20061202", "存入", "10000"});
        ledger.SetRowCells(3, {"", "20081216", "结息", ""});
        form.BitBtn2->click();
        const calc::Choice* demand = Find(comparison, "活期");
        QCOMPARE(QString::fromStdString(ledger.Cell(4, 3)), Money(demand->afterTax));

        // The choices are sorted from the highest after-tax total to the lowest. The amounts are
        // rounded by Money() first, so two that differ by less than a cent count as equal and may
        // stand in either order.
        for (std::size_t i = 1; i < comparison.choices.size(); ++i) {
            QVERIFY(Money(comparison.choices[i - 1].afterTax).toDouble() >=
                    Money(comparison.choices[i].afterTax).toDouble());
        }
    }

    void compareAction_opensTheTableInTermModesOnly() {
        ResultMenu& menu = Menu();
        // Prepare() fits the menu to the window's current mode, so it is called again below after
        // the mode has changed.
        menu.Prepare();
        QVERIFY(menu.compareAction->isVisible());
        menu.compareAction->trigger();
        auto* dialog = Form().findChild<QDialog*>("CompareDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        const auto* table = dialog->findChild<widgets::StringGrid*>("CompareTable");
        // One heading row, then the 32 choices; row 1 is therefore the best of them.
        QCOMPARE(table->Cells().RowCount(), 1 + 14 + 18);
        QCOMPARE(QString::fromStdString(table->Cells().Cell(0, 1)),
                 QString("整存整取一年（自动转存）"));
        QCOMPARE(QString::fromStdString(table->Cells().Cell(3, 1)), QString("10592.73"));
        dialog->close();

        Form().RadioGroup2->Button(0)->click();
        menu.Prepare();
        QVERIFY(!menu.compareAction->isVisible());
    }

    void compareWithWithdrawalBeforeDeposit_showsTheMessage() {
        // January 2006 lies before the deposit of 2006-12-02. Changing the fields can raise
        // messages of its own, so the boxes are emptied before the action and the one found
        // afterwards is the comparison's.
        Form().SpinEdit4->SetValue(2006);
        Form().SpinEdit5->SetValue(1);
        fixture->boxes.clear();
        Menu().compareAction->trigger();
        QCOMPARE(fixture->BoxTexts(), QStringList{"错误（取款日期早于存款日期）！"});
        QVERIFY(!Form().findChild<QDialog*>("CompareDialog"));
    }

    void copy_putsTabSeparatedRowsOnTheClipboard() {
        Menu().copyAction->trigger();
        const QStringList lines = QApplication::clipboard()->text().split('\n');
        QCOMPARE(lines[0], QString("期数\t年利率(%)\t税前利息(元)\t利息税(元)"));
        QCOMPARE(lines[4], QString("合计\t\t648.69\t55.96"));
    }

    // QtTest runs the test of the same name once for each row added here. The GBK row expects no
    // mark before the heading, while the UTF-8 row expects the three bytes of the byte order mark.
    void exportCsv_writesUtf8WithBomOrGbk_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("utf8") << QString(ResultMenu::kCsvUtf8Filter)
                              << QByteArray("\xEF\xBB\xBF"
                                            "期数,");
        QTest::newRow("gbk") << QString(ResultMenu::kCsvGbkFilter)
                             << QByteArray("\xC6\xDA\xCA\xFD,");
    }

    void exportCsv_writesUtf8WithBomOrGbk() {
        QFETCH(QString, filter);
        QFETCH(QByteArray, start);
        const QString fileName = fixture->CurrentDir() + "/schedule.csv";
        // The last parameter carries the filter picked in the dialog back to the export. The file
        // name is the same in both rows, so the encoding can only follow from that filter.
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&, QString* chosen) {
                *chosen = filter;
                return fileName;
            });
        Menu().exportCsvAction->trigger();
        const QByteArray bytes = FileBytes(fileName);
        QVERIFY(bytes.startsWith(start));
        QVERIFY(bytes.contains("648.69,55.96\r\n"));
    }

    // The ledger goes out worked out from its entries, without its row numbers.
    void exportCsvOfTheLedger_leavesOutTheRowNumbers() {
        Form().RadioGroup2->Button(0)->click();
        Form().StringGrid2->Cells().SetRowCells(2, {"", "20050601", "存入", "100"});
        const QString fileName = fixture->CurrentDir() + "/ledger.csv";
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&, QString*) { return fileName; });
        Menu().exportCsvAction->trigger();
        // The row typed in holds no balance and no button is pressed, so 100.00 is worked out by
        // the export itself. The empty ledger row after the entry goes out too, as ",,,". The
        // literal is split after \xBF because the D that follows is a hexadecimal digit and would
        // be read as part of the escape.
        QVERIFY(FileBytes(fileName).startsWith("\xEF\xBB\xBF"
                                               "D8,C20,N14.2,N14.2\r\n"
                                               "日期,摘要,金额,余额\r\n"
                                               "20050601,存入,100,100.00\r\n,,,\r\n"));
    }

    void exportPdf_holdsTheInputsScheduleAndSummary() {
        const QString fileName = fixture->CurrentDir() + "/schedule.pdf";
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&, QString*) { return fileName; });
        Menu().pdfAction->trigger();
        QVERIFY(fixture->boxes.empty());
        const QString text = PdfText(fileName);
        QVERIFY2(text.contains("整存整取利息计算"), qPrintable(text));
        QVERIFY(text.contains("2006-12-02"));
        QVERIFY(text.contains("648.69"));
        QVERIFY(text.contains("本息合计（税后）：10592.73元"));
    }

    void exportToAFolderThatDoesNotExist_reportsTheError() {
        // The folder "none" is not there, so the file cannot be opened; exactly one message is
        // expected, and only its opening words are compared.
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&, QString*) {
                return fixture->CurrentDir() + "/none/schedule.csv";
            });
        Menu().exportCsvAction->trigger();
        QCOMPARE(fixture->boxes.size(), std::size_t{1});
        QVERIFY(fixture->boxes[0].text.startsWith("无法写入文件："));
    }

    // A deposit whose principal and interest exceed the deposit-insurance limit: the line under
    // the summary and the page say how much lies above it; a smaller one says nothing.
    void largeDeposit_showsTheInsuranceLineInTheWindowAndOnThePage() {
        // The figures hang together: 638923.28 - 500000 = 138923.28, and 600000 × 500000 ÷
        // 638923.28 comes to 469539.94, the principal that grows to just the limit.
        const QString line = "存款保险：本息638923.28元，超出限额（500000元）138923.28元；"
                             "本金不超过469539.94元可全额受保";
        Form().Edit1->setText("600000");
        QVERIFY(Form().ConventionsLabel->isVisible());
        QCOMPARE(Form().ConventionsLabel->toolTip(), line);
        // The page holds label and value apart, so mid(5) drops the four characters of 存款保险 and
        // the colon after them.
        QVERIFY(Menu().Page().inputs.contains(qMakePair(QString("存款保险"), line.mid(5))));
        // At the same rates 400000 grows to about 425900, below the limit, so both the label and
        // the page's entry have to go.
        Form().Edit1->setText("400000");
        QVERIFY(!Form().ConventionsLabel->isVisible());
        for (const auto& [label, value] : Menu().Page().inputs) {
            QVERIFY(label != "存款保险");
        }
    }

    void pageAfterAFailedRecalculation_carriesTheInputsOfTheScheduleItShows() {
        TForm1& form = Form();
        form.Edit1->setText("10000..");
        form.SpinEdit6->SetValue(20);
        // Two boxes, one for the amount that is no number and one for the day changed while it
        // still stood there. Neither calculation succeeded, so the page keeps 10000 and
        // 2008-12-16, not the 20th now in the field.
        QCOMPARE(fixture->boxes.size(), std::size_t{2});
        const report::Report page = Menu().Page();
        QVERIFY(page.inputs.contains(qMakePair(QString("存款金额（元）"), QString("10000"))));
        QVERIFY(page.inputs.contains(qMakePair(QString("取款日期"), QString("2008-12-16"))));
        QCOMPARE(page.summary, QString("本息合计（税后）：10592.73元"));
        QCOMPARE(QString::fromStdString(page.table->Cell(2, 4)), QString("648.69"));
    }

    void pageAfterTheDemandMode_startsTheFirstTermRowAsData() {
        // The ledger has two rows above its entries and the term schedule one. A count of two kept
        // after switching back would turn 第1期 into a heading cell.
        Form().RadioGroup2->Button(0)->click();
        Form().RadioGroup2->Button(1)->click();
        const QString html = report::ReportHtml(Menu().Page());
        QVERIFY2(html.contains("<th>期数</th>"), qPrintable(html));
        QVERIFY2(html.contains("<td>第1期</td>"), qPrintable(html));
    }

    // The titles over the entries: no row numbers, no line of field types, no empty rows.
    void pageOfTheLedger_printsItsEntriesOnly() {
        WorkOutAYearOnDemand();
        const report::Report page = Menu().Page();
        QCOMPARE(page.title, QString("活期存款明细"));
        QCOMPARE(page.headingRows, 1);
        // Four of the ledger's five columns, without the row number, and three rows: the titles
        // and the two entries. The last balance is the deposit with its interest, 10000 + 58.53.
        QCOMPARE(page.table->ColCount(), 4);
        QCOMPARE(page.table->RowCount(), 3);
        QCOMPARE(QString::fromStdString(page.table->Cell(0, 0)), QString("日期"));
        QCOMPARE(QString::fromStdString(page.table->Cell(3, 2)), QString("10058.53"));
        QVERIFY(!report::ReportHtml(page).contains("N14.2"));
    }

    // The page is worked out from the entries, not read off the grid: a balance typed over on
    // screen is not what is printed.
    void pageOfTheLedger_isWorkedOutFromItsEntries() {
        Zdyzh::Grid& ledger = WorkOutAYearOnDemand();
        // Column 4, row 3 on screen is column 3, row 2 on the page, which drops the row number
        // column and the line of field types.
        ledger.SetCell(4, 3, "1.00");
        const report::Report page = Menu().Page();
        QCOMPARE(QString::fromStdString(page.table->Cell(3, 2)), QString("10058.53"));
        QCOMPARE(QString::fromStdString(page.table->Cell(2, 2)), QString("58.53"));
    }

    // The file offered for an export names the result, the rate set and the rules.
    void exports_offerANameWithTheRateSetAndRules() {
        QString offered;
        // An empty file name is what a cancelled dialog gives; the chooser only notes the
        // suggested name, and nothing has to be written.
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString& suggested, QString*) {
                offered = suggested;
                return QString();
            });
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        Menu().exportCsvAction->trigger();
        QCOMPARE(offered, QString("整存整取利息计算（大型银行挂牌利率，本程序规则）.csv"));
        Menu().pdfAction->trigger();
        QCOMPARE(offered, QString("整存整取利息计算（大型银行挂牌利率，本程序规则）.pdf"));
    }

    void print_goesToThePrinterTheDialogChose() {
        const QString fileName = fixture->CurrentDir() + "/printed.pdf";
        // Returning true accepts the print dialog. The runner changes the printer it is handed,
        // here to a PDF file, so what was printed can be read back.
        ResultMenu::SetPrintDialogRunner([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(fileName);
            return true;
        });
        Menu().printAction->trigger();
        QVERIFY(PdfText(fileName).contains("第2期"));

        // Returning false cancels. The first print's file is removed beforehand, so one found
        // afterwards could only come from the cancelled print.
        ResultMenu::SetPrintDialogRunner([](QPrinter&) { return false; });
        QFile::remove(fileName);
        Menu().printAction->trigger();
        QVERIFY(!QFile::exists(fileName));
    }
};

QTEST_MAIN(ResultMenuTest)
#include "ResultMenuTest.moc"
