#pragma once

#include "Scripts/Racing/Input/TouchButton.h"

namespace Racing {

// The push button of the touch-drive pro layouts: a TouchButton (its manager
// is the TouchDriveProManager on the parent object) that raises a negative
// releasedAlpha to 0 at the start of each frame.
class TouchButtonPro : public TouchButton {
public:
    void Update();
};

}  // namespace Racing
