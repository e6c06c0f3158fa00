/*
 * Builds the result grid's context menu and carries out its actions: comparing terms, charts,
 * copying, exporting, printing, and the choice of rates and rules. Actions run inside window_.run
 * and read window_.snapshot() at that moment, so the menu holds no copy of the result. Prepare
 * must run before each showing, since it lists the saver's own sets and enables and ticks the
 * actions. A ledger is worked out afresh before it is copied, exported or printed, and nothing
 * goes out unless that succeeds. The file and print dialogs can each be replaced by a function,
 * set once for all menus.
 */
#include "app/ResultMenu.h"
#include "app/ChartDialog.h"
#include "calc/SavingsParts.h"
#include "charts/Charts.h"

#include "frontend/OwnRateFile.h"

#include "Zdyzh/GridText.h"
#include "calc/Catalogue.h"
#include "calc/Demand.h"
#include "report/Report.h"
#include "rtl/output.h"
#include "widgets/Dialogs.h"
#include "widgets/StringGrid.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

namespace {

// The static is made on first use and shared by every ResultMenu. It is returned by reference so
// that SetSaveFileChooser can assign to it; until then it tests false and Qt's own dialog is used.
ResultMenu::SaveFileChooser& Chooser() {
    static ResultMenu::SaveFileChooser chooser;
    return chooser;
}

ResultMenu::OpenFileChooser& OpenChooser() {
    static ResultMenu::OpenFileChooser chooser;
    return chooser;
}

QString AskOpenFileName(QWidget* parent, const QString& title, const QString& filters) {
    if (OpenChooser()) {
        return OpenChooser()(title, filters);
    }
    return QFileDialog::getOpenFileName(parent, title, QString(), filters);
}

ResultMenu::PrintDialogRunner& PrintRunner() {
    static ResultMenu::PrintDialogRunner runner;
    return runner;
}

// An empty result means the user cancelled. chosen works both ways: on entry it names the filter
// to preselect, on return the one picked. It may be null, as ExportPagePdf passes it, so a
// replacement chooser has to allow for that too.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& filters,
                        const QString& suggested, QString* chosen) {
    if (Chooser()) {
        return Chooser()(title, filters, suggested, chosen);
    }
    return QFileDialog::getSaveFileName(parent, title, suggested, filters, chosen);
}

// The dialog writes the user's settings into printer, so the caller must print with the same
// object. False means cancelled.
bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
    if (PrintRunner()) {
        return PrintRunner()(printer);
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The set by the name it has among the sets, without where its files or added rows come from.
std::string BareSetName(calc::Conventions conventions) {
    // conventions is a copy taken by value, so emptying these two fields leaves the caller's
    // untouched.
    conventions.bundledFrom.clear();
    conventions.ownRows = 0;
    return conventions.RateSetName();
}

QString DateText(const rtl::Ymd& date) {
    return QString::fromStdString(rtl::IsoDate(date));
}

} // namespace

// Setting an empty chooser brings Qt's dialog back, since AskSaveFileName tests it at every call.
// The two setters below work alike.
void ResultMenu::SetSaveFileChooser(SaveFileChooser chooser) {
    Chooser() = std::move(chooser);
}

void ResultMenu::SetOpenFileChooser(OpenFileChooser chooser) {
    OpenChooser() = std::move(chooser);
}

void ResultMenu::SetPrintDialogRunner(PrintDialogRunner runner) {
    PrintRunner() = std::move(runner);
}

