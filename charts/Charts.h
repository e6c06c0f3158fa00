#pragma once
// The charts of a deposit, drawn with Qt Charts for the window, the printed page and vantel-cli:
// the rate a column of the set holds from change to change, with the deposit's legs marked on it,
// and the deposit's value over its schedule. Every line has a style of its own (solid, dashed,
// dotted), so that the charts read without colour.

#include "calc/ChartSeries.h"

#include <QChart>
#include <QImage>
#include <QSize>
#include <QString>

class QPainter;

namespace charts {

// "<name>利率走势": the rate as steps from change to change (a gap where the set does not know
// it), the legs dashed at the rates they earned; the time axis spans the legs with a year either
// side, or the whole history where there are none.
QChart* RateChart(const std::vector<calc::RatePoint>& history, const std::string& name,
                  const std::vector<calc::LegMark>& legs);
// "存款余额": the value as steps, rising where the schedule credits interest.
QChart* BalanceChart(const std::vector<calc::BalancePoint>& balance);

// The chart drawn into the rectangle of a painter (a page, an image, an SVG file): its text
// stays text.
void DrawChart(QChart& chart, QPainter& painter, const QRectF& target);
// The chart as a picture of that size.
QImage ChartImage(QChart& chart, QSize size);
// The bytes of the chart as an SVG drawing or a PNG picture, chosen by the file name's ending
// (.svg, .png); raises "图表文件须为.svg或.png" for another ending.
QByteArray ChartFileBytes(QChart& chart, const QString& fileName, QSize size);

} // namespace charts
