#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "Scripts/EngineApi/AnimationState.h"
#include "Scripts/EngineApi/SendMessageOptions.h"

namespace OrvaneEngine {

// A function call at a time of a clip, with its parameters, held in an
// engine event record (m_Ptr). An event a script makes owns its record
// (m_Owned 1) and gives it back once, when collected; one the engine hands
// to an event function (made without a constructor, m_Owned 0) only borrows
// the clip's record and never releases it. Every accessor of an event
// without a record raises "System"."NullReferenceException"
// "Animation Event is out of scope".
class AnimationEvent : public ScriptObject {
public:
    void* m_Ptr;
    int32_t m_Owned;

    // A new event with its own record.
    AnimationEvent();
    static AnimationEvent* New();
    void Finalize();

    // The string parameter (both names reach the same field).
    ScriptString* get_data();
    void set_data(ScriptString* value);
    ScriptString* get_stringParameter();
    void set_stringParameter(ScriptString* value);
    float get_floatParameter();
    void set_floatParameter(float value);
    int32_t get_intParameter();
    void set_intParameter(int32_t value);
    Object* get_objectReferenceParameter();
    void set_objectReferenceParameter(Object* value);
    // The script method the event calls.
    ScriptString* get_functionName();
    void set_functionName(ScriptString* value);
    // Seconds into the clip.
    float get_time();
    void set_time(float value);
    SendMessageOptions get_messageOptions();
    void set_messageOptions(SendMessageOptions value);
    // The legacy state firing the event; null otherwise.
    AnimationState* get_animationState();

    // ---- Engine calls ----
    void Create();
    void Destroy();

private:
    void TakeNewRecord();
};

}  // namespace OrvaneEngine
