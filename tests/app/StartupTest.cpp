/*
 * Opens the main window against data folders that each test sets up for itself, then checks the
 * widgets, the loaded tables and the messages collected. Together the failure tests pin the order
 * of start-up: the tax file goes into StringGrid1 and is turned into the tax table, then the rate
 * file takes over that same grid, and the schedule and the instructions follow. A failure at the
 * tax or rate file ends start-up there, so what remains on screen shows how far it came. The
 * folders have to be prepared before Show, since that is when the files are read.
 */
#include "WindowFixture.h"
#include "Zdyzh/Grid.h"
#include "calc/Catalogue.h"
#include "rates/Rates.h"
#include "report/Report.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the column before the row, as Grid::Cell does, and decodes the cell as UTF-8 so that
// Chinese headings compare correctly.
QString CellText(const widgets::StringGrid* grid, int col, int row) {
    return QString::fromStdString(grid->Cells().Cell(col, row));
}

// The design state: an empty 4 x 10 result grid, column 2 at 120, the summary line of blanks.
void VerifyDesignResultState(const TForm1& form) {
    // QCOMPARE and QVERIFY return from the function they stand in, so a mismatch here marks the
    // test as failed while the calling test still runs its remaining lines.
    QCOMPARE(form.StringGrid2->Cells().ColCount(), 4);
    QCOMPARE(form.StringGrid2->Cells().RowCount(), 10);
    QCOMPARE(CellText(form.StringGrid2, 0, 0), QString());
    QCOMPARE(form.StringGrid2->ColWidth(2), 120);
    QCOMPARE(form.StringGrid2->ColWidth(1), 100);
    // Blanks rather than an empty text: a calculation that fails empties this label, so the blanks
    // show that none has touched it.
    QCOMPARE(form.Label5->text(), QString("       "));
    QVERIFY(form.Label5->isVisible());
    QVERIFY(!form.Memo1->isVisible());
}

