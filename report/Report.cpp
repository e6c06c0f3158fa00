#include "report/Report.h"

#include <QFile>
#include <QFont>
#include <QPdfWriter>
#include <QTextDocument>

namespace report {

namespace {

QString Escaped(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString TableHtml(const Report& report) {
    QString html = "<table border='1' cellspacing='0' cellpadding='4' width='100%'>";
    const Zdyzh::Grid& grid = *report.grid;
    for (int row = 0; row < grid.RowCount(); ++row) {
        const bool heading = row < grid.FixedRows();
        html += "<tr>";
        for (int col : report.columns) {
            html += heading ? "<th>" : "<td>";
            html += Escaped(grid.Cell(col, row));
            html += heading ? "</th>" : "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

} // namespace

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
    if (report.grid) {
        html += TableHtml(report);
    }
    if (!report.summary.isEmpty()) {
        html += "<p><b>" + report.summary.toHtmlEscaped() + "</b></p>";
    }
    return html + "</body></html>";
}

void PrintReport(const Report& report, QPagedPaintDevice* device) {
    QTextDocument document;
    QFont font;
    font.setFamilies({"新宋体", "NSimSun", "AR PL UMing CN", "AR PL UMing TW"});
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setHtml(ReportHtml(report));
    document.print(device);
}

bool WritePdf(const Report& report, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    QPdfWriter writer(&file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setTitle(report.title);
    writer.setCreator("Vantel");
    PrintReport(report, &writer);
    return true;
}

} // namespace report
