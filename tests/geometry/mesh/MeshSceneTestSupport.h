#pragma once

#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/scene/MessageRegistry.h"
#include "tests/core/objects/ObjectTestSupport.h"

// Engine start as far as scenes with meshes need it: the engine's own classes
// (the real mesh filter among them, unlike StartSceneRuntime, which puts a
// recording component in its place), the message registry and the class
// initialise callbacks.
inline void StartMeshSceneRuntime()
{
    StartObjectRuntime(false);
    RegisterClassList();
    RegisterAllClasses();
    CreateMessageRegistry();
    CallClassInitCallbacks();
    BuildMessageRegistry();
}
