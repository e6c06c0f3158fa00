#pragma once
// The result grid's context menu: compare every choice (term modes), copy the grid for a
// spreadsheet, export it as CSV, print it or save it as PDF. It reads the window; it changes
// nothing on it.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPrinter;
class TForm1;

namespace Zdyzh {
class Grid;
}
namespace report {
struct Report;
}

class ResultMenu : public QObject {
  public:
    explicit ResultMenu(TForm1& form);

    // The menu as it shows for the window's current mode.
    QMenu* Prepare();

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
    report::Report PageOf(const Zdyzh::Grid& grid) const;
    void WriteFile(const QString& fileName, const std::string& bytes);

    TForm1& form_;
    QMenu* menu_;
};
