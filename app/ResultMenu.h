#pragma once
// The result grid's context menu: compare every choice (term modes), copy the grid for a
// spreadsheet, export it as CSV, print it or save it as PDF. Copies and exports take the grid as
// shown; the comparison and the page are built from the window's last result, never from the
// controls' current values. It changes nothing on the window.

#include "app/ResultSnapshot.h"
#include "calc/Compare.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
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
        std::function<calc::Comparison(const calc::TermInputs&)> compare;
        // Runs an action as the window runs its event handlers: errors end it in an error box.
        std::function<void(const std::function<void()>&)> run;
    };

    explicit ResultMenu(Window window);

    // The menu as it shows for the window's current result.
    QMenu* Prepare();
    // The page that printing would give now.
    report::Report Page() const;

    QAction* compareAction;
    QAction* copyAction;
    QAction* exportCsvAction;
    QAction* printAction;
    QAction* pdfAction;

    // Replaceable for tests: the save-file question (returns the file name, empty when
    // cancelled, and the chosen filter) and the print dialog (true to print).
    using SaveFileChooser =
        std::function<QString(const QString& title, const QString& filters, QString* chosen)>;
    using PrintDialogRunner = std::function<bool(QPrinter& printer)>;
    static void SetSaveFileChooser(SaveFileChooser chooser);
    static void SetPrintDialogRunner(PrintDialogRunner runner);

    static inline const char* kCsvUtf8Filter = "CSV UTF-8 (*.csv)";
    static inline const char* kCsvGbkFilter = "CSV GBK (*.csv)";

  private:
    void Compare();
    void Copy();
    void ExportCsv();
    void Print();
    void ExportPdf();

    // The grid as shown: without the ledger's all but hidden row numbers.
    Zdyzh::Grid ShownGrid() const;

    Window window_;
    QMenu* menu_;
};
