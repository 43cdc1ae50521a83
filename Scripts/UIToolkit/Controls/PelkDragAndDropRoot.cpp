/*
 * Keeps one static transform as the shared parent for dragged items, published on enable and
 * withdrawn on disable.
 */
#include "Scripts/UIToolkit/Controls/PelkDragAndDropRoot.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"

namespace Pelk {

OrvaneEngine::Transform* PelkDragAndDropRoot::root = nullptr;

void PelkDragAndDropRoot::OnEnable() { root = get_transform(); }

void PelkDragAndDropRoot::OnDisable()
{
    // With A enabled and then B, disabling A must leave B's transform published.
    if (root == get_transform())
        root = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDragAndDropRoot, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDragAndDropRoot::kComponentMenu),
                    STATIC_FIELD(root), METHOD(OnEnable), METHOD(OnDisable));
