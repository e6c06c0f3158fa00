#include "app/SavingsDialog.h"

#include "app/ResultMenu.h"
#include "calc/Conventions.h"
#include "calc/ScheduleGrid.h"
#include "report/Report.h"
#include "rtl/convert.h"
#include "rtl/money.h"
#include "widgets/Controls.h"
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

constexpr char kPartsHint[] = "日期 金额[ 未通知]，多次以；分隔";

QString LabelOf(calc::Field field) {
    return calc::InfoOf(field).label;
}

rtl::Ymd YmdOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

QDateEdit* MakeDateEdit(QWidget* parent, const QString& name) {
    auto* edit = new widgets::DateEdit(QDate(2000, 1, 1), parent);
    edit->setObjectName(name);
    edit->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
    return edit;
}

QComboBox* MakeBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    return box;
}

// "2019-01-05 50000；2019-03-01 50000 未通知".
std::vector<calc::NoticePart> ParseParts(const QString& text) {
    std::vector<calc::NoticePart> parts;
    const QStringList items = text.split(QRegularExpression("[;；\\n]"), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        const QStringList words = item.simplified().split(' ', Qt::SkipEmptyParts);
        const QDate date = words.isEmpty() ? QDate() : QDate::fromString(words[0], "yyyy-MM-dd");
        const bool notified = words.size() == 2;
        if (words.size() < 2 || words.size() > 3 || !date.isValid() ||
            (!notified && words[2] != "未通知")) {
            throw rtl::Exception("分次支取“" + item.trimmed().toStdString() + "”应写成" +
                                 kPartsHint);
        }
        parts.push_back({YmdOf(date), words[1].toStdString(), notified});
    }
    return parts;
}

// "2023-03 2023-04".
std::vector<rtl::Ymd> ParseMonths(const QString& text) {
    std::vector<rtl::Ymd> months;
    for (const QString& word : text.split(QRegularExpression("[\\s,，、]+"), Qt::SkipEmptyParts)) {
        const QDate month = QDate::fromString(word + "-01", "yyyy-MM-dd");
        if (!month.isValid()) {
            throw rtl::Exception("漏存月份“" + word.toStdString() + "”应写成年-月，如2023-03");
        }
        months.push_back(YmdOf(month));
    }
    return months;
}

} // namespace

SavingsDialog::SavingsDialog(Window window) : QDialog(window.parent), window_(std::move(window)) {
    setObjectName("SavingsDialog");
    setWindowTitle("其他储种");
    CreateControls();
    ShowProductsInputs();
}

// Taken down with a field in hand, the field's editing ends: nothing may then reach the window,
// which is being taken down too.
SavingsDialog::~SavingsDialog() {
    for (QWidget* child : findChildren<QWidget*>()) {
        child->disconnect(this);
    }
}

