#pragma once

#include "Scripts/Racing/UI/RaceUI.h"

namespace Racing {

// The sample race HUD: the race HUD's windows over the same RaceManager
// without the speed-trap ranking, under the window ids 0 (standings), 1 (lap
// and times), 3 (countdown, start lights and start banner), 4 (results),
// 5 (time left) and 6 (wrong way), with a narrower first standings column
// and a start banner that logs nothing. Everything else is the race HUD's.
class RaceUISample : public RaceUI {
public:
    static const RaceUIWindows kSampleWindows;

    // Takes the sample's window table, then starts as the race HUD.
    void Start();
};

}  // namespace Racing
