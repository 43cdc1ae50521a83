/*
 * Moves values between a script's variables and the network state stream, with one engine function
 * per kind of value, told apart by the last letter of its name. Each value is passed by address,
 * so the same call can send the variable or overwrite it, depending on the stream's direction.
 * Overloads without a maxDelta add the default one.
 */
#include "Scripts/EngineApi/BitStream.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"

namespace OrvaneEngine {

void BitStream::Serialize(bool& value)
{
    // The pointer is to a C++ bool, unlike the flags returned below, which cross as int32_t.
    static ScriptCallable<void(BitStream*, bool*)> call("OrvaneEngine.BitStream::Serializeb(System.Boolean&)");
    call(this, &value);
}

void BitStream::Serialize(int32_t& value)
{
    static ScriptCallable<void(BitStream*, int32_t*)> call("OrvaneEngine.BitStream::Serializei(System.Int32&)");
    call(this, &value);
}

// With the default of 0.00001, a change from 1.0 to 1.000005 counts as unchanged. Near 1000,
// neighbouring floats are already about 0.00006 apart, so there any change exceeds it.
void BitStream::Serialize(float& value) { Serialize(value, kDefaultMaxDelta); }

void BitStream::Serialize(float& value, float maxDelta)
{
    static ScriptCallable<void(BitStream*, float*, float)> call(
        "OrvaneEngine.BitStream::Serializef(System.Single&,System.Single)");
    call(this, &value, maxDelta);
}

void BitStream::Serialize(Vector3& value) { Serialize(value, kDefaultMaxDelta); }

void BitStream::Serialize(Vector3& value, float maxDelta)
{
    // One maxDelta is passed for the whole vector.
    static ScriptCallable<void(BitStream*, Vector3*, float)> call(
        "OrvaneEngine.BitStream::Serializev(OrvaneEngine.Vector3&,System.Single)");
    call(this, &value, maxDelta);
}

void BitStream::Serialize(Quaternion& value) { Serialize(value, kDefaultMaxDelta); }

void BitStream::Serialize(Quaternion& value, float maxDelta)
{
    static ScriptCallable<void(BitStream*, Quaternion*, float)> call(
        "OrvaneEngine.BitStream::Serializeq(OrvaneEngine.Quaternion&,System.Single)");
    call(this, &value, maxDelta);
}

// Only the index travels. It is passed by reference, so reading writes straight into the caller's
// player.
void BitStream::Serialize(NetworkPlayer& value) { Serialize(value.index); }

void BitStream::Serialize(NetworkViewID& value)
{
    static ScriptCallable<void(BitStream*, NetworkViewID*)> call(
        "OrvaneEngine.BitStream::Serializen(OrvaneEngine.NetworkViewID&)");
    call(this, &value);
}

bool BitStream::get_isReading()
{
    // Reading and writing are two separate engine queries; neither is worked out from the other.
    static ScriptCallable<int32_t(BitStream*)> call("OrvaneEngine.BitStream::get_isReading()");
    return call(this) != 0;
}

bool BitStream::get_isWriting()
{
    static ScriptCallable<int32_t(BitStream*)> call("OrvaneEngine.BitStream::get_isWriting()");
    return call(this) != 0;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::BitStream, System::Object, PRIVATE_FIELD(m_Ptr),
                    METHOD_SIG(Serialize, void(bool&)), METHOD_SIG(Serialize, void(int32_t&)),
                    METHOD_SIG(Serialize, void(float&)), METHOD_SIG(Serialize, void(float&, float)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::Vector3&)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::Vector3&, float)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::Quaternion&)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::Quaternion&, float)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::NetworkPlayer&)),
                    METHOD_SIG(Serialize, void(OrvaneEngine::NetworkViewID&)), METHOD(get_isReading),
                    METHOD(get_isWriting));
