#pragma once

#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The player's sound settings as the game reads them. (The music, the
// buttons' sounds and the settings screen come with the front end.)
class SoundManager : public PersistentSingleton<SoundManager> {
public:
    // At or below this effects volume the effects count as off.
    static constexpr float kEffectsOffVolume = 0.1f;

    // The saved effects volume, 0 to 1.
    float GetEffectsVolume();
    // Whether the effects volume is above kEffectsOffVolume.
    bool AreEffectsOn();
};

}  // namespace FrontEnd
