#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The mouse cursor on platforms that have one: the hover cursor while the
// toolkit's hover object is a button with a sprite, the normal one
// elsewhere. The cursor is set only when that changes (or when forced). On a
// mobile platform it does nothing at all.
class PlatformCursor : public PersistentSingleton<PlatformCursor> {
public:
    OrvaneEngine::Texture2D* normalCursor = nullptr;
    OrvaneEngine::Texture2D* hoverCursor = nullptr;
    OrvaneEngine::Vector2 hotspot;
    int32_t cursorMode = 0;
    bool hovering = false;

    // The singleton's first initialisation, on the engine's platform answer.
    void Initialize();
    void Update();
    // The same two steps on the given platform answer.
    void InitializeOn(bool mobilePlatform);
    void UpdateOn(bool mobilePlatform);
    void SetPointerState(bool hover, bool force);

private:
    void ApplyCursor(bool hover);
};

}  // namespace FrontEnd
