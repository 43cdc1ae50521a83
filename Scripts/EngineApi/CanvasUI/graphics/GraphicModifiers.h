#pragma once

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptObject.h"
#include "Scripts/EngineApi/UIVertex.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class Camera;
class Material;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

// The interfaces a component beside a graphic (or above it) implements to
// take part in its drawing and hit tests (script interfaces). A pointer to
// an interface is the implementing component itself; an operation runs the
// method its class implements the interface with.

// Replaces the material a graphic renders with.
class IRenderMaterialModifier : public ScriptObject {
public:
    Material* ModifyMaterial(Material* material);
};

// Edits a graphic's vertex list in place before it goes to the renderer.
class IVertexListModifier : public ScriptObject {
public:
    void ModifyVertices(System::Collections::Generic::List<UIVertex>* vertices);
};

// Accepts or refuses a screen point in a graphic's hit test.
class IRaycastLocationFilter : public ScriptObject {
public:
    bool AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera);
};

// Hears that a graphic on the same game object was enabled or disabled.
class ISiblingGraphicListener : public ScriptObject {
public:
    void OnSiblingGraphicToggled();
};

// A component that clips the graphics below it in the hierarchy.
class IStencilMask : public ScriptObject {
public:
    bool IsMasking();
};

// A graphic that masks above it may clip: told when one above was enabled,
// disabled or lost its graphic.
class IStencilClient : public ScriptObject {
public:
    void OnMaskAboveChanged();
};

}  // namespace OrvaneEngine::CanvasUI
