#pragma once

#include <cstdint>

#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"

namespace OrvaneEngine::CanvasUI {

// The graphic base that masks above it clip. Under k enabled masks it draws
// with a shared copy of its material whose stencil reference is 2^k - 1 (one
// bit per nesting level, at most 8 levels); under none it draws its own
// material. The mask state is worked out again on the first material read
// after a mask above, the parent or the enabled state changed; the copy is
// given back whenever the material is marked dirty and when disabled, so
// the shared copies' counts stay balanced.
class StencilAwareGraphic : public CanvasGraphic {
public:
    static constexpr int32_t kMaxMaskDepth = 8;

    StencilAwareGraphic() : StencilAwareGraphic(kBaseOperations) {}

    bool get_acceptsMasks() const { return m_AcceptsMasks; }
    // Stores a different value only; the mask state is then worked out
    // again and the material marked dirty.
    void set_acceptsMasks(bool value);
    bool IsMaskStateStale() const { return m_MaskStateStale; }
    // The number of enabled masks above, as last worked out.
    int32_t get_maskDepth() const { return m_MaskDepth; }

    // IStencilClient.
    void OnMaskAboveChanged();

    void OnEnable();
    void OnDisable();
    void OnTransformParentChanged();

    // Persisted: whether masks above affect this graphic.
    bool m_AcceptsMasks = false;
    // The stencil copy in use, held through the stencil material cache.
    Material* m_StencilMaterial = nullptr;
    // Some ancestor carries a mask component, enabled or not.
    bool m_UnderMask = false;
    // Ancestors with an enabled mask, 0..kMaxMaskDepth.
    int32_t m_MaskDepth = 0;
    // The mask state must be worked out again.
    bool m_MaskStateStale = false;

protected:
    // A subclass's operations take the stencil-aware material and material
    // marking unless they set their own; the graphic base's construction
    // runs first, then both flags are set.
    explicit StencilAwareGraphic(const Operations& operations);
    static Operations WithStencil(Operations operations);

    // Gives the stencil copy back to the cache.
    void ReleaseStencilMaterial();

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kBaseOperations;

    static Material* StencilMaterial(CanvasGraphic* self);
    static void StencilMarkMaterialDirty(CanvasGraphic* self);
    void RefreshMaskState();
    int32_t CountEnabledMasksAbove();
    bool HasMaskAbove();
};

}  // namespace OrvaneEngine::CanvasUI
