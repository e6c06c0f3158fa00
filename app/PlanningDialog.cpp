/*
 * Builds a dialog of four pages and connects each page's button to a method that reads the fields,
 * calls calc and shows the answer. Every page builder ends in Wire, which appends the page's
 * button to buttons_; that list is indexed by tab, so pages must be built in tab order.
 * Calculations run inside window_.run and ask window_.tables() for the tables each time. The first
 * page also keeps its answer in planning_, so that moving the cursor in the plans table shows
 * another plan's legs without calculating again.
 */
#include "app/PlanningDialog.h"

#include "app/FieldInputs.h"

#include "calc/AnswerGrids.h"
#include "calc/Deposit.h"
#include "calc/ScheduleDates.h"
#include "calc/Solve.h"
#include "rtl/convert.h"
#include "rtl/money.h"
#include "widgets/StringGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

rtl::Ymd YmdOf(const QDate& date) {
    return {date.year(), date.month(), date.day()};
}

std::string TextOf(const QLineEdit* edit) {
    return edit->text().trimmed().toStdString();
}

// The first and last columns depart from the default width: 4 columns with a firstWidth of 260
// come out as 260, 110, 110 and 170.
widgets::StringGrid* MakeGrid(QWidget* parent, const char* name, int cols, int firstWidth) {
    auto* grid = new widgets::StringGrid(Zdyzh::Grid(cols, 1, 0, 1), parent);
    grid->setObjectName(name);
    grid->SetDefaultColWidth(110);
    grid->SetColWidth(0, firstWidth);
    grid->SetColWidth(cols - 1, 170); // the total after tax, or what happens
    return grid;
}

// Replaces the cells whole through the reference that Cells() returns; Sync comes after, once the
// new cells are in place.
void Show(widgets::StringGrid* grid, Zdyzh::Grid cells) {
    grid->Cells() = std::move(cells);
    grid->Sync();
}

// Takes the column count from the present cells, so a cleared table keeps its columns and loses
// only its rows.
void Clear(widgets::StringGrid* grid) {
    Show(grid, Zdyzh::Grid(grid->Cells().ColCount(), 1, 0, 1));
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text = {}) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

QLabel* MakeNote(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The page's 计算 button, below its inputs.
QPushButton* AddCalculateButton(QWidget* page, QVBoxLayout* layout, const char* name) {
    auto* button = new QPushButton("计算(&C)", page);
    button->setObjectName(name);
    layout->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

// Clears a page's answer: its table and the line below it.
std::function<void()> Clearing(widgets::StringGrid* grid, QLabel* note) {
    // Both pointers are copied into the closure, which Wire hands to the inputs' signals and which
    // therefore outlives this call. The calculating methods also call it on the spot.
    return [grid, note] {
        Clear(grid);
        note->clear();
    };
}

QComboBox* MakeTermBox(QWidget* parent, const char* name, std::span<const calc::Offer> terms,
                       int shown) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const calc::Offer& term : terms) {
        box->addItem(QString::fromUtf8(term.name), term.value);
    }
    // findData gives -1 when no offer has the value shown; max turns that into the first item, so
    // a filled box never stands without a choice.
    box->setCurrentIndex(std::max(0, box->findData(shown)));
    return box;
}

// "3、6、12、24、36、60": the time deposit's terms in months.
std::string OfferedMonths() {
    std::string months;
    for (const calc::Offer& term : calc::kTerms) {
        months += (months.empty() ? "" : "、") + std::to_string(term.value);
    }
    return months;
}

// The products the 倒算 page can price from an amount, a start and a term alone.
bool SolvableHere(const calc::Product& product) {
    // Solve supplies a deposit date, a term and a withdrawal date worked out from the two, and the
    // product's amount field is the unknown. A product that requires some other field can't be
    // priced from that and is left out. Optional fields don't count against a product.
    if (product.input == calc::InputKind::Ledger || !product.Takes(calc::Field::Term)) {
        return false;
    }
    return std::all_of(product.fields.begin(), product.fields.end(), [](const calc::FieldUse& use) {
        return !use.required || use.field == calc::Field::Amount ||
               use.field == calc::Field::Monthly || use.field == calc::Field::Deposit ||
               use.field == calc::Field::Withdrawal || use.field == calc::Field::Term;
    });
}

} // namespace

