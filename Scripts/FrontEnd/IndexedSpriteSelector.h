#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkSprite;
}

namespace FrontEnd {

// Shows one of its items, its sprite named with the item's prefix and a
// number.
class IndexedSpriteSelector : public OrvaneEngine::ScriptBehaviour {
public:
    Array<OrvaneEngine::GameObject*>* items = nullptr;
    Array<Pelk::PelkSprite*>* sprites = nullptr;
    Array<ScriptString*>* prefixes = nullptr;
    int32_t current = -1;

    void HideAll();
    // Hides the current item, shows item i and names its sprite (when set)
    // prefix i + value; an i outside any of the arrays raises
    // "System"."IndexOutOfRangeException".
    void Select(int32_t index, int32_t value);
};

}  // namespace FrontEnd
