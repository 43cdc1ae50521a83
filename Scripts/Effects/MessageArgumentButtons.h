#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Effects {

// Two immediate-mode buttons that send messages with an argument to their
// own game object: "ReceiveNumber" with 100, "ReceiveText" with "Hello
// there"; SendOwnMessage sends "ReceiveNothing" without one.
class MessageArgumentButtons : public OrvaneEngine::ScriptBehaviour {
public:
    void SendOwnMessage();
    void OnGUI();
    void Main() {}
};

}  // namespace Effects
