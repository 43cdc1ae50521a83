#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine {

// Four signed offsets (left, right, top, bottom) around a rectangle, over an
// engine record. An offset made on its own owns its record and frees it when
// collected; one handed out by a style points into the style's record, owns
// nothing and keeps the style alive. Every member raises
// "System"."NullReferenceException" "GetRef" once the record is gone.
class RectOffset : public ScriptObject {
public:
    // The engine record; the first field, as the field serializer expects.
    void* m_Ptr;
    // The style whose record holds this offset, or null when it owns its own.
    ScriptObject* m_SourceStyle;

    // An own record, all four values 0.
    RectOffset();
    // An own record with the values set in the order left, right, top, bottom.
    static RectOffset* New(int32_t left, int32_t right, int32_t top, int32_t bottom);
    // A view into a style's record: stores both, allocates nothing.
    static RectOffset* New(ScriptObject* sourceStyle, void* source);
    void Finalize();

    int32_t get_left();
    void set_left(int32_t value);
    int32_t get_right();
    void set_right(int32_t value);
    int32_t get_top();
    void set_top(int32_t value);
    int32_t get_bottom();
    void set_bottom(int32_t value);
    // left + right and top + bottom.
    int32_t get_horizontal();
    int32_t get_vertical();

    // (x - left, y - top, width + left + right, height + top + bottom).
    Rect Add(Rect rect);
    // (x + left, y + top, width - left - right, height - top - bottom).
    Rect Remove(Rect rect);
    ScriptString* ToString();

    // ---- Engine calls ----
    void Init();
    void Cleanup();
    Rect INTERNAL_CALL_Add(Rect* rect);
    Rect INTERNAL_CALL_Remove(Rect* rect);
};

}  // namespace OrvaneEngine
