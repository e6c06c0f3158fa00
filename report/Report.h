#pragma once
// A printed page of a result: a title, the date of printing, the inputs, the result as a table
// and the summary line, laid out as a text document for a printer or a PDF file. A schedule's
// page is built from the typed result of one calculation, so that it always shows the inputs
// that result was worked out from.

#include "Zdyzh/Grid.h"
#include "calc/Conventions.h"
#include "calc/Demand.h"
#include "calc/Savings.h"
#include "calc/TermSchedule.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QRectF;

namespace report {

struct Report {
    QString title;
    QList<QPair<QString, QString>> inputs; // label, value
    std::optional<Zdyzh::Grid> table;
    int headingRows = 1; // the table's first rows are headings
    QString summary;
    QDate printedOn;
    // Pictures after the text, two to a page of their own, each drawn into the rectangle it is
    // given (a schedule's charts); their text stays text in a PDF.
    std::vector<std::function<void(QPainter&, const QRectF&)>> drawings = {};
};

// "整存整取利息计算", "定活两便利息计算" or "活期存款明细".
QString PageTitle(calc::DepositType type);
// The page of a schedule of any product: its title, the inputs it was worked out from (the
// fields the product takes), its rows under one heading row, its summary; the rate set and the
// rules when they are not the defaults. A refused schedule has inputs and no table.
Report SchedulePage(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                    const calc::Conventions& conventions, const QDate& printedOn);
// The page of a worked-out demand-deposit ledger: its headings and its lines with their
// balances, without the empty lines below.
Report LedgerPage(const std::vector<std::string>& headings, const calc::LedgerResult& ledger,
                  const calc::Conventions& conventions, const QDate& printedOn);

// The page of a planning answer (a plan, a ladder, a figure solved for, a deposit kept or
// broken): its title, what was asked, its table under `headingRows` heading rows, its summary;
// the rate set and the rules when they are not the defaults.
Report AnswerPage(const QString& title, const QList<QPair<QString, QString>>& inputs,
                  const Zdyzh::Grid& table, int headingRows, const QString& summary,
                  const calc::Conventions& conventions, const QDate& printedOn);

// The page as one table for a spreadsheet: the title, a row for each input (label, value), an
// empty row, the result's rows and the summary.
Zdyzh::Grid PageGrid(const Report& report);

QString ReportHtml(const Report& report);
// Prints the report onto the device, page by page.
void PrintReport(const Report& report, QPagedPaintDevice* device);
// The report as an A4 PDF document, made in memory so that writing it is checked like any file.
QByteArray PdfBytes(const Report& report);
// Writes the report as an A4 PDF file, whole or not at all; raises "无法写入文件：<name>" when it
// cannot.
void WritePdf(const Report& report, const QString& fileName);

} // namespace report
