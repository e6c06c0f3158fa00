#include "WindowFixture.h"
#include "app/ResultMenu.h"
#include "report/Report.h"

#include <QAction>
#include <QLabel>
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
        QVERIFY(Menu().benchmarkRatesAction->isChecked());
        QVERIFY(Menu().vantelRulesAction->isChecked());
        QCOMPARE(report::ReportHtml(Menu().Page()).contains("利率表"), false);
    }

    void switchingBothMenus_recalculatesAndNamesTheChoiceEverywhere() {
        Enter2024Deposit();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10150.00元"));
        Menu().bigBankRatesAction->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10145.00元"));
        QVERIFY(Form().ConventionsLabel->isVisible());
        QCOMPARE(Form().ConventionsLabel->text(),
                 QString("利率表：大型银行挂牌利率；计息规则：本程序规则"));

        Menu().bankRulesAction->trigger();
        QCOMPARE(Form().ConventionsLabel->text(),
                 QString("利率表：大型银行挂牌利率；计息规则：银行规定"));
        Menu().Prepare();
        QVERIFY(Menu().bigBankRatesAction->isChecked());
        QVERIFY(Menu().bankRulesAction->isChecked());
        QVERIFY(!Menu().benchmarkRatesAction->isChecked());
        const report::Report page = Menu().Page();
        QVERIFY(page.inputs.contains(qMakePair(QString("利率表"), QString("大型银行挂牌利率"))));
        QVERIFY(page.inputs.contains(qMakePair(QString("计息规则"), QString("银行规定"))));
        QVERIFY(fixture->boxes.empty());

        Menu().benchmarkRatesAction->trigger();
        Menu().vantelRulesAction->trigger();
        QVERIFY(Form().ConventionsLabel->isHidden());
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10150.00元"));
    }

    void aRestartedWindow_keepsTheChoice() {
        Menu().bigBankRatesAction->trigger();
        Menu().bankRulesAction->trigger();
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
        Menu().bigBankRatesAction->trigger();
        const QString missing = fixture->CurrentDir() + "/none.dhf";
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return missing; });
        fixture->boxes.clear();
        Menu().rateFileAction->trigger();
        QCOMPARE(fixture->BoxTexts(), QStringList{"无法载入利率文件 " + missing +
                                                  "（File not found），仍用人民银行基准利率"});
        QCOMPARE(Form().Conventions().rateSet, calc::RateSet::Benchmark);
        QVERIFY(Form().ConventionsLabel->isHidden());
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10592.73元"));
    }

    void anotherRateFile_isUsedAndNamed() {
        const QString copy = fixture->CurrentDir() + "/mine.dhf";
        QFile::copy(fixture->ProgramDir() + "/" + calc::kBigBankRateFile, copy);
        ResultMenu::SetOpenFileChooser([&](const QString&, const QString&) { return copy; });
        Enter2024Deposit();
        Menu().rateFileAction->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10145.00元"));
        QCOMPARE(Form().ConventionsLabel->text(),
                 "利率表：利率文件 " + copy + "；计息规则：本程序规则");
    }
};

QTEST_MAIN(ConventionsTest)
#include "ConventionsTest.moc"
