#pragma once

#include <cstdint>

namespace OrvaneEngine::CanvasUI {

// The stages of one canvas update, in the order they run. The first three
// run over the layout queue, the last two over the graphic queue.
enum class CanvasRebuildStage : int32_t {
    BeforeLayout = 0,
    Layout = 1,
    AfterLayout = 2,
    BeforeRender = 3,
    LateBeforeRender = 4,
};

inline constexpr int32_t kCanvasRebuildStageCount = 5;

}  // namespace OrvaneEngine::CanvasUI
