// The library vantel-cli loads for its pages and charts: Qt's application made for the drawing,
// offscreen where there is no display, and the report's and the charts' code.

#include "pages/Pages.h"

#include "charts/Charts.h"
#include "report/Report.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace {

// Qt's application lives while a page or a chart is drawn and no longer. The charts are widgets'
// graphics, so it is a widgets one.
class PageDrawing {
  public:
    PageDrawing() {
        if (QCoreApplication::instance()) {
            return;
        }
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        // Qt's remarks about the environment (no runtime folder, fonts) are not the command's
        // output.
        qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtCriticalMsg || type == QtFatalMsg) {
                    std::fprintf(stderr, "%s\n", qPrintable(message));
                }
            });
        application_ = std::make_unique<QApplication>(argc_, argv_);
    }

  private:
    int argc_ = 1;
    char name_[11] = "vantel-cli";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> application_;
};

std::string BytesOf(const QByteArray& bytes) {
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string SchedulePdf(const calc::Inputs& inputs, const calc::TermOutcome& outcome,
                        const calc::Conventions& conventions) {
    const PageDrawing drawing;
    return BytesOf(
        report::PdfBytes(report::SchedulePage(inputs, outcome, conventions, QDate::currentDate())));
}

std::string AnswerPdf(const pages::AnswerText& text, const Zdyzh::Grid& table,
                      const calc::Conventions& conventions) {
    const PageDrawing drawing;
    QList<QPair<QString, QString>> inputs;
    for (const auto& [label, value] : text.inputs) {
        inputs.append({QString::fromStdString(label), QString::fromStdString(value)});
    }
    return BytesOf(report::PdfBytes(report::AnswerPage(
        QString::fromStdString(text.title), inputs, table, table.FixedRows(),
        QString::fromStdString(text.summary), conventions, QDate::currentDate())));
}

std::string RateChart(const std::vector<calc::RatePoint>& history, const std::string& name,
                      const std::string& fileName) {
    const PageDrawing drawing;
    const std::unique_ptr<QChart> chart(charts::RateChart(history, name, {}));
    return BytesOf(
        charts::ChartFileBytes(*chart, QString::fromStdString(fileName), QSize(960, 540)));
}

constexpr pages::PageWriters kWriters{SchedulePdf, AnswerPdf, RateChart};

} // namespace

extern "C" __attribute__((visibility("default"))) const pages::PageWriters* vantel_page_writers() {
    return &kWriters;
}
