// The saver's own rows in the window: typed into "添加利率调整", kept, and merged over the set in
// force exactly as vantel-cli merges them.

#include "app/OwnRatesDialog.h"
#include "WindowFixture.h"
#include "app/ResultMenu.h"

#include <QAction>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

// Each test starts from the large banks' set and a one-year deposit of 10000, which comes to
// 10095.00. A row of one's own with a one-year rate of 1.00 adds 100.00 instead of 95.00, giving
// 10100.00, and a rate of 1.20 gives 10120.00; the summaries below follow from this.
class OwnRatesDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    TForm1& Form() { return *fixture->window; }
    ResultMenu& Menu() { return *Form().ResultGridMenu; }
    // Spelled out here and not asked of the program, so a change of folder or file name makes the
    // tests fail. The file bears the name of the set that its rows are added to.
    QString OwnFile() const {
        return fixture->UserDataDir() + "/vantel/自行添加利率/大型银行挂牌利率.dhf";
    }

    // One year from 2025-10-01, past the large banks' last change.
    void EnterDeposit() {
        // The withdrawal date goes in first. With 2026-10-01 in place, the deposit date stays
        // before it at every step of its own change.
        Form().SpinEdit4->SetValue(2026);
        Form().SpinEdit5->SetValue(10);
        Form().SpinEdit6->SetValue(1);
        Form().SpinEdit1->SetValue(2025);
        Form().SpinEdit2->SetValue(10);
        Form().SpinEdit3->SetValue(1);
    }

    // The dialog is looked up after trigger() returns, so the action must not block while it is
    // open. It is found as a child of the window; close one before opening the next, or the search
    // may return the earlier one. The lambda is there because QVERIFY cannot return from a
    // function that has a result.
    OwnRatesDialog* OpenDialog() {
        Menu().ownRatesAction->trigger();
        auto* dialog = Form().findChild<OwnRatesDialog*>();
        [&] { QVERIFY(dialog); }();
        return dialog;
    }

    // Typing in the table's current cell replaces what it held.
    static void TypeIntoCell(QTableWidget* table, const QString& text) {
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClicks(table, text.left(1));
        // For "1.00" the table gets "1" and the editor gets ".00"; Return then commits the cell.
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Asks the command-line program about the same deposit as EnterDeposit(), so the two have to
    // be changed together. No argument names the saver's file: the program must find it by itself
    // for the summaries to agree. Output that is not JSON yields an empty string, which fails the
    // comparison.
    QString CliSummary() {
        QProcess cli;
        cli.start(VANTEL_CLI,
                  {"time", "--amount", "10000", "--deposit", "2025-10-01", "--withdrawal",
                   "2026-10-01", "--term", "12", "--rate-set", "big-banks", "--format", "json"});
        [&] { QVERIFY(cli.waitForFinished()); }();
        return QJsonDocument::fromJson(cli.readAllStandardOutput()).object()["summary"].toString();
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        EnterDeposit();
    }

    void cleanup() { fixture.reset(); }

    void aRowTypedAndSaved_changesTheWindowAsTheCli_andRemovingItRestoresIt() {
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
        OwnRatesDialog* dialog = OpenDialog();
        QTest::mouseClick(dialog->AddButton, Qt::LeftButton);
        // The new row's date cell must be current and the table focused before typing starts, as
        // the keys go to the current cell.
        QTRY_VERIFY(dialog->RowsTable->hasFocus());
        TypeIntoCell(dialog->RowsTable, "2025-09-01");
        // 日期, 活期, 三个月, 六个月, then 一年.
        for (int i = 0; i < 4; ++i) {
            // Four steps from column 0 reach column 4, the one-year rate.
            QTest::keyClick(dialog->RowsTable, Qt::Key_Right);
        }
        TypeIntoCell(dialog->RowsTable, "1.00");
        QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
        // Joined into one string so that a failure prints the text of the unexpected message.
        QCOMPARE(fixture->BoxTexts().join("|"), QString());
        QVERIFY(QFile::exists(OwnFile()));
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10100.00元"));
        // The line above fixes the amount and this one the agreement; without both, window and
        // program could be wrong together.
        QCOMPARE(Form().Label5->text(), CliSummary());
        QVERIFY(Form().ConventionsLabel->toolTip().startsWith(
            "利率表：大型银行挂牌利率＋自行添加1行；计息规则：本程序规则；利率截至2025-09-01"));
        dialog->close();

        // Opened again it lists the row; taking it out restores the set.
        dialog = OpenDialog();
        QCOMPARE(dialog->RowsTable->rowCount(), 1);
        QCOMPARE(dialog->RowsTable->item(0, 4)->text(), QString("1.00"));
        // The row is made current first, so that the remove button has a row to act on.
        dialog->RowsTable->setCurrentCell(0, 0);
        QTest::mouseClick(dialog->RemoveButton, Qt::LeftButton);
        QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
        // Saving an empty table deletes the file instead of leaving one without rows.
        QVERIFY(!QFile::exists(OwnFile()));
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
        QCOMPARE(Form().Label5->text(), CliSummary());
    }

    void aBadCell_isNamed_andNothingIsKept() {
        OwnRatesDialog* dialog = OpenDialog();
        QTest::mouseClick(dialog->AddButton, Qt::LeftButton);
        dialog->RowsTable->item(0, 0)->setText("2025-09-01");
        // The table takes ownership of the new item. 31 is just past the upper limit of 30, and
        // the message counts rows from 1, so table row 0 is named as the first.
        dialog->RowsTable->setItem(0, 4, new QTableWidgetItem("31"));
        QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
        QCOMPARE(fixture->BoxTexts(), QStringList{"第1行：利率“31”不是0到30之间的数"});
        QVERIFY(!QFile::exists(OwnFile()));
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
    }

    void aBrokenFile_isNamedInAMessage_andTheBundledSetStays() {
        // Nothing has been saved yet, so the folder may not exist, and opening a file for writing
        // does not create it.
        QDir().mkpath(QFileInfo(OwnFile()).path());
        QFile file(OwnFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The "abc" stands on the third line of the file, which is the line number the message has
        // to give.
        file.write("N4.0,N2.0,N2.0,C12\n\xc4\xea,\xd4\xc2,\xc8\xd5,x\n2025,9,1,abc\n");
        file.close();
        // The large banks' set has been in force since init(), before the file existed. Going to
        // another set and back makes it load again, and clearing the boxes in between leaves only
        // what that load reports.
        Menu().RateSetAction(calc::RateSet::Benchmark)->trigger();
        fixture->boxes.clear();
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        QCOMPARE(fixture->BoxTexts(), QStringList{"无法载入自行添加的利率（" + OwnFile() +
                                                  "第3行的“abc”不是利率），仍用大型银行挂牌利率"});
        // No row of a file that cannot be read is used, so the result is that of the bundled set.
        QCOMPARE(Form().Conventions().ownRows, 0);
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
    }

    void aSetOfOnesOwn_isListedInTheMenu_keptAcrossARestart_andEditedAlone() {
        Form().CreateOwnSet("邮储银行");
        QVERIFY(fixture->boxes.empty());
        QCOMPARE(Form().Conventions().rateSet, calc::RateSet::Own);
        // The new set starts with the same result as the large banks' set that was in force when
        // it was made.
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
        QVERIFY(Form().ConventionsLabel->toolTip().startsWith("利率表：邮储银行；"));
        // Prepare() runs before the entry is looked up, so that the menu takes in the set just
        // created.
        Menu().Prepare();
        QVERIFY(Menu().OwnSetAction("邮储银行")->isChecked());

        OwnRatesDialog* dialog = OpenDialog();
        QTest::mouseClick(dialog->AddButton, Qt::LeftButton);
        dialog->RowsTable->item(0, 0)->setText("2025-09-01");
        dialog->RowsTable->setItem(0, 4, new QTableWidgetItem("1.20"));
        QTest::mouseClick(dialog->SaveButton, Qt::LeftButton);
        // This row belongs to the new set alone; switching to the large banks below must still
        // give 10095.00.
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10120.00元"));
        dialog->close();

        // The large banks' set is as bundled; the saver's set comes back with the window.
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10095.00元"));
        Menu().Prepare();
        Menu().OwnSetAction("邮储银行")->trigger();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10120.00元"));
        // The old window is destroyed before the next is shown. The fixture stays, and with it the
        // folders and settings file from which the set has to come back.
        fixture->window.reset();
        fixture->Show();
        // Waits, as the choice may be restored only after Show() has returned. The deposit is
        // entered again because the summary is checked for those dates.
        QTRY_COMPARE(Form().Conventions().rateSet, calc::RateSet::Own);
        EnterDeposit();
        QCOMPARE(Form().Label5->text(), QString("本息合计（税后）：10120.00元"));
        QVERIFY(Form().ConventionsLabel->toolTip().startsWith("利率表：邮储银行＋自行添加1行；"));
        QVERIFY(Form().BundledRatesKnownTo().contains("邮储银行＋自行添加1行截至2025-09-01"));
        // Covers the whole test, the restart included: reading the kept set back must not raise a
        // message.
        QCOMPARE(fixture->BoxTexts(), QStringList());
    }
};

QTEST_MAIN(OwnRatesDialogTest)
#include "OwnRatesDialogTest.moc"
