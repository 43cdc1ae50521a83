#pragma once

#include <string>

class ScriptString;

namespace OrvaneEngine {
class Object;
}

namespace OrvaneEngine::CanvasUI {

// The texts the event records describe themselves with.
struct EventText {
    // The string's characters, "Null" for none.
    static std::string Of(ScriptString* text);
    // The object's name, "Null" for none or a destroyed one.
    static std::string NameOf(Object* object);
};

}  // namespace OrvaneEngine::CanvasUI
