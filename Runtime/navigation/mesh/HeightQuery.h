#pragma once

#include "Runtime/navigation/mesh/TileLayout.h"

namespace Navigation {

struct MeshTile;

// The exact ground height at a point of a polygon, asked by the queries
// where the detail mesh would otherwise answer. Called from any thread that
// runs queries: implementations write nothing shared.
class HeightQuery {
public:
    virtual ~HeightQuery() = default;
    // True with the height when the ground under pos is known; false with
    // height = pos[1] otherwise.
    virtual bool GetHeight(const MeshTile& tile, const Poly& poly, const float* pos, float* height) const = 0;
};

}  // namespace Navigation
