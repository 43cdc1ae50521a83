#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// The toolkit's event camera, on a camera object. Every enabled one joins
// `cameras`, kept sorted by camera depth, highest first; the interface root,
// anchors and tools find the camera that draws a layer through it.
class UICamera : public OrvaneEngine::ScriptBehaviour {
public:
    // How the camera finds objects under the pointer.
    enum class EventKind : int32_t { Scene3D = 0, Widgets3D = 1, Scene2D = 2, Widgets2D = 3 };

    // ---- Settings, in scene-data order ----
    EventKind eventKind = EventKind::Widgets3D;
    bool targetColliderObject = false;
    OrvaneEngine::LayerMask receiverLayerMask{-1};
    bool debugRaycast = false;
    bool mouseInput = true;
    bool touchInput = true;
    bool multiTouch = true;
    bool keyboardInput = true;
    bool controllerInput = true;
    bool keepTooltipWhileMoving = true;
    float hoverTooltipDelay = 1.0f;
    float mouseDragPixels = 4.0f;
    float mouseClickPixels = 10.0f;
    float touchDragPixels = 40.0f;
    float touchClickPixels = 40.0f;
    // 0 or below: the camera's far minus near clip distance.
    float rayLength = -1.0f;
    ScriptString* scrollAxis = nullptr;
    ScriptString* verticalAxis = nullptr;
    ScriptString* horizontalAxis = nullptr;
    OrvaneEngine::KeyCode submitKey = OrvaneEngine::KeyCode::Return;
    OrvaneEngine::KeyCode altSubmitKey = OrvaneEngine::KeyCode::JoystickButton0;
    OrvaneEngine::KeyCode cancelKey = OrvaneEngine::KeyCode::Escape;
    OrvaneEngine::KeyCode altCancelKey = OrvaneEngine::KeyCode::JoystickButton1;

    // ---- Per-component state ----
    OrvaneEngine::GameObject* tooltipTarget = nullptr;
    OrvaneEngine::Camera* cachedCamera = nullptr;
    float tooltipTime = 0.0f;
    float nextMouseRaycast = 0.0f;

    // Enabled event cameras, highest camera depth first.
    static BufferList<UICamera*>* cameras;

    // Axis names read when a component is made.
    static constexpr const char* kScrollAxisName = "Mouse ScrollWheel";
    static constexpr const char* kVerticalAxisName = "Vertical";
    static constexpr const char* kHorizontalAxisName = "Horizontal";

    static BufferList<UICamera*>* GetCameras();

    // The engine camera of the component's object, looked up again when the
    // cached one is gone.
    OrvaneEngine::Camera* ownCamera();

    // The first listed camera whose engine camera exists and sees the layer
    // (mod 32); null when none does.
    static UICamera* FindByLayer(int32_t layer);
    // 1 when a's camera depth is below b's, -1 above, 0 equal: sorting by it
    // puts the highest depth first.
    static int32_t CompareByDepth(UICamera* a, UICamera* b);

    // ---- Engine messages ----
    void OnEnable();
    void OnDisable();

    UICamera();
};

}  // namespace Pelk
