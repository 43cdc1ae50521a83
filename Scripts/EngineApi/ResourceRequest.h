#pragma once

#include "ScriptRuntime/EngineLibrary.h"

namespace OrvaneEngine {

// An asynchronous resource load: an AsyncOperation that adds nothing here
// beyond its constructor. Yielding it waits for the load, as for any
// AsyncOperation.
class ResourceRequest : public AsyncOperation {};

}  // namespace OrvaneEngine