// menu_ is made from window_.parent, so window_ must stay declared before menu_ in the class:
// members are initialised in the order of declaration, whatever the order of this list.
ResultMenu::ResultMenu(Window window)
    : QObject(window.parent), window_(std::move(window)), menu_(new QMenu(window_.parent)) {
    datesAction = menu_->addAction("输入日期…");
    datesAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    datesAction->setShortcutContext(Qt::WindowShortcut);
    // Held by the window as well as the menu, so that the shortcut works while the menu is closed.
    // The chart and planning actions are added for the same reason.
    window_.parent->addAction(datesAction);
    connect(datesAction, &QAction::triggered, this,
            [this] { window_.run([this] { window_.enterDates(); }); });
    compareAction = menu_->addAction("比较所有存期…");
    chartAction = menu_->addAction("利率走势图…");
    chartAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    chartAction->setShortcutContext(Qt::WindowShortcut);
    window_.parent->addAction(chartAction);
    savingsAction = menu_->addAction("其他储种…");
    connect(savingsAction, &QAction::triggered, this,
            [this] { window_.run([this] { window_.openSavings(); }); });
    planningAction = menu_->addAction("存款规划…");
    planningAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    planningAction->setShortcutContext(Qt::WindowShortcut);
    window_.parent->addAction(planningAction);
    connect(planningAction, &QAction::triggered, this,
            [this] { window_.run([this] { window_.openPlanning(); }); });
    menu_->addSeparator();
    copyAction = menu_->addAction("复制");
    exportCsvAction = menu_->addAction("导出CSV…");
    printAction = menu_->addAction("打印…");
    pdfAction = menu_->addAction("导出PDF…");
    AddConventionMenus();
    menu_->addSeparator();
    aboutAction = menu_->addAction("关于 Vantel…");
    connect(aboutAction, &QAction::triggered, this, [this] { window_.run([this] { About(); }); });

    const std::pair<QAction*, void (ResultMenu::*)()> handlers[] = {
        {compareAction, &ResultMenu::Compare}, {chartAction, &ResultMenu::ShowCharts},
        {copyAction, &ResultMenu::Copy},       {exportCsvAction, &ResultMenu::ExportCsv},
        {printAction, &ResultMenu::Print},     {pdfAction, &ResultMenu::ExportPdf}};
    for (const auto& [action, handler] : handlers) {
        // handler is copied into the lambda because the table it comes from is local to this
        // constructor.
        connect(action, &QAction::triggered, this,
                [this, handler = handler] { window_.run([=, this] { (this->*handler)(); }); });
    }

    widgets::StringGrid* grid = window_.resultGrid;
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& position) {
        // A scroll area reports this position relative to its viewport, so the viewport does the
        // mapping; mapping from the grid itself would be off by its frame and headers.
        Prepare()->exec(grid->viewport()->mapToGlobal(position));
    });
    // From the keyboard too, wherever the focus is in the window: Shift+F10 and the Menu key
    // open it at the grid's current cell.
    auto* byKeyboard = new QAction(window_.parent);
    byKeyboard->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)});
    byKeyboard->setShortcutContext(Qt::WindowShortcut);
    window_.parent->addAction(byKeyboard);
    connect(byKeyboard, &QAction::triggered, this, [this, grid] {
        const QRect cell = grid->visualRect(grid->currentIndex());
        // Without a current cell the rectangle is invalid, and the menu opens at the viewport's
        // top left corner.
        Prepare()->exec(grid->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint()));
    });
}

void ResultMenu::AddConventionMenus() {
    menu_->addSeparator();
    QMenu* rates = menu_->addMenu("利率表");
    ratesMenu_ = rates;
    // One choice in each: shown as radio items.
    auto* rateChoices = new QActionGroup(this);
    rateChoices_ = rateChoices;
    for (const calc::RateSetInfo& info : calc::RateSets()) {
        if (!info.menuItem) {
            continue; // listed by name, as ListOwnSets finds them
        }
        QAction* action = rates->addAction(info.menuItem);
        action->setCheckable(true);
        // The group is exclusive. The saver's own sets join it later in ListOwnSets, so ticking
        // one of them unticks a built-in set.
        rateChoices->addAction(action);
        const calc::RateSet rateSet = info.rateSet;
        // A set without a bundled history is a file the user names.
        const bool namesFile = !info.rateFile;
        connect(action, &QAction::triggered, this, [this, rateSet, namesFile] {
            window_.run([this, rateSet, namesFile] {
                if (namesFile) {
                    ChooseRateFile();
                } else {
                    window_.chooseRateSet(rateSet, {});
                }
            });
        });
        // Kept so that RateSetAction can find the item to tick when the menu is next prepared.
        rateSetActions_.emplace_back(rateSet, action);
    }
    // Marks the place for the saver's own sets: ListOwnSets inserts each one before this
    // separator, which puts them after the built-in sets and in the order they are listed.
    ownSetsEnd_ = rates->addSeparator();
    newOwnSetAction = rates->addAction("新建自有利率表…");
    connect(newOwnSetAction, &QAction::triggered, this,
            [this] { window_.run([this] { NewOwnSet(); }); });
    ownRatesAction = rates->addAction("添加利率调整…");
    connect(ownRatesAction, &QAction::triggered, this,
            [this] { window_.run([this] { window_.editOwnRates(); }); });
    QMenu* rules = menu_->addMenu("计息规则");
    auto* ruleChoices = new QActionGroup(this);
    for (const calc::RuleSetInfo& info : calc::RuleSets()) {
        QAction* action = rules->addAction(info.name);
        action->setCheckable(true);
        ruleChoices->addAction(action);
        const calc::RuleSet ruleSet = info.rules;
        connect(action, &QAction::triggered, this, [this, ruleSet] {
            window_.run([this, ruleSet] { window_.chooseRules(ruleSet); });
        });
        rulesActions_.emplace_back(ruleSet, action);
    }
}

