#pragma once

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Controls/PelkTable.h"

namespace FrontEnd {

// Shows its button exactly while a rewarded video is ready, and lays its
// table out again whenever that changes.
class RewardedVideoButton : public OrvaneEngine::ScriptBehaviour {
public:
    // What the button's screen says, in this order (the constructor fills texts).
    static constexpr const char* kTexts[4] = {"FREE COINS", "Watch a video", "Thanks for watching!",
                                              "No video right now"};

    // ---- Fields, in scene-data order ----
    Array<ScriptString*>* texts = nullptr;
    OrvaneEngine::GameObject* button = nullptr;
    Pelk::PelkTable* layout = nullptr;

    RewardedVideoButton();

    // Both the button and the table must be set (a null-reference error
    // otherwise).
    void Update();
};

}  // namespace FrontEnd
