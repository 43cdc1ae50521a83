#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Conversions between triangle lists (three indices per triangle) and
// triangle strips.
//
// Strip convention: position j (0 <= j < length - 2) holds the triangle
// (s[j], s[j+1], s[j+2]) when j is even and (s[j+1], s[j], s[j+2]) when j is
// odd; a position whose three indices are not all different is degenerate and
// holds no triangle. Positions keep their parity across the whole strip, so
// the degenerate joints between strips do not disturb the winding.
namespace TriangleStrips {

// Turns a triangle list (indexCount / 3 triangles) into one strip that
// expands back to the same triangles with the same winding. The output is
// emptied first and, on success, holds exactly the strip. False, with an
// empty output, for an empty list and for a list in which an edge (a pair of
// indices in either order) belongs to three or more triangles.
bool FromTriangleList(const uint32_t* indices, size_t indexCount, std::vector<uint32_t>& output);

// The number of triangles (non-degenerate positions) of a strip.
size_t CountTriangles(const uint16_t* strip, size_t length);

// Write three indices per triangle of the strip, in strip order; the output
// holds 3 x CountTriangles entries. A strip shorter than three gives nothing.
void ToTriangleList32(const uint16_t* strip, size_t length, uint32_t* output);
void ToTriangleList16(const uint16_t* strip, size_t length, uint16_t* output);

// Grows the list by the strip's triangles.
void AppendAsTriangles(const uint16_t* strip, size_t length, std::vector<uint32_t>& list);

} // namespace TriangleStrips
