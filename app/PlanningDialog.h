#pragma once
// "存款规划": the saver's next question at the window, by keyboard first. Its page lists the best
// ways to hold an amount from a start to an end with time deposits rolled by hand and the rest on
// demand (calc/Planner.h), with the assumption on the rates to come and the longest single term.
// It reads the form and the window's tables and shows what calc/ works out; it computes nothing.

#include "calc/Tables.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace widgets {
class StringGrid;
}

class PlanningDialog : public QDialog {
    Q_OBJECT

  public:
    // What the dialog needs of the window.
    struct Window {
        QWidget* parent;
        std::function<calc::Tables()> tables;
        // Runs an action as the window runs its handlers: errors end it in an error box.
        std::function<void(const std::function<void()>&)> run;
        QString amount; // the window's, to start from
        QDate start;
    };

    explicit PlanningDialog(Window window);
    ~PlanningDialog() override;

    QLineEdit* AmountEdit;
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QSpinBox* TopBox;
    QPushButton* CalculateButton;
    widgets::StringGrid* PlansGrid;
    QLabel* AssumptionLabel;

    void Calculate();

  private:
    void ClearResult();
    Window window_;
};
