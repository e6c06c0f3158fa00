/*
 * Edits the saver's own rate rows in a table. The constructor fills it from the rows it is given,
 * the buttons add and remove table rows, and the kept file changes only on Save. Save reads the
 * whole table back through ReadRows, which throws at the first bad row, so a table with an error
 * writes nothing. Column 0 holds the date and column n + 1 holds window_.columns[n]; ShowRow and
 * ReadRows both depend on that shift.
 */
#include "app/OwnRatesDialog.h"

#include "frontend/OwnRateFile.h"
#include "rtl/errors.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

// A cell that was never given an item is a null pointer in QTableWidget; it reads as empty, just
// like a cell the user has blanked.
std::string CellText(const QTableWidget* table, int row, int col) {
    const QTableWidgetItem* item = table->item(row, col);
    return item ? item->text().trimmed().toStdString() : "";
}

} // namespace

OwnRatesDialog::OwnRatesDialog(Window window, const calc::OwnRates& own)
    : QDialog(window.parent), window_(std::move(window)) {
    setObjectName("OwnRatesDialog");
    setWindowTitle("添加利率调整");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        Text("在" + window_.setName + "上自行添加的利率调整：空格沿用原利率，“?”表示不知道"), this);
    note->setWordWrap(true);
    layout->addWidget(note);

    RowsTable = new QTableWidget(static_cast<int>(own.size()),
                                 static_cast<int>(window_.columns.size()) + 1, this);
    RowsTable->setObjectName("RowsTable");
    QStringList headings = {"日期"};
    for (const calc::RateSetColumn& column : window_.columns) {
        headings.append(Text(column.name));
    }
    RowsTable->setHorizontalHeaderLabels(headings);
    RowsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (std::size_t row = 0; row < own.size(); ++row) {
        ShowRow(static_cast<int>(row), own[row]);
    }
    note->setBuddy(RowsTable);
    layout->addWidget(RowsTable, 1);

    auto* buttons = new QDialogButtonBox(this);
    AddButton = buttons->addButton("添加一行(&A)", QDialogButtonBox::ActionRole);
    RemoveButton = buttons->addButton("删除此行(&D)", QDialogButtonBox::ActionRole);
    SaveButton = buttons->addButton("保存(&S)", QDialogButtonBox::AcceptRole);
    buttons->addButton("关闭", QDialogButtonBox::RejectRole);
    for (QPushButton* button : {AddButton, RemoveButton, SaveButton}) {
        // Push buttons in a dialog are auto-default unless told otherwise, so Enter could add or
        // remove a row merely because that button had the focus.
        button->setAutoDefault(false);
    }
    layout->addWidget(buttons);
    connect(AddButton, &QPushButton::clicked, this, [this] {
        const int row = RowsTable->rowCount();
        RowsTable->insertRow(row);
        // Only the date cell gets an item; the rate cells stay null and read as empty. The ISO
        // form is the one ReadRows parses.
        RowsTable->setItem(row, 0,
                           new QTableWidgetItem(QDate::currentDate().toString(Qt::ISODate)));
        RowsTable->setCurrentCell(row, 0);
        RowsTable->setFocus();
    });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no cell is current, as in an empty table.
        if (RowsTable->currentRow() >= 0) {
            RowsTable->removeRow(RowsTable->currentRow());
        }
    });
    // What ReadRows throws has to end inside window_.run, not escape into Qt's event loop.
    connect(SaveButton, &QPushButton::clicked, this, [this] { window_.run([this] { Save(); }); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(900, 360);
}

void OwnRatesDialog::ShowRow(int row, const calc::OwnRateRow& own) {
    RowsTable->setItem(row, 0, new QTableWidgetItem(Text(rtl::IsoDate(own.date))));
    // Rates are matched by code because a row holds only its filled cells: a lone rate for the
    // third column is own.rates[0] but belongs in table column 3.
    for (const calc::OwnRate& rate : own.rates) {
        for (std::size_t col = 0; col < window_.columns.size(); ++col) {
            if (window_.columns[col].code == rate.code) {
                RowsTable->setItem(row, static_cast<int>(col) + 1,
                                   new QTableWidgetItem(Text(rate.rate)));
            }
        }
    }
}

calc::OwnRates OwnRatesDialog::ReadRows() const {
    calc::OwnRates own;
    for (int row = 0; row < RowsTable->rowCount(); ++row) {
        const std::string line = "第" + std::to_string(row + 1) + "行";
        const std::string dateText = CellText(RowsTable, row, 0);
        // Empty text and impossible days such as 2023-02-30 give an invalid date, so a blank row
        // is refused, not skipped.
        const QDate date = QDate::fromString(Text(dateText), Qt::ISODate);
        if (!date.isValid()) {
            throw rtl::Exception(line + "的日期“" + dateText + "”不是年-月-日");
        }
        calc::OwnRateRow read{{date.year(), date.month(), date.day()}, {}};
        for (std::size_t col = 0; col < window_.columns.size(); ++col) {
            const std::string rate = CellText(RowsTable, row, static_cast<int>(col) + 1);
            if (!rate.empty()) {
                read.rates.push_back({window_.columns[col].code, rate});
            }
        }
        try {
            calc::CheckOwnRow(read, window_.columns, window_.setName);
        } catch (const std::exception& error) {
            throw rtl::Exception(line + "：" + error.what());
        }
        // Compares with the rows read so far, so the later duplicate is named: the same date in
        // rows 1 and 3 is reported for row 3.
        if (std::any_of(own.begin(), own.end(),
                        [&](const calc::OwnRateRow& kept) { return kept.date == read.date; })) {
            throw rtl::Exception(line + "：" + dateText + "已有一行");
        }
        own = calc::WithOwnRow(std::move(own), read);
    }
    return own;
}

void OwnRatesDialog::Save() {
    // The argument is evaluated before the call, so a throw from ReadRows leaves the file as it
    // was, and saved runs only after the write has returned.
    frontend::WriteOwnRates(window_.file, ReadRows(), window_.columns);
    window_.saved();
}
