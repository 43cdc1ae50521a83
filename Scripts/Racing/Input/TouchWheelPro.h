#pragma once

#include "Scripts/Racing/Input/TouchWheel.h"

namespace Racing {

// The steering wheel of the touch-drive pro layouts: a TouchWheel reading
// the finger table of the TouchDriveProManager on the parent object.
class TouchWheelPro : public TouchWheel {};

}  // namespace Racing
