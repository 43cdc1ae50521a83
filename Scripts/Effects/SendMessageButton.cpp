/*
 * Draws a button through immediate-mode GUI and, when it is pressed, reaches a receiver by name
 * through the game object rather than by a direct call.
 */
#include "Scripts/Effects/SendMessageButton.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"

namespace Effects {

void SendMessageButton::OnGUI()
{
    // The receiver is found by its text name, so renaming ReceiverOne means changing this string
    // and the METHOD entry too; the compiler won't notice a mismatch.
    if (OrvaneEngine::GUI::DrawButton(OrvaneEngine::Rect(10.0f, 70.0f, 200.0f, 70.0f),
                                      ScriptString::NewUtf8("Send the message")))
        get_gameObject()->SendMessage(ScriptString::NewUtf8("ReceiverOne"));
}

void SendMessageButton::ReceiverOne()
{
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8("Receiver one got the message"));
}

void SendMessageButton::ReceiverTwo()
{
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8("Receiver two got the message"));
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::SendMessageButton, OrvaneEngine::ScriptBehaviour, METHOD(OnGUI), METHOD(ReceiverOne),
                    METHOD(ReceiverTwo), METHOD(Main));
