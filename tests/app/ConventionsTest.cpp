#include "WindowFixture.h"
#include "app/DatesDialog.h"
#include "app/ResultMenu.h"
#include "report/Report.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

class ConventionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    TForm1& Form() { return *fixture->window; }
    ResultMenu& Menu() { return *Form().ResultGridMenu; }

    // A one-year deposit from 2024-01-10 to 2025-01-10, within the large banks' set.
    void Enter2024Deposit() {
        Form().SpinEdit4->SetValue(2025);
        Form().SpinEdit5->SetValue(1);
        Form().SpinEdit6->SetValue(10);
        Form().SpinEdit1->SetValue(2024);
        Form().SpinEdit2->SetValue(1);
        Form().SpinEdit3->SetValue(10);
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
    }

    void cleanup() {
        ResultMenu::SetOpenFileChooser({});
        fixture.reset();
    }

    void byDefault_theWindowNamesNoRateSetOrRules() {
        QVERIFY(Form().ConventionsLabel->isHidden());
        Menu().Prepare();
        QVERIFY(Menu().RateSetAction(calc::RateSet::Benchmark)->isChecked());
        QVERIFY(Menu().RulesAction(calc::RuleSet::Vantel)->isChecked());
        QCOMPARE(report::ReportHtml(Menu().Page()).contains("利率表"), false);
    }

    void switchingBothMenus_recalculatesAndNamesTheChoiceEverywhere() {
        Enter2024Deposit();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10150.00元"));
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10145.00元"));
        QVERIFY(Form().ConventionsLabel->isVisible());
        QCOMPARE(Form().ConventionsLabel->text(),
                 QString("利率表：大型银行挂牌利率；计息规则：本程序规则"));

        Menu().RulesAction(calc::RuleSet::Bank)->trigger();
        QCOMPARE(Form().ConventionsLabel->text(),
                 QString("利率表：大型银行挂牌利率；计息规则：银行规定"));
        Menu().Prepare();
        QVERIFY(Menu().RateSetAction(calc::RateSet::BigBanks)->isChecked());
        QVERIFY(Menu().RulesAction(calc::RuleSet::Bank)->isChecked());
        QVERIFY(!Menu().RateSetAction(calc::RateSet::Benchmark)->isChecked());
        const report::Report page = Menu().Page();
        QVERIFY(page.inputs.contains(qMakePair(QString("利率表"), QString("大型银行挂牌利率"))));
        QVERIFY(page.inputs.contains(qMakePair(QString("计息规则"), QString("银行规定"))));
        QVERIFY(fixture->boxes.empty());

        Menu().RateSetAction(calc::RateSet::Benchmark)->trigger();
        Menu().RulesAction(calc::RuleSet::Vantel)->trigger();
        // The defaults again: the line only says how current the benchmark is for 2025.
        QCOMPARE(Form().ConventionsLabel->text(), QString("利率截至2015-10-24"));
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10150.00元"));
    }

    void aRestartedWindow_keepsTheChoice() {
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        Menu().RulesAction(calc::RuleSet::Bank)->trigger();
        fixture->window.reset();
        fixture->boxes.clear();
        fixture->Show();
        // Once the window is up, the kept choice is applied: the large banks listed the benchmark
        // in 2006, so the start-up schedule is the benchmark's, with no message.
        QTRY_COMPARE(Form().Conventions().rateSet, calc::RateSet::BigBanks);
        QVERIFY(fixture->boxes.empty());
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10592.73元"));
        QCOMPARE(Form().Conventions().rules, calc::RuleSet::Bank);
        QVERIFY(Form().ConventionsLabel->isVisible());
        Enter2024Deposit();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10145.00元"));
    }

    void aRateFileThatFailsToLoad_leavesTheBenchmarkWithAMessage() {
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        const QString missing = fixture->CurrentDir() + "/none.dhf";
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return missing; });
        fixture->boxes.clear();
        Menu().RateSetAction(calc::RateSet::File)->trigger();
        QCOMPARE(fixture->BoxTexts(), QStringList{"无法载入利率文件 " + missing +
                                                  "（文件不存在），仍用人民银行基准利率"});
        QCOMPARE(Form().Conventions().rateSet, calc::RateSet::Benchmark);
        QVERIFY(Form().ConventionsLabel->isHidden());
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10592.73元"));
    }

    void anotherRateFile_isUsedAndNamed() {
        const QString copy = fixture->CurrentDir() + "/mine.dhf";
        QFile::copy(fixture->ProgramDir() + "/" + calc::kBigBankRateFile, copy);
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return copy; });
        Enter2024Deposit();
        Menu().RateSetAction(calc::RateSet::File)->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10145.00元"));
        // A long path is shortened in the middle to fit the line; the whole line is its tip.
        const QString inForce = "利率表：利率文件 " + copy + "；计息规则：本程序规则";
        QCOMPARE(Form().ConventionsLabel->toolTip(), inForce);
        QVERIFY(Form().ConventionsLabel->fontMetrics().horizontalAdvance(
                    Form().ConventionsLabel->text()) <= Form().ConventionsLabel->width());
        QVERIFY(Form().ConventionsLabel->text().endsWith("mine.dhf；计息规则：本程序规则"));
    }

    // A kept rate file that has gone falls back to the benchmark once, in Chinese, and the
    // benchmark is kept from then on.
    void aKeptFileThatHasGone_fallsBackOnceAndResetsTheChoice() {
        const QString copy = fixture->CurrentDir() + "/mine.dhf";
        QFile::copy(fixture->ProgramDir() + "/" + calc::kRateFile, copy);
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return copy; });
        Menu().RateSetAction(calc::RateSet::File)->trigger();
        QFile::remove(copy);
        for (const bool first : {true, false}) {
            fixture->window.reset();
            fixture->boxes.clear();
            fixture->Show();
            QTest::qWait(50);
            QCOMPARE(fixture->BoxTexts(), first
                                              ? QStringList{"无法载入利率文件 " + copy +
                                                            "（文件不存在），仍用人民银行基准利率"}
                                              : QStringList{});
            QCOMPARE(Form().Conventions().rateSet, calc::RateSet::Benchmark);
            QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10592.73元"));
        }
    }

    // Files of another kind are named as such, never read as rates: the tax file and the ledger
    // template have the rate file's form but not its columns; a text file has neither.
    void aFileThatIsNoRateFile_isNamedAndRefused_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("name");
        QTest::newRow("taxFile") << "program" << QString(calc::kTaxFile);
        QTest::newRow("ledgerTemplate") << "current" << QString(calc::kLedgerTemplate);
        QTest::newRow("text") << "current"
                              << "note.dhf";
    }

    void aFileThatIsNoRateFile_isNamedAndRefused() {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        const QString file =
            (folder == "program" ? fixture->ProgramDir() : fixture->CurrentDir()) + "/" + name;
        fixture->WriteGbk(fixture->CurrentDir(), "note.dhf", "This is not a rate file\r\n");
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return file; });
        Menu().RateSetAction(calc::RateSet::File)->trigger();
        QCOMPARE(fixture->BoxTexts(),
                 QStringList{"无法载入利率文件 " + file +
                             "（不是利率文件：缺少C0、C3、C6、C12、C24、C36、C60列），"
                             "仍用人民银行基准利率"});
        QCOMPARE(Form().Conventions().rateSet, calc::RateSet::Benchmark);
    }

    // The choice is kept even when the first calculation with it fails, and that failure leaves
    // no total of the earlier result under the grid; the page says it shows the last good one.
    void aChoiceWhoseCalculationFails_isKept_andNoTotalIsLeft() {
        // A three-year deposit from 2015-01-05: the large banks' three-year list of then is not
        // known.
        Form().RadioGroup1->Button(4)->click();
        Form().SpinEdit4->SetValue(2018);
        Form().SpinEdit1->SetValue(2015);
        Form().SpinEdit2->SetValue(1);
        Form().SpinEdit3->SetValue(5);
        QVERIFY(!Form().Label5->text().isEmpty());
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        QCOMPARE(fixture->BoxTexts(),
                 QStringList{"大型银行挂牌利率中没有三年期在2015-01-05的利率：请输入存单上的利率"});
        QCOMPARE(Form().Label5->text(), QString());
        QVERIFY(Form().Snapshot().superseded);
        QVERIFY(report::ReportHtml(Menu().Page()).contains("上次成功计算"));
        fixture->window.reset();
        fixture->boxes.clear();
        fixture->Show();
        QTRY_COMPARE(Form().Conventions().rateSet, calc::RateSet::BigBanks);
    }

    // Both dates typed in one dialog, opened by Ctrl+D: the spin edits take them in an order
    // their limits allow, with one calculation and no message on the way.
    void theDatesDialog_setsBothDatesWithOneCalculation() {
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        Form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Form()));
        const int before = Form().CalculationsRun();
        QTest::keyClick(&Form(), Qt::Key_D, Qt::ControlModifier);
        auto* dialog = Form().findChild<DatesDialog*>("DatesDialog");
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTRY_VERIFY(dialog->DepositDate->hasFocus());
        QTest::keyClicks(dialog->DepositDate, "20250601");
        QTest::keyClick(dialog, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(dialog->WithdrawalDate->hasFocus());
        QTest::keyClicks(dialog->WithdrawalDate, "20260601");
        QTest::keyClick(dialog->WithdrawalDate, Qt::Key_Return);
        QTRY_VERIFY(!dialog->isVisible());
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        QCOMPARE(Form().CalculationsRun(), before + 1);
        const int dates[] = {Form().SpinEdit1->Value(), Form().SpinEdit2->Value(),
                             Form().SpinEdit3->Value(), Form().SpinEdit4->Value(),
                             Form().SpinEdit5->Value(), Form().SpinEdit6->Value()};
        QCOMPARE(std::vector<int>(std::begin(dates), std::end(dates)),
                 (std::vector<int>{2025, 6, 1, 2026, 6, 1}));
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
        // The withdrawal lies after the set's last change: the line, the page and the About box
        // say how current the rates are.
        QCOMPARE(Form().ConventionsLabel->toolTip(),
                 QString("利率表：大型银行挂牌利率；计息规则：本程序规则；利率截至2025-05-20"));
        QVERIFY(
            Menu().Page().inputs.contains(qMakePair(QString("利率截至"), QString("2025-05-20"))));
        QCOMPARE(Form().BundledRatesKnownTo(),
                 QString("人民银行基准利率截至2015-10-24\n大型银行挂牌利率截至2025-05-20\n"
                         "储蓄国债发行表截至2025-06-10\n居民消费价格涨幅截至2025年"));
    }

    // "今天" fills the withdrawal date with today's; a deposit year after the withdrawal year is
    // refused as a withdrawal before the deposit, leaving the dates as they were.
    void theDatesDialog_todayAndAWithdrawalBeforeTheDeposit() {
        DatesDialog* dialog = Form().EnterDates();
        dialog->TodayButton->click();
        QCOMPARE(dialog->WithdrawalDate->date(), QDate::currentDate());
        dialog->reject();
        Form().Run([this] { Form().SetDates(QDate(2010, 5, 1), QDate(2009, 5, 1)); });
        QCOMPARE(fixture->BoxTexts(), QStringList{"错误（取款日期早于存款日期）！"});
        QCOMPARE(Form().SpinEdit1->Value(), 2006);
    }

    // In the ledger mode a change of rules works the ledger out again.
    void inTheLedgerMode_aChangeOfRulesRecalculatesTheLedger() {
        Form().RadioGroup2->Button(0)->click();
        Zdyzh::Grid& ledger = Form().StringGrid2->Cells();
        ledger.SetRowCells(2, {"", "20051221", "存入", "10000"});
        ledger.SetRowCells(3, {"", "20061221", "结息", ""});
        Form().BitBtn2->click();
        QCOMPARE(ledger.Cell(4, 3), std::string("10058.53"));
        Menu().RulesAction(calc::RuleSet::Bank)->trigger();
        QVERIFY(fixture->boxes.empty());
        QCOMPARE(ledger.Cell(4, 3), std::string("10058.52"));
        QCOMPARE(report::ReportHtml(Menu().Page()).contains("10058.52"), true);
    }
};

QTEST_MAIN(ConventionsTest)
#include "ConventionsTest.moc"
