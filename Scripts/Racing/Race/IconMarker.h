#pragma once

#include "Scripts/EngineApi/Color.h"
#include "Scripts/Racing/Race/GroundSnapMarker.h"

namespace Racing {

// A ground-snapping marker that shows an icon at its position in the editor.
class IconMarker : public GroundSnapMarker {
public:
    bool showIcon = true;
    // Kept for the editor's own drawing.
    OrvaneEngine::Color color{0.0f, 1.0f, 0.0f, 1.0f};

    static constexpr const char* kIconName = "IconMarker";

    void OnDrawGizmos();
};

}  // namespace Racing
