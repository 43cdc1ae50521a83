#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// A font asset the text generator lays text out with.
class Font : public Object {
public:
    // True when the font renders its glyphs on demand, at any size and style;
    // raises "System"."NullReferenceException" for a destroyed font.
    bool get_dynamic();
};

}  // namespace OrvaneEngine
