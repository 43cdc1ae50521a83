#pragma once

#include <vector>

#include "Runtime/core/math/Vector2f.h"

// A list of 2D polygon paths, each a list of points.
class PolygonPathList {
public:
    using Path = std::vector<Vector2f>;

    // One path: the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    void Reset();
    void SetPathCount(int count);
    // Replaces the points of path `index`. An index below 0 or at or past
    // the path count logs "Failed setting path. Index is out of bounds.";
    // index 0 on an empty list first adds the path.
    void SetPath(int index, const Path& points);

    int GetPathCount() const { return static_cast<int>(m_Paths.size()); }
    const Path& GetPath(int index) const { return m_Paths[index]; }

private:
    std::vector<Path> m_Paths;
};