// The base class is initialised first, so window.parent is read before window is moved into
// window_.
PlanningDialog::PlanningDialog(Window window) : QDialog(window.parent), window_(std::move(window)) {
    setObjectName("PlanningDialog");
    setWindowTitle("存款规划");
    auto* layout = new QVBoxLayout(this);
    Pages = new QTabWidget(this);
    Pages->setObjectName("Pages");
    struct Page {
        QWidget* page;
        QString title;
        QWidget* first; // where the focus goes
    };
    // The order inside braces matters. C++ evaluates a braced list from left to right, so
    // MakePlanPage has set AmountEdit before the same entry reads it, and the four buttons reach
    // buttons_ in tab order. Moving a field pointer ahead of its Make call would store an unset
    // pointer.
    const Page pages[] = {{MakePlanPage(), "最佳组合", AmountEdit},
                          {MakeLadderPage(), "阶梯存款", LadderKind},
                          {MakeSolvePage(), "倒算", SolveProduct},
                          {MakeBreakevenPage(), "转存临界点", BreakAmount}};
    // Alt+1 to Alt+4 (and Ctrl+Tab) turn the pages; the focus starts in the first page's amount.
    for (const auto& [page, title, first] : pages) {
        // count() is read before addTab adds the page, so the first page gets title number 1 and
        // index 0.
        const int index = Pages->addTab(page, QString("%1 %2").arg(Pages->count() + 1).arg(title));
        Pages->setTabToolTip(index, QString("Alt+%1").arg(index + 1));
        auto* turn = new QAction(this);
        // The digit keys have consecutive codes: index 0 gives Alt+1 and index 3 gives Alt+4.
        turn->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + index)));
        // A shortcut works only while its action belongs to a widget; this one has no menu or
        // button, so the dialog itself holds it.
        addAction(turn);
        connect(turn, &QAction::triggered, this, [this, index, first = first] {
            // The page is turned first, so that the field is already in view when it takes the
            // focus.
            Pages->setCurrentIndex(index);
            first->setFocus(Qt::ShortcutFocusReason);
        });
    }
    // Keeps the tab bar out of the focus order, so that Tab moves among the inputs and the dialog
    // doesn't open with the focus on the tabs.
    Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(Pages, 1);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(close);
    resize(900, 720);
    // Enter works out the page in view.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int page) {
        // Leaves exactly one default button: on page 2 only buttons_[2] is set, and the other
        // three are reset.
        for (std::size_t i = 0; i < buttons_.size(); ++i) {
            buttons_[i]->setDefault(static_cast<int>(i) == page);
        }
    });
    // The tabs were added before currentChanged was connected, so the handler has not run for the
    // first page and its button is set by hand.
    buttons_.front()->setDefault(true);
}

// Taken down with a field in hand, the field's editing ends: nothing may then reach the window.
PlanningDialog::~PlanningDialog() {
    // The dialog's members are destroyed before QWidget's destructor deletes the children, yet
    // connections to the dialog last until QObject's destructor. A signal sent by a dying child in
    // between would run a lambda on a destroyed window_, so each child widget's connections to the
    // dialog are cut while the members still exist.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->disconnect(this);
    }
}

void PlanningDialog::Wire(QPushButton* button, void (PlanningDialog::*work)(),
                          const std::function<void()>& clear, const std::vector<QWidget*>& inputs) {
    // The position in this list must equal the page's tab index, because the currentChanged
    // handler compares the two.
    buttons_.push_back(button);
    // The calculating methods report bad input by throwing, so each click goes through
    // window_.run. The method pointer lets one Wire serve all four pages.
    connect(button, &QPushButton::clicked, this,
            [this, work] { window_.run([this, work] { (this->*work)(); }); });
    for (QWidget* input : inputs) {
        // Each kind of widget has its own change signal, so the type is found by casting. An input
        // of some other type would pass through with no connection and leave an old answer
        // standing; a new kind of input needs a branch here.
        if (auto* edit = qobject_cast<QLineEdit*>(input)) {
            connect(edit, &QLineEdit::textChanged, this, clear);
        } else if (auto* date = qobject_cast<QDateEdit*>(input)) {
            connect(date, &QDateEdit::dateChanged, this, clear);
        } else if (auto* spin = qobject_cast<QSpinBox*>(input)) {
            connect(spin, &QSpinBox::valueChanged, this, clear);
        } else if (auto* box = qobject_cast<QComboBox*>(input)) {
            connect(box, &QComboBox::currentIndexChanged, this, clear);
        }
    }
}

