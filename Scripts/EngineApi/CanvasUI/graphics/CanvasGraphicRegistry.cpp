/*
 * Keeps one map for the whole process from each canvas to the graphics on it. Adding, removing and
 * looking up go through static methods that reach the map through the single instance, and lookups
 * hand out a reference to the stored list, not a copy.
 */
#include "Scripts/EngineApi/CanvasUI/graphics/CanvasGraphicRegistry.h"

#include "Scripts/EngineApi/Canvas.h"

namespace OrvaneEngine::CanvasUI {

namespace {
bool IsLive(Canvas* canvas) { return Object::op_Inequality(canvas, nullptr); }
}  // namespace

CanvasGraphicRegistry& CanvasGraphicRegistry::Instance()
{
    // Never deleted, so a call made while other statics are torn down still finds the map.
    static CanvasGraphicRegistry* instance = new CanvasGraphicRegistry();
    return *instance;
}

const CanvasGraphicRegistry::GraphicList& CanvasGraphicRegistry::emptyGraphicList()
{
    static const GraphicList* empty = new GraphicList();
    return *empty;
}

void CanvasGraphicRegistry::AddGraphicToCanvas(Canvas* canvas, CanvasGraphic* graphic)
{
    if (IsLive(canvas))
        Instance().m_GraphicsByCanvas[canvas].Add(graphic);
}

void CanvasGraphicRegistry::RemoveGraphicFromCanvas(Canvas* canvas, CanvasGraphic* graphic)
{
    if (!IsLive(canvas))
        return;
    auto& byCanvas = Instance().m_GraphicsByCanvas;
    auto found = byCanvas.find(canvas);
    if (found != byCanvas.end())
        found->second.Remove(graphic);
}

const CanvasGraphicRegistry::GraphicList& CanvasGraphicRegistry::GraphicsOfCanvas(Canvas* canvas)
{
    auto& byCanvas = Instance().m_GraphicsByCanvas;
    // Uses find, not operator[], so asking about an unknown canvas adds no entry.
    auto found = byCanvas.find(canvas);
    return found != byCanvas.end() ? found->second : emptyGraphicList();
}

}  // namespace OrvaneEngine::CanvasUI
