/*
 * Keeps one process-wide set of anisotropy and mip-skip values and pushes changes out to live
 * textures. A mode change stores the mode, then its limits, and re-applies the sampler settings
 * last, so that textures read the new limits. SetAnisoLimits called directly only stores and
 * checks; it re-applies nothing.
 */
#include "Runtime/textures/TextureQualityLimits.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/textures/Sprite.h"
#include "Runtime/textures/Texture.h"

namespace {

struct TextureQualityState {
    int32_t anisotropicMode = 1;
    AnisoLimits limits;
    int32_t masterTextureLimit = 0;
};

TextureQualityState& State()
{
    static TextureQualityState state;
    return state;
}

}  // namespace

void SetAnisotropicFilteringMode(int32_t mode, bool force)
{
    TextureQualityState& state = State();
    // With force the current mode runs again, which also restores its limits after a direct
    // SetAnisoLimits call.
    if (mode == state.anisotropicMode && !force)
        return;
    state.anisotropicMode = mode;
    if (mode == 0)
        SetAnisoLimits(1, 1);
    else if (mode == 2)
        SetAnisoLimits(kForcedMinimumAnisotropy, kMaximumAnisotropy);
    else
        SetAnisoLimits(1, kMaximumAnisotropy);
    ReapplyAllTextureSettings();
}

int32_t GetAnisotropicFilteringMode() { return State().anisotropicMode; }

void SetAnisoLimits(int32_t minimum, int32_t maximum)
{
    State().limits = AnisoLimits{minimum, maximum};
    if (minimum < 1)
        ErrorString("gUserMinAniso < 1");
    if (maximum > kMaximumAnisotropy)
        ErrorString("gUserMaxAniso > 16");
}

AnisoLimits GetAnisoLimits() { return State().limits; }

void SetMasterTextureLimit(int32_t limit, bool reloadTextures)
{
    if (State().masterTextureLimit == limit)
        return;
    // Stored before the reload because uploads read it. Without reloadTextures, only later uploads
    // use the new limit.
    State().masterTextureLimit = limit;
    if (reloadTextures) {
        ReuploadAllTextures();
        // Device sizes may have changed: sprite UVs follow them.
        MarkAllSpritesUVDirty();
    }
}

int32_t GetMasterTextureLimit() { return State().masterTextureLimit; }
