#pragma once
// The result grid's context menu: compare every choice (term modes), copy the grid for a
// spreadsheet, export it as CSV, print it or save it as PDF. Copies and exports take the grid as
// shown; the comparison and the page are built from the window's last result, never from the
// controls' current values. It changes nothing on the window but the ledger's balances, which it
// works out afresh before they leave it.

#include "app/ResultSnapshot.h"
#include "calc/ChartSeries.h"
#include "calc/Compare.h"
#include "calc/Demand.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QPrinter;
class QWidget;

namespace widgets {
class StringGrid;
}
namespace Zdyzh {
class Grid;
}
namespace report {
struct Report;
}

class ResultMenu : public QObject {
    Q_OBJECT

  public:
    // What the menu needs of the window.
    struct Window {
        QWidget* parent;
        widgets::StringGrid* resultGrid;
        std::function<const ResultSnapshot&()> snapshot;
        std::function<calc::Comparison(const calc::Inputs&)> compare;
        // Runs an action as the window runs its event handlers: errors end it in an error box.
        std::function<void(const std::function<void()>&)> run;
        // The rate set (with its file) and the rules the user picks.
        std::function<void(calc::RateSet, const QString& file)> chooseRateSet;
        std::function<void(calc::RuleSet)> chooseRules;
        // Opens the dialog of the other savings products.
        std::function<void()> openSavings;
        // Opens the planning dialog.
        std::function<void()> openPlanning;
        // Opens the dialog that takes both dates at once.
        std::function<void()> enterDates;
        // Opens the saver's own rows over the rate set in force.
        std::function<void()> editOwnRates;
        // A new set of the saver's under the name, begun from the bundled set in force, then
        // chosen.
        std::function<void(const QString& name)> createOwnSet;
        // The tables in force, which the charts' rate history is read from.
        std::function<calc::Tables()> tables;
        // How current each bundled rate set is, a line each, for the About box.
        std::function<QString()> bundledRatesKnownTo;
        // Works the ledger out afresh from its entries, as the calculate button does, telling
        // the user when there is nothing to work out (FirstEntryMissing).
        std::function<calc::LedgerResult()> workOutLedger;
    };

    explicit ResultMenu(Window window);

    // The menu as it shows for the window's current result.
    QMenu* Prepare();
    // The page that printing would give now.
    report::Report Page() const;

    QAction* compareAction;
    QAction* savingsAction;
    // "存款规划…" (Ctrl+P anywhere in the window): the best ways to fill a horizon.
    QAction* planningAction;
    // "输入日期…" (Ctrl+D anywhere in the window): both dates in one step.
    QAction* datesAction;
    // "利率走势图…" (Ctrl+G anywhere in the window): the schedule's charts.
    QAction* chartAction;
    QAction* copyAction;
    QAction* exportCsvAction;
    QAction* printAction;
    QAction* pdfAction;
    // "利率表": the benchmark, the large banks' listed rates, another rate file; "计息规则": the
    // program's own, the banks'. An item for each rate set and each rule set.
    QAction* RateSetAction(calc::RateSet rateSet) const;
    QAction* RulesAction(calc::RuleSet rules) const;
    // The saver's own sets under "利率表", by name, as Prepare lists them; none for another name.
    QAction* OwnSetAction(const QString& name) const;
    // "新建自有利率表…" and "添加利率调整…" under "利率表": a set of the saver's, begun as a copy
    // of the bundled one in force; the saver's own rows over the set in force.
    QAction* newOwnSetAction;
    QAction* ownRatesAction;
    // "关于 Vantel…": the version and the licence.
    QAction* aboutAction;

    // Replaceable for tests: the save-file question (returns the file name, empty when
    // cancelled, and the chosen filter) and the print dialog (true to print).
    using SaveFileChooser = std::function<QString(const QString& title, const QString& filters,
                                                  const QString& suggested, QString* chosen)>;
    using PrintDialogRunner = std::function<bool(QPrinter& printer)>;
    // The open-file question for another rate file (returns the name, empty when cancelled).
    using OpenFileChooser = std::function<QString(const QString& title, const QString& filters)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);
    static void SetOpenFileChooser(OpenFileChooser chooser);
    static void SetPrintDialogRunner(PrintDialogRunner runner);

    // The four actions on any result: the grid as shown, the page that prints it. The savings
    // dialog offers them too.
    static void CopyGrid(const Zdyzh::Grid& grid);
    // The file name offered names what the result is and the rate set and rules that made it:
    // "整存整取利息计算（大型银行挂牌利率，银行规定）.csv".
    static QString SuggestedName(const QString& title, const calc::Conventions& conventions,
                                 const QString& extension);
    static void ExportGridCsv(QWidget* parent, const Zdyzh::Grid& grid, const QString& suggested);
    static void PrintPage(QWidget* parent, const report::Report& page);
    static void ExportPagePdf(QWidget* parent, const report::Report& page,
                              const QString& suggested);

    static inline const char* kCsvUtf8Filter = "CSV UTF-8 (*.csv)";
    static inline const char* kCsvGbkFilter = "CSV GBK (*.csv)";

  private:
    void AddConventionMenus();
    void ShowCharts();
    // The schedule's charts, for the dialog and the page; none without a schedule.
    std::optional<calc::ScheduleCharts> Charts() const;
    // The saver's own sets as they lie in the data folder now, each a choice of the rate set.
    void ListOwnSets();
    void NewOwnSet();
    QMenu* ratesMenu_ = nullptr;
    QActionGroup* rateChoices_ = nullptr;
    QAction* ownSetsEnd_ = nullptr;
    std::vector<QAction*> ownSetActions_;
    std::vector<std::pair<calc::RateSet, QAction*>> rateSetActions_;
    std::vector<std::pair<calc::RuleSet, QAction*>> rulesActions_;
    void ChooseRateFile();
    void About();
    void Compare();
    void Copy();
    void ExportCsv();
    void Print();
    void ExportPdf();

    // The grid as shown: without the ledger's all but hidden row numbers.
    Zdyzh::Grid ShownGrid() const;
    // A ledger leaves the window only as worked out from the entries it shows, so a balance
    // typed over or left from before an edit never goes out; false when it cannot be.
    bool LedgerUpToDate() const;
    // The page, a ledger's worked out afresh; none when the ledger has nothing to work out.
    std::optional<report::Report> PrintablePage() const;
    report::Report LedgerPage(const calc::LedgerResult& ledger) const;

    Window window_;
    QMenu* menu_;
};
