#include "Scripts/EngineApi/CanvasUI/graphics/StencilAwareGraphic.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine::CanvasUI {

const CanvasGraphic::Operations StencilAwareGraphic::kBaseOperations = {};

StencilAwareGraphic::StencilAwareGraphic(const Operations& operations) : CanvasGraphic(operations)
{
    m_AcceptsMasks = true;
    m_MaskStateStale = true;
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::StencilAwareGraphic, OrvaneEngine::CanvasUI::CanvasGraphic,
                    FIELD(m_AcceptsMasks), PRIVATE_FIELD(m_MaskStateStale), METHOD(get_maskable));