void SavingsDialog::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    form_ = new QFormLayout();
    layout->addLayout(form_);

    ProductBox = MakeBox(this, "ProductBox");
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input == calc::InputKind::Savings) {
            ProductBox->addItem(product.name, static_cast<int>(product.type));
        }
    }
    form_->addRow("储种(&P)", ProductBox);
    AmountEdit = new QLineEdit(this);
    AmountEdit->setObjectName("AmountEdit");
    AmountLabel = new QLabel(this);
    AmountLabel->setBuddy(AmountEdit);
    form_->addRow(AmountLabel, AmountEdit);
    const QDate today = window_.today();
    DepositDate = MakeDateEdit(this, "DepositDate");
    DepositDate->setDate(today);
    form_->addRow(LabelOf(calc::Field::Deposit), DepositDate);
    AtMaturityCheck = new QCheckBox("到期支取(&M)", this);
    AtMaturityCheck->setObjectName("AtMaturityCheck");
    AtMaturityCheck->setChecked(true);
    WithdrawalDate = MakeDateEdit(this, "WithdrawalDate");
    WithdrawalDate->setDate(today);
    WithdrawalDate->setEnabled(false);
    auto* withdrawal = new QHBoxLayout();
    withdrawal->addWidget(AtMaturityCheck);
    withdrawal->addWidget(WithdrawalDate, 1);
    auto* withdrawalLabel = new QLabel(LabelOf(calc::Field::Withdrawal), this);
    withdrawalLabel->setBuddy(WithdrawalDate);
    form_->addRow(withdrawalLabel, withdrawal);
    TermBox = MakeBox(this, "TermBox");
    form_->addRow(LabelOf(calc::Field::Term), TermBox);
    EveryBox = MakeBox(this, "EveryBox");
    form_->addRow(LabelOf(calc::Field::Every), EveryBox);
    NoticeBox = MakeBox(this, "NoticeBox");
    form_->addRow(LabelOf(calc::Field::Notice), NoticeBox);
    PartsEdit = new QLineEdit(this);
    PartsEdit->setObjectName("PartsEdit");
    PartsEdit->setPlaceholderText(QString("不填则全额支取；") + kPartsHint);
    form_->addRow(LabelOf(calc::Field::Parts), PartsEdit);
    MissedEdit = new QLineEdit(this);
    MissedEdit->setObjectName("MissedEdit");
    MissedEdit->setPlaceholderText("年-月，如2023-03 2023-04");
    form_->addRow(LabelOf(calc::Field::Missed), MissedEdit);
    CertificateCheck = new QCheckBox(LabelOf(calc::Field::Certificate), this);
    CertificateCheck->setObjectName("CertificateCheck");
    CertificateCheck->setChecked(true);
    form_->addRow("", CertificateCheck);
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
    auto* actions = new QHBoxLayout();
    CopyButton = new QPushButton("复制(&O)", this);
    CsvButton = new QPushButton("导出CSV(&V)…", this);
    PrintButton = new QPushButton("打印(&I)…", this);
    PdfButton = new QPushButton("导出PDF(&F)…", this);
    for (QPushButton* button : {CopyButton, CsvButton, PrintButton, PdfButton}) {
        button->setAutoDefault(false);
        actions->addWidget(button);
    }
    actions->addStretch(1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    actions->addWidget(close);
    layout->addLayout(actions);
    resize(sizeHint().expandedTo(QSize(640, 600)));

    const auto run = [this](void (SavingsDialog::*action)()) {
        return [this, action] { window_.run([this, action] { (this->*action)(); }); };
    };
    connect(ProductBox, &QComboBox::currentIndexChanged, this, [this] {
        rateTyped_ = false;
        window_.run([this] { ShowProductsInputs(); });
    });
    for (QComboBox* box : {TermBox, EveryBox, NoticeBox}) {
        connect(box, &QComboBox::currentIndexChanged, this, run(&SavingsDialog::PrefillRate));
    }
    for (QDateEdit* date : {DepositDate, WithdrawalDate}) {
        connect(date, &QDateEdit::dateChanged, this, run(&SavingsDialog::PrefillRate));
    }
    connect(AtMaturityCheck, &QCheckBox::toggled, this, [this] {
        window_.run([this] {
            ShowWithdrawalDate();
            PrefillRate();
        });
    });
    connect(CertificateCheck, &QCheckBox::toggled, this, run(&SavingsDialog::PrefillRate));
    connect(PartsEdit, &QLineEdit::editingFinished, this, run(&SavingsDialog::PrefillRate));
    connect(PartsEdit, &QLineEdit::textChanged, this, [this] { ShowWithdrawalDate(); });
    for (QComboBox* box : {TermBox}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ShowWithdrawalDate(); });
    }
    connect(DepositDate, &QDateEdit::dateChanged, this, [this] { ShowWithdrawalDate(); });
    // Any input changed: the schedule shown is no longer the one the form asks for.
    for (QLineEdit* edit : {AmountEdit, PartsEdit, MissedEdit, RateEdit}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { ClearResult(); });
    }
    for (QComboBox* box : {TermBox, EveryBox, NoticeBox}) {
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ClearResult(); });
    }
    for (QDateEdit* date : {DepositDate, WithdrawalDate}) {
        connect(date, &QDateEdit::dateChanged, this, [this] { ClearResult(); });
    }
    for (QCheckBox* check : {AtMaturityCheck, CertificateCheck}) {
        connect(check, &QCheckBox::toggled, this, [this] { ClearResult(); });
    }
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

report::Report SavingsDialog::Page() const {
    if (!result_) {
        throw rtl::Exception("请先计算");
    }
    return report::SchedulePage(result_->inputs, result_->outcome, result_->conventions,
                                window_.today());
}

const calc::Product& SavingsDialog::Product() const {
    return calc::ProductOf(static_cast<calc::DepositType>(ProductBox->currentData().toInt()));
}

// The rows of the inputs that some products take and others do not.
std::vector<std::pair<calc::Field, QWidget*>> SavingsDialog::OptionalRows() const {
    return {{calc::Field::Term, TermBox},      {calc::Field::Every, EveryBox},
            {calc::Field::Notice, NoticeBox},  {calc::Field::Parts, PartsEdit},
            {calc::Field::Missed, MissedEdit}, {calc::Field::Certificate, CertificateCheck}};
}

