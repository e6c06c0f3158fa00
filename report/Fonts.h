#pragma once
// The Song typeface of the window and the printed page, with the stand-ins Linux has for it.

#include <QFont>

namespace report {

QFont SongFont(int pixelSize, bool bold);
// The same faces at a size in points, for paper.
QFont SongPointFont(int pointSize);

} // namespace report
