/*
 * Runs the main window, which works out deposit schedules and a demand ledger from rate and tax
 * tables. Control events pass through Run, which delivers the handler and then syncs the grids. In
 * the term modes the handlers end in RunTermCalculation, which reads the controls, takes Tables(),
 * writes the schedule into StringGrid2 and records it in snapshot_ for the result menu. The hidden
 * StringGrid1 holds the rate table in force. FormShow must have loaded the tables before a
 * calculation can succeed. A change of rate set or rules goes through ConventionsChanged, which
 * saves the choice, works the result out again and tells the savings dialog.
 */
#include "app/TForm1.h"

#include "Zdyzh/Zdyzh.h"
#include "app/DatesDialog.h"
#include "app/OwnRatesDialog.h"
#include "app/PlanningDialog.h"
#include "app/ResultMenu.h"
#include "app/SavingsDialog.h"
#include "calc/Catalogue.h"
#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/Insurance.h"
#include "calc/ScheduleGrid.h"
#include "frontend/DataFiles.h"
#include "frontend/OwnRateFile.h"
#include "frontend/RateFile.h"
#include "report/Fonts.h"
#include "rtl/errors.h"
#include "rtl/files.h"
#include "rtl/gbk.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The window's outer size in the design; start-up centres it by this size.
constexpr int kDesignWidth = 795;
constexpr int kDesignHeight = 452;
// The area inside the frame, which is what resize() takes: 8 pixels narrower and 34 lower than the
// outer size above.
constexpr int kClientWidth = 787;
constexpr int kClientHeight = 418;

using report::SongFont;

// Changes one role in a copy of the widget's palette and leaves its other colours alone. The role
// depends on the widget: WindowText for a label, ButtonText for a button, Text for the grid.
void SetTextColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    return label;
}

QPushButton* MakeButton(const QString& text, QWidget* parent, int left, int top) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, top, 97, 41);
    button->setFont(SongFont(19, true));
    SetTextColor(button, QPalette::ButtonText, Qt::red);
    return button;
}

widgets::SpinEdit* MakeSpinEdit(QWidget* parent, int left, int top, int width, int minValue,
                                int maxValue, int value, int maxLength) {
    auto* spin = new widgets::SpinEdit(minValue, maxValue, value, maxLength, parent);
    spin->setGeometry(left, top, width, 29);
    return spin;
}

QListWidget* MakeListBox(QWidget* parent, int left) {
    auto* list = new QListWidget(parent);
    list->setGeometry(left, 312, 121, 97);
    list->hide();
    return list;
}

QSize PrimaryScreenSize() {
    return QGuiApplication::primaryScreen()->size();
}

// The comma-separated fields of a file's first line, each trimmed.
} // namespace

// Fills in what the environment leaves open, then builds the controls, since the tab order, the
// keys and the events all need their pointers. WireEvents follows CreateControls, so setting the
// starting values there triggers no calculation while the tables are still unread.
TForm1::TForm1(Environment environment, QWidget* parent)
    : QWidget(parent), environment_(std::move(environment)) {
    if (environment_.programDir.isEmpty()) {
        environment_.programDir = QCoreApplication::applicationDirPath();
    }
    if (!environment_.screenSize) {
        environment_.screenSize = PrimaryScreenSize;
    }
    CreateControls();
    SetTabOrder();
    AddAltKeys();
    WireEvents();
    // The menu reaches the window through these callbacks. The snapshot's lambda names a reference
    // as its return type, because it would otherwise return a copy; the menu thus reads the
    // current state.
    ResultGridMenu = new ResultMenu(
        {this, StringGrid2, [this]() -> const ResultSnapshot& { return snapshot_; },
         [this](const calc::Inputs& inputs) { return CompareChoices(inputs); },
         [this](const std::function<void()>& action) { Run(action); },
         [this](calc::RateSet rateSet, const QString& file) { ChooseRateSet(rateSet, file); },
         [this](calc::RuleSet rules) { ChooseRules(rules); }, [this] { OpenSavings(); },
         [this] { OpenPlanning(); }, [this] { EnterDates(); }, [this] { OpenOwnRates(); },
         [this](const QString& name) { CreateOwnSet(name); }, [this] { return Tables(); },
         [this] { return BundledRatesKnownTo(); }, [this] { return WorkOutLedger(); }});
    Run([this] { FormCreate(this); });
}