// Gives null for a set without a fixed item, such as those skipped while the menu was built; the
// caller must check.
QAction* ResultMenu::RateSetAction(calc::RateSet rateSet) const {
    for (const auto& [set, action] : rateSetActions_) {
        if (set == rateSet) {
            return action;
        }
    }
    return nullptr;
}

// The displayed text is the key here: ListOwnSets uses the set's name as the text, unaltered.
QAction* ResultMenu::OwnSetAction(const QString& name) const {
    for (QAction* action : ownSetActions_) {
        if (action->text() == name) {
            return action;
        }
    }
    return nullptr;
}

// Rebuilds the list on every Prepare, so a set created since the last showing appears. Deleting a
// QAction also takes it out of the menu and the group.
void ResultMenu::ListOwnSets() {
    for (QAction* action : ownSetActions_) {
        delete action;
    }
    // The pointers are dangling after the loop above, and OwnSetAction would follow them.
    ownSetActions_.clear();
    for (const std::string& name : frontend::OwnSetNames()) {
        auto* action = new QAction(QString::fromStdString(name), ratesMenu_);
        action->setCheckable(true);
        rateChoices_->addAction(action);
        ratesMenu_->insertAction(ownSetsEnd_, action);
        // The name is read from the action when it is triggered. The connection ends when the
        // action is deleted, so the captured pointer is not used after that.
        connect(action, &QAction::triggered, this, [this, action] {
            window_.run(
                [this, action] { window_.chooseRateSet(calc::RateSet::Own, action->text()); });
        });
        ownSetActions_.push_back(action);
    }
}

void ResultMenu::NewOwnSet() {
    bool ok = false;
    const QString name = QInputDialog::getText(
        window_.parent, "新建自有利率表", "名称（以当前的内置利率表为底，之后可添加利率调整）：",
        QLineEdit::Normal, QString(), &ok);
    // Only Cancel stops here; a name left blank still reaches createOwnSet, as an empty string.
    if (ok) {
        window_.createOwnSet(name.trimmed());
    }
}

QAction* ResultMenu::RulesAction(calc::RuleSet rules) const {
    for (const auto& [set, action] : rulesActions_) {
        if (set == rules) {
            return action;
        }
    }
    return nullptr;
}

void ResultMenu::About() {
    QMessageBox::about(window_.parent, "关于 Vantel",
                       QString("Vantel %1\n人民币储蓄存款利息计算器\n\n%2\n\nMIT 许可证发布")
                           .arg(VANTEL_VERSION, window_.bundledRatesKnownTo()));
}

void ResultMenu::ChooseRateFile() {
    const QString fileName =
        AskOpenFileName(window_.parent, "其他利率文件", "利率文件 (*.dhf);;所有文件 (*)");
    // Cancelling keeps the set in force. The click has already moved the tick to this item, and
    // the next Prepare puts it back.
    if (!fileName.isEmpty()) {
        window_.chooseRateSet(calc::RateSet::File, fileName);
    }
}

