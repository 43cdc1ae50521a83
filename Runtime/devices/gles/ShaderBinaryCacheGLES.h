#pragma once

#include <cstddef>
#include <string>

#include <GLES3/gl3.h>

// The program binary cache: linked GL programs kept between runs, one file a
// program in "<caches folder>/OrvaneShaderCache/", named by the MD5 of the
// vertex text, a NUL and the fragment text (32 lowercase hex characters).
// A file holds the driver's binary format (4 bytes, native order) and then
// the binary; the driver linking it is its only check. Files are replaced
// whole (written beside and renamed over), so a crash never leaves a torn one.
// Only regular files of at most kMaxShaderBinaryCacheEntryBytes are read; any
// other entry (a folder, pipe, link, or a file too short, too long or that
// the driver refuses) is passed over and replaced by the next write.
// Thread that owns the GL context.

constexpr size_t kMaxShaderBinaryCacheEntryBytes = size_t(64) << 20;

// Sets the cache up when the driver offers program binaries (and the
// renderer is not one known to mishandle them); opens the folder. False
// when programs are not to be cached.
bool InitShaderBinaryCache();
// Sets up the folder, below the caches folder (GetCachesFolder), creating it
// and the folders above it. Without an absolute caches folder the cache is
// off; that, and a folder that cannot be created (its path and the reason),
// are said on the console once per process. False when the cache is off.
bool OpenShaderBinaryCacheFolder();
// The folder OpenShaderBinaryCacheFolder set up, with a trailing "/"; empty
// before and while the cache is off.
const std::string& ShaderBinaryCacheFolder();
// The file name of the program linked from the two texts.
std::string ShaderBinaryCacheKey(const std::string& vertexText, const std::string& fragmentText);
// Whether the key's file is a regular file with at least a format word and
// within the size bound.
bool ProgramBinaryCacheHas(const std::string& key);
// Links the program from the key's file; false when there is no usable file
// or the driver does not link it (the program must then be compiled).
// Attribute locations must be bound before.
bool LinkProgramFromBinaryCache(GLuint program, const std::string& key);
// Writes the linked program's binary to the key's file, replacing whatever
// entry is there (a folder in the way is removed); a failure leaves a file
// that was there as it was.
void WriteProgramToBinaryCache(GLuint program, const std::string& key);
