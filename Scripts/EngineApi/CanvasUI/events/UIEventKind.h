#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// The seventeen kinds of UI event, in dispatch order. The values are also
// the numbers stored event triggers answer to.
enum class UIEventKind : int32_t {
    PointerEnter = 0,
    PointerLeave = 1,
    PointerPress = 2,
    PointerRelease = 3,
    PointerClick = 4,
    DragPrepare = 5,
    DragStart = 6,
    DragMove = 7,
    DragEnd = 8,
    DragDrop = 9,
    Scroll = 10,
    SelectedTick = 11,
    Selected = 12,
    Deselected = 13,
    Navigate = 14,
    Submit = 15,
    Cancel = 16,
};

}  // namespace OrvaneEngine::CanvasUI
