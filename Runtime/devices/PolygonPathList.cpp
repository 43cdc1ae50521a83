/*
 * Edits a list of polygon paths in place; a refused index is logged and leaves the existing paths
 * untouched.
 */
#include "Runtime/devices/PolygonPathList.h"

#include "Runtime/core/logging/LogAssert.h"

namespace {
constexpr const char* kOutOfBounds = "Failed setting path. Index is out of bounds.";
}

void PolygonPathList::Reset()
{
    m_Paths.assign(1, Path{{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}});
}

void PolygonPathList::SetPathCount(int count)
{
    // A negative count empties the list, as casting it to size_t would ask for a huge size.
    // Growing keeps the present paths and adds empty ones.
    m_Paths.resize(count > 0 ? static_cast<size_t>(count) : 0u);
}

void PolygonPathList::SetPath(int index, const Path& points)
{
    if (index < 0) {
        ErrorString(kOutOfBounds);
        return;
    }
    if (index == 0 && m_Paths.empty())
        m_Paths.emplace_back();
    if (index >= GetPathCount()) {
        ErrorString(kOutOfBounds);
        return;
    }
    m_Paths[static_cast<size_t>(index)] = points;
}