QMenu* ResultMenu::Prepare() {
    const ResultSnapshot& snapshot = window_.snapshot();
    // Comparing terms is offered for lump sums only: for other products the item disappears, while
    // a lump sum without a schedule shows it greyed out.
    compareAction->setVisible(calc::ProductOf(snapshot.type).input == calc::InputKind::LumpSum);
    compareAction->setEnabled(snapshot.schedule.has_value());
    chartAction->setEnabled(snapshot.schedule.has_value());
    const calc::Conventions& conventions = snapshot.conventions;
    // Has to come before OwnSetAction, because it deletes the old actions and makes new ones, none
    // of them ticked.
    ListOwnSets();
    QAction* rateSet = conventions.rateSet == calc::RateSet::Own
                           ? OwnSetAction(QString::fromStdString(conventions.ownSet))
                           : RateSetAction(conventions.rateSet);
    // Null when the set in force has no item, for instance an own set whose name is no longer
    // listed.
    if (rateSet) {
        // setChecked doesn't emit triggered, so ticking the item here doesn't choose the set a
        // second time.
        rateSet->setChecked(true);
    }
    // Relies on the rules in force being among calc::RuleSets(), for each of which
    // AddConventionMenus made an item.
    RulesAction(conventions.rules)->setChecked(true);
    return menu_;
}

void ResultMenu::Compare() {
    const ResultSnapshot& snapshot = window_.snapshot();
    if (!snapshot.schedule) {
        return;
    }
    // Compares with the inputs stored in the schedule, so the terms are weighed for the result in
    // the snapshot and not for what has been typed since.
    const calc::Inputs& inputs = snapshot.schedule->inputs;
    const calc::Comparison comparison = window_.compare(inputs);
    // With the dates the wrong way round there is nothing to rank, so a message takes the place of
    // the dialog.
    if (comparison.withdrawalBeforeDeposit) {
        widgets::ShowMessage(calc::kWithdrawalBeforeDeposit);
        return;
    }
    auto* dialog = new QDialog(window_.parent);
    dialog->setObjectName("CompareDialog");
    // show() returns at once and the dialog belongs to the window, so without this each closed
    // comparison would stay in memory until the window goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("比较所有存期");
    auto* layout = new QVBoxLayout(dialog);
    // value() throws when there is no withdrawal date, so the schedule's inputs must hold one.
    QString heading = QString("存款金额 %1 元，%2 存入，%3 支取；按税后本息从高到低")
                          .arg(QString::fromStdString(inputs.amount), DateText(inputs.deposit),
                               DateText(inputs.withdrawal.value()));
    const calc::Conventions& conventions = snapshot.schedule->conventions;
    // Conventions are spelled out only when they depart from the default, so a plain comparison
    // keeps a one-line heading.
    if (!conventions.IsDefault()) {
        heading += "\n" + QString::fromStdString(conventions.InForce());
    }
    if (!snapshot.schedule->ratesKnownTo.empty()) {
        heading += QString("\n利率截至%1").arg(snapshot.schedule->ratesKnownTo.c_str());
    }
    if (const std::string leftOut = calc::LeftOutNote(comparison); !leftOut.empty()) {
        heading += "\n" + QString::fromStdString(leftOut);
    }
    auto* label = new QLabel(heading, dialog);
    label->setObjectName("CompareHeading");
    layout->addWidget(label);
    auto* table = new widgets::StringGrid(Zdyzh::Grid(4, 1, 0, 1), dialog);
    table->setObjectName("CompareTable");
    // Fills the grid's own cells through the reference, so Sync must follow before the table is
    // shown.
    calc::WriteComparison(comparison, table->Cells());
    table->Sync();
    table->SetDefaultColWidth(110);
    table->SetColWidth(0, 220);
    table->SetColWidth(3, 160);
    layout->addWidget(table);
    dialog->resize(940, 420);
    dialog->show();
}

