#pragma once

#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"

namespace Pelk {

// Older data's keyboard links: on enable each legacy link moves into the
// key navigation's matching link (click, left, right, up, down) when that
// link is still empty, and is cleared; a link already set keeps its value
// and the legacy one stays. Then it enables as any key navigation does.
class PelkButtonKeys : public PelkKeyNavigation {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Button Keys (Legacy)";

    // ---- Fields after PelkKeyNavigation's, in scene-data order ----
    PelkButtonKeys* legacyClickTarget = nullptr;
    PelkButtonKeys* legacyUpTarget = nullptr;
    PelkButtonKeys* legacyDownTarget = nullptr;
    PelkButtonKeys* legacyLeftTarget = nullptr;
    PelkButtonKeys* legacyRightTarget = nullptr;

    void OnEnable();

private:
    ORVANE_SCRIPT_ACCESS;

    void Convert(PelkButtonKeys*& legacy, GameObject*& link);
};

}  // namespace Pelk
