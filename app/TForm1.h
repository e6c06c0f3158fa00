#pragma once
// The one window. Data flows one way: a handler reads the controls into plain inputs
// (ReadTermInputs), hands them with the rate and tax tables to the core (calc/TermSchedule.cpp),
// whose rows the grid writer (calc/ScheduleGrid.cpp) puts into the result grid's cells as they
// are worked out; the handler then puts the summary into Label5, keeps the typed result as the
// snapshot the result menu and the printed page are built from (app/ResultMenu.cpp,
// report/Report.cpp), and lets the grid view catch up. A figure is computed in calc/ only and
// formatted by rtl/money.cpp. Every handler runs inside widgets::Deliver, so an error ends the
// handler with an error box and the window goes on.

#include "app/ResultSnapshot.h"
#include "calc/Compare.h"
#include "calc/Demand.h"
#include "calc/TermSchedule.h"
#include "rates/Rates.h"
#include "widgets/Controls.h"
#include "widgets/StringGrid.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QSettings;
class ResultMenu;
class OwnRatesDialog;
class PlanningDialog;
class SavingsDialog;
class DatesDialog;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    struct Environment {
        QString programDir;                // where the rate and tax files lie
        std::function<QSize()> screenSize; // the primary screen's full size
        QString settingsFile;              // where the user's choices are kept; empty: the user's
        bool choicesReadOnly;              // the kept choices are read, never written (--check)
    };

    explicit TForm1(Environment environment = {}, QWidget* parent = nullptr);

    // Controls, under their design names.
    QLabel* Label5;
    widgets::StringGrid* StringGrid1;
    widgets::StringGrid* StringGrid2;
    QPushButton* BitBtn1;
    widgets::Memo* Memo1;
    QPushButton* BitBtn2;
    QFrame* Panel1;
    QLabel* Label1;
    QLabel* Label4;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label2;
    QLabel* Label3;
    widgets::Edit* Edit1;
    widgets::SpinEdit* SpinEdit1;
    widgets::SpinEdit* SpinEdit2;
    widgets::SpinEdit* SpinEdit3;
    widgets::SpinEdit* SpinEdit4;
    widgets::SpinEdit* SpinEdit5;
    widgets::SpinEdit* SpinEdit6;
    widgets::RadioGroup* RadioGroup1;
    QCheckBox* CheckBox1;
    widgets::RadioGroup* RadioGroup2;
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    QPushButton* BitBtn3;
    // Added beside the design: the result grid's context menu, and the line that names the rate
    // set and the rules when they are not the defaults.
    ResultMenu* ResultGridMenu;
    QLabel* ConventionsLabel;

    // Event handlers.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void Edit1Change(QObject* Sender);
    void Edit1KeyPress(QObject* Sender, QChar& Key);
    void SpinEdit1Change(QObject* Sender);
    void SpinEdit2Change(QObject* Sender);
    void SpinEdit3Change(QObject* Sender);
    void SpinEdit4Change(QObject* Sender);
    void SpinEdit5Change(QObject* Sender);
    void SpinEdit6Change(QObject* Sender);
    void RadioGroup1Click(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void RadioGroup2Click(QObject* Sender);
    void BitBtn1Click(QObject* Sender);
    void BitBtn2Click(QObject* Sender);
    void BitBtn3Click(QObject* Sender);
    void Memo1DblClick(QObject* Sender);

    // Calculations and shared steps.
    void CalcTimeDeposit();
    void CalcFlexibleDeposit();
    void CalcDemandLedger();
    void Recalculate();
    void ShowTermControls(bool Shown);
    void ClearResultRows();

    const rates::TaxTable& TaxTable() const { return taxTable_; }
    // The deposit type chosen in RadioGroup2.
    calc::DepositType DepositType() const;
    // What the window last worked out.
    const ResultSnapshot& Snapshot() const { return snapshot_; }
    // Every choice for the amount and dates of the last schedule, best first.
    calc::Comparison CompareChoices() const;
    calc::Comparison CompareChoices(const calc::Inputs& inputs) const;
    calc::Inputs ReadTermInputs() const;
    // Runs a handler as the platform delivers an event: errors are reported, the grid catches up.
    void Run(const std::function<void()>& handler);

    // The rate history and the rules in force; a choice is kept for the next run and recomputes
    // the schedule on show. A rate set that fails to load is reported and leaves the benchmark.
    const calc::Conventions& Conventions() const { return snapshot_.conventions; }
    void ChooseRateSet(calc::RateSet rateSet, const QString& file);
    void ChooseRules(calc::RuleSet rules);
    // "其他储种…": the dialog of the other savings products, on the tables in force.
    SavingsDialog* OpenSavings();
    PlanningDialog* OpenPlanning();
    // The saver's own rows over the bundled set in force; none, after a message, for a rate file.
    OwnRatesDialog* OpenOwnRates();
    // A new set of the saver's, begun as a copy of the bundled set in force (the large banks'
    // when none is), then chosen.
    void CreateOwnSet(const QString& name);
    // "输入日期…": both dates typed at once; accepting sets them and works the result out once.
    DatesDialog* EnterDates();
    // Sets the six date spin edits without working anything out on the way, then recalculates.
    void SetDates(const QDate& deposit, const QDate& withdrawal);
    // "人民银行基准利率截至2015-10-24" and so on, a line for each bundled rate set.
    QString BundledRatesKnownTo() const;
    // How many term schedules have been worked out: one per change the user makes.
    int CalculationsRun() const { return calculationsRun_; }

  protected:
    void showEvent(QShowEvent* event) override;
    // A key pressed while the guide covers the grid puts the guide away first.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void WireEvents();
    void SetTabOrder();
    // Alt+Y amount, Alt+D deposit date, Alt+W withdrawal date, Alt+T term, Alt+L deposit type.
    void AddAltKeys();
    // The deposit year stays at or below the withdrawal year.
    void ApplyYearLimits();
    // The day's maximum becomes the month's length; a day beyond it is lowered, which raises the
    // day's change event.
    void HoldDayToMonth(const widgets::SpinEdit* year, const widgets::SpinEdit* month,
                        widgets::SpinEdit* day);
    void SetSummary(const QString& text);
    void ShowInsuranceLine(const QString& line);
    void SyncGrids();
    // The data files: beside the program (rates, tax) or in the current folder (the guide, the
    // ledger template), else where an installed program keeps them (frontend/DataFiles.h).
    std::string ProgramFile(const char* name) const;
    std::string CurrentFolderFile(const char* name) const;
    calc::Tables Tables() const;
    // The savings products' listed rates of a bundled rate set; none for a rate file, which
    // carries its own.
    void LoadProductRates(const calc::Conventions& conventions);
    // The saver's own rows merged over the bundled set just loaded, counted in the conventions;
    // a file that breaks a rule is named in a message and the set stays as bundled.
    void MergeOwnRates();

    void RunTermCalculation(calc::DepositType type);
    // The ledger worked out from its entries; FirstEntryMissing, after the message, when the
    // first is missing.
    calc::LedgerResult WorkOutLedger();
    // After start-up: the rate set and rules kept from the last run.
    void ApplySavedConventions();
    void SaveConventions() const;
    std::unique_ptr<QSettings> Settings() const;
    // Loads the rate set's file into the rate table; on failure the benchmark is loaded again.
    void LoadRateSet(calc::Conventions wanted);
    void ConventionsChanged();
    // The line under the summary: the rate set and rules when not the defaults, how current the
    // rates are, and how much of the deposit lies above the deposit-insurance limit.
    void ShowConventionsLine(const std::string& ratesKnownTo);

    Environment environment_;
    std::optional<Zdyzh::Grid> productRates_;
    // The savings bonds' known issues; none: every coupon is asked for.
    std::optional<Zdyzh::Grid> bondIssues_;
    std::optional<Zdyzh::Grid> cpi_; // the yearly consumer-price rises
    std::string ratesKnownTo_;
    QString insuranceLine_;
    SavingsDialog* savingsDialog_ = nullptr;
    PlanningDialog* planningDialog_ = nullptr;
    bool settingDates_ = false;
    int calculationsRun_ = 0;
    rates::TaxTable taxTable_;
    bool taxTableBuilt_ = false;
    bool rateTableLoaded_ = false;
    bool shown_ = false;
    ResultSnapshot snapshot_;
};
