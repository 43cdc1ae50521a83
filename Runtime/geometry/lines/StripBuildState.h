#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Vector3f.h"

// One vertex of a camera-facing strip: view-space position, packed colour,
// texture coordinate (t along the line, 1 on the left side, 0 on the right).
struct StripVertex {
    Vector3f position;
    ColorRGBA32 color;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(StripVertex) == 24, "strip vertices are 24 bytes");

// What the line and trail renderers hand the strip builder for one draw.
struct StripBuildState {
    StripVertex* vertices = nullptr;      // room for 2 × point count vertices
    Vector3f* bounds = nullptr;           // minimum and maximum corner, grown by every point
    const ColorRGBA32* gradient = nullptr; // five keys at t = 0, 0.25, 0.5, 0.75, 1, or none
    ColorRGBA32 startColor;
    ColorRGBA32 endColor;
    Matrix4x4f viewMatrix;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
};

// Turns `count` (at least 2) world-space points into a ribbon facing the
// camera: two view-space vertices per point, offset to both sides across the
// line as the camera sees it, by the width and colour interpolated along the
// line. Points on one line of sight with their neighbour get no offset.
void BuildStripVertices(StripBuildState& state, const Vector3f* points, size_t count);

// The gradient colour at a 16.16 fixed-point key position (0 … 4 keys),
// two channels per integer operation.
ColorRGBA32 SampleColorGradient(const ColorRGBA32* keys, uint32_t position);
