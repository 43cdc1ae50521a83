#pragma once

#include <cstdint>

class Object;
class ScriptObject;

// Payload kinds of internal messages besides engine class ids (an engine class
// id as kind means the value is an object of that class).
enum MessagePayloadKind : int32_t {
    kPayloadNone = 0,
    kPayloadInt = 100000,
    kPayloadBool = 100001,
    kPayloadFloat = 100002,
    kPayloadScriptObject = 100003,
    kPayloadCollision = 100004,
    kPayloadVelocity = 100005,
    kPayloadRootMotion = 100006,
    kPayloadCollision2D = 100007,
};

// The argument handed to every internal message handler.
struct MessagePayload {
    int32_t type = kPayloadNone;
    union Value {
        Object* object;
        int32_t intValue;
        float floatValue;
        void* record;
        uint64_t bits;
    } value{};
    // Only for kPayloadScriptObject.
    ScriptObject* scriptObject = nullptr;

    static MessagePayload None() { return MessagePayload{}; }
    // kind is the class id of the object (for instance 2 for a component).
    static MessagePayload FromObject(int32_t kind, Object* object)
    {
        MessagePayload payload;
        payload.type = kind;
        payload.value.object = object;
        return payload;
    }
    static MessagePayload FromInt(int32_t v)
    {
        MessagePayload payload;
        payload.type = kPayloadInt;
        payload.value.intValue = v;
        return payload;
    }
    static MessagePayload FromBool(bool v)
    {
        MessagePayload payload;
        payload.type = kPayloadBool;
        payload.value.intValue = v ? 1 : 0;
        return payload;
    }
    static MessagePayload FromFloat(float v)
    {
        MessagePayload payload;
        payload.type = kPayloadFloat;
        payload.value.floatValue = v;
        return payload;
    }
    // Kinds 100004 to 100007: a pointer to a record.
    static MessagePayload FromRecord(int32_t kind, void* record)
    {
        MessagePayload payload;
        payload.type = kind;
        payload.value.record = record;
        return payload;
    }
    static MessagePayload FromScriptObject(ScriptObject* object)
    {
        MessagePayload payload;
        payload.type = kPayloadScriptObject;
        payload.scriptObject = object;
        return payload;
    }
};
