#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {
class PelkSprite;
}

namespace FrontEnd {

// An on/off pair of objects and numbered sprites: each sprite shows its
// prefix followed by a number; the icon sprite is off for number 0.
class SpriteNumberDisplay : public OrvaneEngine::ScriptBehaviour {
public:
    OrvaneEngine::GameObject* onObject = nullptr;
    OrvaneEngine::GameObject* offObject = nullptr;
    Pelk::PelkSprite* firstSprite = nullptr;
    Pelk::PelkSprite* secondSprite = nullptr;
    ScriptString* firstPrefix = nullptr;
    ScriptString* secondPrefix = nullptr;
    Pelk::PelkSprite* iconSprite = nullptr;
    ScriptString* iconPrefix = nullptr;
    bool isOn = true;

    void SetOn(bool on);
    bool get_isOn() { return isOn; }
    void SetNumber(int32_t number);
    // 0 disables the icon sprite; any other number shows icon prefix + number.
    void SetIcon(int32_t number);
    void Refresh() {}
};

}  // namespace FrontEnd
