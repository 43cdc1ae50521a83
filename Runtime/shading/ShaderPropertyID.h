#pragma once

#include <cstdint>

// Names of shader properties as int32 ids: -1 names no property; the ids of
// user (material) properties have the top two bits clear. Built-in property
// kinds (vector, matrix, texture in the top two bits) come with the shader
// runtime. Used from one thread at a time.
struct ShaderPropertyID {
    static constexpr int32_t kNone = -1;

    // The id of the name: the same name gives the same id; a new name gets the
    // next user id.
    static int32_t FromName(const char* name);
    // Forgets every name; ids issued before are no longer valid.
    static void ClearNames();
};
