#pragma once

struct NetworkMessageInfo;
class ScriptBehaviour;
class StatePacker;

// A network view's state kept by a script: the script's
// OnSerializeNetworkView(BitStream[, NetworkMessageInfo]) reads or writes it
// through a script "BitStream" bound to the packer for the call (and unbound
// after it). Runs only while the script's game object is active and its
// instance exists; a raised exception is logged with the script as context.
// True when the method was called (a raised exception is logged); false
// when it was not.
bool SerializeScriptState(ScriptBehaviour& behaviour, StatePacker& packer, const NetworkMessageInfo& info);
