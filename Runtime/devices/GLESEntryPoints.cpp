// The OpenGL ES context fills the devices' GL function table (GLFunctions.h)
// each time it starts: the engine hands the table's loader to the context
// when the library loads, before anything can start rendering.
#include "Platform/OpenGLES/GLESContext.h"
#include "Runtime/devices/gles/GLFunctions.h"

[[maybe_unused]] const bool s_GLESEntryPointLoaderSet = (SetGLESEntryPointLoader(&LoadGLFunctions), true);