QWidget* PlanningDialog::MakePlanPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    AmountEdit = MakeEdit(page, "AmountEdit", window_.amount);
    form->addRow("金额(元)(&Y)", AmountEdit);
    StartDate = MakeDateEdit(page, "StartDate", window_.start);
    form->addRow("开始日期(&D)", StartDate);
    EndDate = MakeDateEdit(page, "EndDate", window_.start.addYears(5));
    form->addRow("结束日期(&W)", EndDate);
    TopBox = new QSpinBox(page);
    TopBox->setObjectName("TopBox");
    TopBox->setRange(1, 100);
    TopBox->setValue(10);
    form->addRow("列出前几种(&N)", TopBox);
    CalculateButton = AddCalculateButton(page, layout, "CalculateButton");
    PlansGrid = MakeGrid(page, "PlansGrid", 4, 260);
    // With the stretch of 1 given to LegsGrid, spare height is shared two to one in favour of the
    // plans.
    layout->addWidget(PlansGrid, 2);
    AssumptionLabel = MakeNote(page, "AssumptionLabel");
    layout->addWidget(AssumptionLabel);
    auto* legs = new QLabel("各段明细(&L)", page);
    layout->addWidget(legs);
    LegsGrid = MakeGrid(page, "LegsGrid", 8, 180);
    legs->setBuddy(LegsGrid);
    layout->addWidget(LegsGrid, 1);
    Wire(CalculateButton, &PlanningDialog::Calculate, [this] { ClearResult(); },
         {AmountEdit, StartDate, EndDate, TopBox});
    // The signal comes only when the row changes, so moving sideways within a plan doesn't rebuild
    // its legs.
    connect(PlansGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ShowLegs(current.row()); });
    return page;
}

QWidget* PlanningDialog::MakeLadderPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    LadderKind = new QComboBox(page);
    LadderKind->setObjectName("LadderKind");
    // The order is relied on: CalculateLadder takes index 0 as 阶梯存款法 and any other index as 十二存单法.
    LadderKind->addItems({"阶梯存款法", "十二存单法"});
    form->addRow("方法(&K)", LadderKind);
    LadderAmount = MakeEdit(page, "LadderAmount", window_.amount);
    form->addRow("金额或每月金额(元)(&Y)", LadderAmount);
    // Read only for 阶梯存款法, while LadderMonths is read only for the other method. Both stay in
    // view, and a change to either clears the answer whichever method is picked.
    LadderTerms = MakeEdit(page, "LadderTerms", "12,24,36");
    form->addRow("阶梯存期(月)(&T)", LadderTerms);
    LadderMonths = new QSpinBox(page);
    LadderMonths->setObjectName("LadderMonths");
    LadderMonths->setRange(1, 120);
    LadderMonths->setValue(12);
    form->addRow("存入月数(&M)", LadderMonths);
    LadderStart = MakeDateEdit(page, "LadderStart", window_.start);
    form->addRow("开始日期(&D)", LadderStart);
    LadderHorizon = MakeDateEdit(page, "LadderHorizon", window_.start.addYears(3));
    form->addRow("计算到(&W)", LadderHorizon);
    LadderButton = AddCalculateButton(page, layout, "LadderButton");
    LadderGrid = MakeGrid(page, "LadderGrid", 4, 120);
    layout->addWidget(LadderGrid, 1);
    LadderSummary = MakeNote(page, "LadderSummary");
    layout->addWidget(LadderSummary);
    Wire(LadderButton, &PlanningDialog::CalculateLadder, Clearing(LadderGrid, LadderSummary),
         {LadderKind, LadderAmount, LadderTerms, LadderMonths, LadderStart, LadderHorizon});
    return page;
}

QWidget* PlanningDialog::MakeSolvePage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    SolveProduct = new QComboBox(page);
    SolveProduct->setObjectName("SolveProduct");
    const std::span<const calc::Product> products = calc::Catalogue();
    for (std::size_t i = 0; i < products.size(); ++i) {
        if (SolvableHere(products[i])) {
            // The item carries the product's index in the catalogue, since leaving products out
            // shifts the rows. If product 1 is left out, product 2 stands in row 1 and its data is
            // still 2.
            SolveProduct->addItem(QString::fromUtf8(products[i].name), static_cast<int>(i));
        }
    }
    form->addRow("储种(&K)", SolveProduct);
    SolveTerm = new QComboBox(page);
    SolveTerm->setObjectName("SolveTerm");
    form->addRow("存期(&T)", SolveTerm);
    SolveTarget = MakeEdit(page, "SolveTarget");
    form->addRow("到期本息合计（税后）目标(元)(&Y)", SolveTarget);
    SolveStart = MakeDateEdit(page, "SolveStart", window_.start);
    form->addRow("存款日期(&D)", SolveStart);
    SolveRate = MakeEdit(page, "SolveRate");
    SolveRate->setPlaceholderText("空则按利率表");
    form->addRow("年利率(%)(&R)", SolveRate);
    SolveButton = AddCalculateButton(page, layout, "SolveButton");
    SolveAnswer = MakeNote(page, "SolveAnswer");
    layout->addWidget(SolveAnswer);
    layout->addStretch(1);
    // The first product became current while the box was being filled, before anything was
    // connected, so its terms have to be loaded by this call.
    OfferSolveTerms();
    connect(SolveProduct, &QComboBox::currentIndexChanged, this, [this] { OfferSolveTerms(); });
    // Refilling SolveTerm for a new product also changes its index and so clears the answer again;
    // clearing an empty label changes nothing.
    Wire(SolveButton, &PlanningDialog::Solve, [this] { SolveAnswer->clear(); },
         {SolveProduct, SolveTerm, SolveTarget, SolveStart, SolveRate});
    return page;
}

