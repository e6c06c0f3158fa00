#include "app/ResultMenu.h"

#include "Zdyzh/GridText.h"
#include "app/TForm1.h"
#include "report/Report.h"
#include "rtl/money.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

ResultMenu::SaveFileChooser& Chooser() {
    static ResultMenu::SaveFileChooser chooser;
    return chooser;
}

ResultMenu::PrintDialogRunner& PrintRunner() {
    static ResultMenu::PrintDialogRunner runner;
    return runner;
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& filters,
                        QString* chosen) {
    if (Chooser()) {
        return Chooser()(title, filters, chosen);
    }
    return QFileDialog::getSaveFileName(parent, title, QString(), filters, chosen);
}

bool RunPrintDialog(QWidget* parent, QPrinter& printer) {
    if (PrintRunner()) {
        return PrintRunner()(printer);
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString DateText(const widgets::SpinEdit* year, const widgets::SpinEdit* month,
                 const widgets::SpinEdit* day) {
    return QString("%1-%2-%3")
        .arg(year->Value(), 4, 10, QChar('0'))
        .arg(month->Value(), 2, 10, QChar('0'))
        .arg(day->Value(), 2, 10, QChar('0'));
}

} // namespace

void ResultMenu::SetSaveFileChooser(SaveFileChooser chooser) {
    Chooser() = std::move(chooser);
}

void ResultMenu::SetPrintDialogRunner(PrintDialogRunner runner) {
    PrintRunner() = std::move(runner);
}

ResultMenu::ResultMenu(TForm1& form) : QObject(&form), form_(form), menu_(new QMenu(&form)) {
    compareAction = menu_->addAction("比较所有存期…");
    menu_->addSeparator();
    copyAction = menu_->addAction("复制");
    exportCsvAction = menu_->addAction("导出CSV…");
    printAction = menu_->addAction("打印…");
    pdfAction = menu_->addAction("导出PDF…");

    const std::pair<QAction*, void (ResultMenu::*)()> handlers[] = {
        {compareAction, &ResultMenu::Compare},
        {copyAction, &ResultMenu::Copy},
        {exportCsvAction, &ResultMenu::ExportCsv},
        {printAction, &ResultMenu::Print},
        {pdfAction, &ResultMenu::ExportPdf}};
    for (const auto& [action, handler] : handlers) {
        connect(action, &QAction::triggered, this,
                [this, handler = handler] { form_.Run([=, this] { (this->*handler)(); }); });
    }

    form.StringGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(form.StringGrid2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) {
                Prepare()->exec(form_.StringGrid2->viewport()->mapToGlobal(position));
            });
}

QMenu* ResultMenu::Prepare() {
    compareAction->setVisible(form_.RadioGroup2->ItemIndex() != 0);
    return menu_;
}

void ResultMenu::Compare() {
    const calc::Comparison comparison = form_.CompareChoices();
    if (comparison.withdrawalBeforeDeposit) {
        widgets::ShowMessage(calc::kWithdrawalBeforeDeposit);
        return;
    }
    auto* dialog = new QDialog(&form_);
    dialog->setObjectName("CompareDialog");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("比较所有存期");
    auto* layout = new QVBoxLayout(dialog);
    const calc::TermInputs inputs = form_.ReadTermInputs();
    layout->addWidget(
        new QLabel(QString("存款金额 %1 元，%2 存入，%3 支取；按税后本息从高到低")
                       .arg(QString::fromStdString(inputs.amount),
                            DateText(form_.SpinEdit1, form_.SpinEdit2, form_.SpinEdit3),
                            DateText(form_.SpinEdit4, form_.SpinEdit5, form_.SpinEdit6)),
                   dialog));
    auto* table = new widgets::StringGrid(Zdyzh::Grid(4, 1, 0, 1), dialog);
    table->setObjectName("CompareTable");
    calc::WriteComparison(comparison, table->Cells());
    table->Sync();
    table->SetDefaultColWidth(110);
    table->SetColWidth(0, 220);
    table->SetColWidth(3, 160);
    layout->addWidget(table);
    dialog->resize(660, 420);
    dialog->show();
}