void TForm1::CreateControls() {
    setObjectName("Form1");
    setWindowTitle("Vantel V1.0");
    move(155, 85);
    resize(kClientWidth, kClientHeight);
    setFont(SongFont(19, true));

    Label5 = MakeLabel("       ", this, 328, 368, 84, 21);
    Label5->setFont(SongFont(21, true));
    SetTextColor(Label5, QPalette::WindowText, Qt::blue);

    // Hidden, it serves as the store of the rate table: FormShow and LoadRateSet fill its cells
    // and Tables() hands them to the calculations.
    StringGrid1 = new widgets::StringGrid(Zdyzh::Grid(), this);
    StringGrid1->setGeometry(552, 360, 177, 41);
    StringGrid1->hide();

    StringGrid2 = new widgets::StringGrid(calc::TermResultGrid(), this);
    StringGrid2->setGeometry(328, 16, 449, 321);
    StringGrid2->setFont(SongFont(15, false));
    // The same filter sits on the grid and on the guide, so a key pressed in either one while the
    // guide is open closes it.
    StringGrid2->installEventFilter(this);
    SetTextColor(StringGrid2, QPalette::Text, Qt::blue);
    StringGrid2->SetDefaultColWidth(100);
    StringGrid2->SetDefaultRowHeight(22);

    BitBtn1 = MakeButton("使用说明", this, 8, 360);

    Memo1 = new widgets::Memo("Memo1", this);
    Memo1->setGeometry(328, 16, 449, 321);
    Memo1->setFont(SongFont(16, false));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control instead of writing into the guide.
    Memo1->setTabChangesFocus(true);
    Memo1->installEventFilter(this);
    // It covers the grid whole; filled, it spares drawing the grid beneath it.
    Memo1->setAutoFillBackground(true);
    Memo1->hide();

    BitBtn2 = MakeButton("计 算", this, 112, 360);
    BitBtn2->hide();

    Panel1 = new QFrame(this);
    Panel1->setGeometry(8, 16, 305, 321);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Label1 = MakeLabel("存款金额（元）", Panel1, 8, 16, 147, 19);
    Label4 = MakeLabel("年", Panel1, 152, 56, 21, 19);
    Label6 = MakeLabel("月", Panel1, 208, 56, 21, 19);
    Label7 = MakeLabel("日", Panel1, 264, 56, 21, 19);
    Label2 = MakeLabel("存款日期", Panel1, 8, 88, 84, 19);
    Label3 = MakeLabel("取款日期", Panel1, 8, 136, 84, 19);
    Edit1 = new widgets::Edit("10000", Panel1);
    Edit1->setGeometry(152, 16, 137, 27);
    // The limits are the widest range of years. Once a year changes, ApplyYearLimits narrows the
    // two year fields against each other.
    SpinEdit1 = MakeSpinEdit(Panel1, 104, 85, 73, 1991, 2099, 2006, 4);
    SpinEdit2 = MakeSpinEdit(Panel1, 184, 85, 49, 1, 12, 12, 2);
    SpinEdit3 = MakeSpinEdit(Panel1, 240, 85, 49, 1, 31, 2, 2);
    SpinEdit4 = MakeSpinEdit(Panel1, 104, 133, 73, 1991, 2099, 2008, 4);
    SpinEdit5 = MakeSpinEdit(Panel1, 184, 133, 49, 1, 12, 12, 2);
    SpinEdit6 = MakeSpinEdit(Panel1, 240, 133, 49, 1, 31, 16, 2);
    QStringList termNames;
    for (const calc::Offer& term : calc::kTerms) {
        termNames.append(term.name);
    }
    RadioGroup1 = new widgets::RadioGroup("整存整取存期", termNames, 2, Panel1);
    RadioGroup1->setGeometry(128, 176, 161, 113);
    RadioGroup1->setFont(SongFont(16, false));
    RadioGroup1->SetItemIndex(2);
    CheckBox1 = new QCheckBox("自动转存", Panel1);
    CheckBox1->setGeometry(184, 296, 113, 17);
    CheckBox1->setChecked(true);

    // The deposit types are the catalogue's products, in the order of their item indexes; the
    // savings products have a dialog of their own.
    QStringList productNames;
    for (const calc::Product& product : calc::Catalogue()) {
        if (product.input != calc::InputKind::Savings) {
            productNames.append(product.name);
        }
    }
    RadioGroup2 = new widgets::RadioGroup("存款类型", productNames, 1, this);
    RadioGroup2->setGeometry(16, 192, 113, 113);
    RadioGroup2->setFont(SongFont(16, false));
    RadioGroup2->SetItemIndex(1);

    ListBox1 = MakeListBox(this, 376);
    for (const std::string& item : calc::SettlementListItems()) {
        ListBox1->addItem(QString::fromStdString(item));
    }
    ListBox2 = MakeListBox(this, 504);

    BitBtn3 = MakeButton("清空表格", this, 216, 360);
    BitBtn3->hide();

    // Below the summary line, where nothing else stands.
    ConventionsLabel = MakeLabel("", this, 328, 394, 449, 18);
    ConventionsLabel->setFont(SongFont(13, false));
    ConventionsLabel->hide();
}

void TForm1::AddAltKeys() {
    // The labels keep their texts; the letters are those of the savings dialog's fields, told in
    // each label's tooltip. A key goes to its field only while the field is in view.
    const auto checkedItem = [](const widgets::RadioGroup* group) {
        // Looks the checked button up when the key is pressed, so the focus lands on the current
        // choice and not on the one checked at start-up.
        return [group] { return static_cast<QWidget*>(group->Button(group->ItemIndex())); };
    };
    const struct {
        Qt::Key key;
        QWidget* label;
        std::function<QWidget*()> field;
    } keys[] = {
        {Qt::Key_Y, Label1, [this] { return Edit1; }},
        {Qt::Key_D, Label2, [this] { return SpinEdit1; }},
        {Qt::Key_W, Label3, [this] { return SpinEdit4; }},
        {Qt::Key_T, RadioGroup1, checkedItem(RadioGroup1)},
        {Qt::Key_L, RadioGroup2, checkedItem(RadioGroup2)},
    };
    for (const auto& [key, label, field] : keys) {
        const QKeySequence sequence(Qt::ALT | key);
        label->setToolTip(sequence.toString(QKeySequence::NativeText));
        // The shortcut belongs to the label and works while the label is visible. With Panel1
        // hidden in the demand mode, Alt+Y, D, W and T do nothing, while Alt+L still reaches the
        // deposit types.
        auto* shortcut = new QShortcut(sequence, label);
        connect(shortcut, &QShortcut::activated, this,
                [field = field] { field()->setFocus(Qt::ShortcutFocusReason); });
    }
}

