#pragma once
// A printed page of a result: a title, the date of printing, the inputs, the result grid as a
// table and the summary line, laid out as a text document for a printer or a PDF file.

#include "Zdyzh/Grid.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QPagedPaintDevice;

namespace report {

struct Report {
    QString title;
    QList<QPair<QString, QString>> inputs; // label, value
    const Zdyzh::Grid* grid = nullptr;
    QList<int> columns; // the grid's columns to print, in order
    QString summary;
    QDate printedOn;
};

QString ReportHtml(const Report& report);
// Prints the report onto the device, page by page.
void PrintReport(const Report& report, QPagedPaintDevice* device);
// Writes the report as an A4 PDF file; false when the file cannot be written.
bool WritePdf(const Report& report, const QString& fileName);

} // namespace report