QWidget* PlanningDialog::MakeBreakevenPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    BreakAmount = MakeEdit(page, "BreakAmount", window_.amount);
    form->addRow("存款金额(元)(&Y)", BreakAmount);
    BreakDeposit = MakeDateEdit(page, "BreakDeposit", window_.start);
    form->addRow("存款日期(&D)", BreakDeposit);
    BreakTerm = MakeTermBox(page, "BreakTerm", calc::kTerms, 36);
    form->addRow("存期(&T)", BreakTerm);
    BreakRate = MakeEdit(page, "BreakRate");
    form->addRow("原年利率(%)(&R)", BreakRate);
    BreakNewRate = MakeEdit(page, "BreakNewRate");
    form->addRow("新年利率(%)(&N)", BreakNewRate);
    // addMonths stays within the target month: a start of 31 January 2023 gives 28 February 2023.
    BreakOn = MakeDateEdit(page, "BreakOn", window_.start.addMonths(1));
    form->addRow("转存日期(&W)", BreakOn);
    BreakButton = AddCalculateButton(page, layout, "BreakButton");
    BreakGrid = MakeGrid(page, "BreakGrid", 4, 240);
    layout->addWidget(BreakGrid, 1);
    BreakVerdict = MakeNote(page, "BreakVerdict");
    layout->addWidget(BreakVerdict);
    Wire(BreakButton, &PlanningDialog::CalculateBreakeven, Clearing(BreakGrid, BreakVerdict),
         {BreakAmount, BreakDeposit, BreakTerm, BreakRate, BreakNewRate, BreakOn});
    return page;
}

void PlanningDialog::ClearResult() {
    // Emptied before the tables are cleared. Clearing PlansGrid can move the current row and so
    // call ShowLegs, which must then find no plan rather than one from the old answer.
    planning_ = {};
    Clear(PlansGrid);
    Clear(LegsGrid);
    AssumptionLabel->clear();
}

void PlanningDialog::Calculate() {
    // Cleared up front, so that a calculation that throws leaves an empty page and not an earlier
    // answer beside the new inputs.
    ClearResult();
    // planning_ has to be set before PlansGrid is shown, because a change of the current row there
    // reads it through ShowLegs.
    planning_ = calc::BestPlans(TextOf(AmountEdit), YmdOf(StartDate->date()),
                                YmdOf(EndDate->date()), TopBox->value(), window_.tables());
    Show(PlansGrid, calc::PlansGrid(planning_));
    AssumptionLabel->setText(QString::fromStdString(calc::PlanningNote(planning_)));
    // Row 1 is the best plan, just below the heading. With no plans found, ShowLegs clears the
    // legs instead.
    ShowLegs(1);
}

void PlanningDialog::ShowLegs(int row) {
    // With 10 plans, row 1 shows plans[0], row 10 shows plans[9], and row 11 is out of range. The
    // heading row gives -1 and no current row (-1) gives -2; both clear the legs.
    const int plan = row - 1; // below the heading row
    if (plan < 0 || plan >= static_cast<int>(planning_.plans.size())) {
        Clear(LegsGrid);
        return;
    }
    Show(LegsGrid, calc::LegsGrid(planning_.plans[static_cast<std::size_t>(plan)]));
}

