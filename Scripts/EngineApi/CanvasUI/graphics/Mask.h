#pragma once

#include "Scripts/EngineApi/CanvasUI/events/CanvasBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"

namespace OrvaneEngine {
class Camera;
class Material;
class RectTransform;
}  // namespace OrvaneEngine

namespace OrvaneEngine::CanvasUI {

class CanvasGraphic;

// Clips every graphic below it to the shape of the graphic on its own game
// object ("UI/Mask"). Its graphic is drawn into the stencil buffer (flagged
// as a mask on its canvas renderer); the graphics below count the enabled
// masks above them and draw with a stencil copy of their material. A mask
// works nothing out itself: when it or its graphic is enabled or disabled,
// it tells the graphics below to look again. Points outside its rect do not
// hit anything below it.
class Mask : public CanvasBehaviour {
public:
    // The graphic on the same game object, looked for again while the
    // cached one is null or destroyed.
    CanvasGraphic* get_shapeGraphic();
    RectTransform* get_ownRect();
    bool get_drawMaskShape() const { return m_DrawMaskShape; }
    // Stores a different value only, then marks the graphic's material dirty.
    void set_drawMaskShape(bool value);

    // IStencilMask: enabled in the hierarchy, with a graphic.
    bool IsMasking();
    // ISiblingGraphicListener.
    void OnSiblingGraphicToggled();
    // IRaycastLocationFilter: whether the point lies inside the mask's rect
    // as seen from the camera.
    bool AcceptsScreenPoint(Vector2 screenPoint, Camera* eventCamera);
    // IRenderMaterialModifier: an enabled mask draws its graphic with a copy
    // of the material that writes all colour channels, or none when the
    // shape is hidden (the stencil is written either way). The former copy
    // is destroyed on every call. A null material stays null.
    Material* ModifyMaterial(Material* baseMaterial);

    void OnEnable();
    void OnDisable();

    // Persisted: whether the mask's own graphic is visible.
    bool m_DrawMaskShape = true;
    // The copy the mask's graphic draws with.
    Material* m_MaskDrawMaterial = nullptr;
    CanvasGraphic* m_ShapeGraphic = nullptr;
    RectTransform* m_OwnRect = nullptr;

private:
    ORVANE_SCRIPT_ACCESS;

    void TellMaskedChildren();
    void DestroyMaskDrawMaterial();
};

}  // namespace OrvaneEngine::CanvasUI
