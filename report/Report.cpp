/*
 * Gathers a calculation's inputs, table and summary into a report, and turns that report into
 * HTML, a plain grid, printed pages or PDF bytes. The page builders only fill in the report;
 * layout happens later, when the HTML is loaded into a text document and printed on a paged
 * device. A report with drawings takes a longer path that paints text and drawings with one
 * painter, while one without is left to Qt's own printing. Optional parts, such as the table or
 * the summary, are left out of the output when absent.
 */
#include "report/Report.h"

#include "calc/Catalogue.h"
#include "calc/InputLines.h"
#include "calc/Insurance.h"
#include "calc/ScheduleGrid.h"
#include "report/Fonts.h"
#include "rtl/money.h"
#include "rtl/output.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace report {

namespace {

// The ledger as printed: its headings over the lines, without the line of field types above
// them or the empty lines below.
Zdyzh::Grid LedgerEntries(const std::vector<std::string>& headings,
                          const calc::LedgerResult& ledger) {
    // There may be fewer balances than lines; a line past the last balance gets an empty cell.
    const auto texts = [&ledger](std::size_t i) {
        const calc::LedgerLine& line = ledger.lines[i];
        return std::vector<std::string>{line.date, line.summary, line.amount,
                                        i < ledger.balances.size() ? ledger.balances[i] : ""};
    };
    std::size_t shown = 0;
    for (std::size_t i = 0; i < ledger.lines.size(); ++i) {
        const std::vector<std::string> row = texts(i);
        if (std::any_of(row.begin(), row.end(), [](const std::string& t) { return !t.empty(); })) {
            shown = i + 1;
        }
    }
    Zdyzh::Grid entries(static_cast<int>(headings.size()), static_cast<int>(shown) + 1, 0, 1);
    entries.SetRowCells(0, headings);
    for (std::size_t i = 0; i < shown; ++i) {
        entries.SetRowCells(static_cast<int>(i) + 1, texts(i));
    }
    return entries;
}

// Cell texts go through here so that characters such as "<" and "&" are printed rather than read
// as markup.
QString Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString TableHtml(const Report& report) {
    QString html = "<table border='1' cellspacing='0' cellpadding='4' width='100%'>";
    // The table is dereferenced without a check, so callers must first make sure the report has
    // one.
    const Zdyzh::Grid& grid = *report.table;
    for (int row = 0; row < grid.RowCount(); ++row) {
        const bool heading = row < report.headingRows;
        html += "<tr>";
        for (int col = 0; col < grid.ColCount(); ++col) {
            html += heading ? "<th>" : "<td>";
            html += Escaped(grid.Cell(col, row));
            html += heading ? "</th>" : "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

void AddConventions(Report& page, const calc::Conventions& conventions) {
    // The rate set and rules are named only where they differ from the default. They are appended,
    // so they follow whatever inputs the page already has.
    if (!conventions.IsDefault()) {
        page.inputs.append({QString("利率表"), QString::fromStdString(conventions.RateSetName())});
        page.inputs.append({QString("计息规则"), QString::fromStdString(conventions.RulesName())});
    }
}

} // namespace

QString PageTitle(calc::DepositType type) {
    return calc::ProductOf(type).pageTitle;
}

Report SchedulePage(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                    const calc::Conventions& conventions, const QDate& printedOn) {
    Report page;
    page.title = outcome.product->pageTitle;
    page.printedOn = printedOn;
    for (const calc::InputLine& line : calc::InputLines(*outcome.product, inputs, outcome)) {
        page.inputs.append(
            {QString::fromStdString(line.label), QString::fromStdString(line.value)});
    }
    // The insurance line appears only when there is a note for this outcome, and comes after the
    // user's inputs but before the conventions.
    if (const std::optional<calc::InsuranceNote> insured = calc::InsuranceOf(outcome)) {
        page.inputs.append({"存款保险", QString::fromStdString(calc::InsuranceText(*insured))});
    }
    AddConventions(page, conventions);
    // A withdrawal dated before the deposit has no schedule to show, so the page carries only its
    // inputs and summary.
    if (!outcome.withdrawalBeforeDeposit) {
        page.table = calc::ScheduleGrid(outcome);
    }
    page.summary = QString::fromStdString(outcome.Summary());
    return page;
}

Report LedgerPage(const std::vector<std::string>& headings, const calc::LedgerResult& ledger,
                  const calc::Conventions& conventions, const QDate& printedOn) {
    Report page;
    AddConventions(page, conventions);
    page.title = PageTitle(calc::DepositType::Demand);
    page.printedOn = printedOn;
    page.table = LedgerEntries(headings, ledger);
    return page;
}

Report AnswerPage(const QString& title, const QList<QPair<QString, QString>>& inputs,
                  const Zdyzh::Grid& table, int headingRows, const QString& summary,
                  const calc::Conventions& conventions, const QDate& printedOn) {
    // The values are matched to the report's members by position, so their order here must follow
    // the order in the struct.
    Report page{title, inputs, table, headingRows, summary, printedOn};
    AddConventions(page, conventions);
    return page;
}

Zdyzh::Grid PageGrid(const Report& report) {
    const int tableRows = report.table ? report.table->RowCount() : 0;
    // At least two columns are needed for the label and value pairs, even with a narrower table or
    // none.
    const int cols = std::max(2, report.table ? report.table->ColCount() : 0);
    const int summaryRows = report.summary.isEmpty() ? 0 : 1;
    const int inputRows = static_cast<int>(report.inputs.size());
    // Title, inputs, one blank row, table and summary: 3 inputs, a table of 10 rows and a summary
    // make 1 + 3 + 1 + 10 + 1 = 16 rows. The counts must agree with the rows filled below.
    Zdyzh::Grid grid(cols, 1 + inputRows + 1 + tableRows + summaryRows, 0, 0);
    int row = 0;
    grid.SetCell(0, row++, report.title.toStdString());
    for (const auto& [label, value] : report.inputs) {
        grid.SetRowCells(row++, {label.toStdString(), value.toStdString()});
    }
    // Leaves the blank row between the inputs and the table.
    ++row;
    for (int tableRow = 0; tableRow < tableRows; ++tableRow, ++row) {
        for (int col = 0; col < report.table->ColCount(); ++col) {
            grid.SetCell(col, row, report.table->CellView(col, tableRow));
        }
    }
    if (summaryRows) {
        grid.SetCell(0, row, report.summary.toStdString());
    }
    return grid;
}

// Holds the text parts only; the drawings are painted separately by PrintWithDrawings.
QString ReportHtml(const Report& report) {
    QString html = "<html><body>";
    html += "<h2>" + report.title.toHtmlEscaped() + "</h2>";
    html += "<p>打印日期：" + report.printedOn.toString("yyyy-MM-dd") + "</p>";
    if (!report.inputs.isEmpty()) {
        html += "<p>";
        for (const auto& [label, value] : report.inputs) {
            html += label.toHtmlEscaped() + "：" + value.toHtmlEscaped() + "<br/>";
        }
        html += "</p>";
    }
    if (report.table) {
        html += TableHtml(report);
    }
    if (!report.summary.isEmpty()) {
        html += "<p><b>" + report.summary.toHtmlEscaped() + "</b></p>";
    }
    return html + "</body></html>";
}

namespace {

// The text page by page, then the drawings two to a page, with one painter (a PDF writer ends its
// file when its painter ends); each page with the 2 cm margins and the number printing the text
// alone gives it.
void PrintWithDrawings(QTextDocument& document, const Report& report, QPagedPaintDevice* device) {
    QPainter painter(device);
    // Two centimetres in the device's dots: at 1200 dots per inch, 2 / 2.54 * 1200 is about 945.
    const qreal margin = 2 / 2.54 * device->logicalDpiY();
    const QRectF body(margin, margin, device->width() - 2 * margin, device->height() - 2 * margin);
    // The layout must measure fonts for this device before the page size, given in the same dots,
    // is set; otherwise the page breaks would not fit the paper.
    document.documentLayout()->setPaintDevice(device);
    document.setPageSize(body.size());
    int number = 0;
    const auto newPage = [&] {
        // The device starts with its first page open, so a new one is asked for only from the
        // second page on.
        if (number > 0) {
            device->newPage();
        }
        ++number;
        // The number goes into the bottom margin, below the body, where it cannot overlap the
        // text.
        painter.drawText(QRectF(body.left(), body.bottom(), body.width(), margin),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    };
    for (int i = 0; i < document.pageCount(); ++i) {
        newPage();
        painter.save();
        // The document is one tall strip, so page i is shifted up by i body heights: with a body
        // height of 10000, page 2 begins at 20000 in the strip and lands at the body's top. The
        // restore below undoes the shift, which would otherwise add up and misplace the page
        // numbers and drawings.
        painter.translate(body.left(), body.top() - i * body.height());
        document.drawContents(&painter, QRectF(0, i * body.height(), body.width(), body.height()));
        painter.restore();
    }
    const qreal half = body.height() / 2;
    for (std::size_t i = 0; i < report.drawings.size(); ++i) {
        // Even drawings open a page and odd ones take its lower half, so 5 drawings need 3 pages.
        if (i % 2 == 0) {
            newPage();
        }
        // The drawing gets 95% of its half, which leaves a gap before the next one.
        report.drawings[i](painter,
                           QRectF(body.left(), body.top() + static_cast<qreal>(i % 2) * half,
                                  body.width(), half * 0.95));
    }
}

} // namespace

void PrintReport(const Report& report, QPagedPaintDevice* device) {
    QTextDocument document;
    document.setDefaultFont(SongPointFont(10));
    document.setHtml(ReportHtml(report));
    if (report.drawings.empty()) {
        document.print(device);
        return;
    }
    PrintWithDrawings(document, report, device);
}

QByteArray PdfBytes(const Report& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer must be open for writing before the painter starts on the writer.
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(report.title);
    writer.setCreator("Vantel");
    // The painter used for printing has ended when this returns, which completes the file, so the
    // bytes can be returned while the writer still exists.
    PrintReport(report, &writer);
    return bytes;
}

void WritePdf(const Report& report, const QString& fileName) {
    // The whole PDF is made in memory first, so an error raised while drawing comes before the
    // file is touched. The view passed below does not own the bytes, which must stay alive through
    // the write.
    const QByteArray bytes = PdfBytes(report);
    rtl::WriteWholeFile(
        fileName.toStdString(),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace report
