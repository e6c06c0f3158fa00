#include "app/PlanningDialog.h"

#include "app/FieldInputs.h"

#include "calc/Planner.h"
#include "rtl/money.h"
#include "widgets/StringGrid.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

rtl::Ymd YmdOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

} // namespace

PlanningDialog::PlanningDialog(Window window) : QDialog(window.parent), window_(std::move(window)) {
    setObjectName("PlanningDialog");
    setWindowTitle("存款规划");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    AmountEdit = new QLineEdit(window_.amount, this);
    AmountEdit->setObjectName("AmountEdit");
    form->addRow("金额(元)(&Y)", AmountEdit);
    StartDate = MakeDateEdit(this, "StartDate", window_.start);
    form->addRow("开始日期(&D)", StartDate);
    EndDate = MakeDateEdit(this, "EndDate", window_.start.addYears(5));
    form->addRow("结束日期(&W)", EndDate);
    TopBox = new QSpinBox(this);
    TopBox->setObjectName("TopBox");
    TopBox->setRange(1, 100);
    TopBox->setValue(10);
    form->addRow("列出前几种(&N)", TopBox);
    CalculateButton = new QPushButton("计算(&C)", this);
    CalculateButton->setObjectName("CalculateButton");
    CalculateButton->setDefault(true);
    layout->addWidget(CalculateButton, 0, Qt::AlignLeft);
    PlansGrid = new widgets::StringGrid(Zdyzh::Grid(4, 1, 0, 1), this);
    PlansGrid->setObjectName("PlansGrid");
    PlansGrid->SetDefaultColWidth(130);
    PlansGrid->SetColWidth(0, 260);
    layout->addWidget(PlansGrid, 1);
    AssumptionLabel = new QLabel(this);
    AssumptionLabel->setObjectName("AssumptionLabel");
    AssumptionLabel->setWordWrap(true);
    layout->addWidget(AssumptionLabel);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(720, 520);

    connect(CalculateButton, &QPushButton::clicked, this,
            [this] { window_.run([this] { Calculate(); }); });
    connect(AmountEdit, &QLineEdit::textChanged, this, [this] { ClearResult(); });
    for (QDateEdit* date : {StartDate, EndDate}) {
        connect(date, &QDateEdit::dateChanged, this, [this] { ClearResult(); });
    }
    connect(TopBox, &QSpinBox::valueChanged, this, [this] { ClearResult(); });
}

// Taken down with a field in hand, the field's editing ends: nothing may then reach the window.
PlanningDialog::~PlanningDialog() {
    for (QWidget* child : findChildren<QWidget*>()) {
        child->disconnect(this);
    }
}

void PlanningDialog::ClearResult() {
    PlansGrid->Cells() = Zdyzh::Grid(4, 1, 0, 1);
    PlansGrid->Sync();
    AssumptionLabel->clear();
}

void PlanningDialog::Calculate() {
    ClearResult();
    const calc::Planning planning =
        calc::BestPlans(AmountEdit->text().trimmed().toStdString(), YmdOf(StartDate->date()),
                        YmdOf(EndDate->date()), TopBox->value(), window_.tables());
    Zdyzh::Grid grid(4, static_cast<int>(planning.plans.size()) + 1, 0, 1);
    grid.SetRowCells(0, {"存法", "税前利息(元)", "利息税(元)", "本息合计（税后）(元)"});
    int row = 1;
    for (const calc::Plan& plan : planning.plans) {
        grid.SetRowCells(row++, {plan.Name(), rtl::FormatMoney(plan.interest),
                                 rtl::FormatMoney(plan.tax), rtl::FormatMoney(plan.afterTax)});
    }
    PlansGrid->Cells() = std::move(grid);
    PlansGrid->Sync();
    QString note = QString::fromStdString(planning.assumption);
    if (planning.longest) {
        note += QString("；最长存期%1：%2元")
                    .arg(QString::fromStdString(planning.longest->Name()),
                         QString::fromStdString(rtl::FormatMoney(planning.longest->afterTax)));
    }
    AssumptionLabel->setText(note);
}
