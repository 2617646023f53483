#pragma once

#include "display/Units.h"

namespace glidara {

class Dialogs;
struct MapDefinition;

// `askTurnpointSizes` without the redraw: asks in turn for the turnpoint diameter (miles), the
// number font size, the ring spacing (in the pilot's distance unit, kept in miles) and the ring
// width (pixels), each offering its current value. An empty or cancelled answer ends the questions,
// keeping the answers already given; a negative one is refused and asked again. True when at
// least one value was taken into `def`.
bool askTurnpointSize(MapDefinition& def, Dialogs& dialogs,
                      const Units& units = Units::asDelivered());

}  // namespace glidara
