/*
 * Decides whether a navigation move changes a control's value or is left for ordinary navigation,
 * from the control's value direction and its neighbours.
 */
#include "Scripts/EngineApi/CanvasUI/controls/AxisNavigation.h"

#include "Scripts/EngineApi/CanvasUI/controls/Selectable.h"

namespace OrvaneEngine::CanvasUI {

bool StepValueForMove(Selectable* control, NavigationDirection move, ValueDirection direction, float value, float step,
                      float& stepped)
{
    const bool reversed = IsReversed(direction);
    const bool horizontal = AxisOf(direction) == 0;
    // +1 where the move raises an unreversed control's value.
    float sign = 0.0f;
    switch (move)
    {
    // The neighbour is looked up only when the move lies on the control's own axis; a cross-axis
    // move leaves sign at 0.
    case NavigationDirection::Left:
        if (horizontal && control->FindLeftNeighbour() == nullptr)
            sign = -1.0f;
        break;
    case NavigationDirection::Right:
        if (horizontal && control->FindRightNeighbour() == nullptr)
            sign = 1.0f;
        break;
    case NavigationDirection::Up:
        if (!horizontal && control->FindUpNeighbour() == nullptr)
            sign = 1.0f;
        break;
    case NavigationDirection::Down:
        if (!horizontal && control->FindDownNeighbour() == nullptr)
            sign = -1.0f;
        break;
    case NavigationDirection::None:
        break;
    }
    if (sign == 0.0f)
        return false;
    // A reversed direction flips the step: Right on a reversed horizontal control with value 0.5
    // and step 0.1 gives 0.4. The result is not limited to a range here.
    stepped = (sign > 0.0f) != reversed ? value + step : value - step;
    return true;
}

bool KeepsAxisMoves(const Selectable* control, ValueDirection direction, int32_t axis)
{
    return control->m_NavSettings.get_mode() == NavigationMode::Automatic && AxisOf(direction) == axis;
}

}  // namespace OrvaneEngine::CanvasUI
