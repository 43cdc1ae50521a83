#pragma once

#include <cstdint>

class ScriptClass;
class ScriptType;
struct CommonScriptClasses;

// How one parameter of a remote-procedure method is read from an arriving
// call, worked out once from its declared type (the script asset cache keeps
// one per parameter of every such method of its class), so that decoding a
// call walks a small array instead of asking the runtime for each type.
struct RPCParameter {
    enum Kind : uint8_t {
        kUnsupported,  // the type cannot travel: the call is refused
        kBool,         // 1 bit
        kWords,        // `size` 32-bit words: int, float, "NetworkPlayer" 1, "Vector3" 3, "Quaternion" 4
        kString,       // a 16-bit length and its bytes
        kViewID,       // a view id's compact form
        kMessageInfo,  // nothing: the receiver makes it
        kArray,        // a u32 count and `size` bytes per `element` (0: an element that cannot travel)
        kStringArray,  // a u32 count and the strings
    };

    // The record of a parameter of the type; null, or a type that cannot
    // travel, gives kUnsupported.
    static RPCParameter Resolve(const ScriptType* type, const CommonScriptClasses& common);

    Kind kind = kUnsupported;
    uint8_t size = 0;
    ScriptClass* element = nullptr;  // the array's element class
};
