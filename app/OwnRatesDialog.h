#pragma once
// "添加利率调整": the saver's own rows over the bundled rate set in force, a row a day, a column
// for each rate the set has. A cell left empty keeps the set's rate; "?" makes it unknown from that
// day. Saving checks every row as vantel-cli rates add does (frontend/OwnRateFile.h), keeps them in
// the user's data folder and has the window load the set again with them merged in.

#include "calc/OwnRates.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

class OwnRatesDialog : public QDialog {
    Q_OBJECT

  public:
    // What the dialog needs of the window.
    struct Window {
        QWidget* parent;
        std::string file;                         // where the rows are kept
        std::vector<calc::RateSetColumn> columns; // the set's
        std::string setName;                      // without the saver's rows
        // Runs an action as the window runs its handlers: errors end it in an error box.
        std::function<void(const std::function<void()>&)> run;
        // The rows were kept: the window loads the set again.
        std::function<void()> saved;
    };

    OwnRatesDialog(Window window, const calc::OwnRates& own);

    QTableWidget* RowsTable; // 日期, then the set's columns
    QPushButton* AddButton;
    QPushButton* RemoveButton;
    QPushButton* SaveButton;

    // The table as rows, each checked; raises naming the row that breaks a rule.
    calc::OwnRates ReadRows() const;
    void Save();

  private:
    void ShowRow(int row, const calc::OwnRateRow& own);

    Window window_;
};