void PlanningDialog::CalculateLadder() {
    Clearing(LadderGrid, LadderSummary)();
    const rtl::Ymd start = YmdOf(LadderStart->date());
    const rtl::Ymd horizon = YmdOf(LadderHorizon->date());
    calc::Ladder ladder;
    if (LadderKind->currentIndex() == 0) {
        std::vector<int> terms;
        // Empty parts are dropped and blanks trimmed, so "12, 24,,36," gives 12, 24 and 36.
        for (const QString& term : LadderTerms->text().split(',', Qt::SkipEmptyParts)) {
            const int months = static_cast<int>(rtl::StrToInt(term.trimmed().toStdString()));
            // Only a term in calc::kTerms passes. One wrong entry, such as 13, stops the whole
            // ladder before anything is worked out, and the message lists the terms that are
            // offered.
            if (std::none_of(
                    std::begin(calc::kTerms), std::end(calc::kTerms),
                    [months](const calc::Offer& offer) { return offer.value == months; })) {
                throw rtl::Exception("阶梯存期只能是" + OfferedMonths() + "个月");
            }
            terms.push_back(months);
        }
        // A blank field, or one holding only commas, yields no parts at all, so the check inside
        // the loop never ran.
        if (terms.empty()) {
            throw rtl::Exception("请填写阶梯存期");
        }
        ladder = calc::TermLadder(TextOf(LadderAmount), terms, start, horizon, window_.tables());
    } else {
        // The same field is now the amount of each month, as its label says.
        ladder = calc::MonthlyLadder(TextOf(LadderAmount), LadderMonths->value(), start, horizon,
                                     window_.tables());
    }
    Show(LadderGrid, calc::LadderGrid(ladder));
    LadderSummary->setText(QString::fromStdString(calc::LadderSummary(ladder, horizon)));
}

void PlanningDialog::OfferSolveTerms() {
    // Read before clear() empties the box, so that a term both products offer stays picked. On the
    // first call the box is empty and this is 0.
    const int shown = SolveTerm->currentData().toInt();
    SolveTerm->clear();
    const calc::Product& product =
        calc::Catalogue()[static_cast<std::size_t>(SolveProduct->currentData().toInt())];
    for (const calc::Offer& term : product.Offers(calc::Field::Term)) {
        SolveTerm->addItem(QString::fromUtf8(term.name), term.value);
    }
    // When the new product lacks the earlier term, findData gives -1 and the first term is picked.
    SolveTerm->setCurrentIndex(std::max(0, SolveTerm->findData(shown)));
}

void PlanningDialog::Solve() {
    SolveAnswer->clear();
    const calc::Product& product =
        calc::Catalogue()[static_cast<std::size_t>(SolveProduct->currentData().toInt())];
    calc::Inputs inputs;
    inputs.deposit = YmdOf(SolveStart->date());
    inputs.termMonths = SolveTerm->currentData().toInt();
    // The page has no withdrawal field: the date is the maturity, termMonths after the start that
    // DepositStart makes of the deposit date.
    inputs.withdrawal =
        rtl::DecodeDate(calc::MaturityAfter(calc::DepositStart(inputs.deposit), inputs.termMonths));
    // A blank field leaves inputs.rate as it was constructed, which is how the rate tables come to
    // be used.
    if (!SolveRate->text().trimmed().isEmpty()) {
        inputs.rate = rtl::StrToFloat(TextOf(SolveRate));
    }
    const std::string target = TextOf(SolveTarget);
    const std::optional<std::string> amount =
        calc::AmountReaching(product, inputs, rtl::StrToFloat(target), window_.tables());
    // An unreachable target is raised as an error, so it shows up the way bad input does while the
    // answer line stays empty.
    if (!amount) {
        throw rtl::Exception(calc::NoAmountReaches(target));
    }
    // The label comes from the product's own amount field, so the wording follows the product
    // picked.
    SolveAnswer->setText(QString::fromStdString(
        std::string(product.Use(product.AmountField())->PageLabel()) + "：" + *amount));
}

void PlanningDialog::CalculateBreakeven() {
    Clearing(BreakGrid, BreakVerdict)();
    // Neither rate has a fallback here, unlike SolveRate: both texts go straight to StrToFloat.
    const calc::Breakeven answer = calc::WorthBreaking(
        TextOf(BreakAmount), YmdOf(BreakDeposit->date()), BreakTerm->currentData().toInt(),
        rtl::StrToFloat(TextOf(BreakRate)), rtl::StrToFloat(TextOf(BreakNewRate)),
        YmdOf(BreakOn->date()), window_.tables());
    Show(BreakGrid, calc::BreakevenGrid(answer));
    BreakVerdict->setText(QString::fromStdString(calc::BreakevenVerdict(answer)));
}
