#pragma once

#include "Scripts/EngineApi/CanvasUI/controls/ValueDirection.h"
#include "Scripts/EngineApi/CanvasUI/events/NavigationDirection.h"

namespace OrvaneEngine::CanvasUI {

class Selectable;

// How scrollbars and sliders answer the navigation keys: a move along their
// own axis that has no neighbour to go to steps their value, and under
// automatic navigation they keep their own axis's moves for their value.

// The value a move gives: true, with `stepped` set, when the move is along
// the control's axis and finds no neighbour that way; false when it
// navigates as any selectable's does.
bool StepValueForMove(Selectable* control, NavigationDirection move, ValueDirection direction, float value, float step,
                      float& stepped);

// True when the control's automatic navigation has no neighbour along the
// given axis (0 horizontal, 1 vertical): its own axis moves its value.
bool KeepsAxisMoves(const Selectable* control, ValueDirection direction, int32_t axis);

}  // namespace OrvaneEngine::CanvasUI
