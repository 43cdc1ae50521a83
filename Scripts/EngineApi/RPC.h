#pragma once

#include "ScriptRuntime/CoreLibrary.h"

namespace OrvaneEngine {

// Marks a script method that other peers may call by name.
class RPC : public System::Attribute {};

}  // namespace OrvaneEngine
