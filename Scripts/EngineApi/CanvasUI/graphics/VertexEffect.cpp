#include "Scripts/EngineApi/CanvasUI/graphics/VertexEffect.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphic.h"
#include "Scripts/EngineApi/CanvasUI/graphics/GraphicModifiers.h"

namespace OrvaneEngine::CanvasUI {

CanvasGraphic* VertexEffect::get_targetGraphic()
{
    if (!Object::op_Implicit(m_TargetGraphic))
        m_TargetGraphic = GetComponent<CanvasGraphic>();
    return m_TargetGraphic;
}

void VertexEffect::RedrawGraphic()
{
    if (CanvasGraphic* graphic = get_targetGraphic(); Object::op_Implicit(graphic))
        graphic->MarkVerticesDirty();
}

void VertexEffect::OnEnable()
{
    CanvasBehaviour::OnEnable();
    RedrawGraphic();
}

void VertexEffect::OnDisable()
{
    RedrawGraphic();
    CanvasBehaviour::OnDisable();
}

}  // namespace OrvaneEngine::CanvasUI

ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::VertexEffect, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    IMPLEMENTS(OrvaneEngine::CanvasUI::IVertexListModifier), PRIVATE_FIELD(m_TargetGraphic),
                    METHOD(get_targetGraphic), METHOD(OnEnable), METHOD(OnDisable));
