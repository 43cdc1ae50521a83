#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptDelegateType.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/KeyCode.h"
#include "Scripts/EngineApi/LayerMask.h"
#include "Scripts/EngineApi/Plane.h"
#include "Scripts/EngineApi/Ray.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

namespace UICameraSupport {
enum Message : int32_t;
ScriptString* MessageName(Message message);
}  // namespace UICameraSupport

// The toolkit's event system, on a camera object. Every enabled UICamera
// joins `cameras`, kept sorted by camera depth, highest first; the first
// enabled one on an active object is the active handler and does all input
// work once a frame: it reads touches, the mouse, keys and controller axes,
// casts rays from every listed camera to find the object under each pointer,
// keeps one PointerState per mouse button, finger and for the controller,
// and turns their changes into UI events. Each event goes to its hook (a
// process-wide delegate field such as `onClick`) and then as a named message
// ("OnClick", "OnPress", …) to the target object, without requiring a
// receiver; `eventObserver` gets a copy of every message.
//
// The per-step state (`processingCamera`, `currentPointer`,
// `currentPointerId`, `activeKey`, `notifyDepth`) is valid only inside the
// handler's processing; outside it reads null, null, -100, None and 0. An
// exception raised by a hook or a message handler ends the frame's input
// step: it is logged, and the per-step state is restored on the way out, so
// later frames run as usual.
//
// Everything here runs on the main thread; the process-wide state is shared
// by every UICamera without locks.
class UICamera : public OrvaneEngine::ScriptBehaviour {
public:
    using GameObject = OrvaneEngine::GameObject;
    using KeyCode = OrvaneEngine::KeyCode;
    using Vector2 = OrvaneEngine::Vector2;
    using Vector3 = OrvaneEngine::Vector3;

    // How the camera finds objects under the pointer.
    enum class EventKind : int32_t { Scene3D = 0, Widgets3D = 1, Scene2D = 2, Widgets2D = 3 };
    // The kind of input being processed or processed last.
    enum class InputScheme : int32_t { MouseInput = 0, TouchInput = 1, ControllerInput = 2 };
    // Whether a release may still click.
    enum class ClickEligibility : int32_t { NoClick = 0, AlwaysClick = 1, ClickIfStill = 2 };

    // One mouse button, one finger or the controller.
    class PointerState : public ScriptObject {
    public:
        Vector2 screenPos;
        // Set to the first button's position at start-up for the second and
        // third mouse buttons; nothing else writes it.
        Vector2 prevScreenPos;
        Vector2 delta;
        Vector2 moveSincePress;
        OrvaneEngine::Camera* pressCamera = nullptr;
        GameObject* prevOverObject = nullptr;
        GameObject* overObject = nullptr;
        GameObject* pressedObject = nullptr;
        GameObject* draggedObject = nullptr;
        float startTime = 0.0f;
        float lastClickTime = 0.0f;
        ClickEligibility clickEligibility = ClickEligibility::AlwaysClick;
        bool isNew = true;
        bool held = false;
        bool dragging = false;

        static PointerState* New();
        // Now minus startTime while the pointer is new, else 0.
        float HeldSeconds();
        // overObject is alive, is not the fallback target and sits under a PelkRoot.
        bool IsOverWidgets();
    };

    // A touch as the touch-query hook reports it. Phases: 0 began, 3 ended,
    // 4 cancelled (the engine's touch phases).
    struct Touch {
        int32_t touchId = 0;
        int32_t phase = 0;
        Vector2 screenPosition;
        int32_t taps = 0;
    };

    // One hit while the hits of a ray are sorted by widget depth.
    struct HitCandidate {
        int32_t hitDepth = 0;
        OrvaneEngine::RaycastHit hitInfo;
        Vector3 worldPoint;
        GameObject* hitObject = nullptr;
    };

    // ---- Hook types: every hook calls its subscribers in order ----
    class ScreenResizeHandler : public DelegateType<ScreenResizeHandler> {};
    class ExtraInputHandler : public DelegateType<ExtraInputHandler> {};
    class ObjectHandler : public DelegateType<ObjectHandler, GameObject*> {};
    class BoolHandler : public DelegateType<BoolHandler, GameObject*, bool> {};
    class FloatHandler : public DelegateType<FloatHandler, GameObject*, float> {};
    class VectorHandler : public DelegateType<VectorHandler, GameObject*, Vector2> {};
    // Target object first, dragged object second.
    class PairHandler : public DelegateType<PairHandler, GameObject*, GameObject*> {};
    class KeyHandler : public DelegateType<KeyHandler, GameObject*, KeyCode> {};
    class MoveHandler : public DelegateType<MoveHandler, Vector2> {};

