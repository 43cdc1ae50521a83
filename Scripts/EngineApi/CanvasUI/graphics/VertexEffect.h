#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/UIVertex.h"

namespace OrvaneEngine::CanvasUI {

class CanvasGraphic;

// The base of the components beside a graphic that rewrite its vertex list
// before it reaches the canvas renderer (an IVertexListModifier: each
// subclass implements ModifyVertices). Enabling or disabling the effect
// redraws the graphic.
class VertexEffect : public CanvasBehaviour {
public:
    using VertexList = System::Collections::Generic::List<UIVertex>;

    // The graphic on the same game object, looked for again while the
    // cached one is null or destroyed.
    CanvasGraphic* get_targetGraphic();

    void OnEnable();
    void OnDisable();

protected:
    // Marks the graphic's vertices dirty when there is one.
    void RedrawGraphic();

    CanvasGraphic* m_TargetGraphic = nullptr;

private:
    ORVANE_SCRIPT_ACCESS;
};

}  // namespace OrvaneEngine::CanvasUI
