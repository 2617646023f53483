#pragma once

#include <QImage>
#include <QString>

namespace glidara {

class QImageCanvas;
class Session;

// The line that says what the map shows: map, parameter with the unit of its values, date,
// local and Zulu hour and forecast period. Empty while no parameter is shown.
QString shownCaption(Session& session);

// The picture the save command writes: a caption strip saying what is shown, the map as drawn,
// and the colour-scale legend below it while a parameter is plotted.
QImage printPicture(Session& session, QImageCanvas& canvas);

}  // namespace glidara
