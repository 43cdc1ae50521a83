#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// One request a layout call makes of its item's size: a kind and its value,
// a boxed float or a boxed 32-bit integer as the kind says. Reading a value
// of the other boxed type raises "System"."InvalidCastException".
class GUIAutoLayoutOption : public ScriptObject {
public:
    enum Kind : int32_t {
        kFixedWidth = 0,
        kFixedHeight = 1,
        kMinWidth = 2,
        kMaxWidth = 3,
        kMinHeight = 4,
        kMaxHeight = 5,
        kStretchWidth = 6,
        kStretchHeight = 7,
        // 8 to 12 are accepted and ignored.
        kSpacing = 13,
    };

    int32_t m_Kind;
    ScriptObject* m_Value;

    static GUIAutoLayoutOption* New(int32_t kind, ScriptObject* value);
    static GUIAutoLayoutOption* New(int32_t kind, float value);
    static GUIAutoLayoutOption* New(int32_t kind, int32_t value);

    // The value as a float or as an integer; the wrong boxed type (or none)
    // raises "System"."InvalidCastException".
    float FloatValue() const;
    int32_t IntValue() const;
};

}  // namespace OrvaneEngine
