#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"

#include <openssl/evp.h>

#include <cstring>
#include <vector>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

constexpr int kVivanteFamily = 5;

std::string& Folder()
{
    static std::string folder;
    return folder;
}

CoreString PathOf(const std::string& key)
{
    return CoreString((Folder() + key).c_str());
}

bool HasBinaryEntries()
{
    return CurrentGlesEntryPoints != nullptr && CurrentGlesEntryPoints->getProgramBinary != nullptr &&
           CurrentGlesEntryPoints->programBinary != nullptr;
}

}  // namespace

bool InitShaderBinaryCache()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.rendererName.find("Immersion") != std::string::npos || caps.gpuFamilyFlags[kVivanteFamily])
        return false;
    if (!HasBinaryEntries())
        return false;
    GLint formats = 0;
    GL().glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1)
        return false;
    const CoreString caches = GetCachesFolder();
    if (!caches.empty() && !DirectoryExists(caches))
        CreateDirectoryAt(caches);
    Folder() = std::string(caches.c_str()) + "/OrvaneShaderCache/";
    const CoreString folder(Folder().c_str());
    if (!DirectoryExists(folder))
        CreateDirectoryAt(folder);
    return true;
}

const std::string& ShaderBinaryCacheFolder()
{
    return Folder();
}

std::string ShaderBinaryCacheKey(const std::string& vertexText, const std::string& fragmentText)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, EVP_md5(), nullptr);
    EVP_DigestUpdate(context, vertexText.data(), vertexText.size());
    EVP_DigestUpdate(context, "", 1);
    EVP_DigestUpdate(context, fragmentText.data(), fragmentText.size());
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    for (unsigned int i = 0; i < length; ++i) {
        key += kHex[digest[i] >> 4];
        key += kHex[digest[i] & 15];
    }
    return key;
}

bool ProgramBinaryCacheHas(const std::string& key)
{
    return !Folder().empty() && FileSizeAtPath(PathOf(key)) >= 4;
}

bool LinkProgramFromBinaryCache(GLuint program, const std::string& key)
{
    if (!HasBinaryEntries() || Folder().empty())
        return false;
    const CoreString path = PathOf(key);
    const int64_t size = FileSizeAtPath(path);
    if (size < 4)
        return false;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (!ReadFileIntoBuffer(path, data.data(), data.size()))
        return false;
    uint32_t format;
    std::memcpy(&format, data.data(), 4);
    CurrentGlesEntryPoints->programBinary(program, format, data.data() + 4, static_cast<GLsizei>(size - 4));
    GLint linked = GL_FALSE;
    GL().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void WriteProgramToBinaryCache(GLuint program, const std::string& key)
{
    if (!HasBinaryEntries() || Folder().empty())
        return;
    GLint length = 0;
    GL().glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0)
        return;
    std::vector<uint8_t> data(static_cast<size_t>(length) + 4);
    GLenum format = 0;
    GLsizei written = 0;
    CurrentGlesEntryPoints->getProgramBinary(program, length, &written, &format, data.data() + 4);
    if (written <= 0)
        return;
    const uint32_t format32 = format;
    std::memcpy(data.data(), &format32, 4);
    WriteBufferToFileAtomically(data.data(), static_cast<size_t>(written) + 4, PathOf(key));
}
