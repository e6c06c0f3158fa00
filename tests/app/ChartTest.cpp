// The schedule's charts: their lines are the rate set's changes and the schedule's own rows, in
// the window's dialog and on its page.

#include "WindowFixture.h"
#include "app/ChartDialog.h"
#include "app/ResultMenu.h"
#include "calc/ChartSeries.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QTabWidget>
#include <QtTest>

namespace {

// Days become UTC midnight in milliseconds, so the exact comparisons below do not depend on the
// machine's time zone.
qreal Ms(const rtl::Ymd& date) {
    return static_cast<qreal>(
        QDateTime(QDate(date.year, date.month, date.day), QTime(0, 0), Qt::UTC)
            .toMSecsSinceEpoch());
}

// Every point of the chart's lines of that name, in order.
QList<QPointF> PointsOf(QChart* chart, const QString& name) {
    QList<QPointF> points;
    for (QAbstractSeries* series : chart->series()) {
        // Several series may share a name; their points are joined in the chart's own series
        // order. The cast is unchecked, so the name must belong to line series only.
        if (series->name() == name) {
            points += static_cast<QLineSeries*>(series)->points();
        }
    }
    return points;
}

} // namespace

class ChartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> fixture;

    TForm1& Form() { return *fixture->window; }
    ResultMenu& Menu() { return *Form().ResultGridMenu; }

    // Ctrl+G, wherever the focus is in the window.
    ChartDialog* OpenCharts() {
        Form().activateWindow();
        // QVERIFY returns from a void function, which this one is not, so a lambda holds it. A
        // failure is recorded but does not stop OpenCharts, and the caller may still get null.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&Form())); }();
        QTest::keyClick(&Form(), Qt::Key_G, Qt::ControlModifier);
        auto* dialog = Form().findChild<ChartDialog*>();
        [&] { QVERIFY(dialog); }();
        return dialog;
    }

  private slots:
    void init() {
        fixture = std::make_unique<WindowFixture>();
        fixture->ShowWithBundledData();
        Menu().RateSetAction(calc::RateSet::BigBanks)->trigger();
        // One year at a time from 2023-03-01 to 2026-03-01: three legs across the cuts.
        Form().SpinEdit4->SetValue(2026);
        Form().SpinEdit5->SetValue(3);
        Form().SpinEdit6->SetValue(1);
        Form().SpinEdit1->SetValue(2023);
        Form().SpinEdit2->SetValue(3);
        Form().SpinEdit3->SetValue(1);
    }

    void cleanup() {
        // The chooser is static and outlives the window, so it is cleared here; otherwise it would
        // keep a lambda that refers to a finished test's local variable.
        ResultMenu::SetSaveFileChooser({});
        fixture.reset();
    }

    void rateChart_stepsThroughTheSetsChanges_andMarksEachLegAtItsRate() {
        ChartDialog* dialog = OpenCharts();
        QVERIFY(dialog);
        QChart* chart = dialog->RateView->chart();
        QCOMPARE(chart->title(), QString("一年期利率走势"));
        // Each change of the set's one-year rate starts a step at that rate.
        const QList<QPointF> steps = PointsOf(chart, "一年期挂牌利率");
        const rates::TaxTable noTax;
        const calc::Tables tables{Form().StringGrid1->Cells(), noTax};
        const std::vector<calc::RatePoint> history =
            calc::RateHistory(tables, {rates::RateProduct::Deposit, 12});
        QVERIFY(!history.empty());
        // Each change gives two points, the start and end of its level stretch, so change i starts
        // at point 2i.
        QCOMPARE(steps.size(), static_cast<int>(history.size()) * 2);
        for (std::size_t i = 0; i < history.size(); ++i) {
            const QPointF start = steps[static_cast<int>(i) * 2];
            QCOMPARE(start.x(), Ms(rtl::DecodeDate(history[i].day)));
            QCOMPARE(start.y(), static_cast<qreal>(*history[i].rate));
        }
        // The legs: the schedule's rows at the rates they show.
        const Zdyzh::Grid& grid = Form().StringGrid2->Cells();
        const QList<QPointF> legs = PointsOf(chart, "存款各期");
        QCOMPARE(legs.size(), 2 * 4); // three terms and the day left over
        for (int leg = 0; leg < 4; ++leg) {
            // Leg n starts at point 2n and belongs to grid row n + 1, since row 0 holds the
            // headings. Two decimals match the text of the cell.
            QCOMPARE(QString::number(legs[leg * 2].y(), 'f', 2),
                     QString::fromStdString(grid.Cell(1, leg + 1)));
        }
        QCOMPARE(legs[0].x(), Ms({2023, 3, 1}));
        // Points 4 and 5 are the third leg, so point 5 is its end, three years after the first
        // point; the left-over day has points 6 and 7.
        QCOMPARE(legs[5].x(), Ms({2026, 3, 1}));

        // The balance ends at the total after tax.
        dialog->activateWindow();
        // A window's shortcut fires only while that window is active, so Alt+2 has to wait for the
        // dialog.
        QVERIFY(QTest::qWaitFor([dialog] { return QApplication::activeWindow() == dialog; }));
        QTest::keyClick(dialog, Qt::Key_2, Qt::AltModifier);
        QTRY_COMPARE(dialog->Tabs->currentWidget(), dialog->BalanceView);
        const QList<QPointF> balance = PointsOf(dialog->BalanceView->chart(), "本息（税后）");
        QCOMPARE(balance.first().y(), 10000.0);
        QCOMPARE(QString("本息合计（税后）：%1元").arg(balance.last().y(), 0, 'f', 2),
                 Form().Label5->text());
    }

    void theSaversOwnRow_isAStepOfTheChart() {
        Form().CreateOwnSet("我的银行");
        QVERIFY(fixture->boxes.empty());
        QDir().mkpath(fixture->UserDataDir() + "/vantel/自行添加利率");
        QFile own(fixture->UserDataDir() + "/vantel/自行添加利率/我的银行.dhf");
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("N4.0,N2.0,N2.0,C12\n\xc4\xea,\xd4\xc2,\xc8\xd5,x\n2025,9,1,0.90\n");
        // Closing flushes the row to disk before ChooseRateSet is called; the row can reach the
        // chart only through this file.
        own.close();
        Form().ChooseRateSet(calc::RateSet::Own, "我的银行");
        const QList<QPointF> steps = PointsOf(OpenCharts()->RateView->chart(), "一年期挂牌利率");
        QVERIFY(steps.contains(QPointF(Ms({2025, 9, 1}), 0.90)));
    }

    void thePage_carriesBothCharts_asText() {
        const QString fileName = fixture->CurrentDir() + "/page.pdf";
        // The chooser answers with a fixed path in place of a file dialog, which would block the
        // test.
        ResultMenu::SetSaveFileChooser(
            [&](const QString&, const QString&, const QString&, QString*) { return fileName; });
        Menu().pdfAction->trigger();
        QVERIFY(fixture->boxes.empty());
        QProcess pdftotext;
        pdftotext.start("pdftotext", {fileName, "-"});
        // Needs pdftotext on the path: this is false when the program cannot be started. It
        // extracts only real text, so labels drawn as a picture would not be found.
        QVERIFY(pdftotext.waitForFinished());
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        for (const char* label : {"整存整取利息计算", "第1期", "一年期利率走势", "一年期挂牌利率",
                                  "存款各期", "年利率(%)", "存款余额", "本息（税后）"}) {
            QVERIFY2(text.contains(QString::fromUtf8(label)), label);
        }
    }
};

QTEST_MAIN(ChartTest)
#include "ChartTest.moc"
