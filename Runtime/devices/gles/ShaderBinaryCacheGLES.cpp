/*
 * Stores linked GL programs on disk and loads them back, so that a program whose shader texts were
 * seen before need not be compiled. Initialisation checks the device and then opens the folder;
 * the folder string is the shared switch, and while it is empty the cache is off. An entry is
 * named by a hash of both shader texts and holds a 4-byte binary format followed by the driver's
 * binary. Failures to load are reported as false, leaving the caller to build the program from
 * source.
 */
#include "Runtime/devices/gles/ShaderBinaryCacheGLES.h"

#include <openssl/evp.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"

namespace {

constexpr int kVivanteFamily = 5;
constexpr size_t kFormatBytes = 4;

struct BinaryCacheState {
    // Empty while the cache is off, otherwise an absolute path ending in a slash.
    std::string folder;
    // Why the cache is off is said once a process.
    bool offSaid = false;
    // Kept apart from offSaid, so that each of the two reasons can be logged once.
    bool failureSaid = false;
};

BinaryCacheState& BinaryCache()
{
    static BinaryCacheState state;
    return state;
}

std::string& Folder()
{
    return BinaryCache().folder;
}

CoreString PathOf(const std::string& key)
{
    // Plain joining works because the stored folder ends in a slash. The key must be a bare file
    // name, as ShaderBinaryCacheKey makes it.
    return CoreString((Folder() + key).c_str());
}

void WarnOnceAboutCache(bool& said, const char* message)
{
    if (said)
        return;
    said = true;
    WarningString(message);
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
    // Tested before the format count. Both entry points are needed, one for writing entries and
    // one for loading them.
    if (!HasBinaryEntries())
        return false;
    GLint formats = 0;
    GL().glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    // A driver may have the entry points and still offer no binary format, in which case nothing
    // could be stored.
    if (formats < 1)
        return false;
    return OpenShaderBinaryCacheFolder();
}

bool OpenShaderBinaryCacheFolder()
{
    BinaryCacheState& state = BinaryCache();
    // Cleared first, so that a failed reopening leaves the cache off rather than on the earlier
    // folder.
    state.folder.clear();
    const CoreString caches = GetCachesFolder();
    // A relative caches folder would put the cache wherever the process runs.
    if (caches.empty() || caches[0] != '/') {
        WarnOnceAboutCache(state.offSaid, "The shader binary cache is off: no caches folder is known "
                                          "(XDG_CACHE_HOME and HOME are unset or not absolute paths).");
        return false;
    }
    const std::string folder = std::string(caches.c_str()) + "/OrvaneShaderCache";
    if (!CreateDirectoriesAt(CoreString(folder.c_str()))) {
        // Saved at once, because the formatting and logging below may change errno.
        const int failure = errno;
        const CoreString message = PrintfToString("The shader binary cache is off: its folder '%s' could not be "
                                                  "created: %s",
                                                  folder.c_str(), std::strerror(failure));
        WarnOnceAboutCache(state.failureSaid, message.c_str());
        return false;
    }
    // Set only after the folder exists, which is what switches the cache on.
    state.folder = folder + "/";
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
    // One byte goes between the texts so that the border counts: "ab" with "c" and "a" with "bc"
    // would otherwise hash the same three characters.
    EVP_DigestUpdate(context, "", 1);
    EVP_DigestUpdate(context, fragmentText.data(), fragmentText.size());
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    static const char kHex[] = "0123456789abcdef";
    std::string key;
    // Two lowercase digits per byte, high half first: 0xA7 becomes "a7". The 16 bytes of MD5 give
    // a 32-character key.
    for (unsigned int i = 0; i < length; ++i) {
        key += kHex[digest[i] >> 4];
        key += kHex[digest[i] & 15];
    }
    return key;
}

bool ProgramBinaryCacheHas(const std::string& key)
{
    // Looks at the size alone, so true does not promise that the driver will accept the entry.
    return !Folder().empty() &&
           BoundedFileSizeAtPath(PathOf(key), kMaxShaderBinaryCacheEntryBytes) >= static_cast<int64_t>(kFormatBytes);
}

bool LinkProgramFromBinaryCache(GLuint program, const std::string& key)
{
    if (!HasBinaryEntries() || Folder().empty())
        return false;
    std::vector<uint8_t> data;
    // An entry too short for the format field is refused here; otherwise the size subtraction
    // below would wrap around.
    if (!ReadBoundedFile(PathOf(key), kMaxShaderBinaryCacheEntryBytes, data) || data.size() < kFormatBytes)
        return false;
    uint32_t format;
    std::memcpy(&format, data.data(), kFormatBytes);
    CurrentGlesEntryPoints->programBinary(program, format, data.data() + kFormatBytes,
                                          static_cast<GLsizei>(data.size() - kFormatBytes));
    // glProgramBinary returns nothing, so the link status tells whether the binary was taken.
    // Drivers may refuse one made by another driver version, and the program then has to be linked
    // from source.
    GLint linked = GL_FALSE;
    GL().glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE;
}

void WriteProgramToBinaryCache(GLuint program, const std::string& key)
{
    // With an empty folder the path would be just the key, relative to wherever the process runs.
    if (!HasBinaryEntries() || Folder().empty())
        return;
    GLint length = 0;
    GL().glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // A binary past the bound would never be read back.
    if (length <= 0 || static_cast<size_t>(length) > kMaxShaderBinaryCacheEntryBytes - kFormatBytes)
        return;
    // Leaves room in front for the format, so that the file can be written from one buffer.
    std::vector<uint8_t> data(static_cast<size_t>(length) + kFormatBytes);
    GLenum format = 0;
    GLsizei written = 0;
    CurrentGlesEntryPoints->getProgramBinary(program, length, &written, &format, data.data() + kFormatBytes);
    if (written <= 0 || written > length)
        return;
    // Stored in the machine's own byte order, just as LinkProgramFromBinaryCache copies it back.
    const uint32_t format32 = format;
    std::memcpy(data.data(), &format32, kFormatBytes);
    const CoreString path = PathOf(key);
    // The rename cannot replace a folder; any other entry it replaces.
    if (DirectoryExists(path))
        RemovePathRecursively(path);
    // Saves what the driver wrote, not what it announced: 1000 bytes written give a 1004-byte
    // file. The atomic write keeps a reader from seeing half an entry.
    WriteBufferToFileAtomically(data.data(), static_cast<size_t>(written) + kFormatBytes, path);
}