Zdyzh::Grid ResultMenu::ShownGrid() const {
    const Zdyzh::Grid& cells = form_.StringGrid2->Cells();
    std::vector<int> columns;
    for (int col = 0; col < cells.ColCount(); ++col) {
        if (form_.StringGrid2->ColWidth(col) > 1) {
            columns.push_back(col);
        }
    }
    Zdyzh::Grid shown(static_cast<int>(columns.size()), cells.RowCount(), 0, 0);
    for (int row = 0; row < cells.RowCount(); ++row) {
        std::vector<std::string> texts;
        for (int col : columns) {
            texts.push_back(cells.Cell(col, row));
        }
        shown.SetRowCells(row, std::move(texts));
    }
    shown.SetFixedRows(cells.FixedRows());
    return shown;
}

void ResultMenu::Copy() {
    QApplication::clipboard()->setText(QString::fromStdString(Zdyzh::GridToTabText(ShownGrid())));
}

void ResultMenu::WriteFile(const QString& fileName, const std::string& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size())) {
        throw std::runtime_error("无法写入文件：" + fileName.toStdString());
    }
}

void ResultMenu::ExportCsv() {
    QString chosen = kCsvUtf8Filter;
    const QString fileName =
        AskSaveFileName(&form_, "导出CSV", QString(kCsvUtf8Filter) + ";;" + kCsvGbkFilter, &chosen);
    if (fileName.isEmpty()) {
        return;
    }
    const auto encoding =
        chosen == kCsvGbkFilter ? Zdyzh::CsvEncoding::Gbk : Zdyzh::CsvEncoding::Utf8WithBom;
    WriteFile(fileName, Zdyzh::GridToCsvFile(ShownGrid(), encoding));
}

report::Report ResultMenu::PageOf(const Zdyzh::Grid& grid) const {
    const int mode = form_.RadioGroup2->ItemIndex();
    report::Report page;
    page.grid = &grid;
    page.printedOn = QDate::currentDate();
    for (int col = 0; col < grid.ColCount(); ++col) {
        page.columns.append(col);
    }
    if (mode == 0) {
        page.title = "活期存款明细";
        return page;
    }
    page.title = mode == 1 ? "整存整取利息计算" : "定活两便利息计算";
    page.inputs = {{"存款金额（元）", form_.Edit1->text()},
                   {"存款日期", DateText(form_.SpinEdit1, form_.SpinEdit2, form_.SpinEdit3)},
                   {"取款日期", DateText(form_.SpinEdit4, form_.SpinEdit5, form_.SpinEdit6)}};
    if (mode == 1) {
        const int term = form_.RadioGroup1->ItemIndex();
        page.inputs.append(
            {QString("存期"), term >= 0 ? form_.RadioGroup1->Button(term)->text() : QString()});
        page.inputs.append(
            {QString("自动转存"), QString(form_.CheckBox1->isChecked() ? "是" : "否")});
    }
    page.summary = form_.Label5->text();
    return page;
}

void ResultMenu::Print() {
    QPrinter printer;
    if (!RunPrintDialog(&form_, printer)) {
        return;
    }
    const Zdyzh::Grid grid = ShownGrid();
    report::PrintReport(PageOf(grid), &printer);
}

void ResultMenu::ExportPdf() {
    const QString fileName = AskSaveFileName(&form_, "导出PDF", "PDF (*.pdf)", nullptr);
    if (fileName.isEmpty()) {
        return;
    }
    const Zdyzh::Grid grid = ShownGrid();
    if (!report::WritePdf(PageOf(grid), fileName)) {
        throw std::runtime_error("无法写入文件：" + fileName.toStdString());
    }
}