void TForm1::SetTabOrder() {
    QWidget* const windowOrder[] = {StringGrid1, StringGrid2, BitBtn1,  Memo1,    BitBtn2,
                                    Panel1,      RadioGroup2, ListBox1, ListBox2, BitBtn3};
    QWidget* const panelOrder[] = {Edit1,     SpinEdit1, SpinEdit2,   SpinEdit3, SpinEdit4,
                                   SpinEdit5, SpinEdit6, RadioGroup1, CheckBox1};
    // Takes the array by reference so that std::size knows its length. It links neighbours in
    // pairs: ten window controls give nine links, the nine in the panel give eight.
    auto chain = [](auto& order) {
        for (std::size_t i = 1; i < std::size(order); ++i) {
            QWidget::setTabOrder(order[i - 1], order[i]);
        }
    };
    chain(windowOrder);
    chain(panelOrder);
}

void TForm1::WireEvents() {
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Run([this] { Edit1Change(Edit1); }); });
    // Not wrapped in Run: it replaces an unwanted key before the field gets it and touches no
    // grid. The calculation follows from textChanged.
    Edit1->OnKeyPress = [this](QChar& key) { Edit1KeyPress(Edit1, key); };
    const std::pair<widgets::SpinEdit*, void (TForm1::*)(QObject*)> spinHandlers[] = {
        {SpinEdit1, &TForm1::SpinEdit1Change}, {SpinEdit2, &TForm1::SpinEdit2Change},
        {SpinEdit3, &TForm1::SpinEdit3Change}, {SpinEdit4, &TForm1::SpinEdit4Change},
        {SpinEdit5, &TForm1::SpinEdit5Change}, {SpinEdit6, &TForm1::SpinEdit6Change}};
    for (const auto& [spin, handler] : spinHandlers) {
        // The spin and its handler are captured by value, as the loop's bindings and the table are
        // gone by the time a value changes.
        spin->OnChange = [this, spin, handler] { Run([=, this] { (this->*handler)(spin); }); };
    }
    RadioGroup1->OnClick = [this] { Run([this] { RadioGroup1Click(RadioGroup1); }); };
    RadioGroup2->OnClick = [this] { Run([this] { RadioGroup2Click(RadioGroup2); }); };
    connect(CheckBox1, &QCheckBox::toggled, this,
            [this] { Run([this] { CheckBox1Click(CheckBox1); }); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Run([this] { BitBtn1Click(BitBtn1); }); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { Run([this] { BitBtn2Click(BitBtn2); }); });
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { Run([this] { BitBtn3Click(BitBtn3); }); });
    Memo1->OnDblClick = [this] { Run([this] { Memo1DblClick(Memo1); }); };
}

// Handlers change the grids' cells and leave the display to SyncGrids here, so a handler that
// writes many cells is drawn once, at its end. Runs may nest: BitBtn1->click() in FormShow starts
// one inside another.
void TForm1::Run(const std::function<void()>& handler) {
    widgets::Deliver(handler);
    SyncGrids();
}

void TForm1::SyncGrids() {
    StringGrid1->Sync();
    StringGrid2->Sync();
}

void TForm1::SetSummary(const QString& text) {
    Label5->setText(text);
    // The label is created 84 pixels wide, which a longer summary would overrun.
    Label5->adjustSize();
    // A new summary: no insurance line stands for another result.
    ShowInsuranceLine("");
}

// The line under the grid is made of parts that change at different times. Each is remembered, so
// that setting the insurance part here redraws the line with the last ratesKnownTo_ intact.
void TForm1::ShowInsuranceLine(const QString& line) {
    insuranceLine_ = line;
    ShowConventionsLine(ratesKnownTo_);
}

std::string TForm1::ProgramFile(const char* name) const {
    return frontend::DataFiles(environment_.programDir.toStdString()).ProgramFile(name);
}

// Finds the guide and the ledger template, while the rate, tax, bond and CPI tables go through
// ProgramFile.
std::string TForm1::CurrentFolderFile(const char* name) const {
    return frontend::DataFiles(environment_.programDir.toStdString()).CurrentFolderFile(name);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A show event comes again when the window is hidden and shown anew. The flag keeps that from
    // reloading the tables and throwing away the choice of rates and the schedule.
    if (!shown_) {
        shown_ = true;
        Run([this] { FormShow(this); });
        // Typing starts with the amount, not in the grid the guide covers, and replaces it.
        Edit1->setFocus(Qt::OtherFocusReason);
        Edit1->selectAll();
        // Once the window is on screen, so that a message about the kept choice stands over it.
        QTimer::singleShot(0, this, [this] { Run([this] { ApplySavedConventions(); }); });
    }
}

// While the guide is open, the first key pressed closes it and is swallowed, so it does not also
// act on the grid or the text. Tab and Backtab pass through and move the focus with the guide
// still open.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !Memo1->isVisible()) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        return false;
    }
    Run([this] { Memo1DblClick(Memo1); });
    return true;
}

void TForm1::FormCreate(QObject*) {
    StringGrid2->SetColWidth(2, 120);
}