// Counts the paint events of the widget it is installed on. It returns false so that the event
// still reaches the widget and drawing goes on as usual.
class PaintCounter : public QObject {
  public:
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void windowIsCentredAndShiftedUp_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("position");
        // The x values fit (width - 795) / 2 with the fraction dropped towards zero: 229 / 2 gives
        // 114, 5 / 2 gives 2 and -155 / 2 gives -77. The y values fit (height - 552) / 2: 108, 24
        // and -36. A screen smaller than the window gives negative positions, which are kept and
        // not clamped to 0.
        QTest::newRow("screen1024x768") << QSize(1024, 768) << QPoint(114, 108);
        QTest::newRow("screen800x600") << QSize(800, 600) << QPoint(2, 24);
        QTest::newRow("screen640x480_offTheTopLeft") << QSize(640, 480) << QPoint(-77, -36);
    }

    void windowIsCentredAndShiftedUp() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, position);
        WindowFixture fixture;
        fixture.UseBundledData();
        const TForm1& form = fixture.Show(screen);
        QCOMPARE(form.pos(), position);
    }

    void designValues_areInPlace() {
        WindowFixture fixture;
        // Built directly and never shown, with no data files put in place, so the values below
        // come from construction alone.
        TForm1 form(TForm1::Environment{fixture.ProgramDir(), [] { return QSize(1024, 768); },
                                        fixture.SettingsFile()});
        QCOMPARE(form.windowTitle(), QString("Vantel V1.0"));
        QCOMPARE(form.Edit1->text(), QString("10000"));
        QCOMPARE(form.SpinEdit1->Value(), 2006);
        QCOMPARE(form.SpinEdit2->Value(), 12);
        QCOMPARE(form.SpinEdit3->Value(), 2);
        QCOMPARE(form.SpinEdit4->Value(), 2008);
        QCOMPARE(form.SpinEdit5->Value(), 12);
        QCOMPARE(form.SpinEdit6->Value(), 16);
        QCOMPARE(form.SpinEdit1->MinValue(), 1991);
        QCOMPARE(form.SpinEdit4->MaxValue(), 2099);
        QCOMPARE(form.SpinEdit3->MaxValue(), 31);
        QCOMPARE(form.RadioGroup1->ItemIndex(), 2);
        QCOMPARE(form.RadioGroup2->ItemIndex(), 1);
        QVERIFY(form.CheckBox1->isChecked());
        QCOMPARE(form.StringGrid2->geometry(), QRect(328, 16, 449, 321));
        // The same rectangle as the result grid, so the guide hides the grid completely when it is
        // visible.
        QCOMPARE(form.Memo1->geometry(), form.StringGrid2->geometry());
        // This placeholder is what later tests look for to tell that no instructions were loaded.
        QCOMPARE(form.Memo1->toPlainText(), QString("Memo1"));
        QCOMPARE(form.StringGrid1->Cells().ColCount(), 5);
        QCOMPARE(form.StringGrid1->Cells().RowCount(), 5);
        QCOMPARE(form.BitBtn2->text(), QString("计 算"));
        QCOMPARE(form.BitBtn3->text(), QString("清空表格"));
        // isHidden, not !isVisible: in a window not yet shown no child is visible, but isHidden is
        // true just for those hidden explicitly.
        QVERIFY(form.BitBtn2->isHidden());
        QVERIFY(form.BitBtn3->isHidden());
        QVERIFY(form.StringGrid1->isHidden());
        QVERIFY(form.ListBox1->isHidden());
        QCOMPARE(form.StringGrid2->ColWidth(2), 120);
        // The deposit types are the design's three, from the catalogue.
        QCOMPARE(form.RadioGroup2->Button(0)->text(), QString("活期"));
        QCOMPARE(form.RadioGroup2->Button(1)->text(), QString("整存整取"));
        QCOMPARE(form.RadioGroup2->Button(2)->text(), QString("定活两便"));
    }

    // The savings products have a dialog of their own: the deposit types stay the three.
    void everyProductOfTheCatalogue_isADepositTypeWithAPageTitle() {
        WindowFixture fixture;
        TForm1 form(TForm1::Environment{fixture.ProgramDir(), [] { return QSize(1024, 768); },
                                        fixture.SettingsFile()});
        QSet<QString> titles;
        int deposits = 0;
        for (const calc::Product& product : calc::Catalogue()) {
            if (product.input != calc::InputKind::Savings) {
                // The type's number doubles as the button's index, so the catalogue's types and
                // the radio buttons must keep the same order. A product that is not a savings
                // product must have a type, or this dereference has nothing to read.
                const int index = static_cast<int>(*product.type);
                QCOMPARE(form.RadioGroup2->Button(index)->text(), QString(product.name));
                ++deposits;
            }
            titles.insert(product.pageTitle);
        }
        // Catches a button with no product behind it, which the loop over the catalogue would not
        // notice.
        QCOMPARE(form.RadioGroup2->findChildren<QRadioButton*>().size(), deposits);
        // The set drops duplicates, so equal sizes mean that no two products share a page title.
        QCOMPARE(titles.size(), static_cast<int>(calc::Catalogue().size()));
        QVERIFY(!titles.contains(QString()));
    }

    void completeStartup_loadsTablesAndShowsInstructionsOverTheGrid() {
        WindowFixture fixture;
        fixture.UseBundledData();
        const TForm1& form = fixture.Show();
        QVERIFY(fixture.boxes.empty());
        const Zdyzh::Grid& rates = form.StringGrid1->Cells();
        QCOMPARE(QString::fromStdString(rates.Cell(4, 0)), QString("C0"));
        QCOMPARE(QString::fromStdString(rates.Cell(1, 2)), QString("1990"));
        QCOMPARE(rates.FixedRows(), 2);
        const rates::TaxTable& tax = form.TaxTable();
        // The sentinel is counted among the five dates and must come last.
        QCOMPARE(tax.dates.size(), std::size_t{5});
        QCOMPARE(tax.dates.back(), rates::kTaxSentinelDate);
        // Index 1 is the second data row, which is row 3 of the grid because data starts at row 2.
        QCOMPARE(tax.rates[1], 20.0L);
        QVERIFY(form.Memo1->isVisible());
        QVERIFY(!form.Label5->isVisible());
        QVERIFY(form.Memo1->toPlainText().startsWith("Vantel 储蓄存款利息计算器"));
    }

    // The guide covers the grid whole, so the first frame draws none of the schedule under it;
    // closing the guide draws the grid.
    void guideOverTheGrid_gridBeneathIsNotDrawn() {
        WindowFixture fixture;
        PaintCounter gridPaints;
        fixture.UseBundledData();
        TForm1& form = fixture.Show();
        // Paint events of a scrolling widget go to its viewport, so a filter on the grid itself
        // would miss the drawing of the cells.
        form.StringGrid2->viewport()->installEventFilter(&gridPaints);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // repaint draws at once instead of queueing an update, so the count is final when it
        // returns.
        form.repaint();
        QCOMPARE(gridPaints.count, 0);
        form.Memo1DblClick(&form);
        form.repaint();
        // The number of paints may vary with the platform, so one or more is enough.
        QVERIFY(gridPaints.count > 0);
    }

    void emptyInstructionsFile_showsAnEmptyBox() {
        WindowFixture fixture;
        fixture.UseBundledData();
        // Replaces the instructions after the bundled data is in place. An empty file still counts
        // as found: the box appears without a message, unlike when the file is missing.
        fixture.WriteGbk(fixture.CurrentDir(), WindowFixture::kInstructionsFile, "");
        const TForm1& form = fixture.Show();
        QVERIFY(fixture.boxes.empty());
        QVERIFY(form.Memo1->isVisible());
        QCOMPARE(form.Memo1->toPlainText(), QString());
    }

    // `vantel --check` says what start-up meets, a kept rate file that is gone included, and
    // leaves the kept choices as they were.
    void check_reportsAndChangesNoKeptChoice() {
        QTemporaryDir config;
        QVERIFY(QDir().mkpath(config.filePath("Vantel")));
        const QString kept = config.filePath("Vantel/Vantel.conf");
        const QByteArray choices =
            "[General]\nrateSet=file\nrateFile=/nonexistent/mine.dhf\nrules=bank\n";
        {
            // The inner block closes the file, which flushes the choices to disk before the other
            // process reads them.
            QFile file(kept);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(choices);
        }
        QProcess check;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Points the program's settings at the temporary folder, so the user's own are neither
        // read nor changed.
        environment.insert("XDG_CONFIG_HOME", config.path());
        environment.insert("VANTEL_DATA_DIR", VANTEL_DATA_DIR);
        check.setProcessEnvironment(environment);
        check.start(VANTEL_GUI, {"--check"});
        QVERIFY(check.waitForFinished());
        QCOMPARE(check.exitCode(), 1);
        QVERIFY2(QString::fromUtf8(check.readAllStandardError()).contains("无法载入利率文件"),
                 "the kept rate file that is gone is reported");
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An ordinary start resets the choice to the benchmark when the kept file has gone.
        // Comparing the bytes shows that the check does not, and would also catch a rewrite with
        // equal values.
        QCOMPARE(file.readAll(), choices);
    }

    void taxFileMissing_stopsStartupWithTheDesignState() {
        WindowFixture fixture;
        fixture.UseBundledData();
        fixture.Remove(fixture.ProgramDir(), WindowFixture::kTaxFile);
        const TForm1& form = fixture.Show();
        QCOMPARE(fixture.BoxTexts(), QStringList{"File not found"});
        // Indexing is valid because the comparison above has established that there is exactly one
        // box.
        QCOMPARE(fixture.boxes[0].kind, widgets::BoxKind::Error);
        QCOMPARE(form.StringGrid1->Cells().RowCount(), 5);
        QCOMPARE(CellText(form.StringGrid1, 1, 0), QString());
        QVERIFY(form.TaxTable().dates.empty());
        VerifyDesignResultState(form);
        QCOMPARE(form.Memo1->toPlainText(), QString("Memo1"));
    }

    void taxFileCellBad_stopsStartupBeforeTheRateFile() {
        WindowFixture fixture;
        fixture.UseBundledData();
        // The first data row is valid; the second names 31 November, a day that does not exist, so
        // the failure comes from converting the date and not from reading the file.
        fixture.WriteGbk(fixture.ProgramDir(), WindowFixture::kTaxFile,
                         "N4.0,N2.0,N2.0,N5.2\n年,月,日,税率\n1900,1,1,0\n1999,11,31,20\n");
        const TForm1& form = fixture.Show();
        QCOMPARE(fixture.BoxTexts(), QStringList{"Invalid argument to date encode"});
        // The tax titles are in the grid although the dates failed: the file is put there first
        // and converted afterwards.
        QCOMPARE(CellText(form.StringGrid1, 4, 1), QString("税率"));
        VerifyDesignResultState(form);
    }

    void rateFileMissing_keepsTheTaxRowsAndComputesNothing() {
        WindowFixture fixture;
        fixture.UseBundledData();
        fixture.Remove(fixture.ProgramDir(), WindowFixture::kRateFile);
        TForm1& form = fixture.Show();
        QCOMPARE(fixture.BoxTexts(), QStringList{"File not found"});
        QCOMPARE(form.TaxTable().dates.size(), std::size_t{5});
        // Four tax columns plus column 0, which the table reader leaves free.
        QCOMPARE(form.StringGrid1->Cells().ColCount(), 5);
        QCOMPARE(CellText(form.StringGrid1, 4, 3), QString("20"));
        VerifyDesignResultState(form);

        // A calculation attempted afterwards reports that the tables are missing.
        fixture.boxes.clear();
        // Moves the deposit day from 2 to 3 as a user would, which triggers a calculation. The
        // boxes were cleared first so that the start-up message is not compared again.
        form.SpinEdit3->stepBy(1);
        QCOMPARE(fixture.BoxTexts(), QStringList{"启动时未能载入利率表和利息税率表，无法计算"});
    }

    void instructionsMissing_leavesTheScheduleInView() {
        WindowFixture fixture;
        fixture.UseBundledData();
        // The instructions are looked up in the current folder, while the tax and rate files are
        // in the program's folder.
        fixture.Remove(fixture.CurrentDir(), WindowFixture::kInstructionsFile);
        const TForm1& form = fixture.Show();
        QCOMPARE(fixture.BoxTexts(), QStringList{"File not found"});
        QVERIFY(!form.Memo1->isVisible());
        QCOMPARE(form.Memo1->toPlainText(), QString("Memo1"));
        QVERIFY(form.Label5->isVisible());
        // The schedule does not depend on the instructions, so its total and headings are there
        // even though reading them failed.
        QVERIFY(form.Label5->text().startsWith("本息合计（税后）："));
        QCOMPARE(CellText(form.StringGrid2, 0, 0), QString("期数"));
    }
};

// Supplies main with the QApplication that widgets need. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
