#pragma once

#include <cstdint>

// The process-wide texture state that the quality settings drive: the
// anisotropic filtering mode with its limits, and the master texture limit.
// Main thread only.
//
// Textures read the limits when they apply their sampler settings and the
// master limit when they upload. A new filtering mode re-applies the sampler
// settings of every live texture; a new master limit with reloadTextures
// re-uploads every live texture but the procedural ones.

// The forced lower limit (mode 2) and the upper limit of every mode that
// allows anisotropy.
constexpr int32_t kForcedMinimumAnisotropy = 9;
constexpr int32_t kMaximumAnisotropy = 16;

struct AnisoLimits {
    int32_t minimum = 1;
    int32_t maximum = kMaximumAnisotropy;
};

// 0 disabled, 1 per texture (the initial mode), 2 forced on. Unless the mode
// is unchanged and force is false, stores it and sets the limits: mode 0
// (1, 1), mode 2 (9, 16), any other mode (1, 16).
void SetAnisotropicFilteringMode(int32_t mode, bool force);
int32_t GetAnisotropicFilteringMode();

// Stores both values, then reports the error "gUserMinAniso < 1" for a
// minimum below 1 and "gUserMaxAniso > 16" for a maximum above 16 (the values
// stay stored). Initially (1, 16).
void SetAnisoLimits(int32_t minimum, int32_t maximum);
AnisoLimits GetAnisoLimits();

// The number of top mip levels skipped on upload (0, the initial value, is
// full resolution). An unchanged value changes nothing.
void SetMasterTextureLimit(int32_t limit, bool reloadTextures);
int32_t GetMasterTextureLimit();