void TForm1::FormShow(QObject*) {
    const QSize screen = environment_.screenSize();
    // Centred by the outer size and then raised by 50: on a 1920 by 1080 screen this gives x =
    // 1125 / 2 = 562 and y = 628 / 2 - 50 = 264.
    move((screen.width() - kDesignWidth) / 2, (screen.height() - kDesignHeight) / 2 - 50);

    // This load is handed the same cells as the rate table's, so the rate table is read after it
    // and is what the grid ends up holding.
    taxTable_ = calc::LoadTaxTable(ProgramFile(calc::kTaxFile), StringGrid1->Cells());
    // Each flag is set once its load has returned. A load that throws leaves the flag false and
    // ends FormShow, and Tables() then refuses to calculate.
    taxTableBuilt_ = true;
    Zdyzh::LoadTableFile(ProgramFile(calc::kRateFile), StringGrid1->Cells());
    rateTableLoaded_ = true;
    LoadProductRates(snapshot_.conventions);
    // Adds to the rate table and to the product rates in place, so both have to be loaded by now.
    MergeOwnRates();
    try {
        // emplace() creates the grid before the file is read into it, so a failed read must reset
        // the optional. Otherwise an empty or half-read table would count as present.
        Zdyzh::LoadTableFile(ProgramFile(calc::kBondIssueFile), bondIssues_.emplace());
    } catch (const std::exception&) {
        bondIssues_.reset();
    }
    try {
        Zdyzh::LoadTableFile(ProgramFile(calc::kCpiFile), cpi_.emplace());
    } catch (const std::exception&) {
        cpi_.reset(); // no real return is shown
    }

    // Works out the first schedule before the guide is read, so a missing guide file cannot
    // prevent it. The click at the end then opens the guide over the finished grid.
    CalcTimeDeposit();

    std::string instructions =
        rtl::GbkToUtf8(rtl::ReadWholeFile(CurrentFolderFile(calc::kInstructionsFile)));
    // Turns CRLF line ends into plain line feeds before the text goes into the guide.
    std::erase(instructions, '\r');
    Memo1->setPlainText(QString::fromStdString(instructions));
    BitBtn1->click();
}

// Gathers what a calculation needs from the tables in force. The result points into productRates_,
// bondIssues_ and cpi_, which a reload may destroy, so fetch it anew for a calculation and do not
// keep it. A null pointer means the table is not there.
calc::Tables TForm1::Tables() const {
    if (!taxTableBuilt_ || !rateTableLoaded_) {
        throw rtl::Exception("启动时未能载入利率表和利息税率表，无法计算");
    }
    calc::Tables tables{StringGrid1->Cells(), taxTable_, snapshot_.conventions.rules,
                        productRates_ ? &*productRates_ : nullptr,
                        snapshot_.conventions.RateSetName()};
    tables.bondIssues = bondIssues_ ? &*bondIssues_ : nullptr;
    tables.cpi = cpi_ ? &*cpi_ : nullptr;
    return tables;
}

// Leaves one of three states: no grid when the set names no product rate file, a filled grid when
// the file loads, and an empty grid when it does not. Tables() passes the first on as a null
// pointer and the last as a table without rows.
void TForm1::LoadProductRates(const calc::Conventions& conventions) {
    productRates_.reset();
    const std::string file =
        frontend::DataFiles(environment_.programDir.toStdString()).ProductRateFile(conventions);
    if (file.empty()) {
        return;
    }
    // The three modes do without these rates: a missing file only leaves the other products
    // asking for the certificate's rate.
    try {
        Zdyzh::LoadTableFile(file, productRates_.emplace());
    } catch (const std::exception&) {
        productRates_ = Zdyzh::Grid();
    }
}

QString TForm1::BundledRatesKnownTo() const {
    return QString::fromStdString(
        frontend::BundledTablesKnownTo(frontend::DataFiles(environment_.programDir.toStdString())));
}

DatesDialog* TForm1::EnterDates() {
    const QDate deposit(SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value());
    const QDate withdrawal(SpinEdit4->Value(), SpinEdit5->Value(), SpinEdit6->Value());
    auto* dialog = new DatesDialog(deposit, withdrawal, QDate::currentDate(), this);
    // Closing only schedules the deletion for the event loop, so the accepted handler can still
    // read the dates from the dialog. The returned pointer must not be kept past the closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        Run([this, dialog] {
            SetDates(dialog->DepositDate->date(), dialog->WithdrawalDate->date());
        });
    });
    dialog->open();
    return dialog;
}

void TForm1::SetDates(const QDate& deposit, const QDate& withdrawal) {
    // Only the years are compared, as the spin limits hold only those apart. A withdrawal earlier
    // in the same year gets through and is reported by RunTermCalculation.
    if (deposit.year() > withdrawal.year()) {
        throw rtl::Exception(calc::kWithdrawalBeforeDeposit);
    }
    // While this is set, Recalculate returns at once. The six fields would otherwise start
    // calculations on half-changed dates; now one follows at the end.
    settingDates_ = true;
    // The year that widens the other's limit first; each month before its day, which the month
    // holds to its length.
    const auto setDate = [](widgets::SpinEdit* year, widgets::SpinEdit* month,
                            widgets::SpinEdit* day, const QDate& date) {
        year->SetValue(date.year());
        month->SetValue(date.month());
        day->SetValue(date.day());
    };
    try {
        // With 2006 to 2008 shown, a new 2010 to 2012 sets the withdrawal first, because 2010 is
        // above the deposit's limit of 2008 until 2012 raises it. A new 2001 to 2003 sets the
        // deposit first, because 2003 is below the withdrawal's limit of 2006.
        if (withdrawal.year() >= SpinEdit1->Value()) {
            setDate(SpinEdit4, SpinEdit5, SpinEdit6, withdrawal);
            setDate(SpinEdit1, SpinEdit2, SpinEdit3, deposit);
        } else {
            setDate(SpinEdit1, SpinEdit2, SpinEdit3, deposit);
            setDate(SpinEdit4, SpinEdit5, SpinEdit6, withdrawal);
        }
    } catch (...) {
        // Left set after an error, the flag would switch off recalculation for the rest of the
        // session.
        settingDates_ = false;
        throw;
    }
    settingDates_ = false;
    Recalculate();
}

