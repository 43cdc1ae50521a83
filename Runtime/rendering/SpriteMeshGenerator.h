#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"

// Traces the outlines of the opaque pixels of an RGBA32 image. Pixels whose
// alpha exceeds the threshold are solid; solid areas are grown by `extrude`
// pixels (Manhattan distance); the corners of solid pixels form a vertex grid
// of (width + 1) x (height + 1) whose boundaries are traced with an
// 8-neighbour walk, in row-major order of their first vertex. Contours
// enclosing less than 4 square pixels are dropped. Points are in pixels of the
// image (origin at its first pixel, y growing with the row), counter-clockwise
// in that frame, with collinear points removed.
//
// This form traces outer outlines only: a solid area's holes are filled, and
// no simplification is made (the hole and simplification settings are kept
// for the callers' sake).
class SpriteMeshGenerator {
public:
    using Contour = std::vector<Vector2f>;

    // Replaces the contours with those of the image. A null image or a size
    // not above 0 gives none.
    void Generate(const uint8_t* rgba, int width, int height, uint8_t alphaThreshold, bool holeDetection,
                  uint32_t extrude, int mode, float simplification, float offset);

    int GetContourCount() const { return static_cast<int>(m_Contours.size()); }
    const Contour& GetContour(int index) const { return m_Contours[index]; }

private:
    std::vector<Contour> m_Contours;
};

// Removes every point that lies within 1e-4 of the segment joining its
// neighbours (the polygon wraps around).
void RemoveCollinearPoints(std::vector<Vector2f>& points);
