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

namespace Pelk {

class PelkRoot;
class PelkSprite;
class PelkWidget;
class UIPanel;

// Sizes the sprite, widget, panel clip region or plain scale of its object
// to an area (see PelkLayoutArea) by a stretch style. Runs at Start and
// every Update; with runOnce it switches itself off after the first sizing
// while playing, and sizes again on every screen-size change of the event
// cameras. Sizes are whole pixels, rounded halves to even. Main thread only.
class PelkStretch : public OrvaneEngine::ScriptBehaviour {
public:
    enum class StretchStyle : int32_t {
        NoStretch = 0, StretchX = 1, StretchY = 2, StretchXY = 3, ByHeight = 4, FillKeepRatio = 5, FitKeepRatio = 6
    };

    static constexpr const char* kComponentMenu = "Pelk/UI/Stretch";

    // ---- Fields, in scene-data order ----
    OrvaneEngine::Camera* viewCamera = nullptr;
    OrvaneEngine::GameObject* container = nullptr;
    StretchStyle stretchStyle = StretchStyle::NoStretch;
    bool runOnce = true;
    OrvaneEngine::Vector2 sizeFactor{1.0f, 1.0f};
    // The aspect the keep-ratio styles keep.
    OrvaneEngine::Vector2 designSize{1.0f, 1.0f};
    // Subtracted from the size (in atlas pixels for a sprite).
    OrvaneEngine::Vector2 inset;
    PelkWidget* legacyContainer = nullptr;
    OrvaneEngine::Transform* cachedTransform = nullptr;
    PelkWidget* cachedWidget = nullptr;
    PelkSprite* cachedSprite = nullptr;
    UIPanel* cachedPanel = nullptr;
    PelkRoot* root = nullptr;
    OrvaneEngine::Animation* cachedAnimation = nullptr;
    OrvaneEngine::Rect area;
    bool hasStarted = false;

    // The sizing again, when started with runOnce.
    void OnScreenResized();

    // ---- Engine messages ----
    // Caches the transform, widget, sprite, panel and animation; listens to
    // screen-size changes.
    void Awake();
    void OnDestroy();
    void Start();
    // The sizing.
    void Update();

private:
    // The size the style gives for an area of rw × rh; current: the size now.
    OrvaneEngine::Vector2 TargetSize(float rw, float rh, OrvaneEngine::Vector3 current) const;
    // Writes the size into the sprite, widget, panel or scale; returns the
    // scale the transform is to have.
    OrvaneEngine::Vector3 ApplySize(OrvaneEngine::Vector2 size, OrvaneEngine::Vector3 current);
};

}  // namespace Pelk
