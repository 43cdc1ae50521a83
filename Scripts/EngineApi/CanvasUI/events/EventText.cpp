/*
 * Produces UTF-8 text for event descriptions, testing that an object is alive before reading its
 * name; a null name gets the same placeholder.
 */
#include "Scripts/EngineApi/CanvasUI/events/EventText.h"

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptString.h"

namespace OrvaneEngine::CanvasUI {

std::string EventText::Of(ScriptString* text) { return text == nullptr ? "Null" : ScriptString::ToUtf8(text); }

std::string EventText::NameOf(Object* object) { return Object::op_Implicit(object) ? Of(object->get_name()) : "Null"; }

}  // namespace OrvaneEngine::CanvasUI
