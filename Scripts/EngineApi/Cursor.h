#pragma once

#include "Scripts/EngineApi/CursorMode.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {

// The mouse cursor's image. All static.
class Cursor {
public:
    // Makes the texture the cursor image, the hot spot (in pixels from the
    // image's top left) marking the point that clicks; a null texture goes
    // back to the default cursor. The mode is accepted and not used here.
    static void SetCursor(Texture2D* texture, Vector2 hotspot, CursorMode mode);

private:
    static void INTERNAL_CALL_SetCursor(Texture2D* texture, Vector2* hotspot, CursorMode mode);
};

}  // namespace OrvaneEngine
