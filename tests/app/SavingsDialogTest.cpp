// The other savings products' dialog on the window's tables, driven by the keyboard alone: each
// product's schedule, with the figures vantel-cli gives for the same deposit; the rate prefilled
// from the rate set and typed over; the errors a saver can meet.

#include "app/SavingsDialog.h"
#include "WindowFixture.h"
#include "app/ResultMenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// The tests share one dialog, opened by init() on a new window for each test and each data row.
// They type into it, press Return and read the grid, the summary, the notes and the message boxes.
// QVERIFY and QCOMPARE inside a helper end that helper only, so after a failed one the test runs
// on, though it is already marked as failed.
class SavingsDialogTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;
    // Not owned here: the dialog is a child of the fixture's window. It is looked up afresh by
    // every init() and must not be used after cleanup() has dropped the fixture.
    SavingsDialog* dialog = nullptr;

    // Waits, because the focus may move only once events are processed; keys sent too early would
    // be typed before the field is ready.
    void Focus(QWidget* widget) { QTRY_VERIFY(QApplication::focusWidget() == widget); }

    // Alt+key moves to the field the label names; the text typed replaces what it held.
    void TypeInto(QWidget* field, Qt::Key mnemonic, const QString& text) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }

    // A date field takes year, month and day typed as digits: each section passes on to the next
    // once it is full.
    void TypeDate(QDateEdit* field, Qt::Key mnemonic, const QString& date) {
        // For example "1996-02-28" is typed as 19960228. Tab takes the focus away, so code that
        // presses Return afterwards sends it to whichever widget has the focus by then.
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(field);
        QTest::keyClicks(field, QString(date).remove('-'));
        QTest::keyClick(field, Qt::Key_Tab);
        QCOMPARE(field->date(), QDate::fromString(date, "yyyy-MM-dd"));
    }

    // Moves a combo box to the item with that text, by arrow keys.
    void ChooseItem(QComboBox* box, Qt::Key mnemonic, const QString& text) {
        QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
        Focus(box);
        // Home goes to the first item, so Down alone can reach any other. The count bounds the
        // loop, and a text the box does not offer ends it on some other item, which the comparison
        // below reports.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentText() != text; ++i) {
            QTest::keyClick(box, Qt::Key_Down);
        }
        QCOMPARE(box->currentText(), text);
    }

    // The dialog hands out its inputs as plain widgets. The cast gives nullptr for a field whose
    // input is no combo box, so ask only for fields known to be chosen from a list, such as Term
    // and Notice.
    QComboBox* Choice(calc::Field field) const {
        return qobject_cast<QComboBox*>(dialog->InputOf(field));
    }
    // The counterpart for fields that are typed, such as Parts and Missed; nullptr for any other
    // kind of input.
    QLineEdit* Text(calc::Field field) const {
        return qobject_cast<QLineEdit*>(dialog->InputOf(field));
    }

    // Read row by row from row 0, the order in which CliResult() flattens the tool's cells. A row
    // or column too many on either side therefore shows as a difference.
    QStringList Cells() const {
        QStringList cells;
        const Zdyzh::Grid& grid = dialog->ResultGrid->Cells();
        for (int row = 0; row < grid.RowCount(); ++row) {
            for (int col = 0; col < grid.ColCount(); ++col) {
                cells << QString::fromStdString(grid.Cell(col, row));
            }
        }
        return cells;
    }

    // vantel-cli's cells and summary for the same deposit.
    QPair<QStringList, QString> CliResult(const QStringList& args) {
        QProcess cli;
        cli.start(VANTEL_CLI, args + QStringList{"--format", "json"});
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // value, so it is wrapped in a lambda that returns nothing. A timeout is recorded as a
        // failure, and the function still goes on to parse what output there is.
        [&] { QVERIFY(cli.waitForFinished()); }();
        const QJsonObject json = QJsonDocument::fromJson(cli.readAllStandardOutput()).object();
        QStringList cells;
        for (const QJsonValue row : json["cells"].toArray()) {
            for (const QJsonValue cell : row.toArray()) {
                cells << cell.toString();
            }
        }
        return {cells, json["summary"].toString()};
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        TForm1& form = fixture->ShowWithBundledData();
        // Opened through the menu action, as a user would, so the dialog is created by the window
        // and starts from its data. A check that fails in init() keeps the test function itself
        // from running.
        form.ResultGridMenu->savingsAction->trigger();
        dialog = form.findChild<SavingsDialog*>("SavingsDialog");
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
    }

    void cleanup() { fixture.reset(); }

    // Each product shows the inputs of the fields it takes, and no other; its terms, intervals and
    // notice kinds are the ones it offers, by name.
    void eachProduct_showsTheInputsOfItsFields() {
        for (int item = 0; item < dialog->ProductBox->count(); ++item) {
            // The index is set directly here, not by keys, because the test is about what is shown
            // for each product and not about how it is reached.
            dialog->ProductBox->setCurrentIndex(item);
            const calc::Product& product = dialog->Product();
            QCOMPARE(dialog->ProductBox->currentText(), QString(product.name));
            // A product paid in monthly takes the label of the monthly amount; any other takes
            // that of the single amount. The same edit field serves both.
            QCOMPARE(dialog->AmountLabel->text(),
                     QString(calc::InfoOf(product.Takes(calc::Field::Monthly) ? calc::Field::Monthly
                                                                              : calc::Field::Amount)
                                 .label));
            // Counts the fields that have an input of their own. Without the check at the end, a
            // dialog that returned no input for any field would skip every comparison and pass.
            int optional = 0;
            for (const calc::FieldInfo& info : calc::AllFields()) {
                QWidget* widget = dialog->InputOf(info.field);
                if (!widget) {
                    continue; // the amount, the dates and the rate: every product's
                }
                ++optional;
                // isVisibleTo() asks whether the input would show within the dialog, so the result
                // depends on the product alone and not on the state of the window around it.
                QVERIFY2(widget->isVisibleTo(dialog) == product.Takes(info.field),
                         qPrintable(QString("%1 %2").arg(product.name, info.key)));
                // This runs for each combo box, whether or not the product takes the field, so the
                // items of the previous product may not stay behind in a hidden box. The order of
                // the items counts too.
                if (auto* box = qobject_cast<QComboBox*>(widget)) {
                    QStringList offered;
                    for (const calc::Offer& offer : product.Offers(info.field)) {
                        offered << offer.name;
                    }
                    QStringList shown;
                    for (int i = 0; i < box->count(); ++i) {
                        shown << box->itemText(i);
                    }
                    QCOMPARE(shown, offered);
                }
            }
            QVERIFY(optional > 0);
        }
    }

    // Each row gives what is typed into the dialog and the arguments that state the same deposit
    // to the tool. The last column is the start of the expected summary: a full line where the
    // amount is pinned down, otherwise the label alone, which leaves the figure to the comparison
    // with the tool. The column names must match those the test fetches.
    void eachProduct_byKeyboard_agreesWithTheCli_data() {
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("deposit");
        QTest::addColumn<QString>("withdrawal"); // empty: at maturity
        QTest::addColumn<QString>("term");
        QTest::addColumn<QString>("rate"); // empty: the rate set's
        QTest::addColumn<QStringList>("cli");
        QTest::addColumn<QString>("summary");
        // The twelve months from 1996-02-28 are over well before 1997-05-31, so this row also
        // covers days past maturity.
        QTest::newRow("recurring_Z2")
            << "零存整取"
            << "300"
            << "1996-02-28"
            << "1997-05-31"
            << "一年"
            << "9" << QStringList{"recurring",  "--monthly", "300", "--deposit",
                                  "1996-02-28", "--term",    "12",  "--withdrawal",
                                  "1997-05-31", "--rate",    "9"}
            << "本息合计（税后）：3793.72元";
        // The interval has no column: the tool is told every month, and the dialog is expected to
        // open on that. With no withdrawal date the deposit runs its full three years.
        QTest::newRow("instalments_Q1")
            << "整存零取"
            << "36000"
            << "1997-10-10"
            << ""
            << "三年"
            << "7.47"
            << QStringList{"instalments", "--amount", "36000", "--deposit", "1997-10-10", "--term",
                           "36",          "--every",  "1",     "--rate",    "7.47"}
            << "本息合计（税后）：";
        // Withdrawn after some seven months of a three-year deposit. The rate is left to the
        // dialog's prefilled value, and the tool is given none either, so both have to find the
        // same listed rate.
        QTest::newRow("payout_early")
            << "存本取息"
            << "20000"
            << "2011-08-01"
            << "2012-03-15"
            << "三年"
            << ""
            << QStringList{"payout", "--amount", "20000", "--deposit",    "2011-08-01", "--term",
                           "36",     "--every",  "1",     "--withdrawal", "2012-03-15"}
            << "本息合计（税后）：";
        // No term, since this product does not take one. The kind of notice is not chosen either;
        // the tool is told 1, so the dialog has to open on the matching kind.
        QTest::newRow("notice") << "通知存款"
                                << "80000"
                                << "2013-01-01"
                                << "2013-06-01"
                                << ""
                                << "" << QStringList{"notice",    "--amount",     "80000",
                                                     "--deposit", "2013-01-01",   "--notice",
                                                     "1",         "--withdrawal", "2013-06-01"}
                                << "本息合计（税后）：";
        // Three years from 2012-07-06 end on 2015-07-06, so the withdrawal on 2015-09-01 comes
        // almost two months late.
        QTest::newRow("education_overdue")
            << "教育储蓄"
            << "500"
            << "2012-07-06"
            << "2015-09-01"
            << "三年"
            << "4.25" << QStringList{"education",  "--monthly", "500", "--deposit",
                                     "2012-07-06", "--term",    "36",  "--withdrawal",
                                     "2015-09-01", "--rate",    "4.25"}
            << "本息合计（税后）：";
        // Simple interest over the full term, with no tax: 200000 × 3.35 % × 3 = 20100, paid with
        // the principal as 220100.00.
        QTest::newRow("largeCd") << "大额存单"
                                 << "200000"
                                 << "2021-06-01"
                                 << ""
                                 << "三年"
                                 << "3.35" << QStringList{"large-cd",  "--amount",   "200000",
                                                          "--deposit", "2021-06-01", "--term",
                                                          "36",        "--rate",     "3.35"}
                                 << "本息合计（税后）：220100.00元";
        // The coupons and tiers of known issues, from the bundled issue table.
        QTest::newRow("bondCertificate_B1")
            << "储蓄国债（凭证式）"
            << "10000"
            << "2024-03-10"
            << ""
            << "三年"
            << "" << QStringList{"bond",      "--kind",     "certificate", "--amount", "10000",
                                 "--deposit", "2024-03-10", "--term",      "36"}
            << "本息合计（税后）：10714.00元";
        // Cashed in eighteen months into a five-year bond, which leaves 211.10 above the
        // principal. The rate column is empty, so no coupon is typed.
        QTest::newRow("bondCertificate_B3")
            << "储蓄国债（凭证式）"
            << "10000"
            << "2023-03-10"
            << "2024-09-10"
            << "五年"
            << "" << QStringList{"bond",  "--kind",       "certificate", "--amount",
                                 "10000", "--deposit",    "2023-03-10",  "--term",
                                 "60",    "--withdrawal", "2024-09-10"}
            << "本息合计（税后）：10211.10元";
        // The same eighteen months, here on a three-year bond held in electronic form, give 229.96
        // above the principal.
        QTest::newRow("bondElectronic_B4")
            << "储蓄国债（电子式）"
            << "10000"
            << "2024-06-10"
            << "2025-12-10"
            << "三年"
            << "" << QStringList{"bond",  "--kind",       "electronic", "--amount",
                                 "10000", "--deposit",    "2024-06-10", "--term",
                                 "36",    "--withdrawal", "2025-12-10"}
            << "本息合计（税后）：10229.96元";
    }

    void eachProduct_byKeyboard_agreesWithTheCli() {
        QFETCH(QString, product);
        QFETCH(QString, amount);
        QFETCH(QString, deposit);
        QFETCH(QString, withdrawal);
        QFETCH(QString, term);
        QFETCH(QString, rate);
        QFETCH(QStringList, cli);
        QFETCH(QString, summary);
        // The product comes first, because it decides which inputs are shown and which terms the
        // box offers.
        ChooseItem(dialog->ProductBox, Qt::Key_P, product);
        TypeInto(dialog->AmountEdit, Qt::Key_Y, amount);
        TypeDate(dialog->DepositDate, Qt::Key_D, deposit);
        if (!withdrawal.isEmpty()) {
            // The withdrawal date is greyed while the maturity box is ticked, so Alt+M has to
            // untick it before the date can be typed. A notice deposit shows no such box and its
            // date is open from the start.
            if (dialog->AtMaturityCheck->isVisible()) {
                QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
                QTRY_VERIFY(!dialog->AtMaturityCheck->isChecked());
            }
            TypeDate(dialog->WithdrawalDate, Qt::Key_W, withdrawal);
        }
        if (!term.isEmpty()) {
            ChooseItem(Choice(calc::Field::Term), Qt::Key_T, term);
        }
        // Typed last, because the field is prefilled from the rate set for the deposit date; an
        // empty column leaves that prefilled rate in force.
        if (!rate.isEmpty()) {
            TypeInto(dialog->RateEdit, Qt::Key_R, rate);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        const auto [cells, cliSummary] = CliResult(cli);
        // The dialog is compared with the tool in full, cells and summary alike. The summary is
        // then held against the row's own text, so that the two agreeing on a wrong amount would
        // still fail wherever the row gives one.
        QCOMPARE(Cells(), cells);
        QCOMPARE(dialog->SummaryLabel->text(), cliSummary);
        QVERIFY(cliSummary.startsWith(summary));
    }

    // The rate set's listed rate is filled in; a rate the set does not know is asked for, and
    // the rate typed is the one used.
    void rate_isPrefilledFromTheSet_andTypedOver() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "存本取息");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "100000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2012-08-01");
        ChooseItem(Choice(calc::Field::Term), Qt::Key_T, "一年");
        QCOMPARE(dialog->RateEdit->text(), QString("2.60"));
        // Only the date changes, to a day for which the set lists no rate for this product and
        // term. The old 2.60 has to leave the field, or it would be used for a deposit it does not
        // belong to.
        TypeDate(dialog->DepositDate, Qt::Key_D, "2003-05-01");
        QCOMPARE(dialog->RateEdit->text(), QString());
        QCOMPARE(
            dialog->RateNote->text(),
            QString("人民银行基准利率中没有存本取息一年在2003-05-01的利率：请输入存单上的利率"));
        // Calculating without a rate raises the note's own text as a message and shows no summary.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture->BoxTexts(), QStringList{dialog->RateNote->text()});
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
        // Emptied so that the check after the second Return sees only messages raised by that
        // calculation.
        fixture->boxes.clear();
        TypeInto(dialog->RateEdit, Qt::Key_R, "2.25");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        // Twelve payouts of 100000 × 2.25 % ÷ 12 = 187.50; the 20 % tax of the time.
        QCOMPARE(dialog->ResultGrid->Cells().Cell(2, 1), std::string("187.50"));
        // Twelve payouts make 2250.00; a fifth goes in tax, leaving 1800.00 on top of the 100000
        // paid back.
        QCOMPARE(dialog->SummaryLabel->text(), QString("本息合计（税后）：101800.00元"));
    }

    // The schedule's CSV and PDF: the offered name names the product and the choice in force; the
    // files hold the page, with the inputs the rows were worked out from.
    void exports_writeTheScheduleAndItsPage() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "大额存单");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "200000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2021-06-01");
        ChooseItem(Choice(calc::Field::Term), Qt::Key_T, "三年");
        TypeInto(dialog->RateEdit, Qt::Key_R, "3.35");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QStringList offered;
        QString fileName;
        // The chooser holds fileName by reference, so setting the variable before each click is
        // enough to send the CSV and the PDF to different files. The suggested names are collected
        // in the order of the clicks.
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString& suggested, QString*) {
                offered << suggested;
                return fileName;
            });
        fileName = fixture->CurrentDir() + "/cd.csv";
        dialog->CsvButton->click();
        fileName = fixture->CurrentDir() + "/cd.pdf";
        dialog->PdfButton->click();
        // cleanup() in this class does not clear the chooser, and the function refers to this
        // test's local variables, so it is taken out here.
        ResultMenu::SetSaveFileChooser({});
        QVERIFY2(fixture->boxes.empty(), qPrintable(fixture->BoxTexts().join('\n')));
        QCOMPARE(offered, (QStringList{"大额存单利息计算（人民银行基准利率，本程序规则）.csv",
                                       "大额存单利息计算（人民银行基准利率，本程序规则）.pdf"}));
        QFile csv(fixture->CurrentDir() + "/cd.csv");
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString rows = QString::fromUtf8(csv.readAll());
        // The maturity row holds the rate, the interest of 200000 × 3.35 % × 3 = 20100.00 and no
        // tax.
        QVERIFY2(rows.contains("到期,3.35,20100.00,0.00"), qPrintable(rows));
        // The title is followed by three commas because it is filled up to the four columns of the
        // schedule. The inputs and the summary have to be in the same file, so it can be read
        // without the dialog.
        QVERIFY2(rows.contains("大额存单利息计算,,,") && rows.contains("存单利率（%）,3.35") &&
                     rows.contains("存款日期,2021-06-01") &&
                     rows.contains("本息合计（税后）：220100.00元"),
                 qPrintable(rows));
        // The PDF is turned back into text by pdftotext, which has to be on the PATH. Here label
        // and value are joined by a colon, where the CSV puts them in two cells.
        QProcess pdftotext;
        pdftotext.start("pdftotext", {fixture->CurrentDir() + "/cd.pdf", "-"});
        QVERIFY(pdftotext.waitForFinished());
        const QString page = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(page.contains("大额存单利息计算") && page.contains("存单利率（%）：3.35") &&
                     page.contains("本息合计（税后）：220100.00元"),
                 qPrintable(page));
    }

    // A failed calculation leaves no figures of an earlier one behind.
    void aBrokenRule_showsTheMessageAndClearsTheSchedule() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "大额存单");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "200000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2021-06-01");
        TypeInto(dialog->RateEdit, Qt::Key_R, "3.35");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Makes sure there is a schedule to clear; without it the checks at the end would pass on
        // a dialog that never calculated.
        QVERIFY(!dialog->SummaryLabel->text().isEmpty());
        // 150000 is a valid number but lies under the product's minimum of 200000, so the
        // calculation is refused by a rule and not by the reading of the field.
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "150000");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture->BoxTexts(), QStringList{"大额存单起存金额为200000元"});
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
        // The one row left is the heading.
        QCOMPARE(dialog->ResultGrid->Cells().RowCount(), 1);
    }

    // Asked for the certificate's rate, the saver types it at once: the field has the focus, its
    // text selected. A rate or an amount that is no number is told in words.
    void unknownRate_movesToTheRateField_andBadTextIsToldInChinese() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "存本取息");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "100000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2003-05-01");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture->BoxTexts().size(), 1);
        // No mnemonic is pressed before the typing below, so the dialog itself has to bring the
        // focus here once the message is dealt with.
        QTRY_VERIFY(QApplication::focusWidget() == dialog->RateEdit);
        fixture->boxes.clear();
        // The comma is accepted as typed and is only refused on Return, where the message quotes
        // the text back.
        QTest::keyClicks(dialog->RateEdit, "2,25");
        QTest::keyClick(dialog->RateEdit, Qt::Key_Return);
        QCOMPARE(fixture->BoxTexts(),
                 QStringList{"存单利率“2,25”不是数字：只写年利率的数字，如2.25"});
        fixture->boxes.clear();
        TypeInto(dialog->RateEdit, Qt::Key_R, "2.25");
        // An empty text sends no keys after Ctrl+A, so this only selects the old amount; the
        // Delete key on the next line is what empties the field.
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "");
        QTest::keyClick(dialog->AmountEdit, Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fixture->BoxTexts(),
                 QStringList{"存入金额“”不是金额：只写数字，例如10000或10000.50"});
    }

    // A schedule shown belongs to the form as it is: any input changed clears it.
    void anyInputChanged_clearsTheSchedule() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "大额存单");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "200000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2021-06-01");
        TypeInto(dialog->RateEdit, Qt::Key_R, "3.35");
        // Checks that each calculation left a summary, so the check after the next change has
        // something to see cleared. If it is missing, the message boxes are printed as the reason.
        // The test recalculates between changes, since otherwise only the first of them would be
        // tested.
        const auto calculate = [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY2(!dialog->SummaryLabel->text().isEmpty(),
                     qPrintable(fixture->BoxTexts().join('\n')));
        };
        calculate();
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "300000");
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
        QCOMPARE(dialog->ResultGrid->Cells().RowCount(), 1);
        calculate();
        ChooseItem(Choice(calc::Field::Term), Qt::Key_T, "一年");
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
        calculate();
        TypeDate(dialog->DepositDate, Qt::Key_D, "2021-07-01");
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
        calculate();
        TypeInto(dialog->RateEdit, Qt::Key_R, "3.5");
        QVERIFY(dialog->SummaryLabel->text().isEmpty());
    }

    // Greyed, the withdrawal date shows the maturity; a notice deposit drawn in parts takes no
    // withdrawal date of its own.
    void withdrawalDate_showsTheMaturity_andIsOffWhileNoticePartsAreGiven() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "零存整取");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2016-02-29");
        ChooseItem(Choice(calc::Field::Term), Qt::Key_T, "三年");
        // The maturity box is ticked when the dialog opens, so the date is only displayed and
        // cannot be edited.
        QVERIFY(!dialog->WithdrawalDate->isEnabled());
        // Started on 1 March, as a time deposit is.
        QCOMPARE(dialog->WithdrawalDate->date(), QDate(2019, 3, 1));
        ChooseItem(dialog->ProductBox, Qt::Key_P, "通知存款");
        QVERIFY(dialog->WithdrawalDate->isEnabled());
        // The parts are written as a date and an amount, separated by semicolons, and each part
        // carries its own date. The field reacts while it is being typed in, as the date is off
        // before Return is pressed.
        TypeInto(Text(calc::Field::Parts), Qt::Key_A, "2019-02-01 50000;2019-03-01 50000");
        QVERIFY(!dialog->WithdrawalDate->isEnabled());
        // Emptying the parts has to give the withdrawal date back, so the state follows the text
        // and is not set once.
        QTest::keyClick(Text(calc::Field::Parts), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Text(calc::Field::Parts), Qt::Key_Delete);
        QVERIFY(dialog->WithdrawalDate->isEnabled());
    }

    // The note under the rate follows the field: the set's rate, or the one typed; a withdrawal
    // past the set's last change says how far its rates go.
    void rateNote_followsTheField_andTheSummarySaysHowFarTheRatesGo() {
        ChooseItem(dialog->ProductBox, Qt::Key_P, "大额存单");
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "200000");
        TypeDate(dialog->DepositDate, Qt::Key_D, "2021-06-01");
        ChooseItem(Choice(calc::Field::Term), Qt::Key_T, "三年");
        TypeInto(dialog->RateEdit, Qt::Key_R, "3.35");
        // The note changes as soon as a rate is typed, before anything is calculated.
        QCOMPARE(dialog->RateNote->text(), QString("按存单上的利率（所填的利率）计息"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog->SummaryLabel->text(), QString("本息合计（税后）：220100.00元"));
        // The deposit matures on 2024-06-01, years after the set's last change on 2015-10-24. The
        // remark has a label of its own, so the summary above stays the bare total.
        QCOMPARE(dialog->RatesKnownToLabel->text(), QString("利率截至2015-10-24"));
        // The remark belongs to the schedule and goes with it when an input changes.
        TypeInto(dialog->AmountEdit, Qt::Key_Y, "300000");
        QVERIFY(dialog->RatesKnownToLabel->text().isEmpty());
    }

    // A whole date typed after Alt+D or Alt+W is the date, wherever the cursor was in the field.
    void aWholeDateTyped_isTheDate_whereverTheCursorWas() {
        // Unticked first, because the withdrawal date is one of the two fields tested and takes no
        // keys while it is greyed.
        QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
        QTRY_VERIFY(!dialog->AtMaturityCheck->isChecked());
        for (const auto& [field, mnemonic] : {std::pair{dialog->DepositDate, Qt::Key_D},
                                              std::pair{dialog->WithdrawalDate, Qt::Key_W}}) {
            for (const QString typed : {"20240310", "2024-03-10"}) {
                // Year, month and day all differ from the date typed afterwards, so a section that
                // was skipped keeps its old value and shows. The date is reset for each way of
                // typing, or the second would start from the right answer.
                field->setDate(QDate(2023, 8, 20));
                QTest::keyClick(dialog, mnemonic, Qt::AltModifier);
                Focus(field);
                // End moves the cursor away from the first section, so digits simply taken from
                // there on would end up in the wrong place.
                QTest::keyClick(field, Qt::Key_End);
                QTest::keyClicks(field, typed);
                // Read without pressing Tab: the date has to be complete with the last key typed.
                QCOMPARE(field->date(), QDate(2024, 3, 10));
            }
        }
    }

    // Only the inputs the product asks for are shown.
    void eachProduct_showsItsOwnInputs() {
        // Goes through three products in turn on the same dialog, so it also sees whether an input
        // shown for one is hidden again for the next: the notice kinds shown here have to be gone
        // for 零存整取.
        ChooseItem(dialog->ProductBox, Qt::Key_P, "通知存款");
        QVERIFY(Choice(calc::Field::Notice)->isVisible());
        QVERIFY(Text(calc::Field::Parts)->isVisible());
        QVERIFY(!Choice(calc::Field::Term)->isVisible());
        QVERIFY(!dialog->AtMaturityCheck->isVisible());
        ChooseItem(dialog->ProductBox, Qt::Key_P, "零存整取");
        QVERIFY(Text(calc::Field::Missed)->isVisible());
        QVERIFY(!Choice(calc::Field::Notice)->isVisible());
        QVERIFY(!dialog->InputOf(calc::Field::Certificate)->isVisible());
        // Only the start of the label is compared, which is enough to tell the monthly amount from
        // a single one.
        QVERIFY(dialog->AmountLabel->text().startsWith("每月存入"));
        ChooseItem(dialog->ProductBox, Qt::Key_P, "教育储蓄");
        QVERIFY(dialog->InputOf(calc::Field::Certificate)->isVisible());
        // The term box is refilled for this product: three terms, of which the last is six years.
        QCOMPARE(Choice(calc::Field::Term)->count(), 3);
        QCOMPARE(Choice(calc::Field::Term)->itemText(2), QString("六年"));
    }
};

QTEST_MAIN(SavingsDialogTest)
#include "SavingsDialogTest.moc"
