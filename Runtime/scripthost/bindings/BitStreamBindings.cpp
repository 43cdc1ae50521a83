// The script-callable functions behind the script-side BitStream: each goes
// to the state packer the stream is bound to while a network view's script
// serializes its state (a stream not bound raises "GetRef").
#include <cstdint>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "ScriptRuntime/ScriptObject.h"

namespace bitstream_bindings {

// The holder stores an untyped pointer and the cast cannot verify it, so whatever binds the stream
// must store a StatePacker pointer.
StatePacker& PackerOf(ScriptObject* self) { return *static_cast<StatePacker*>(PointerHolderGetRef(self)); }

// The script's view id: level prefix, id, type.
struct ScriptViewID {
    // The script passes this struct by pointer, so field order and width must agree with the
    // script's own type. Serializen also fills it by position.
    uint32_t levelPrefix, id, type;
};

// Passing *value hands over the script's own variable, so one call serves both directions. The
// type of *value picks the Serialize overload; the suffix letter only keeps the script names
// apart.
void BitStream_Serializeb(ScriptObject* self, bool* value) { PackerOf(self).Serialize(*value); }
void BitStream_Serializei(ScriptObject* self, int32_t* value) { PackerOf(self).Serialize(*value); }
void BitStream_Serializef(ScriptObject* self, float* value, float maxDelta)
{
    // The float, vector and quaternion forms also pass maxDelta to the packer; the bool, integer
    // and view ID forms have none.
    PackerOf(self).Serialize(*value, maxDelta);
}
void BitStream_Serializev(ScriptObject* self, Vector3f* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}
void BitStream_Serializeq(ScriptObject* self, Quaternionf* value, float maxDelta)
{
    PackerOf(self).Serialize(*value, maxDelta);
}
void BitStream_Serializen(ScriptObject* self, ScriptViewID* value)
{
    // The packer works on the engine's ID type, so the value is converted, serialized and then
    // copied back. Without the copy, an ID that was read in would be lost with this local.
    NetworkViewID viewID(value->levelPrefix, value->id, value->type);
    PackerOf(self).Serialize(viewID);
    *value = ScriptViewID{viewID.GetLevelPrefix(), viewID.GetIDNumber(), viewID.GetType()};
}
// Reading and writing are each asked of the packer; neither is derived from the other.
int32_t BitStream_get_isReading(ScriptObject* self) { return PackerOf(self).IsReading() ? 1 : 0; }
int32_t BitStream_get_isWriting(ScriptObject* self) { return PackerOf(self).IsWriting() ? 1 : 0; }

}  // namespace bitstream_bindings

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializeb", &bitstream_bindings::BitStream_Serializeb);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializei", &bitstream_bindings::BitStream_Serializei);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializef", &bitstream_bindings::BitStream_Serializef);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializev", &bitstream_bindings::BitStream_Serializev);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializeq", &bitstream_bindings::BitStream_Serializeq);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::Serializen", &bitstream_bindings::BitStream_Serializen);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::get_isReading", &bitstream_bindings::BitStream_get_isReading);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.BitStream::get_isWriting", &bitstream_bindings::BitStream_get_isWriting);
