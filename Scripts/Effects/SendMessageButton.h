#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// One immediate-mode button that sends "ReceiverOne" to its own game object;
// the two receivers each log their own line.
class SendMessageButton : public OrvaneEngine::ScriptBehaviour {
public:
    void OnGUI();
    void ReceiverOne();
    void ReceiverTwo();
    void Main() {}
};

}  // namespace Effects