// The dialog is created on first use and then shown again with its inputs as they were. It asks
// for tables and conventions through callbacks, so it works with those in force at the time, and
// ConventionsChanged tells it when they change.
SavingsDialog* TForm1::OpenSavings() {
    if (!savingsDialog_) {
        savingsDialog_ = new SavingsDialog(
            {this, [this] { return Tables(); }, [this] { return snapshot_.conventions; },
             [this](const std::function<void()>& action) { Run(action); },
             [] { return QDate::currentDate(); }});
    }
    savingsDialog_->show();
    savingsDialog_->raise();
    savingsDialog_->activateWindow();
    return savingsDialog_;
}

OwnRatesDialog* TForm1::OpenOwnRates() {
    calc::Conventions bundled = snapshot_.conventions;
    // Set to zero on a copy, so that the file and the set's name are looked up without the added
    // rows while the conventions in force keep their count.
    bundled.ownRows = 0;
    const std::string file = frontend::OwnRatesFile(bundled);
    if (file.empty()) {
        widgets::ShowMessage(bundled.rateSet == calc::RateSet::File
                                 ? "自行添加的利率只加在内置利率表上；利率文件请直接修改"
                                 : "没有存放自行添加利率的文件夹：请设置HOME或XDG_DATA_HOME");
        return nullptr;
    }
    const calc::Tables tables = Tables();
    const std::vector<calc::RateSetColumn> columns =
        calc::ColumnsOfSet(tables.rates, tables.ProductRates());
    const std::string setName = bundled.RateSetName();
    auto* dialog = new OwnRatesDialog({this, file, columns, setName,
                                       [this](const std::function<void()>& action) { Run(action); },
                                       [this] { LoadRateSet(snapshot_.conventions); }},
                                      frontend::ReadOwnRates(file, columns, setName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

// Call it once after loading both tables and after snapshot_.conventions names their set, as it
// picks the own rates by those conventions and adds to the grids in place. A refusal is shown as a
// message and the loaded tables stay in use.
void TForm1::MergeOwnRates() {
    const std::string refused = frontend::MergeOwnRatesFile(
        snapshot_.conventions, StringGrid1->Cells(), productRates_ ? &*productRates_ : nullptr);
    if (!refused.empty()) {
        widgets::ShowMessage(QString::fromStdString(refused));
    }
}

PlanningDialog* TForm1::OpenPlanning() {
    if (!planningDialog_) {
        // The amount and the deposit date are copied from the window when the dialog is first
        // created. Opening it again keeps what it holds, even if the window's fields have changed
        // since.
        planningDialog_ = new PlanningDialog(
            {this, [this] { return Tables(); },
             [this](const std::function<void()>& action) { Run(action); }, Edit1->text(),
             QDate(SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value())});
    }
    planningDialog_->show();
    planningDialog_->raise();
    planningDialog_->activateWindow();
    return planningDialog_;
}

// Takes the controls as they stand; the amount goes on as text. The withdrawal is always set here,
// which the callers that use withdrawal.value() rely on.
calc::Inputs TForm1::ReadTermInputs() const {
    const int term = RadioGroup1->ItemIndex();
    calc::Inputs inputs;
    inputs.amount = Edit1->text().toStdString();
    inputs.deposit = {SpinEdit1->Value(), SpinEdit2->Value(), SpinEdit3->Value()};
    inputs.withdrawal = rtl::Ymd{SpinEdit4->Value(), SpinEdit5->Value(), SpinEdit6->Value()};
    // An index outside the six terms falls back to item 2, the one selected at start-up, so the
    // array is not read past its ends.
    inputs.termMonths = calc::kTerms[term >= 0 && term < 6 ? term : 2].value;
    inputs.rollover = CheckBox1->isChecked();
    return inputs;
}

// The item index is taken as the enum's value without a lookup, so the order of the names put into
// RadioGroup2 and the order of calc::DepositType must agree.
calc::DepositType TForm1::DepositType() const {
    return static_cast<calc::DepositType>(RadioGroup2->ItemIndex());
}

// Works out and shows a term schedule, then stores it for the menu. When a step throws, the
// previous schedule stays in snapshot_, marked as superseded, while the summary under the grid is
// already blank.
void TForm1::RunTermCalculation(calc::DepositType type) {
    // Until this calculation ends, no total stands under the grid for another result.
    SetSummary("");
    ++calculationsRun_;
    // Assumes failure: an existing schedule counts as outdated until the new one is stored below,
    // where the mark is taken back.
    snapshot_.superseded = snapshot_.schedule.has_value();
    const calc::Inputs inputs = ReadTermInputs();
    // Shown before the tables are asked for, so the line fits the new withdrawal date even if the
    // calculation then fails.
    ShowConventionsLine(calc::RatesKnownTo(StringGrid1->Cells(), inputs.withdrawal.value()));
    const calc::Tables tables = Tables();
    calc::ScheduleGridWriter writer(StringGrid2->Cells());
    calc::TermOutcome outcome = calc::TermSchedule(type, inputs, tables, writer);
    // Must come before the insurance line, because SetSummary blanks that line.
    SetSummary(QString::fromStdString(outcome.Summary()));
    if (const std::optional<calc::InsuranceNote> insured = calc::InsuranceOf(outcome)) {
        ShowInsuranceLine("存款保险：" + QString::fromStdString(calc::InsuranceText(*insured)));
    }
    snapshot_.type = type;
    snapshot_.schedule =
        TermCalculation{inputs, std::move(outcome), snapshot_.conventions,
                        calc::RatesKnownTo(StringGrid1->Cells(), inputs.withdrawal.value())};
    snapshot_.superseded = false;
    if (snapshot_.schedule->outcome.withdrawalBeforeDeposit) {
        // Run syncs the grids only after the handler returns. The message box would hold that up
        // and stand over the old figures.
        SyncGrids();
        widgets::ShowMessage(calc::kWithdrawalBeforeDeposit);
    }
}

calc::Comparison TForm1::CompareChoices() const {
    // Compares for the inputs of the stored schedule, so that the comparison matches the result.
    // Without a schedule it takes the controls.
    return CompareChoices(snapshot_.schedule ? snapshot_.schedule->inputs : ReadTermInputs());
}

calc::Comparison TForm1::CompareChoices(const calc::Inputs& inputs) const {
    return calc::CompareChoices(inputs.amount, inputs.deposit, inputs.withdrawal.value(), Tables());
}

// Closes the guide and shows the schedule. ConventionsChanged calls RunTermCalculation directly
// instead, to leave an open guide in place.
void TForm1::CalcTimeDeposit() {
    Label5->show();
    Memo1->hide();
    RunTermCalculation(calc::DepositType::Time);
}

void TForm1::CalcFlexibleDeposit() {
    Memo1->hide();
    RunTermCalculation(calc::DepositType::Flexible);
}

// Works the current term mode out again after an input changed. The demand ledger is left alone,
// as its entries are worked out on request.
void TForm1::Recalculate() {
    if (settingDates_) {
        return;
    }
    switch (DepositType()) {
    case calc::DepositType::Time:
        CalcTimeDeposit();
        break;
    case calc::DepositType::Flexible:
        CalcFlexibleDeposit();
        break;
    default:
        break;
    }
}

// A file named in the environment is used as an INI file, otherwise the platform's own settings
// store. The object writes its changes out when it is destroyed, so what SaveConventions sets is
// stored when it returns.
std::unique_ptr<QSettings> TForm1::Settings() const {
    if (environment_.settingsFile.isEmpty()) {
        return std::make_unique<QSettings>("Vantel", "Vantel");
    }
    return std::make_unique<QSettings>(environment_.settingsFile, QSettings::IniFormat);
}

void TForm1::SaveConventions() const {
    if (environment_.choicesReadOnly) {
        return;
    }
    const std::unique_ptr<QSettings> settings = Settings();
    const calc::Conventions& conventions = snapshot_.conventions;
    // All four keys are written on each save. A set that uses neither a file nor an own set
    // overwrites both names with empty text, so no old name lingers.
    settings->setValue("rateSet", conventions.RateSetKey());
    settings->setValue("rateFile", QString::fromStdString(conventions.rateFile));
    settings->setValue("ownSet", QString::fromStdString(conventions.ownSet));
    settings->setValue("rules", conventions.RulesKey());
}

void TForm1::ApplySavedConventions() {
    // Without the start-up tables nothing could be worked out, so the saved choice is left unread
    // and unchanged.
    if (!taxTableBuilt_ || !rateTableLoaded_) {
        return;
    }
    const std::unique_ptr<QSettings> settings = Settings();
    calc::Conventions saved;
    saved.SetRulesKey(settings->value("rules").toString().toStdString());
    saved.SetRateSetKey(settings->value("rateSet").toString().toStdString());
    if (saved.rateSet == calc::RateSet::File) {
        saved.rateFile = settings->value("rateFile").toString().toStdString();
    }
    if (saved.rateSet == calc::RateSet::Own) {
        saved.ownSet = settings->value("ownSet").toString().toStdString();
    }
    if (saved.IsDefault()) {
        return;
    }
    // The rules take effect ahead of the rates. If the saved rate set cannot be loaded,
    // LoadRateSet falls back to the benchmark but leaves the rules as set here.
    snapshot_.conventions.rules = saved.rules;
    // The benchmark table is already in the grid from FormShow, so only the rules need to take
    // effect.
    if (saved.rateSet == calc::RateSet::Benchmark) {
        ConventionsChanged();
        return;
    }
    LoadRateSet(saved);
}

// The text is a path for a rate file and a name for an own set; for the other sets it is ignored
// and both fields are cleared. The rules are carried over from the conventions in force.
void TForm1::ChooseRateSet(calc::RateSet rateSet, const QString& file) {
    calc::Conventions wanted = snapshot_.conventions;
    wanted.rateSet = rateSet;
    wanted.rateFile = rateSet == calc::RateSet::File ? file.toStdString() : std::string();
    wanted.ownSet = rateSet == calc::RateSet::Own ? file.toStdString() : std::string();
    LoadRateSet(wanted);
}

void TForm1::CreateOwnSet(const QString& name) {
    const calc::RateSet current = snapshot_.conventions.rateSet;
    // A new own set starts from the set in force when that is a bundled one. A set without a
    // bundled file cannot serve as the start, so BigBanks is used then.
    const bool bundled = calc::InfoOf(current).rateFile != nullptr;
    frontend::CreateOwnSet(name.toStdString(),
                           frontend::DataFiles(environment_.programDir.toStdString()),
                           bundled ? current : calc::RateSet::BigBanks);
    ChooseRateSet(calc::RateSet::Own, name);
}

void TForm1::ChooseRules(calc::RuleSet rules) {
    // The rules are not part of the tables: Tables() hands them over at each call, so nothing has
    // to be reloaded.
    snapshot_.conventions.rules = rules;
    ConventionsChanged();
}

// Puts a rate set in force, or the benchmark when it cannot be read. The argument is taken by
// value because OpenOwnRates passes snapshot_.conventions itself: the fallback overwrites that,
// while the message still has to name the set that was refused.
void TForm1::LoadRateSet(calc::Conventions wanted) {
    const std::string fileName =
        frontend::DataFiles(environment_.programDir.toStdString()).RateFile(wanted);
    // Read into a grid of its own, so a file that breaks off halfway leaves no mixture of two sets
    // in StringGrid1.
    Zdyzh::Grid rates;
    try {
        if (!std::filesystem::exists(fileName)) {
            throw rtl::Exception("文件不存在");
        }
        frontend::RequireRateFile(fileName);
        Zdyzh::LoadTableFile(fileName, rates);
    } catch (const std::exception& error) {
        // Back to the benchmark, which is kept as the choice from now on: the message is shown
        // once, not at every start.
        Zdyzh::LoadTableFile(ProgramFile(calc::kRateFile), StringGrid1->Cells());
        // Reset before the product rates and own rates are loaded, since both go by
        // snapshot_.conventions. The rules are left as they are.
        snapshot_.conventions.rateSet = calc::RateSet::Benchmark;
        snapshot_.conventions.rateFile.clear();
        snapshot_.conventions.ownSet.clear();
        LoadProductRates(snapshot_.conventions);
        MergeOwnRates();
        widgets::ShowMessage(QString("无法载入%1（%2），仍用人民银行基准利率")
                                 .arg(QString::fromStdString(wanted.RateSetName()),
                                      QString::fromUtf8(error.what())));
        ConventionsChanged();
        return;
    }
    StringGrid1->Cells() = std::move(rates);
    // Put in force once the file has been read, and ahead of MergeOwnRates, which looks here for
    // the set whose own rates it adds.
    snapshot_.conventions = wanted;
    LoadProductRates(wanted);
    MergeOwnRates();
    ConventionsChanged();
}

// Shows what is in force and works the schedule out again, leaving the rest of the window as it
// stands (the guide stays open over the grid).
void TForm1::ConventionsChanged() {
    // Kept before anything is worked out with it, so that a calculation that fails cannot lose
    // the choice.
    SaveConventions();
    // Clears the note on how far the rates reach, which belonged to the old set. In the term modes
    // RunTermCalculation fills it in again; the ledger has none.
    ShowConventionsLine("");
    switch (calc::ProductOf(DepositType()).input) {
    case calc::InputKind::LumpSum:
        RunTermCalculation(DepositType());
        break;
    // Uses the calc function and not the window's WorkOutLedger, which would put up a message when
    // the first entry is missing.
    case calc::InputKind::Ledger:
        // A ledger already worked out is worked out again; an empty one waits for its entries.
        calc::CalcDemandLedger(StringGrid2->Cells(), Tables());
        break;
    case calc::InputKind::Savings:
        break;
    }
    // Null until the savings dialog is first opened. Once created, it has to drop its schedule and
    // look its rate up in the new set.
    if (savingsDialog_) {
        savingsDialog_->TablesChanged();
    }
}

// Joins up to three parts with "；": conventions other than the default, the date the rates reach
// and the insurance note. With default conventions and the other two present, the line reads
// "利率截至…；存款保险：…". With none, the label is hidden.
void TForm1::ShowConventionsLine(const std::string& ratesKnownTo) {
    ratesKnownTo_ = ratesKnownTo;
    const calc::Conventions& conventions = snapshot_.conventions;
    QString line =
        conventions.IsDefault() ? QString() : QString::fromStdString(conventions.InForce());
    if (!ratesKnownTo.empty()) {
        line += (line.isEmpty() ? "" : "；") + QString("利率截至%1").arg(ratesKnownTo.c_str());
    }
    if (!insuranceLine_.isEmpty()) {
        line += (line.isEmpty() ? "" : "；") + insuranceLine_;
    }
    // The label has a fixed width, so a long line is shortened in the middle and the tooltip
    // carries the full text.
    ConventionsLabel->setText(ConventionsLabel->fontMetrics().elidedText(
        line, Qt::ElideMiddle, ConventionsLabel->width()));
    ConventionsLabel->setToolTip(line);
    ConventionsLabel->setVisible(!line.isEmpty());
}

void TForm1::Edit1Change(QObject*) {
    // An emptied field is a normal state while a new amount is typed, so it clears the result
    // instead of starting a calculation without an amount. Dropping the schedule also keeps the
    // menu from offering one.
    if (Edit1->text().isEmpty()) {
        StringGrid2->Cells().EmptyRows(0);
        SetSummary("");
        snapshot_.schedule.reset();
        return;
    }
    Recalculate();
}

// Lets backspace (8), the point and the digits through and turns other characters into character
// 10: "7" stays, "a" is replaced. It judges the single key, not the text it would produce.
void TForm1::Edit1KeyPress(QObject*, QChar& Key) {
    const char16_t code = Key.unicode();
    if (code == 8 || code == '.' || (code >= '0' && code <= '9')) {
        return;
    }
    Key = QChar(10);
}

// Keeps the withdrawal year from falling below the deposit year. With 2006 and 2008 the withdrawal
// can go no lower than 2006 and the deposit no higher than 2008. Months and days are not compared
// here.
void TForm1::ApplyYearLimits() {
    SpinEdit4->SetMinValue(SpinEdit1->Value());
    SpinEdit1->SetMaxValue(SpinEdit4->Value());
}

// Going from January to February 2008 with day 31 set lowers the limit to 29 and the day with it;
// in 2007 both become 28.
void TForm1::HoldDayToMonth(const widgets::SpinEdit* year, const widgets::SpinEdit* month,
                            widgets::SpinEdit* day) {
    const int days = rtl::DaysInMonth(year->Value(), month->Value());
    day->SetMaxValue(days);
    if (day->Value() > days) {
        day->SetValue(days);
    }
}

void TForm1::SpinEdit1Change(QObject* Sender) {
    ApplyYearLimits();
    // The year can change the length of February, so the day is checked again: 29 February 2008
    // becomes the 28th when the year goes to 2007.
    SpinEdit2Change(Sender);
    Recalculate();
}

void TForm1::SpinEdit2Change(QObject*) {
    HoldDayToMonth(SpinEdit1, SpinEdit2, SpinEdit3);
    Recalculate();
}

void TForm1::SpinEdit3Change(QObject*) {
    Recalculate();
}

void TForm1::SpinEdit4Change(QObject* Sender) {
    ApplyYearLimits();
    SpinEdit5Change(Sender);
    Recalculate();
}

void TForm1::SpinEdit5Change(QObject*) {
    HoldDayToMonth(SpinEdit4, SpinEdit5, SpinEdit6);
    Recalculate();
}

void TForm1::SpinEdit6Change(QObject*) {
    // Between the two steps of HoldDayToMonth the day can stand above its new limit. Such a day is
    // not in the month, so the calculation waits until it is corrected.
    if (SpinEdit6->Value() > SpinEdit6->MaxValue()) {
        return;
    }
    Recalculate();
}

void TForm1::RadioGroup1Click(QObject*) {
    // Needs no look at the deposit type, as the term choice and the rollover box are visible only
    // in the time deposit mode.
    CalcTimeDeposit();
}

void TForm1::CheckBox1Click(QObject*) {
    CalcTimeDeposit();
}

void TForm1::RadioGroup2Click(QObject*) {
    Label5->show();
    switch (DepositType()) {
    case calc::DepositType::Demand:
        snapshot_.type = calc::DepositType::Demand;
        // The ledger replaces the schedule in the grid, so the menu must no longer be offered the
        // old one.
        snapshot_.schedule.reset();
        BitBtn2->show();
        BitBtn3->show();
        Panel1->hide();
        // Clears the old result before the template fills the grid; the other way round it would
        // empty the template's rows.
        ClearResultRows();
        Zdyzh::LoadTableFile(CurrentFolderFile(calc::kLedgerTemplate), StringGrid2->Cells());
        StringGrid2->SetDefaultColWidth(100);
        StringGrid2->SetColWidth(0, 1);
        StringGrid2->SetColWidth(3, 120);
        // Set after the template is loaded, so that the ledger has 22 rows whatever size the load
        // gave the grid.
        StringGrid2->Cells().SetRowCount(22);
        // The entries take typing; the balances are the program's.
        StringGrid2->SetEditable(true, calc::kLedgerBalanceColumn);
        SetSummary("填写或修改存入和支取情况后计算");
        break;
    case calc::DepositType::Time:
        ShowTermControls(true);
        CalcTimeDeposit();
        break;
    case calc::DepositType::Flexible:
        ShowTermControls(false);
        CalcFlexibleDeposit();
        break;
    default:
        break;
    }
}

// Brings the window back from the ledger to a term mode. Shown is true for time deposits, which
// have a term and a rollover, and false for flexible ones, which have neither; the rest is common
// to both.
void TForm1::ShowTermControls(bool Shown) {
    ClearResultRows();
    BitBtn2->hide();
    BitBtn3->hide();
    RadioGroup1->setVisible(Shown);
    CheckBox1->setVisible(Shown);
    Panel1->show();
    // A schedule is the program's figures: nothing typed may stand in for them.
    StringGrid2->SetEditable(false);
    // Undoes the column layout the ledger template brought along, as a schedule has four columns.
    StringGrid2->Cells().SetColCount(4);
    StringGrid2->SetDefaultColWidth(100);
}

void TForm1::ClearResultRows() {
    Memo1->hide();
    SetSummary("");
    StringGrid2->Cells().EmptyRows(1);
}

void TForm1::BitBtn1Click(QObject*) {
    Memo1->show();
    // The summary is out of view while the guide is open. Memo1DblClick, CalcTimeDeposit and
    // RadioGroup2Click bring it back.
    Label5->hide();
}

void TForm1::BitBtn2Click(QObject*) {
    Memo1->hide();
    if (calc::ProductOf(DepositType()).input == calc::InputKind::Ledger) {
        CalcDemandLedger();
    }
}

void TForm1::CalcDemandLedger() {
    WorkOutLedger();
}

// Serves both the calculate button and the result menu, so a ledger without its first entry gets
// the same message from either. The result is returned in that case too, and the caller can tell
// by its outcome.
calc::LedgerResult TForm1::WorkOutLedger() {
    calc::LedgerResult ledger = calc::WorkOutLedger(StringGrid2->Cells(), Tables());
    if (ledger.outcome == calc::LedgerOutcome::FirstEntryMissing) {
        widgets::ShowMessage(calc::kFillInLedger);
    }
    return ledger;
}

void TForm1::BitBtn3Click(QObject*) {
    StringGrid2->Cells().EmptyRows(2);
}

// Also called by eventFilter, so a key press closes the guide in the same way as a double click.
void TForm1::Memo1DblClick(QObject*) {
    Memo1->hide();
    Label5->show();
}
