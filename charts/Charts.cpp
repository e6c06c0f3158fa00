/*
 * Builds the rate and balance charts from calculated points and renders a chart to a painter, an
 * image or file bytes. RateChart and BalanceChart add their lines before the axes, because AddAxes
 * attaches to and measures the series already in the chart. All x values are UTC milliseconds.
 * ChartImage and ChartFileBytes both go through DrawChart, and the chart stays the caller's to
 * delete.
 */
#include "charts/Charts.h"

#include "rtl/dates.h"
#include "rtl/errors.h"

#include <QBuffer>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace charts {

namespace {

// Long enough for a leap year; LL is needed because 31,622,400,000 would overflow a 32-bit int.
constexpr qint64 kYearMs = 366LL * 24 * 3600 * 1000;

// Midnight in UTC, the zone AddAxes gives the time axis, so no local offset moves a point to a
// neighbouring day.
qreal Ms(rtl::DateSerial day) {
    const rtl::Ymd date = rtl::DecodeDate(day);
    return static_cast<qreal>(
        QDateTime(QDate(date.year, date.month, date.day), QTime(0, 0), Qt::UTC)
            .toMSecsSinceEpoch());
}

QPen LinePen(Qt::PenStyle style, qreal width) {
    QPen pen(Qt::black, width, style);
    pen.setCosmetic(true);
    return pen;
}

// A line of the chart; the first of a name shows in the legend, the rest share its entry.
QLineSeries* AddLine(QChart& chart, const QString& name, const QPen& pen) {
    auto* line = new QLineSeries(&chart);
    line->setName(name);
    line->setPen(pen);
    chart.addSeries(line);
    return line;
}

// Must run after the last AddLine, since each line brings its own marker. Three runs of one name
// leave the first marker visible and hide two.
void KeepOneLegendEntryEach(QChart& chart) {
    QStringList seen;
    for (QLegendMarker* marker : chart.legend()->markers()) {
        marker->setVisible(!seen.contains(marker->label()));
        seen << marker->label();
    }
}

// A time axis and a value axis under every line; rates are read from 0, a balance by how it grows.
void AddAxes(QChart& chart, qreal from, qreal to, const QString& valueTitle, bool fromZero) {
    auto* time = new QDateTimeAxis(&chart);
    time->setFormat("yyyy-MM");
    time->setTitleText("日期");
    time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(from), Qt::UTC),
                   QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(to), Qt::UTC));
    auto* value = new QValueAxis(&chart);
    value->setTitleText(valueTitle);
    value->setLabelFormat("%.2f");
    // An axis has to belong to the chart before a series can attach to it.
    chart.addAxis(time, Qt::AlignBottom);
    chart.addAxis(value, Qt::AlignLeft);
    for (QAbstractSeries* series : chart.series()) {
        series->attachAxis(time);
        series->attachAxis(value);
    }
    // Spanning what the time axis shows.
    qreal top = 0;
    // Starting at the largest value leaves bottom above top when no point is in view, which the
    // test below relies on.
    qreal bottom = std::numeric_limits<qreal>::max();
    for (QAbstractSeries* series : chart.series()) {
        for (const QPointF& point : static_cast<QLineSeries*>(series)->points()) {
            if (point.x() >= from && point.x() <= to) {
                top = std::max(top, point.y());
                bottom = std::min(bottom, point.y());
            }
        }
    }
    if (fromZero || bottom > top) {
        bottom = 0;
    } else {
        // Leaves room below the line: 10000 to 10200 gets a bottom of 9800 and then a top of
        // 10260. A flat 10000 has no spread, so 1 per cent of it puts the bottom at 9900.
        bottom -= std::max(top - bottom, top * 0.01);
    }
    // The bottom + 1 keeps the range from being empty when the values in view are all 0.
    value->setRange(bottom, top > bottom ? top + (top - bottom) * 0.15 : bottom + 1);
    value->applyNiceNumbers();
}

QChart* NewChart(const QString& title) {
    auto* chart = new QChart();
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each entry drawn in its line's style, so that the legend reads without colour.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    return chart;
}

} // namespace

