#pragma once

#include "Scripts/Racing/Car/LegacyCarController.h"

namespace Racing {

// Free driving from fixed keys, with no race: the arrows steer (right wins
// when both are held), up is the throttle and down the brake (swapped in
// automatic reverse), left shift ramps the throttle whatever the wheels do,
// space holds the handbrake, 'a' and 'z' shift up and down.
//
// The throttle rises over pressTime while the driven wheels grip (average
// slip ratio below kThrottleGripSlipRatio); while they slip, traction control
// cuts it to 0 in that frame, and without it it rises over pressTimeSlipping.
class LegacyFreeDriveController : public LegacyCarController {
public:
    bool tractionControl = true;

    static constexpr float kThrottleGripSlipRatio = 0.1f;

    void Start();
    void Update();

private:
    ORVANE_SCRIPT_ACCESS;

    void RampThrottle(bool throttleKey, float dt);
    void RampBrake(bool brakeKey, float dt);
};

}  // namespace Racing
