/*
 * Fills in the default drop parent at start, so that a container without a live dropParent takes
 * dropped items directly under its own transform.
 */
#include "Scripts/UIToolkit/Controls/PelkDragAndDropContainer.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

namespace Pelk {

void PelkDragAndDropContainer::Start()
{
    if (!IsAlive(dropParent))
        dropParent = get_transform();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDragAndDropContainer, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragAndDropContainer::kComponentMenu),
                    FIELD(dropParent), METHOD(Start));
