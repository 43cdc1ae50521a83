#pragma once

// Stand-in for the panel until the panel's own files land: the values the
// draw call reads and the root creates. Replace with the full class.

#include <cstdint>

#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector4.h"

namespace Pelk {

enum class ClipMode : int32_t { None = 0, TextureMask = 1, SoftEdge = 3, ConstrainOnly = 4 };
enum class QueueMode : int32_t { Automatic = 0, StartingAt = 1, Fixed = 2 };

class UIPanel : public OrvaneEngine::ScriptBehaviour {
public:
    QueueMode queueMode = QueueMode::Automatic;
    int32_t firstQueue = 3000;
    OrvaneEngine::Vector4 drawCallClip{0.0f, 0.0f, 1.0f, 1.0f};
    ClipMode clipMode = ClipMode::None;
    OrvaneEngine::Vector2 clipSoftness{4.0f, 4.0f};
    int32_t sortOrder = 0;
    UIPanel* parentPanel = nullptr;
    OrvaneEngine::Transform* transformCache = nullptr;

    ClipMode get_clipMode() { return clipMode; }
    // Panels from this one up the parent chain that clip.
    int32_t CountClippingPanels();
    OrvaneEngine::Transform* GetTransformCached();
};

}  // namespace Pelk
