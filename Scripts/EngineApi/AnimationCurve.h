#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Keyframe.h"

namespace OrvaneEngine {

// A curve of keys, evaluated between them; each script curve owns one engine
// curve (m_Ptr), made by its constructor and given back by its finalizer.
// Every member raises "System"."NullReferenceException" "GetRef" once the
// engine curve is gone.
class AnimationCurve : public ScriptObject {
public:
    void* m_Ptr;

    // A curve without keys.
    AnimationCurve();
    // A curve of copies of the keys, sorted by time; null gives no keys.
    static AnimationCurve* New(Array<Keyframe>* keys);
    void Finalize();

    // The value at the time: 0 without keys, the one key's value with one,
    // the first or last key's value outside the keys.
    float Evaluate(float time);
    // A new array of the keys in time order.
    Array<Keyframe>* get_keys();
    // Raises "System"."IndexOutOfRangeException" "GetKey" outside 0 .. length - 1.
    Keyframe get_Item(int32_t index);
    int32_t get_length();

    // ---- Engine calls ----
    void Init(Array<Keyframe>* keys);
    void Cleanup();
    Array<Keyframe>* GetKeys();
    Keyframe GetKey_Internal(int32_t index);
};

}  // namespace OrvaneEngine