QChart* RateChart(const std::vector<calc::RatePoint>& history, const std::string& name,
                  const std::vector<calc::LegMark>& legs) {
    const QString title = QString::fromStdString(name) + "利率走势";
    QChart* chart = NewChart(title);
    qreal from = history.empty() ? 0 : Ms(history.front().day);
    qreal to = history.empty() ? 0 : Ms(history.back().day) + kYearMs;
    // Legs override the history's span; they must be in date order, as only the first start and
    // last end are read.
    if (!legs.empty()) {
        from = Ms(legs.front().start) - kYearMs;
        to = Ms(legs.back().end) + kYearMs;
    }
    const QString rateName = QString::fromStdString(name) + "挂牌利率";
    QLineSeries* run = nullptr;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const calc::RatePoint& point = history[i];
        if (!point.rate) {
            run = nullptr; // unknown: the line breaks
            continue;
        }
        // A rate holds until the next entry, even an unknown one; the last runs to the axis end or
        // for a year, whichever is later.
        const qreal until =
            i + 1 < history.size() ? Ms(history[i + 1].day) : std::max(to, Ms(point.day) + kYearMs);
        if (!run) {
            run = AddLine(*chart, rateName, LinePen(Qt::SolidLine, 1.5));
        }
        const qreal rate = static_cast<qreal>(*point.rate);
        // Two points make a level step: 2.5 from A and 2.0 from B give (A, 2.5), (B, 2.5), (B,
        // 2.0), so the drop at B is vertical.
        run->append(Ms(point.day), rate);
        run->append(until, rate);
    }
    for (const calc::LegMark& leg : legs) {
        // One series per leg, so that no stroke joins a leg to the next.
        QLineSeries* line = AddLine(*chart, "存款各期", LinePen(Qt::DashLine, 3));
        line->append(Ms(leg.start), static_cast<qreal>(leg.rate));
        line->append(Ms(leg.end), static_cast<qreal>(leg.rate));
    }
    KeepOneLegendEntryEach(*chart);
    AddAxes(*chart, from, to, "年利率(%)", true);
    return chart;
}

QChart* BalanceChart(const std::vector<calc::BalancePoint>& balance) {
    QChart* chart = NewChart("存款余额");
    QLineSeries* line = AddLine(*chart, "本息（税后）", LinePen(Qt::DotLine, 2));
    for (std::size_t i = 0; i < balance.size(); ++i) {
        const qreal value = static_cast<qreal>(balance[i].balance);
        if (i > 0) {
            // Repeating the old balance on the new day makes the rise vertical: 10000 and 10200
            // share one x.
            line->append(Ms(balance[i].day), static_cast<qreal>(balance[i - 1].balance));
        }
        line->append(Ms(balance[i].day), value);
    }
    const qreal from = balance.empty() ? 0 : Ms(balance.front().day);
    // At least a millisecond wide, so that a single day still gives a valid range.
    const qreal to = balance.empty() ? 1 : std::max(Ms(balance.back().day), from + 1);
    AddAxes(*chart, from, to, "余额(元)", false);
    return chart;
}

void DrawChart(QChart& chart, QPainter& painter, const QRectF& target) {
    // Laid out as on a screen, 720 wide in the target's proportions, then scaled into the target:
    // a page's device is many times finer, and its text would shrink to nothing.
    constexpr qreal kLayoutWidth = 720;
    const QSizeF layout(kLayoutWidth, kLayoutWidth * target.height() / target.width());
    QGraphicsScene scene;
    scene.addItem(&chart);
    chart.resize(layout);
    scene.setSceneRect(QRectF(QPointF(0, 0), layout));
    scene.render(&painter, target, scene.sceneRect());
    // The scene took ownership in addItem and would delete the caller's chart on return.
    // Afterwards the chart is in no scene, even if it was in one before, and keeps the layout
    // size.
    scene.removeItem(&chart);
}

QImage ChartImage(QChart& chart, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawChart(chart, painter, QRectF(QPointF(0, 0), size));
    return image;
}

QByteArray ChartFileBytes(QChart& chart, const QString& fileName, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (fileName.endsWith(".svg", Qt::CaseInsensitive)) {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(chart.title());
        // Destroyed before the generator when this block ends, which completes the SVG before the
        // bytes are returned.
        QPainter painter(&svg);
        DrawChart(chart, painter, QRectF(QPointF(0, 0), size));
    } else if (fileName.endsWith(".png", Qt::CaseInsensitive)) {
        ChartImage(chart, size).save(&buffer, "PNG");
    } else {
        throw rtl::Exception("图表文件须为.svg或.png");
    }
    return bytes;
}

} // namespace charts
