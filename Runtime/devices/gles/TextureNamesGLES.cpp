/*
 * Finds or makes the GL name behind a texture id in the process-wide map, and checks that source
 * data is long enough for an upload.
 */
#include "Runtime/devices/gles/TextureNamesGLES.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/NativeTextureMap.h"

GLuint GLTextureNameOf(TextureID tex)
{
    NativeTextureMap& map = GetNativeTextureMap();
    NativeTextureMap::iterator found = map.Find(tex);
    return found != map.end() ? static_cast<GLuint>(found->value) : 0;
}

GLuint FindOrCreateGLTextureName(TextureID tex)
{
    NativeTextureMap& map = GetNativeTextureMap();
    NativeTextureMap::iterator found = map.Find(tex);
    // An id mapped to 0 counts as found, so no texture is generated for it.
    if (found != map.end())
        return static_cast<GLuint>(found->value);
    GLuint name = 0;
    GL().glGenTextures(1, &name);
    // Room is made first because the insert below does not resize the map.
    map.GrowForInsert(1);
    map.InsertNoResize({tex, static_cast<intptr_t>(name)});
    return name;
}

bool TextureSourceHolds(const uint8_t* source, int64_t sourceSize, int64_t needed)
{
    // A null source fails whatever its stated size; 1000 bytes fail when 1024 are needed.
    if (needed <= 0 || (source != nullptr && sourceSize >= needed))
        return true;
    ErrorString(PrintfToString("Texture upload refused: the data holds %lld bytes, the texture needs %lld",
                               static_cast<long long>(sourceSize), static_cast<long long>(needed))
                    .c_str());
    return false;
}