    // ---- Query hooks: replaceable sources of key, axis and touch input ----
    using KeyQuery = bool (*)(KeyCode key);
    using AxisQuery = float (*)(ScriptString* axisName);
    using TouchCountQuery = int32_t (*)();
    using TouchQuery = Touch (*)(int32_t index);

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
    KeyCode submitKey = KeyCode::Return;
    KeyCode altSubmitKey = KeyCode::JoystickButton0;
    KeyCode cancelKey = KeyCode::Escape;
    KeyCode altCancelKey = KeyCode::JoystickButton1;

    // ---- Per-component state ----
    GameObject* tooltipTarget = nullptr;
    OrvaneEngine::Camera* cachedCamera = nullptr;
    // Unscaled time at which the tooltip shows; 0: none pending.
    float tooltipTime = 0.0f;
    // Unscaled time before which an idle mouse is not ray-cast again.
    float nextMouseRaycast = 0.0f;

    // ---- Process-wide state ----
    // Enabled event cameras, highest camera depth first.
    static BufferList<UICamera*>* cameras;
    static KeyQuery keyDownQuery;
    static KeyQuery keyUpQuery;
    static KeyQuery keyHeldQuery;
    static AxisQuery axisQuery;
    // When set, they replace the engine's touch count and touches.
    static TouchCountQuery touchCountQuery;
    static TouchQuery touchQuery;
    static ScreenResizeHandler* onScreenSizeChanged;
    // Called every frame after touch or mouse processing.
    static ExtraInputHandler* onExtraInput;
    static bool tooltipsEnabled;
    static Vector2 lastPointerPosition;
    static Vector3 lastHitPoint;
    static OrvaneEngine::RaycastHit lastPhysicsHit;
    static UICamera* processingCamera;
    static OrvaneEngine::Camera* hitCamera;
    static InputScheme activeScheme;
    // -1, -2, -3 for mouse buttons 0..2, the finger id (or 1) for touches,
    // -100 for the controller and outside processing.
    static int32_t currentPointerId;
    static KeyCode activeKey;
    static PointerState* currentPointer;
    static bool inputFieldFocused;
    static GameObject* eventObserver;
    static GameObject* fallbackTarget;
    static ObjectHandler* onClick;
    static ObjectHandler* onDoubleClick;
    static BoolHandler* onHover;
    static BoolHandler* onPress;
    static BoolHandler* onSelect;
    static FloatHandler* onScroll;
    static VectorHandler* onDrag;
    static ObjectHandler* onDragStart;
    static ObjectHandler* onDragEnd;
    static PairHandler* onDragOver;
    static PairHandler* onDragOut;
    static PairHandler* onDrop;
    static KeyHandler* onKey;
    static BoolHandler* onTooltip;
    static MoveHandler* onMouseMove;
    static GameObject* selectedObject;
    // Left, right, middle button.
    static Array<PointerState*>* mousePointers;
    static GameObject* hoverTarget;
    static PointerState* controllerPointer;
    static float nextAxisTime;
    // One state per finger: touchPointers[i] belongs to finger touchIds[i].
    static BufferList<int32_t>* touchIds;
    static BufferList<PointerState*>* touchPointers;
    static int32_t lastScreenWidth;
    static int32_t lastScreenHeight;
    static bool inDragNotification;
    static GameObject* rayHitObject;
    static BufferList<HitCandidate>* hitList;
    static OrvaneEngine::Plane plane2D;
    static int32_t notifyDepth;
    static bool touchesSeenLastFrame;
    // The ray-cast debug overlay's switch, as the active handler set it at
    // start (its debugRaycast).
    static bool debugRaycastRequested;

    // Axis names a component starts with; the vertical and horizontal ones
    // are the input manager's.
    static constexpr const char* kScrollAxisName = "Mouse ScrollWheel";
    static constexpr const char* kVerticalAxisName = "Vertical";
    static constexpr const char* kHorizontalAxisName = "Horizontal";
    // Two clicks closer than this are a double click.
    static constexpr float kDoubleClickSeconds = 0.35f;
    // An idle mouse is ray-cast at most this often.
    static constexpr float kIdleMouseRaycastSeconds = 0.02f;
    // A held axis steps once per this interval, beyond this value.
    static constexpr float kAxisRepeatSeconds = 0.25f;
    static constexpr float kAxisThreshold = 0.75f;
    // Nested SendUIEvent calls run at most this many levels deep.
    static constexpr int32_t kMaxNotifyDepth = 11;
    static constexpr int32_t kControllerPointerId = -100;

    UICamera();

    static BufferList<UICamera*>* GetCameras();

