/*
 * Builds fonts from one ordered list of families, so that text sized in pixels and text sized in
 * points get the same faces.
 */
#include "report/Fonts.h"

#include <QStringList>

namespace report {

namespace {

QFont SongFamilies() {
    QFont font;
    font.setFamilies(QStringList{"新宋体", "NSimSun", "AR PL UMing CN", "AR PL UMing TW"});
    return font;
}

} // namespace

QFont SongFont(int pixelSize, bool bold) {
    QFont font = SongFamilies();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QFont SongPointFont(int pointSize) {
    QFont font = SongFamilies();
    font.setPointSize(pointSize);
    return font;
}

} // namespace report
