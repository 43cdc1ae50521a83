#pragma once

#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"

namespace OrvaneEngine::CanvasUI {

// The graphic base that masks above it may clip. Here it carries only the
// two flags its constructor sets; the clipping itself builds on them.
class StencilAwareGraphic : public CanvasGraphic {
public:
    StencilAwareGraphic() : StencilAwareGraphic(kBaseOperations) {}

    bool get_maskable() const { return m_AcceptsMasks; }
    bool IsMaskStateStale() const { return m_MaskStateStale; }

    // Persisted: whether masks above affect this graphic.
    bool m_AcceptsMasks = false;
    // The mask state must be worked out again.
    bool m_MaskStateStale = false;

protected:
    // Sets both flags, then the graphic base's construction has run.
    explicit StencilAwareGraphic(const Operations& operations);

private:
    ORVANE_SCRIPT_ACCESS;
    static const Operations kBaseOperations;
};

}  // namespace OrvaneEngine::CanvasUI
