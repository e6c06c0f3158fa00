/*
 * Builds a form for the catalogue's savings products and turns it into an interest schedule.
 * Picking a product reshapes the form through ShowProductsInputs. An edit of an input drops the
 * schedule shown, and the rate is looked up again unless the saver typed one, which rateTyped_
 * records. Calculate reads the form into inputs, hands them to the product's calculation with the
 * window's tables, fills the grid and labels and keeps the outcome in result_. Copy, CSV, print
 * and PDF draw on that result through Page(), not on the form. Actions that may fail run inside
 * window_.run, which reports their errors.
 */
#include "app/SavingsDialog.h"

#include "app/ResultMenu.h"
#include "calc/Conventions.h"
#include "calc/Insurance.h"
#include "calc/ScheduleDates.h"
#include "calc/ScheduleGrid.h"
#include "report/Report.h"
#include "rtl/convert.h"
#include "rtl/money.h"
#include "widgets/StringGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

QString LabelOf(calc::Field field) {
    return calc::InfoOf(field).label;
}

rtl::Ymd YmdOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

} // namespace

// The base class is built before window_, so window.parent is read before the struct is moved
// from. CreateControls connects its signals last, so filling the product box sets off nothing, and
// the first product's form has to be shown by the explicit call here.
SavingsDialog::SavingsDialog(Window window) : QDialog(window.parent), window_(std::move(window)) {
    setObjectName("SavingsDialog");
    setWindowTitle("其他储种");
    CreateControls();
    ShowProductsInputs();
}

// Taken down with a field in hand, the field's editing ends: nothing may then reach the window,
// which is being taken down too.
SavingsDialog::~SavingsDialog() {
    // The child widgets are deleted by the base class's destructor, after window_, result_ and
    // fieldInputs_ are gone. A signal from a dying field would reach a handler that uses those
    // members, so the connections are cut here, while they still exist.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->disconnect(this);
    }
}

