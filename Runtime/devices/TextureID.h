#pragma once

#include <cstdint>

// The engine's name of a texture: the 32-bit value of a process-wide counter,
// kept sign-extended in 64 bits (the width the native texture map keys on).
// 0 names no texture; -1 and -2 are never valid ids.
using TextureID = int64_t;
// The name of a compute buffer, from a counter of its own.
using ComputeBufferID = int64_t;

constexpr TextureID kNoTextureID = 0;

// A new texture id: the texture counter starts at 10, so the first id of the
// process is 11. Ids are never reused. Any thread.
TextureID CreateTextureID();
// A new compute-buffer id; the first is 1. Any thread.
ComputeBufferID CreateComputeBufferID();