Zdyzh::Grid ResultMenu::ShownGrid() const {
    const Zdyzh::Grid& cells = window_.resultGrid->Cells();
    if (calc::ProductOf(window_.snapshot().type).input == calc::InputKind::Ledger) {
        return calc::LedgerAsShown(cells);
    }
    // Works on a copy: the fixed counts are dropped for the output while the grid on screen keeps
    // its fixed heading.
    Zdyzh::Grid shown = cells;
    shown.SetFixedRows(0);
    shown.SetFixedCols(0);
    return shown;
}

void ResultMenu::CopyGrid(const Zdyzh::Grid& grid) {
    // Tabs between cells let a spreadsheet split the pasted text back into columns.
    QApplication::clipboard()->setText(QString::fromStdString(Zdyzh::GridToTabText(grid)));
}

QString ResultMenu::SuggestedName(const QString& title, const calc::Conventions& conventions,
                                  const QString& extension) {
    // The set by its name alone: a folder in it would make the name a path.
    const QString rateSet =
        conventions.rateSet == calc::RateSet::File
            ? "利率文件" + QFileInfo(QString::fromStdString(conventions.rateFile)).fileName()
            : QString::fromStdString(BareSetName(conventions));
    // All four values go into one arg call, so a file name containing "%4" isn't taken for a
    // placeholder. A rate file "rates/a.dhf" contributes "利率文件a.dhf", without its folder.
    return QString("%1（%2，%3）.%4")
        .arg(title, rateSet, QString::fromStdString(conventions.RulesName()), extension);
}

void ResultMenu::ExportGridCsv(QWidget* parent, const Zdyzh::Grid& grid, const QString& suggested) {
    // Preselects the UTF-8 filter and also serves as the answer if the dialog leaves the value
    // alone.
    QString chosen = kCsvUtf8Filter;
    const QString fileName = AskSaveFileName(
        parent, "导出CSV", QString(kCsvUtf8Filter) + ";;" + kCsvGbkFilter, suggested, &chosen);
    if (fileName.isEmpty()) {
        return;
    }
    // The filter's text decides the encoding, not the file's extension. Anything but an exact
    // match with the GBK filter is written as UTF-8 with a byte order mark, by which spreadsheets
    // recognise it.
    const auto encoding =
        chosen == kCsvGbkFilter ? Zdyzh::CsvEncoding::Gbk : Zdyzh::CsvEncoding::Utf8WithBom;
    // The grid is encoded before WriteWholeFile is entered, so a failure in encoding leaves an
    // existing file alone.
    rtl::WriteWholeFile(fileName.toStdString(), Zdyzh::GridToCsvFile(grid, encoding));
}

void ResultMenu::PrintPage(QWidget* parent, const report::Report& page) {
    QPrinter printer;
    if (!RunPrintDialog(parent, printer)) {
        return;
    }
    report::PrintReport(page, &printer);
}

void ResultMenu::ExportPagePdf(QWidget* parent, const report::Report& page,
                               const QString& suggested) {
    const QString fileName = AskSaveFileName(parent, "导出PDF", "PDF (*.pdf)", suggested, nullptr);
    if (fileName.isEmpty()) {
        return;
    }
    report::WritePdf(page, fileName);
}

bool ResultMenu::LedgerUpToDate() const {
    // The || stops early, so workOutLedger runs for ledger products only; other products pass
    // without being worked out again.
    return calc::ProductOf(window_.snapshot().type).input != calc::InputKind::Ledger ||
           window_.workOutLedger().outcome == calc::LedgerOutcome::WorkedOut;
}

std::optional<report::Report> ResultMenu::PrintablePage() const {
    if (calc::ProductOf(window_.snapshot().type).input != calc::InputKind::Ledger) {
        return Page();
    }
    // The result is worked out once, tested, and then handed to LedgerPage, so the page shows the
    // very figures that passed the test. Page works a ledger out too but doesn't look at the
    // outcome, which is why printing and PDF export come through here.
    const calc::LedgerResult ledger = window_.workOutLedger();
    if (ledger.outcome != calc::LedgerOutcome::WorkedOut) {
        return std::nullopt;
    }
    return LedgerPage(ledger);
}

report::Report ResultMenu::LedgerPage(const calc::LedgerResult& ledger) const {
    // The headings come from the cells on screen, the figures from the result passed in.
    return report::LedgerPage(calc::LedgerOf(window_.resultGrid->Cells()).headings, ledger,
                              window_.snapshot().conventions, QDate::currentDate());
}

