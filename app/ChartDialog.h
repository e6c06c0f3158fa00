#pragma once
// "利率走势图": the window's schedule as two charts, a page each (Alt+1, Alt+2): the rate its term
// earns from change to change in the set in force with the schedule's legs marked on it, and the
// deposit's value. The figures come from calc/ChartSeries.h; the drawing from charts/.

#include "calc/ChartSeries.h"

#include <QDialog>

class QChartView;
class QTabWidget;

class ChartDialog : public QDialog {
    Q_OBJECT

  public:
    ChartDialog(const calc::ScheduleCharts& charts, QWidget* parent);

    QTabWidget* Tabs;
    QChartView* RateView;
    QChartView* BalanceView;
};
