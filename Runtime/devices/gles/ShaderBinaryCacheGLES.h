#pragma once

#include <string>

#include <GLES3/gl3.h>

// The program binary cache: linked GL programs kept between runs, one file a
// program in "<caches folder>/OrvaneShaderCache/", named by the MD5 of the
// vertex text, a NUL and the fragment text (32 lowercase hex characters).
// A file holds the driver's binary format (4 bytes, native order) and then
// the binary; the driver linking it is its only check. Files are replaced
// whole (written beside and renamed over), so a crash never leaves a torn one.
// Thread that owns the GL context.

// Sets the cache up when the driver offers program binaries (and the
// renderer is not one known to mishandle them); creates the folder. False
// when programs are not to be cached.
bool InitShaderBinaryCache();
// The folder InitShaderBinaryCache set up, with a trailing "/"; empty before.
const std::string& ShaderBinaryCacheFolder();
// The file name of the program linked from the two texts.
std::string ShaderBinaryCacheKey(const std::string& vertexText, const std::string& fragmentText);
// Whether the key's file is there with at least a format word.
bool ProgramBinaryCacheHas(const std::string& key);
// Links the program from the key's file; false when there is no usable file
// or the driver does not link it (the program must then be compiled).
// Attribute locations must be bound before.
bool LinkProgramFromBinaryCache(GLuint program, const std::string& key);
// Writes the linked program's binary to the key's file; a failure leaves the
// cache as it was.
void WriteProgramToBinaryCache(GLuint program, const std::string& key);
