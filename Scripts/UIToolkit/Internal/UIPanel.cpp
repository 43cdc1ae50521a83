#include "Scripts/UIToolkit/Internal/UIPanel.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace Pelk {

int32_t UIPanel::CountClippingPanels()
{
    int32_t count = 0;
    for (UIPanel* p = this; OrvaneEngine::Object::op_Implicit(p); p = p->parentPanel)
        if (p->clipMode == ClipMode::TextureMask || p->clipMode == ClipMode::SoftEdge)
            ++count;
    return count;
}

OrvaneEngine::Transform* UIPanel::GetTransformCached()
{
    if (!OrvaneEngine::Object::op_Implicit(transformCache))
        transformCache = get_transform();
    return transformCache;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::ClipMode);
ORVANE_SCRIPT_ENUM(Pelk::QueueMode);
ORVANE_SCRIPT_CLASS(Pelk::UIPanel, OrvaneEngine::ScriptBehaviour, FIELD(queueMode), FIELD(firstQueue),
                    FIELD(drawCallClip), FIELD(clipMode), FIELD(clipSoftness), FIELD(sortOrder), FIELD(parentPanel),
                    PRIVATE_FIELD(transformCache, System::NonSerializedAttribute));
