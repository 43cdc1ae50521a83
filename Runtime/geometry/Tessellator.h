#pragma once

// Cuts 2D outlines made of closed contours (concave, with holes, crossing
// themselves or each other) into convex polygons.
//
//   Tessellator* tess = tessNewTess();
//   tessAddContour(tess, 2, points, 2 * sizeof(float), count);   // once per contour
//   if (tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr)) {
//       const TessIndex* elements = tessGetElements(tess);  // 8 indices per polygon
//       const float* vertices = tessGetVertices(tess);       // x, y per vertex
//       for (int i = 0; i < tessGetElementCount(tess); ++i) ...
//   }
//   tessDeleteTess(tess);
//
// The filled region follows the winding rule: with TESS_WINDING_ODD a point is
// inside when a ray from it crosses the contours an odd number of times; with
// TESS_WINDING_NONZERO when the contours it lies in do not wind around it as
// often one way as the other (a contour of opposite turn cuts a hole). The
// region is first cut into triangles by the GLU tessellator; triangles are then
// merged greedily, in the order they came, across the edges they share, as long
// as the result stays convex and within the vertex limit. Every polygon is
// counter-clockwise; its row of indices is padded with TESS_UNDEF. Where
// contour edges cross, the crossing becomes a new vertex, listed after the
// contours' own points. The polygons cover the filled region exactly, without
// overlapping; consecutive vertices of a polygon may be collinear.
class Tessellator;

enum TessWindingRule { TESS_WINDING_ODD = 0, TESS_WINDING_NONZERO = 1 };
enum TessElementType { TESS_POLYGONS = 0 };

using TessIndex = int;
inline constexpr TessIndex TESS_UNDEF = -1;

// A tessellator with nothing added, on the engine's default heap.
Tessellator* tessNewTess();
void tessDeleteTess(Tessellator* tess);

// Adds one closed contour of `count` points, each `size` floats read
// `stride` bytes apart; the last point connects to the first. Only size 2
// (x, y) is supported. A contour with fewer than one point, of another size,
// or with a coordinate that is infinite or not a number adds nothing.
void tessAddContour(Tessellator* tess, int size, const void* pointer, int stride, int count);

// Tessellates every contour added so far into polygons of at most `polySize`
// vertices (3 to 8). Supported: TESS_WINDING_ODD and TESS_WINDING_NONZERO, TESS_POLYGONS, vertexSize 2,
// no normal (the contours lie in the XY plane). Returns 1 on success (no
// contours gives no polygons), 0 for unsupported arguments or when the GLU
// tessellator reports an error; the output is then empty. The output stays
// valid until the next call or the tessellator's deletion.
int tessTesselate(Tessellator* tess, int windingRule, int elementType, int polySize, int vertexSize,
                  const float* normal);

// Number of polygons of the last tessellation.
int tessGetElementCount(const Tessellator* tess);
// polySize indices per polygon, one row after the other.
const TessIndex* tessGetElements(const Tessellator* tess);
// x, y of every vertex the elements index.
const float* tessGetVertices(const Tessellator* tess);
