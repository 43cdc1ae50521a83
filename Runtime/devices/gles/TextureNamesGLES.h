#pragma once

#include <cstdint>

#include "Runtime/devices/TextureID.h"
#include "Runtime/devices/gles/GLFunctions.h"

// What both OpenGL ES devices and their texture uploads share about texture
// ids: the GL name of an id lives in the process's native texture map.

// The GL texture name of the id, 0 when it has none.
GLuint GLTextureNameOf(TextureID tex);
// The id's GL name; an id without one gets a new GL texture first.
GLuint FindOrCreateGLTextureName(TextureID tex);
// Whether the source holds the bytes the upload needs (nothing needed always
// holds); otherwise reports "Texture upload refused: the data holds N bytes,
// the texture needs M" and returns false.
bool TextureSourceHolds(const uint8_t* source, int64_t sourceSize, int64_t needed);
