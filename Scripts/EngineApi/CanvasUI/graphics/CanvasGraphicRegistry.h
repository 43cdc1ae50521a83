#pragma once

#include <unordered_map>

#include "Scripts/EngineApi/CanvasUI/graphics/IndexedUniqueList.h"

namespace OrvaneEngine {
class Canvas;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class CanvasGraphic;

// Which graphics draw on each canvas. A canvas's list is made with its first
// graphic and kept, possibly empty, for the rest of the process. Main thread
// only; holds references and owns nothing.
class CanvasGraphicRegistry {
public:
    using GraphicList = IndexedUniqueList<CanvasGraphic*>;

    static CanvasGraphicRegistry& Instance();

    // Nothing for a null or destroyed canvas; a graphic is listed once.
    static void AddGraphicToCanvas(Canvas* canvas, CanvasGraphic* graphic);
    // Nothing for a null or destroyed canvas or an unlisted graphic.
    static void RemoveGraphicFromCanvas(Canvas* canvas, CanvasGraphic* graphic);
    // The canvas's list, or emptyGraphicList when it never had one.
    static const GraphicList& GraphicsOfCanvas(Canvas* canvas);
    static const GraphicList& emptyGraphicList();

    CanvasGraphicRegistry(const CanvasGraphicRegistry&) = delete;
    CanvasGraphicRegistry& operator=(const CanvasGraphicRegistry&) = delete;

private:
    CanvasGraphicRegistry() = default;

    std::unordered_map<Canvas*, GraphicList> m_GraphicsByCanvas;
};

}  // namespace OrvaneEngine::CanvasUI