void SavingsDialog::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout();
    layout->addLayout(form_);

    ProductBox = new QComboBox(this);
    ProductBox->setObjectName("ProductBox");
    const std::span<const calc::Product> catalogue = calc::Catalogue();
    for (std::size_t row = 0; row < catalogue.size(); ++row) {
        if (catalogue[row].input == calc::InputKind::Savings) {
            // The item carries its catalogue row, because skipping the other kinds makes the two
            // indexes differ: with three such rows ahead, item 0 would carry row 3. Product()
            // reads the row back.
            ProductBox->addItem(catalogue[row].name, static_cast<int>(row));
        }
    }
    form_->addRow("储种(&P)", ProductBox);
    AmountEdit = new QLineEdit(this);
    AmountEdit->setObjectName("AmountEdit");
    AmountLabel = new QLabel(this);
    AmountLabel->setBuddy(AmountEdit);
    form_->addRow(AmountLabel, AmountEdit);
    const QDate today = window_.today();
    DepositDate = MakeDateEdit(this, "DepositDate", today);
    form_->addRow(LabelOf(calc::Field::Deposit), DepositDate);
    AtMaturityCheck = new QCheckBox("到期支取(&M)", this);
    AtMaturityCheck->setObjectName("AtMaturityCheck");
    AtMaturityCheck->setChecked(true);
    WithdrawalDate = MakeDateEdit(this, "WithdrawalDate", today);
    WithdrawalDate->setEnabled(false);
    auto* withdrawal = new QHBoxLayout();
    withdrawal->addWidget(AtMaturityCheck);
    withdrawal->addWidget(WithdrawalDate, 1);
    auto* withdrawalLabel = new QLabel(LabelOf(calc::Field::Withdrawal), this);
    withdrawalLabel->setBuddy(WithdrawalDate);
    form_->addRow(withdrawalLabel, withdrawal);
    // Makes a signal handler out of a member function. The closure it returns holds its own copies
    // of this and of the member pointer, so it outlives this local helper.
    const auto run = [this](void (SavingsDialog::*action)()) {
        return [this, action] { window_.run([this, action] { (this->*action)(); }); };
    };
    // An edit may move the maturity or fill the parts, so the withdrawal day is brought up to date
    // and the schedule dropped at once. The rate lookup waits for the settled callback.
    fieldInputs_ = MakeFieldInputs(this, {.changed =
                                              [this] {
                                                  ShowWithdrawalDate();
                                                  ClearResult();
                                              },
                                          .settled = run(&SavingsDialog::PrefillRate)});
    for (const auto& input : fieldInputs_) {
        form_->addRow(input->RowLabel(), input->Widget());
    }
    RateEdit = new QLineEdit(this);
    RateEdit->setObjectName("RateEdit");
    form_->addRow(LabelOf(calc::Field::Rate), RateEdit);
    RateNote = new QLabel(this);
    RateNote->setObjectName("RateNote");
    RateNote->setWordWrap(true);
    form_->addRow("", RateNote);

    CalculateButton = new QPushButton("计算(&C)", this);
    CalculateButton->setObjectName("CalculateButton");
    CalculateButton->setDefault(true);
    layout->addWidget(CalculateButton, 0, Qt::AlignLeft);
    ResultGrid = new widgets::StringGrid(Zdyzh::Grid(4, 1, 0, 1), this);
    ResultGrid->setObjectName("ResultGrid");
    ResultGrid->SetDefaultColWidth(130);
    ResultGrid->SetColWidth(0, 200);
    layout->addWidget(ResultGrid, 1);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName("SummaryLabel");
    layout->addWidget(SummaryLabel);
    RatesKnownToLabel = new QLabel(this);
    RatesKnownToLabel->setObjectName("RatesKnownToLabel");
    layout->addWidget(RatesKnownToLabel);
    InsuranceLabel = new QLabel(this);
    InsuranceLabel->setObjectName("InsuranceLabel");
    layout->addWidget(InsuranceLabel);
    auto* actions = new QHBoxLayout();
    CopyButton = new QPushButton("复制(&O)", this);
    CsvButton = new QPushButton("导出CSV(&V)…", this);
    PrintButton = new QPushButton("打印(&I)…", this);
    PdfButton = new QPushButton("导出PDF(&F)…", this);
    for (QPushButton* button : {CopyButton, CsvButton, PrintButton, PdfButton}) {
        // Push buttons in a dialog are auto-default, so a focused one would take the Enter key
        // from CalculateButton.
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    actions->addStretch(1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    actions->addWidget(close);
    layout->addLayout(actions);
    // At least 640 by 600, and more where the layout asks for it: a hint of 500 by 700 opens at
    // 640 by 700.
    resize(sizeHint().expandedTo(QSize(640, 600)));

    connect(ProductBox, &QComboBox::currentIndexChanged, this, [this] {
        // Cleared before the form is rebuilt, because PrefillRate at the end of ShowProductsInputs
        // leaves a typed rate alone. A rate typed for the previous product would otherwise be
        // applied to the new one.
        rateTyped_ = false;
        window_.run([this] { ShowProductsInputs(); });
    });
    for (QDateEdit* date : {DepositDate, WithdrawalDate}) {
        connect(date, &QDateEdit::dateChanged, this, run(&SavingsDialog::PrefillRate));
    }
    connect(AtMaturityCheck, &QCheckBox::toggled, this, [this] {
        window_.run([this] {
            ShowWithdrawalDate();
            PrefillRate();
        });
    });
    connect(DepositDate, &QDateEdit::dateChanged, this, [this] { ShowWithdrawalDate(); });
    // Any input changed: the schedule shown is no longer the one the form asks for.
    for (QLineEdit* edit : {AmountEdit, RateEdit}) {
        // textChanged also fires when PrefillRate writes the rate, so a newly looked-up rate
        // clears the old schedule as well.
        connect(edit, &QLineEdit::textChanged, this, [this] { ClearResult(); });
    }
    for (QDateEdit* date : {DepositDate, WithdrawalDate}) {
        connect(date, &QDateEdit::dateChanged, this, [this] { ClearResult(); });
    }
    connect(AtMaturityCheck, &QCheckBox::toggled, this, [this] { ClearResult(); });
    // textEdited fires for the saver's typing but not for setText, which is how a typed rate is
    // told from a prefilled one.
    connect(RateEdit, &QLineEdit::textEdited, this, [this] {
        rateTyped_ = true;
        RateNote->setText("按存单上的利率（所填的利率）计息");
    });
    connect(CalculateButton, &QPushButton::clicked, this, run(&SavingsDialog::Calculate));
    connect(CopyButton, &QPushButton::clicked, this,
            [this] { window_.run([this] { ResultMenu::CopyGrid(report::PageGrid(Page())); }); });
    connect(CsvButton, &QPushButton::clicked, this, [this] {
        window_.run([this] {
            ResultMenu::ExportGridCsv(this, report::PageGrid(Page()), SuggestedName("csv"));
        });
    });
    connect(PrintButton, &QPushButton::clicked, this,
            [this] { window_.run([this] { ResultMenu::PrintPage(this, Page()); }); });
    connect(PdfButton, &QPushButton::clicked, this, [this] {
        window_.run([this] { ResultMenu::ExportPagePdf(this, Page(), SuggestedName("pdf")); });
    });
}

// Builds the page from the stored result, so it shows the inputs and conventions the schedule was
// worked out with. Today's date is taken when the page is made, not when the schedule was.
report::Report SavingsDialog::Page() const {
    if (!result_) {
        throw rtl::Exception("请先计算");
    }
    return report::SchedulePage(result_->inputs, result_->outcome, result_->conventions,
                                window_.today());
}

const calc::Product& SavingsDialog::Product() const {
    return calc::Catalogue()[static_cast<std::size_t>(ProductBox->currentData().toInt())];
}

// Gives null when no input stands for the field. ShowWithdrawalDate uses the answer unchecked, so
// a product that takes Term or Parts must have the matching input in fieldInputs_.
const FieldInput* SavingsDialog::FieldInputOf(calc::Field field) const {
    for (const auto& input : fieldInputs_) {
        if (input->Field() == field) {
            return input.get();
        }
    }
    return nullptr;
}

QWidget* SavingsDialog::InputOf(calc::Field field) const {
    const FieldInput* input = FieldInputOf(field);
    return input ? input->Widget() : nullptr;
}

void SavingsDialog::ShowProductsInputs() {
    const calc::Product& product = Product();
    AmountLabel->setText(LabelOf(product.AmountField()));
    for (const auto& input : fieldInputs_) {
        // The inputs get the new product's choices first, since ShowWithdrawalDate and PrefillRate
        // below read them.
        input->Offer(product.Offers(input->Field()));
        form_->setRowVisible(input->Widget(), product.Takes(input->Field()));
    }
    // Without a term there is no maturity: the deposit is drawn on a day of the saver's.
    AtMaturityCheck->setVisible(product.Takes(calc::Field::Term));
    ShowWithdrawalDate();
    ClearResult();
    PrefillRate();
}

// The withdrawal day is typed when the deposit is not drawn at maturity, and not for a deposit
// drawn in parts, whose parts carry their days; greyed, it shows the maturity.
void SavingsDialog::ShowWithdrawalDate() {
    const calc::Product& product = Product();
    // For a product drawn in parts the check box has no say: a blank list of parts opens the day
    // for typing, a filled one greys it.
    const bool typed = product.Takes(calc::Field::Parts)
                           ? FieldInputOf(calc::Field::Parts)->IsBlank()
                           : !AtMaturityCheck->isChecked();
    WithdrawalDate->setEnabled(typed);
    if (typed || !product.Takes(calc::Field::Term)) {
        return;
    }
    // Without the blocker, setting the date would emit dateChanged, which looks the rate up again
    // and clears the result.
    const QSignalBlocker blocker(WithdrawalDate);
    try {
        calc::Inputs inputs;
        inputs.deposit = YmdOf(DepositDate->date());
        FieldInputOf(calc::Field::Term)->Read(inputs);
        const rtl::Ymd maturity = rtl::DecodeDate(calc::MaturityOf(inputs));
        WithdrawalDate->setDate(QDate(maturity.year, maturity.month, maturity.day));
    } catch (const std::exception&) {
        // Beyond the last day the program knows: the date stays as it was.
    }
}

// Throws when a field cannot be read. Calculate lets that reach the saver, while PrefillRate
// swallows it because the form may be half filled.
calc::Inputs SavingsDialog::ReadInputs() const {
    const calc::Product& product = Product();
    const auto takes = [&product](calc::Field field) { return product.Takes(field); };
    calc::Inputs inputs;
    inputs.amount = AmountEdit->text().trimmed().toStdString();
    inputs.deposit = YmdOf(DepositDate->date());
    // For a product with a term and the box ticked, withdrawal stays unset, which stands for
    // drawing at maturity. The greyed date is display and is not read.
    if (!takes(calc::Field::Term) || !AtMaturityCheck->isChecked()) {
        inputs.withdrawal = YmdOf(WithdrawalDate->date());
    }
    for (const auto& input : fieldInputs_) {
        if (takes(input->Field())) {
            input->Read(inputs);
        } else {
            input->ReadUntaken(inputs);
        }
    }
    // A prefilled rate is not passed on: inputs.rate stays empty and the product's calculation
    // finds the rate in the tables. A typed rate that was emptied again counts as none.
    if (rateTyped_ && !RateEdit->text().trimmed().isEmpty()) {
        const std::string typed = RateEdit->text().trimmed().toStdString();
        long double rate = 0;
        try {
            rate = rtl::StrToFloat(typed);
        } catch (const rtl::EConvertError&) {
            throw rtl::Exception("存单利率“" + typed + "”不是数字：只写年利率的数字，如2.25");
        }
        // Written as a negated range so that a value that is not a number fails too, since its
        // comparisons are false. 2.25 and 100 pass; 0 and 100.5 are refused.
        if (!(rate > 0 && rate <= 100)) {
            throw rtl::Exception("存单利率应大于0、不超过100（年利率，%）");
        }
        inputs.rate = rate;
    }
    return inputs;
}

// Shows the rate the tables list for the form as it stands. The field is emptied first, so a
// failed lookup leaves it blank and not with the rate of earlier inputs.
void SavingsDialog::PrefillRate() {
    if (rateTyped_) {
        return;
    }
    RateEdit->clear();
    RateNote->setText("按所选利率表；存单上的利率不同时请改为存单上的利率");
    try {
        calc::Inputs inputs = ReadInputs();
        inputs.rate.reset();
        RateEdit->setText(QString::fromStdString(
            rtl::FormatMoney(Product().listedRate(inputs, window_.tables()))));
    } catch (const calc::UnknownRate& unknown) {
        // A rate the tables do not know is explained in the note; an incomplete form, caught
        // below, leaves the standing note.
        RateNote->setText(QString::fromUtf8(unknown.what()));
    } catch (const std::exception&) {
        // The form is not complete yet: the rate is filled in once it is.
    }
}

// Drops the result together with what shows it, so that Page() refuses to copy or export until the
// next successful Calculate.
void SavingsDialog::ClearResult() {
    result_.reset();
    ResultGrid->Cells() = Zdyzh::Grid(4, 1, 0, 1);
    ResultGrid->Sync();
    SummaryLabel->clear();
    RatesKnownToLabel->clear();
    InsuranceLabel->clear();
}

void SavingsDialog::TablesChanged() {
    // Cleared explicitly, because with a typed rate PrefillRate returns at once and no text change
    // would clear the schedule.
    ClearResult();
    PrefillRate();
}

void SavingsDialog::Calculate() {
    // Done before the form is read, so that a failure further down leaves an empty result and not
    // the previous schedule beside the new inputs.
    ClearResult();
    calc::Inputs inputs = ReadInputs();
    // Optional so that the outcome can be assigned inside the try block and used after it.
    std::optional<calc::TermOutcome> calculated;
    try {
        calculated = Product().savings(inputs, window_.tables());
    } catch (const calc::UnknownRate&) {
        // The saver is asked for the certificate's rate: the field waits for it, selected.
        RateEdit->setFocus();
        RateEdit->selectAll();
        throw;
    }
    calc::TermOutcome outcome = std::move(*calculated);
    ResultGrid->Cells() = calc::ScheduleGrid(outcome);
    ResultGrid->Sync();
    SummaryLabel->setText(QString::fromStdString(outcome.Summary()));
    // As the main window does: the rates the set knows end before the withdrawal.
    const std::string knownTo =
        calc::RatesKnownTo(window_.tables().rates, rtl::DecodeDate(outcome.Total().end));
    RatesKnownToLabel->setText(
        knownTo.empty() ? QString() : QString("利率截至%1").arg(QString::fromStdString(knownTo)));
    if (const std::optional<calc::InsuranceNote> insured = calc::InsuranceOf(outcome)) {
        InsuranceLabel->setText("存款保险：" +
                                QString::fromStdString(calc::InsuranceText(*insured)));
    }
    // Stored last: the grid and labels read the outcome before it is moved away, and if one of
    // those steps throws, Page() still has nothing to hand out.
    result_ = Result{std::move(inputs), std::move(outcome), window_.conventions()};
}

QString SavingsDialog::SuggestedName(const QString& extension) const {
    return ResultMenu::SuggestedName(Product().pageTitle, window_.conventions(), extension);
}
