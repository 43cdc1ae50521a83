#pragma once

#include <cstdint>

#include "Scripts/EngineApi/Animation.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Rect.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"

namespace Pelk {
class PelkRoot;
class PelkSprite;
class PelkWidget;
class UIPanel;
}  // namespace Pelk

namespace FrontEnd {

enum class StretchStyle : int32_t {
    Off = 0, WidthOnly = 1, HeightOnly = 2, WidthAndHeight = 3, FromHeight = 4, CoverKeepRatio = 5, FitKeepRatio = 6
};

// Sizes its object's sprite, widget, clipped panel or else its local scale
// to a fraction of a reference rectangle: a container's widget bounds, the
// container panel's clip region (the virtual screen when it does not clip),
// the bounds of the widgets under the container, or the UI camera's pixel
// rectangle. The widget's four anchors survive the resize: they are
// refreshed and copied before it and put back and refreshed after it, so
// the anchor offsets never change. Sizes are whole pixels, halves to even.
// Stretches every frame until, with runOnlyOnce in play, the first pass
// switches it off; a screen resize stretches again once started.
//
// It needs a widget on its object: without one, or when the size comes out
// as no finite number (NaN or infinite settings, an initial size of 0), the
// component switches itself off and raises one error naming the object
// ("System"."NullReferenceException" or "System"."ArgumentException").
class AnchoredStretch : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kResizeMethod = "ScreenSizeChanged";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Camera* uiCamera = nullptr;
    OrvaneEngine::GameObject* container = nullptr;
    StretchStyle style = StretchStyle::Off;
    bool runOnlyOnce = true;
    OrvaneEngine::Vector2 relativeSize{1.0f, 1.0f};
    OrvaneEngine::Vector2 initialSize{1.0f, 1.0f};
    OrvaneEngine::Vector2 borderPadding;
    Pelk::PelkWidget* widgetContainer = nullptr;
    OrvaneEngine::Transform* cachedTransform = nullptr;
    Pelk::PelkWidget* widget = nullptr;
    Pelk::PelkSprite* sprite = nullptr;
    Pelk::UIPanel* panel = nullptr;
    OrvaneEngine::Animation* legacyAnimation = nullptr;
    Pelk::PelkRoot* root = nullptr;
    OrvaneEngine::Rect area;
    bool started = false;

    void ScreenSizeChanged();
    void Stretch();

    // ---- Engine messages ----
    void Awake();
    void OnDestroy();
    void Start();
    // (Not after a start that switched the component off.)
    void Update()
    {
        if (get_enabled())
            Stretch();
    }

private:
    // The size the style gives in a reference of rw x rh; current: the
    // widget's size, or the local scale without widget.
    OrvaneEngine::Vector3 StyledSize(float rw, float rh, OrvaneEngine::Vector3 current) const;
    // Writes the size into the sprite, widget or panel (returning a unit
    // scale), or returns it as the scale.
    OrvaneEngine::Vector3 ApplySize(OrvaneEngine::Vector3 size);
    static bool Live(OrvaneEngine::Object* object) { return OrvaneEngine::Object::op_Implicit(object); }
};

}  // namespace FrontEnd