    // ---- Instance operations ----
    // The engine camera of the component's object, looked up again when the
    // cached one is gone.
    OrvaneEngine::Camera* ownCamera();
    bool IsActiveHandler();
    // Kept for older callers: always true.
    bool get_stickyPress() { return true; }

    // ---- Selection and events ----
    // The selected object while it is alive, else null.
    static GameObject* GetSelectedObject();
    // Sends OnSelect false to the old and OnSelect true to the new selection.
    // Called outside input processing it borrows the left mouse pointer and
    // restores null, null, -100 afterwards.
    static void SetSelectedObject(GameObject* value);
    // Sends one event message to an active target (and a copy to
    // eventObserver); nested calls deeper than 11 levels are dropped.
    static void SendUIEvent(GameObject* target, ScriptString* name, ScriptObject* argument);
    static void SendUIEvent(GameObject* target, const char* name, ScriptObject* argument);

    // ---- Ray casts ----
    // Finds the object under a screen point over the listed cameras, highest
    // depth first; sets rayHitObject, hitCamera, lastHitPoint and, for
    // physics hits, lastPhysicsHit.
    static bool Raycast(Vector3 screenPosition);
    // Whether the point passes every panel above go (alpha and clipping).
    static bool IsInsidePanels(GameObject* go, Vector3 worldPoint);

    // ---- Pointer queries ----
    static bool IsHeldDown(GameObject* go);
    static int32_t CountHeldPointers();
    static int32_t CountDraggedPointers();
    static bool IsPointedOrFocused(GameObject* go);
    static bool IsOverWidgets();
    // hitCamera's ray through the current pointer; all zero without either.
    static OrvaneEngine::Ray PointerRay();
    static UICamera* ActiveHandler();
    static OrvaneEngine::Camera* HandlerCamera();
    // The first listed camera whose engine camera exists and sees the layer
    // (mod 32); null when none does.
    static UICamera* FindByLayer(int32_t layer);
    // Button 0..2; others raise "System"."IndexOutOfRangeException".
    static PointerState* GetMousePointer(int32_t button);
    // Negative ids are mouse buttons (-1 - button); a finger's state is made
    // on first use.
    static PointerState* GetTouchPointer(int32_t id);
    static void RemoveTouchPointer(int32_t id);
    // Number of live finger states.
    static int32_t CountTouchPointers();
    // +1 when up went down this frame, -1 when down did, else 0.
    static int32_t GetKeyDirection(KeyCode up, KeyCode down);
    static int32_t GetKeyDirection(KeyCode up, KeyCode upAlt, KeyCode down, KeyCode downAlt);
    // A held axis beyond ±0.75 steps once per 0.25 s (shared by all axes).
    static int32_t GetAxisDirection(ScriptString* axisName);
    // 1 when a's camera depth is below b's, -1 above, 0 equal: sorting by it
    // puts the highest depth first.
    static int32_t CompareByDepth(UICamera* a, UICamera* b);

    // ---- Input steps ----
    // Press, drag and release logic of currentPointer.
    static void ProcessPointer(bool pressed, bool released);
    // The left mouse button as finger 1.
    static void ProcessMouseAsTouch();
    void ProcessTouches();
    void ProcessMouse();
    void ProcessKeysAndAxes();

    // ---- Engine messages ----
    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void LateUpdate();
    void OnApplicationPause(bool paused);

private:
    ORVANE_SCRIPT_ACCESS;
    friend ScriptString* UICameraSupport::MessageName(UICameraSupport::Message message);

    // The event message names, made once.
    static Array<ScriptString*>* messageNames;

    void UpdateStep();
    void ProcessTouch(const Touch& touch);
    void ShowTooltip(bool show);
    void HideShownTooltip();
    static void ProcessPress(bool pressed, float click2, float drag2);
    static void ProcessRelease(bool isMouse, float drag2);
    static bool RaycastCamera(UICamera* events, Vector3 screenPosition);
    static bool RaycastWidgets3D(UICamera* events, OrvaneEngine::Ray ray, float length, int32_t mask);
    static bool RaycastWidgets2D(UICamera* events, Vector3 point, int32_t mask);
    static bool PickBestCandidate();
    static void HitOrFallback(Vector3 screenPosition);
};

template <>
struct BufferListEquality<UICamera::HitCandidate> {
    static bool Equal(const UICamera::HitCandidate& a, const UICamera::HitCandidate& b)
    {
        return a.hitDepth == b.hitDepth && a.hitObject == b.hitObject &&
               a.hitInfo.m_Collider == b.hitInfo.m_Collider &&
               BufferListEquality<OrvaneEngine::Vector3>::Equal(a.worldPoint, b.worldPoint);
    }
};

}  // namespace Pelk
