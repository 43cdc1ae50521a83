/*
 * Keeps the list of canvases and, for each canvas, the set of renderers waiting to be synced.
 * Renderers enter a set through MarkDirty, and a set goes away together with its canvas in
 * RemoveCanvas. The pointers are not owned, so canvases and renderers have to take themselves out
 * before they are destroyed.
 */
#include "Runtime/canvas/CanvasRegistry.h"

#include <algorithm>
#include <memory>

#include "Runtime/canvas/Canvas.h"

namespace UI {

namespace {

std::unique_ptr<CanvasRegistry> g_CanvasRegistry;

// The sort key class of a canvas: overlays, then camera canvases, then the rest.
int ModeRank(const Canvas* canvas)
{
    const int mode = canvas->GetRenderMode();
    return mode == Canvas::kScreenSpaceOverlay ? 0 : mode == Canvas::kScreenSpaceCamera ? 1 : 2;
}

}  // namespace

void CanvasRegistry::AddCanvas(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    // With listed orders 1, 3, 3 a new overlay of order 2 goes before the first 3, and one of
    // order 3 goes to the end, behind its equals.
    auto place = m_Canvases.end();
    if (canvas->GetRenderMode() == Canvas::kScreenSpaceOverlay)
        place = std::find_if(m_Canvases.begin(), m_Canvases.end(), [canvas](const Canvas* listed) {
            return listed->GetSortingOrder() > canvas->GetSortingOrder();
        });
    m_Canvases.insert(place, canvas);
}

void CanvasRegistry::RemoveCanvas(Canvas* canvas)
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    m_DirtyRenderers.erase(canvas);
}

int CanvasRegistry::IndexOf(const Canvas* canvas) const
{
    auto found = std::find(m_Canvases.begin(), m_Canvases.end(), canvas);
    return static_cast<int>(found - m_Canvases.begin());
}

// Stability matters: canvases that tie, and all those of the last rank, keep their order. A camera
// canvas at plane distance 100 comes before one at 10.
void CanvasRegistry::SortCanvases()
{
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(), [](const Canvas* a, const Canvas* b) {
        const int rankA = ModeRank(a);
        const int rankB = ModeRank(b);
        if (rankA != rankB)
            return rankA < rankB;
        if (rankA == 0)
            return a->GetSortingOrder() < b->GetSortingOrder();
        if (rankA == 1)
            return a->GetPlaneDistance() > b->GetPlaneDistance();
        return false;
    });
}

void CanvasRegistry::MarkDirty(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas != nullptr)
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasRegistry::RemoveDirty(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    // Looks the canvas up with find, since operator[] would create an empty set for a canvas that
    // has none.
    auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(renderer);
}

bool CanvasRegistry::IsDirty(Canvas* canvas, CanvasRenderer* renderer) const
{
    auto found = m_DirtyRenderers.find(canvas);
    return found != m_DirtyRenderers.end() && found->second.count(renderer) != 0;
}

CanvasRegistry* GetCanvasRegistry() { return g_CanvasRegistry.get(); }

void CreateCanvasRegistry() { g_CanvasRegistry = std::make_unique<CanvasRegistry>(); }

void DestroyCanvasRegistry() { g_CanvasRegistry.reset(); }

}  // namespace UI
