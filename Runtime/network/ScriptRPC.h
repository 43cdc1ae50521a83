#pragma once

#include <cstdint>

namespace Net {
class BitStream;
struct CallParameters;
struct SystemAddress;
}  // namespace Net
class GameObject;
class NetworkView;
class NetworkViewID;
class ScriptBehaviour;
class ScriptMethod;

// Script methods that carry the "RPC" attribute, called by name from other
// peers. A call's data: the target view's id, 3 mode bits, when the low two
// are 3 a has-target bit and (when set) the i32 target player, then one entry
// per parameter of the method:
//   bool 1 bit; int, float, "NetworkPlayer" 32 bits; string a 16-bit length
//   and its bytes; "NetworkViewID" its compact form; "Vector3", "Quaternion"
//   3 or 4 floats; "NetworkMessageInfo" nothing (built here); an array of
//   bool, byte, int, float, "NetworkPlayer", "NetworkViewID", "Vector3" or
//   "Quaternion" a u32 count and its elements' bytes; a string array a count
//   and the strings.

// The script host's hook: registers the method name with the network
// manager's peer, its handler ReceiveScriptRPC.
void RegisterScriptRPCName(const char* methodName);
// The peer's handler of a script call: relays a call addressed to another
// player, else checks the view and its group, hands the call to the server's
// relay and invokes it on the view's game object.
void ReceiveScriptRPC(const Net::CallParameters& call);
// Invokes the method on every script of the game object that declares it;
// false when none does or an invocation failed.
bool InvokeRPCOnGameObject(GameObject& gameObject, const char* name, Net::BitStream& stream,
                           const Net::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                           NetworkView& view);
// 1 found (method set), 0 the script has no such method, -1 an error (logged).
int FindRPCMethod(ScriptBehaviour& behaviour, const char* name, ScriptMethod*& method, NetworkView& view);
// Decodes the arguments from the stream and runs the method; false when they
// do not match its parameters or it raised.
bool InvokeRPCMethod(ScriptBehaviour& behaviour, ScriptMethod& method, Net::BitStream& stream,
                     const Net::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     NetworkView& view);
