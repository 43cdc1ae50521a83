/*
 * Turns a click on a scroll view's item into a centring move. The click first looks upwards for a
 * centring component and leaves the work to it; when there is none, it works out the panel
 * position itself and hands it to the spring panel.
 */
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnClick.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/PelkCenterScrollViewOnChild.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkSpringPanel.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkScrollView.h"

using namespace OrvaneEngine;

namespace Pelk {

void PelkCenterScrollViewOnClick::OnClick()
{
    auto* centre = PelkTools::FindUpward<PelkCenterScrollViewOnChild>(get_gameObject());
    if (IsAlive(centre))
    {
        // A disabled component still ends the click here, so it turns centring off and does not
        // hand over to the panel path below.
        if (centre->get_enabled())
            centre->CenterOn(get_transform());
        return;
    }
    auto* panel = PelkTools::FindUpward<UIPanel>(get_gameObject());
    if (!IsAlive(panel) || panel->get_clipMode() == ClipMode::None)
        return;
    auto* view = panel->get_gameObject()->GetComponent<PelkScrollView>();
    if (!IsAlive(view))
        return;
    Transform* panelTransform = panel->get_transform();
    // The negated item position in panel space: an item at (300, -40) gives (-300, 40).
    Vector3 offset = -panelTransform->InverseTransformPoint(get_transform()->get_position());
    const Vector3 local = panelTransform->get_localPosition();
    // A locked axis keeps its present coordinate, leaving the spring nothing to cover there.
    if (!view->get_movesHorizontally())
        offset.x = local.x;
    if (!view->get_movesVertically())
        offset.y = local.y;
    PelkSpringPanel::Begin(panel->get_gameObject(), offset, kSpringStrength);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkCenterScrollViewOnClick, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkCenterScrollViewOnClick::kComponentMenu),
                    METHOD(OnClick));
