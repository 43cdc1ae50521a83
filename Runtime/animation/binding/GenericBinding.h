#pragma once

#include <cstdint>

#include "Runtime/core/objects/PPtr.h"

// What one curve of an animation clip drives: the transform path and the
// property (both as identifiers), the script asset of a script field, the
// class of the bound component, the custom binding kind that handles it
// (0: none; a custom binding may fill in the attribute when it accepts the
// curve) and whether the curve animates an object reference. Serialized as
// "GenericBinding": "path", "attribute", "script", "classID" (UInt16),
// "customType" (UInt8), "isPPtrCurve" (UInt8): 20 bytes in a file.
struct GenericBinding {
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
