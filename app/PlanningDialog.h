#pragma once
// "存款规划": the saver's next questions at the window, a page each, by keyboard first (Alt+1 to
// Alt+4 pick the page; each page's Alt letters its inputs; Enter works it out). 最佳组合 lists the
// best ways to hold an amount to an end date (calc/Planner.h), and the plan the cursor is on
// opens as its legs, each as its product prices it; 阶梯存款 lays out a ladder or twelve monthly
// certificates (calc/Ladder.h); 倒算 finds the amount that reaches a target (calc/Solve.h);
// 转存临界点 weighs keeping a time deposit against breaking it (calc/Breakeven.h). The dialog
// reads its fields and the window's tables and shows what calc/ works out; it computes nothing.

#include "calc/Planner.h"
#include "calc/Tables.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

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

    QTabWidget* Pages;

    // 最佳组合
    QLineEdit* AmountEdit;
    QDateEdit* StartDate;
    QDateEdit* EndDate;
    QSpinBox* TopBox;
    QPushButton* CalculateButton;
    widgets::StringGrid* PlansGrid;
    QLabel* AssumptionLabel;
    widgets::StringGrid* LegsGrid; // the legs of the plan the cursor is on

    // 阶梯存款
    QComboBox* LadderKind; // 阶梯存款法, 十二存单法
    QLineEdit* LadderAmount;
    QLineEdit* LadderTerms; // months, "12,24,36"
    QSpinBox* LadderMonths;
    QDateEdit* LadderStart;
    QDateEdit* LadderHorizon;
    QPushButton* LadderButton;
    widgets::StringGrid* LadderGrid;
    QLabel* LadderSummary;

    // 倒算
    QComboBox* SolveProduct;
    QComboBox* SolveTerm;
    QLineEdit* SolveTarget;
    QDateEdit* SolveStart;
    QLineEdit* SolveRate; // blank: the rate set's
    QPushButton* SolveButton;
    QLabel* SolveAnswer;

    // 转存临界点
    QLineEdit* BreakAmount;
    QDateEdit* BreakDeposit;
    QComboBox* BreakTerm;
    QLineEdit* BreakRate;
    QLineEdit* BreakNewRate;
    QDateEdit* BreakOn;
    QPushButton* BreakButton;
    widgets::StringGrid* BreakGrid;
    QLabel* BreakVerdict;

    void Calculate();
    void CalculateLadder();
    void Solve();
    void CalculateBreakeven();

  private:
    QWidget* MakePlanPage();
    QWidget* MakeLadderPage();
    QWidget* MakeSolvePage();
    QWidget* MakeBreakevenPage();
    // The button works the page out, Enter presses it, and any change of an input clears the
    // page's answer.
    void Wire(QPushButton* button, void (PlanningDialog::*work)(),
              const std::function<void()>& clear, const std::vector<QWidget*>& inputs);
    void ClearResult();
    void ShowLegs(int row);
    void OfferSolveTerms();

    Window window_;
    calc::Planning planning_;
    std::vector<QPushButton*> buttons_; // a page's each, in page order
};