void ResultMenu::Copy() {
    // A ledger is worked out before ShownGrid reads the cells. If that fails, the clipboard keeps
    // what it had.
    if (LedgerUpToDate()) {
        CopyGrid(ShownGrid());
    }
}

void ResultMenu::ExportCsv() {
    if (!LedgerUpToDate()) {
        return;
    }
    const ResultSnapshot& snapshot = window_.snapshot();
    ExportGridCsv(window_.parent, ShownGrid(),
                  SuggestedName(report::PageTitle(snapshot.type), snapshot.conventions, "csv"));
}

report::Report ResultMenu::Page() const {
    const ResultSnapshot& snapshot = window_.snapshot();
    const QDate today = QDate::currentDate();
    if (calc::ProductOf(snapshot.type).input == calc::InputKind::Ledger) {
        return LedgerPage(window_.workOutLedger());
    }
    // Before the first result there is still a page, with a title and a date but no inputs, table
    // or drawings.
    if (!snapshot.schedule) {
        report::Report empty;
        empty.title = report::PageTitle(snapshot.type);
        empty.printedOn = today;
        return empty;
    }
    const TermCalculation& schedule = *snapshot.schedule;
    report::Report page =
        report::SchedulePage(schedule.inputs, schedule.outcome, schedule.conventions, today);
    if (!schedule.ratesKnownTo.empty()) {
        page.inputs.append({QString("利率截至"), QString::fromStdString(schedule.ratesKnownTo)});
    }
    // Warns the reader of the page that its figures come from an earlier calculation than the last
    // one tried.
    if (snapshot.superseded) {
        page.inputs.append({QString("说明"), QString("上次成功计算的结果；之后的计算未能完成")});
    }
    // Both drawings capture charts by value, because they run when the report is drawn, long after
    // this local is gone. Each draw builds its chart anew and frees it at the end.
    if (const std::optional<calc::ScheduleCharts> charts = Charts()) {
        page.drawings = {
            [charts](QPainter& painter, const QRectF& target) {
                const std::unique_ptr<QChart> chart(charts::RateChart(
                    charts->history, calc::RateHistoryName(charts->key), charts->legs));
                charts::DrawChart(*chart, painter, target);
            },
            [charts](QPainter& painter, const QRectF& target) {
                const std::unique_ptr<QChart> chart(charts::BalanceChart(charts->balance));
                charts::DrawChart(*chart, painter, target);
            }};
    }
    return page;
}

std::optional<calc::ScheduleCharts> ResultMenu::Charts() const {
    const ResultSnapshot& snapshot = window_.snapshot();
    // A withdrawal before the deposit leaves no period to draw, so it counts as having no charts,
    // like a missing schedule.
    if (!snapshot.schedule || snapshot.schedule->outcome.withdrawalBeforeDeposit) {
        return std::nullopt;
    }
    const TermCalculation& schedule = *snapshot.schedule;
    return calc::ChartsOf(schedule.outcome, calc::AmountOf(schedule.inputs.amount, "存款金额"),
                          window_.tables());
}

void ResultMenu::ShowCharts() {
    const std::optional<calc::ScheduleCharts> charts = Charts();
    // Ctrl+G can arrive without Prepare having run, so this test can't be left to the enabled
    // state of chartAction.
    if (!charts) {
        return;
    }
    auto* dialog = new ChartDialog(*charts, window_.parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ResultMenu::Print() {
    if (const std::optional<report::Report> page = PrintablePage()) {
        PrintPage(window_.parent, *page);
    }
}

void ResultMenu::ExportPdf() {
    // Worked out before the file dialog opens, so a ledger that fails never asks the user for a
    // file name.
    const std::optional<report::Report> page = PrintablePage();
    if (!page) {
        return;
    }
    const ResultSnapshot& snapshot = window_.snapshot();
    ExportPagePdf(window_.parent, *page,
                  SuggestedName(report::PageTitle(snapshot.type), snapshot.conventions, "pdf"));
}
