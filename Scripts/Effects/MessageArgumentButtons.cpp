/*
 * Shows two buttons and sends a message with an argument when one is pressed. OnGUI both draws the
 * buttons and handles their clicks, so the arguments are built only in the call that reports a
 * click. The text argument is put together from a word list by a local helper.
 */
#include "Scripts/Effects/MessageArgumentButtons.h"

#include <string>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace Effects {

namespace {

using Words = System::Collections::Generic::List<ScriptString*>;

// The words of the list with the separator between them.
ScriptString* Joined(Words* words, const char* separator)
{
    std::string text;
    for (int32_t i = 0; i < words->get_Count(); ++i)
    {
        // The separator goes before every word but the first, so "Hello" and "there" give "Hello
        // there" and an empty list gives an empty string.
        if (i > 0)
            text += separator;
        text += ScriptString::ToUtf8((*words)[i]);
    }
    return ScriptString::NewUtf8(text.c_str());
}

}  // namespace

void MessageArgumentButtons::SendOwnMessage() { SendMessage(ScriptString::NewUtf8("ReceiveNothing")); }

void MessageArgumentButtons::OnGUI()
{
    if (OrvaneEngine::GUI::DrawButton(OrvaneEngine::Rect(10.0f, 10.0f, 150.0f, 40.0f),
                                      ScriptString::NewUtf8("Send a number")))
    {
        // The number needs an address to be boxed from, hence the local variable.
        const int32_t number = 100;
        SendMessage(ScriptString::NewUtf8("ReceiveNumber"),
                    OrvaneEngine::ValueTypeSupport::BoxValue(typeid(int32_t), &number));
    }
    if (OrvaneEngine::GUI::DrawButton(OrvaneEngine::Rect(10.0f, 60.0f, 150.0f, 40.0f),
                                      ScriptString::NewUtf8("Send a text")))
    {
        auto* words = NewScriptObject<Words>();
        words->Add(ScriptString::NewUtf8("Hello"));
        words->Add(ScriptString::NewUtf8("there"));
        SendMessage(ScriptString::NewUtf8("ReceiveText"), Joined(words, " "));
    }
}

}  // namespace Effects

ORVANE_SCRIPT_CLASS(Effects::MessageArgumentButtons, OrvaneEngine::ScriptBehaviour, METHOD(SendOwnMessage),
                    METHOD(OnGUI), METHOD(Main));
