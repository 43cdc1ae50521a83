#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/NetworkPlayer.h"
#include "Scripts/EngineApi/NetworkViewID.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

// The state stream of a network view, handed to a script's
// OnSerializeNetworkView(BitStream, NetworkMessageInfo): on the owner it is
// writing and each Serialize sends the value; on the other peers it is
// reading and each Serialize sets the value from the stream. Both sides make
// the same calls in the same order. With delta compression a value within
// maxDelta (floats) or equal to (the others) what was last sent costs one
// bit. The stream is usable only during that call; afterwards every member
// raises "System"."NullReferenceException".
class BitStream : public ScriptObject {
public:
    static constexpr float kDefaultMaxDelta = 1e-5f;

    void* m_Ptr;  // the engine's state packer while the call runs, else null

    void Serialize(bool& value);
    void Serialize(int32_t& value);
    void Serialize(float& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3& value);
    void Serialize(Vector3& value, float maxDelta);
    void Serialize(Quaternion& value);
    void Serialize(Quaternion& value, float maxDelta);
    void Serialize(NetworkPlayer& value);
    void Serialize(NetworkViewID& value);
    bool get_isReading();
    bool get_isWriting();
};

}  // namespace OrvaneEngine