void SavingsDialog::ShowProductsInputs() {
    const calc::Product& product = Product();
    AmountLabel->setText(
        LabelOf(product.Takes(calc::Field::Monthly) ? calc::Field::Monthly : calc::Field::Amount));
    const auto fill = [&product](QComboBox* box, calc::Field field) {
        const QVariant kept = box->currentData();
        const QSignalBlocker blocker(box);
        box->clear();
        for (const calc::Offer& offer : product.Offers(field)) {
            box->addItem(offer.name, offer.value);
        }
        const int index = box->findData(kept);
        box->setCurrentIndex(index >= 0 ? index : 0);
    };
    fill(TermBox, calc::Field::Term);
    fill(EveryBox, calc::Field::Every);
    fill(NoticeBox, calc::Field::Notice);
    for (const auto& [field, widget] : OptionalRows()) {
        form_->setRowVisible(widget, product.Takes(field));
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
    const bool typed = product.Takes(calc::Field::Parts) ? PartsEdit->text().trimmed().isEmpty()
                                                         : !AtMaturityCheck->isChecked();
    WithdrawalDate->setEnabled(typed);
    if (typed || !product.Takes(calc::Field::Term)) {
        return;
    }
    const QSignalBlocker blocker(WithdrawalDate);
    try {
        calc::Inputs inputs;
        inputs.deposit = YmdOf(DepositDate->date());
        inputs.termMonths = TermBox->currentData().toInt();
        const rtl::Ymd maturity = rtl::DecodeDate(calc::MaturityOf(inputs));
        WithdrawalDate->setDate(QDate(maturity.year, maturity.month, maturity.day));
    } catch (const std::exception&) {
        // Beyond the last day the program knows: the date stays as it was.
    }
}

calc::Inputs SavingsDialog::ReadInputs() const {
    const calc::Product& product = Product();
    const auto takes = [&product](calc::Field field) { return product.Takes(field); };
    calc::Inputs inputs;
    inputs.amount = AmountEdit->text().trimmed().toStdString();
    inputs.deposit = YmdOf(DepositDate->date());
    if (!takes(calc::Field::Term) || !AtMaturityCheck->isChecked()) {
        inputs.withdrawal = YmdOf(WithdrawalDate->date());
    }
    inputs.termMonths = takes(calc::Field::Term) ? TermBox->currentData().toInt() : 0;
    inputs.everyMonths = takes(calc::Field::Every) ? EveryBox->currentData().toInt() : 0;
    inputs.noticeDays = takes(calc::Field::Notice) ? NoticeBox->currentData().toInt() : 0;
    if (takes(calc::Field::Parts)) {
        inputs.parts = ParseParts(PartsEdit->text());
    }
    if (takes(calc::Field::Missed)) {
        inputs.missed = ParseMonths(MissedEdit->text());
    }
    inputs.schoolCertificate = !takes(calc::Field::Certificate) || CertificateCheck->isChecked();
    if (rateTyped_ && !RateEdit->text().trimmed().isEmpty()) {
        const std::string typed = RateEdit->text().trimmed().toStdString();
        long double rate = 0;
        try {
            rate = rtl::StrToFloat(typed);
        } catch (const rtl::EConvertError&) {
            throw rtl::Exception("存单利率“" + typed + "”不是数字：只写年利率的数字，如2.25");
        }
        if (!(rate > 0 && rate <= 100)) {
            throw rtl::Exception("存单利率应大于0、不超过100（年利率，%）");
        }
        inputs.rate = rate;
    }
    return inputs;
}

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
        RateNote->setText(QString::fromUtf8(unknown.what()));
    } catch (const std::exception&) {
        // The form is not complete yet: the rate is filled in once it is.
    }
}

void SavingsDialog::ClearResult() {
    result_.reset();
    ResultGrid->Cells() = Zdyzh::Grid(4, 1, 0, 1);
    ResultGrid->Sync();
    SummaryLabel->clear();
    RatesKnownToLabel->clear();
}

void SavingsDialog::TablesChanged() {
    ClearResult();
    PrefillRate();
}

void SavingsDialog::Calculate() {
    ClearResult();
    calc::Inputs inputs = ReadInputs();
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
    SummaryLabel->setText(QString::fromStdString(outcome.summary));
    // As the main window does: the rates the set knows end before the withdrawal.
    const std::string knownTo =
        calc::RatesKnownTo(window_.tables().rates, rtl::DecodeDate(outcome.Total().end));
    RatesKnownToLabel->setText(
        knownTo.empty() ? QString() : QString("利率截至%1").arg(QString::fromStdString(knownTo)));
    result_ = Result{std::move(inputs), std::move(outcome), window_.conventions()};
}

QString SavingsDialog::SuggestedName(const QString& extension) const {
    return ResultMenu::SuggestedName(Product().pageTitle, window_.conventions(), extension);
}
