/*
 * Builds a dialog of two chart tabs from schedule figures already worked out. MakeView wraps each
 * chart in a view, and one loop then adds the tab, its tooltip and its shortcut. The order of the
 * views in that loop sets both the page number and the key.
 */
#include "app/ChartDialog.h"

#include "charts/Charts.h"

#include <QAction>
#include <QChartView>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QChartView* MakeView(QChart* chart, QWidget* parent) {
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFocusPolicy(Qt::NoFocus);
    return view;
}

} // namespace

ChartDialog::ChartDialog(const calc::ScheduleCharts& charts, QWidget* parent) : QDialog(parent) {
    setObjectName("ChartDialog");
    setWindowTitle("利率走势图");
    auto* layout = new QVBoxLayout(this);
    Tabs = new QTabWidget(this);
    RateView = MakeView(
        charts::RateChart(charts.history, calc::RateHistoryName(charts.key), charts.legs), Tabs);
    BalanceView = MakeView(charts::BalanceChart(charts.balance), Tabs);
    // Alt+1 and Alt+2 (and Ctrl+Tab) turn the pages; Esc closes.
    for (QChartView* view : {RateView, BalanceView}) {
        // The count is read before the tab is added, so the first page is numbered 1 and gets
        // index 0, which makes its key Key_1 + 0, or Alt+1.
        const int index =
            Tabs->addTab(view, QString("%1 %2").arg(Tabs->count() + 1).arg(view->chart()->title()));
        Tabs->setTabToolTip(index, QString("Alt+%1").arg(index + 1));
        auto* turn = new QAction(this);
        turn->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + index)));
        addAction(turn);
        connect(turn, &QAction::triggered, this, [this, index] { Tabs->setCurrentIndex(index); });
    }
    layout->addWidget(Tabs);
    resize(820, 520);
}
