/*
 * Lays out two date fields with OK and Cancel, which end the dialog through accept and reject. The
 * dates typed stay in the public date fields for the caller to read; nothing here compares one
 * with the other.
 */
#include "app/DatesDialog.h"

#include "widgets/Controls.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The years the window's spin edits offer.
QDateEdit* MakeDateEdit(const QDate& date, const QString& name, QWidget* parent) {
    auto* edit = new widgets::DateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDateRange(QDate(1991, 1, 1), QDate(2099, 12, 31));
    return edit;
}

} // namespace

DatesDialog::DatesDialog(QDate deposit, QDate withdrawal, QDate today, QWidget* parent)
    : QDialog(parent) {
    setObjectName("DatesDialog");
    setWindowTitle("输入日期");
    auto* form = new QFormLayout(this);
    DepositDate = MakeDateEdit(deposit, "DepositDate", this);
    form->addRow("存款日期(&D)", DepositDate);
    WithdrawalDate = MakeDateEdit(withdrawal, "WithdrawalDate", this);
    TodayButton = new QPushButton("今天(&T)", this);
    // A push button in a dialog is otherwise an auto-default one, and Enter could then set today's
    // date instead of confirming the dialog.
    TodayButton->setAutoDefault(false);
    connect(TodayButton, &QPushButton::clicked, this,
            [this, today] { WithdrawalDate->setDate(today); });
    auto* withdrawalRow = new QHBoxLayout();
    withdrawalRow->addWidget(WithdrawalDate, 1);
    withdrawalRow->addWidget(TodayButton);
    auto* withdrawalLabel = new QLabel("取款日期(&W)", this);
    // A form row that holds a layout gets no buddy by itself, so the label is tied here for Alt+W
    // to reach the date field.
    withdrawalLabel->setBuddy(WithdrawalDate);
    form->addRow(withdrawalLabel, withdrawalRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}
