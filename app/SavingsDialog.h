#pragma once
// "其他储种": the savings products beyond the window's three modes. The saver picks a product from
// the catalogue; the form shows only the fields that product takes (calc/Fields.h) and
// prefills the certificate's rate from the rate set in force, which the saver may overwrite with
// the rate on the certificate. Calculating reads the form into plain inputs, hands them with the
// window's tables to the product's calculation in calc/, and shows the schedule, the summary and
// the same copy, CSV, print and PDF actions as the result grid. It computes nothing itself.

#include "app/FieldInputs.h"
#include "calc/Catalogue.h"
#include "calc/Conventions.h"
#include "report/Report.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace widgets {
class StringGrid;
}

class SavingsDialog : public QDialog {
    Q_OBJECT

  public:
    // What the dialog needs of the window.
    struct Window {
        QWidget* parent;
        std::function<calc::Tables()> tables;
        std::function<calc::Conventions()> conventions;
        // Runs an action as the window runs its handlers: errors end it in an error box.
        std::function<void(const std::function<void()>&)> run;
        std::function<QDate()> today;
    };

    explicit SavingsDialog(Window window);
    ~SavingsDialog() override;

    QComboBox* ProductBox;
    QLabel* AmountLabel;
    QLineEdit* AmountEdit;
    QDateEdit* DepositDate;
    QCheckBox* AtMaturityCheck;
    QDateEdit* WithdrawalDate;
    QLineEdit* RateEdit;
    QLabel* RateNote;
    QPushButton* CalculateButton;
    widgets::StringGrid* ResultGrid;
    QLabel* SummaryLabel;
    QLabel* RatesKnownToLabel; // "利率截至…" when the withdrawal is past the set's last change
    QLabel* InsuranceLabel;    // "存款保险：…" when the deposit's value exceeds the limit
    QPushButton* CopyButton;
    QPushButton* CsvButton;
    QPushButton* PrintButton;
    QPushButton* PdfButton;

    // The input of a field some products take and others do not (FieldInputs.h); none for the
    // amount, the dates and the rate, which every product shows.
    QWidget* InputOf(calc::Field field) const;
    const calc::Product& Product() const;
    // The form as the product's inputs; the rate only when the saver typed one.
    calc::Inputs ReadInputs() const;
    void Calculate();
    // The rate set changed: the prefilled rate follows it and the schedule is cleared.
    void TablesChanged();

  private:
    void CreateControls();
    const FieldInput* FieldInputOf(calc::Field field) const;
    void ShowProductsInputs();
    void ShowWithdrawalDate();
    void PrefillRate();
    void ClearResult();
    // The page of the last result, which the copies and exports carry with its inputs; raises
    // "请先计算" when there is none.
    report::Report Page() const;
    // The export's file name: the product, the rate set and the rules.
    QString SuggestedName(const QString& extension) const;

    Window window_;
    QFormLayout* form_;
    std::vector<std::unique_ptr<FieldInput>> fieldInputs_;
    bool rateTyped_ = false;
    struct Result {
        calc::Inputs inputs;
        calc::TermOutcome outcome;
        calc::Conventions conventions;
    };
    std::optional<Result> result_;
};
