#pragma once
// "输入日期": both dates typed in one step. The window then sets its six spin edits in an order
// their limits allow and works the schedule out once.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

class DatesDialog : public QDialog {
    Q_OBJECT

  public:
    DatesDialog(QDate deposit, QDate withdrawal, QDate today, QWidget* parent);

    QDateEdit* DepositDate;
    QDateEdit* WithdrawalDate;
    QPushButton* TodayButton;
};
