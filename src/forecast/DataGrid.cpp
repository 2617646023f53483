/*
 * Sizes a DataGrid, replacing its whole zeroed value block only once the bounds check has passed.
 */
#include "forecast/DataGrid.h"

#include "forecast/FieldHeader.h"

namespace glidara {

bool DataGrid::resize(int nx, int ny) {
    if (nx < 0 || nx > kModelColumns || ny < 0 || ny > kModelRows) {
        return false;
    }
    nx_ = nx;
    ny_ = ny;
    values_.assign((kParameterCount + 1) * (kTimeSlots + 1) * planeSize(), 0);
    return true;
}

}  // namespace glidara
