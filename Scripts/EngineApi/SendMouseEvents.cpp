/*
 * Turns the mouse position and the state of button 0 into messages to the game objects under the
 * mouse. DoSendMouseEvents clears the current hits, lets each eligible camera write over them in
 * visiting order, then passes one record per hit kind to DispatchHitEvents. That method compares
 * the record with the press and hover records kept from earlier frames, sends the messages that
 * follow, and stores the new hover record. The static arrays are the memory between frames, so
 * EnsureState has to run before anything reads them.
 */
#include "Scripts/EngineApi/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUILayer.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Physics.h"
#include "Scripts/EngineApi/Physics2D.h"
#include "Scripts/EngineApi/RaycastHit.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Rect.h"

namespace OrvaneEngine {

namespace {

// Indices into the message names, in the order of kMessageNames.
enum Message : int32_t { kPress, kDrag, kClick, kRelease, kEnter, kOver, kExit, kMessageCount };

constexpr const char* kMessageNames[kMessageCount] = {
    SendMouseEvents::kPressMessage,   SendMouseEvents::kDragMessage,  SendMouseEvents::kClickMessage,
    SendMouseEvents::kReleaseMessage, SendMouseEvents::kEnterMessage, SendMouseEvents::kOverMessage,
    SendMouseEvents::kExitMessage};

// Layer 2 ("Ignore Raycast") never takes part in mouse hit tests.
constexpr int32_t kIgnoreRaycastBit = 1 << 2;
// Clear flags of cameras that paint over everything behind them.
constexpr int32_t kClearToSkybox = 1;
constexpr int32_t kClearToSolidColor = 2;

// ---- The physics queries the sender asks: the ray form of the 3D ray cast
// and the 2D ray intersection, each with the body-or-collider rule of the hit
// records ----

// The game object of the component's attached rigid body when it has one,
// otherwise of the component.
GameObject* BodyOrColliderObject(Component* collider, Component* body)
{
    // op_Implicit rather than a pointer test, so a destroyed body also falls back to the collider.
    // With a live body, a hit on a child collider is reported for the object that carries the
    // body.
    Component* owner = Object::op_Implicit(body) ? body : collider;
    return owner->get_gameObject();
}

// The object the closest 3D hit along the ray within `distance` belongs to,
// or null without a hit.
GameObject* RaycastObject(const Ray& ray, float distance, int32_t layerMask)
{
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, distance, layerMask) || !Object::op_Implicit(hit.get_collider()))
        return nullptr;
    return BodyOrColliderObject(hit.get_collider(), hit.get_rigidbody());
}

// The object of the one 2D hit along the ray when exactly one comes back into
// the buffer, otherwise null.
GameObject* RayIntersection2DObject(Ray ray, Array<RaycastHit2D>* buffer, float distance, int32_t layerMask)
{
    // The buffer made by EnsureState holds one element, so a result of 1 means element 0 was
    // filled by this query; on any other result the element may be left from an earlier camera and
    // must not be read.
    if (Physics2D::GetRayIntersectionNonAlloc(ray, buffer, distance, layerMask) != 1)
        return nullptr;
    const RaycastHit2D& hit = (*buffer)[0];
    if (!Object::op_Implicit(hit.get_collider()))
        return nullptr;
    return BodyOrColliderObject(hit.get_collider(), hit.get_rigidbody());
}

}  // namespace

Array<SendMouseEvents::MouseHitRecord>* SendMouseEvents::s_LastHits = nullptr;
Array<SendMouseEvents::MouseHitRecord>* SendMouseEvents::s_PressHits = nullptr;
Array<SendMouseEvents::MouseHitRecord>* SendMouseEvents::s_CurrentHits = nullptr;
Array<RaycastHit2D>* SendMouseEvents::s_Hit2DBuffer = nullptr;
Array<Camera*>* SendMouseEvents::s_Cameras = nullptr;
Array<ScriptString*>* SendMouseEvents::s_MessageNames = nullptr;

// ---- MouseHitRecord ----

bool SendMouseEvents::MouseHitRecord::IsSet() const
{
    // Tests liveness, not just null: a record whose target or camera was destroyed since it was
    // stored reads as empty, and DispatchHitEvents then sends it nothing.
    return Object::op_Implicit(target) && Object::op_Implicit(camera);
}

bool SendMouseEvents::MouseHitRecord::op_Equality(MouseHitRecord lhs, MouseHitRecord rhs)
{
    // Two empty records compare equal, so a mouse that stays over nothing causes no exit or enter.
    // The same target seen through a different camera is unequal and counts as a new hit.
    return Object::op_Equality(lhs.target, rhs.target) && Object::op_Equality(lhs.camera, rhs.camera);
}

void SendMouseEvents::MouseHitRecord::SendMessage(ScriptString* name)
{
    // Stops a null target only. Callers that must skip destroyed objects check IsSet before
    // sending.
    if (target == nullptr)
        RaiseScriptException(nullptr);
    target->SendMessage(name, nullptr, SendMessageOptions::DontRequireReceiver);
}

// ---- State ----

void SendMouseEvents::EnsureState()
{
    // The names array is assigned last below, so a non-null value means that the other arrays made
    // here exist too.
    if (s_MessageNames != nullptr)
        return;
    s_LastHits = Array<MouseHitRecord>::New(kHitKindCount);
    s_PressHits = Array<MouseHitRecord>::New(kHitKindCount);
    s_CurrentHits = Array<MouseHitRecord>::New(kHitKindCount);
    s_Hit2DBuffer = Array<RaycastHit2D>::New(1);
    Array<ScriptString*>* names = Array<ScriptString*>::New(kMessageCount);
    for (int32_t i = 0; i < kMessageCount; ++i)
        (*names)[static_cast<uintptr_t>(i)] = ScriptString::NewUtf8(kMessageNames[i]);
    s_MessageNames = names;
}

SendMouseEvents::MouseHitRecord& SendMouseEvents::HitAt(Array<MouseHitRecord>* hits, int32_t kind)
{
    if (kind < 0 || kind >= hits->Count())
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException",
                      "Index was outside the bounds of the array.");
    }
    return (*hits)[static_cast<uintptr_t>(kind)];
}

void SendMouseEvents::Send(MouseHitRecord& hit, int32_t message)
{
    hit.SendMessage((*s_MessageNames)[static_cast<uintptr_t>(message)]);
}

// ---- Hit tests ----

int32_t SendMouseEvents::FillCameraBuffer()
{
    const int32_t count = Camera::get_allCamerasCount();
    // The buffer is replaced only when the number of cameras changes, so frames with a steady
    // count allocate nothing here.
    if (s_Cameras == nullptr || s_Cameras->Count() != count)
        s_Cameras = Array<Camera*>::New(count);
    return Camera::GetAllCameras(s_Cameras);
}

void SendMouseEvents::HitTestGUILayer(Camera* camera, Vector3 mousePosition)
{
    GUILayer* layer = camera->GetComponent<GUILayer>();
    // A camera without a GUI layer leaves the GUI hit of earlier cameras alone, while one that has
    // a layer but finds no element clears it below, whatever its clear flags are.
    if (!Object::op_Implicit(layer))
        return;
    Component* element = layer->HitTest(mousePosition);
    MouseHitRecord& hit = (*s_CurrentHits)[kGUILayerHit];
    if (Object::op_Implicit(element))
        hit = {element->get_gameObject(), camera};
    else
        hit = {};
}

float SendMouseEvents::RayLength(Camera* camera, const Ray& ray)
{
    // The view depth is measured along z, so dividing by the heading's z turns it into a distance
    // along the ray. With clip planes at 1 and 101 and z = 0.5 the length is 100 / 0.5 = 200. The
    // absolute value covers headings towards negative z, and the early return avoids dividing by
    // nearly zero.
    const float z = ray.get_heading().z;
    if (Mathf::NearlyEqual(z, 0.0f))
        return std::numeric_limits<float>::infinity();
    return std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / z);
}

void SendMouseEvents::HitTestCamera(Camera* camera, Vector3 mousePosition)
{
    HitTestGUILayer(camera, mousePosition);
    // Read after the GUI test on purpose: a zero event mask turns off the physics kinds only, and
    // earlier cameras' physics hits then stay in place.
    const int32_t eventMask = camera->get_eventMask();
    if (eventMask == 0)
        return;
    const Ray ray = camera->ScreenPointToRay(mousePosition);
    const float length = RayLength(camera, ray);
    // A layer must be both drawn by the camera and enabled for events. Culling mask 0b0111 with
    // event mask 0b1110 gives 0b0110, and removing bit 2 leaves 0b0010, which is layer 1.
    const int32_t layerMask = camera->get_cullingMask() & eventMask & ~kIgnoreRaycastBit;
    const int32_t clearFlags = camera->get_clearFlags();
    const bool paintsOver = clearFlags == kClearToSkybox || clearFlags == kClearToSolidColor;

    // The 3D ray reaches one unit beyond the computed length; the 2D query below uses the length
    // as it is. Without a hit, a camera that does not paint over its background keeps what an
    // earlier camera found.
    if (GameObject* target = RaycastObject(ray, length + 1.0f, layerMask))
        (*s_CurrentHits)[kPhysicsHit] = {target, camera};
    else if (paintsOver)
        (*s_CurrentHits)[kPhysicsHit] = {};

    if (GameObject* target = RayIntersection2DObject(ray, s_Hit2DBuffer, length, layerMask))
        (*s_CurrentHits)[kPhysics2DHit] = {target, camera};
    else if (paintsOver)
        (*s_CurrentHits)[kPhysics2DHit] = {};
}

// ---- Per frame ----

void SendMouseEvents::DoSendMouseEvents(bool mouseUsed, bool skipRenderTextureCameras)
{
    EnsureState();
    const Vector3 mousePosition = Input::get_mousePosition();
    const int32_t cameraCount = FillCameraBuffer();
    // Hits must not carry over from the last frame, because cameras that find nothing may leave
    // their slot untouched.
    for (int32_t kind = 0; kind < kHitKindCount; ++kind)
        (*s_CurrentHits)[static_cast<uintptr_t>(kind)] = {};

    // Only the hit tests are skipped. The dispatch loop still runs with empty records, which is
    // what sends the exit and release messages.
    if (!mouseUsed)
    {
        for (int32_t i = 0; i < cameraCount; ++i)
        {
            Camera* camera = (*s_Cameras)[static_cast<uintptr_t>(i)];
            if (!Object::op_Implicit(camera))
                continue;
            if (skipRenderTextureCameras && Object::op_Implicit(camera->get_targetTexture()))
                continue;
            if (!camera->get_pixelRect().ContainsPoint(mousePosition))
                continue;
            HitTestCamera(camera, mousePosition);
        }
    }

    for (int32_t kind = 0; kind < kHitKindCount; ++kind)
        DispatchHitEvents(kind, (*s_CurrentHits)[static_cast<uintptr_t>(kind)]);
}

void SendMouseEvents::DispatchHitEvents(int32_t kind, MouseHitRecord hit)
{
    // Needed here too, since this method is registered for scripts and can be called before the
    // first DoSendMouseEvents.
    EnsureState();
    // Both are references into the static arrays, so assigning to them updates the stored state.
    // HitAt rejects a bad kind before any message is sent.
    MouseHitRecord& pressed = HitAt(s_PressHits, kind);
    MouseHitRecord& last = HitAt(s_LastHits, kind);

    // Tested before the held state, so the frame of the press sends the press message and no drag.
    if (Input::GetMouseButtonDown(0))
    {
        if (hit.IsSet())
        {
            pressed = hit;
            Send(pressed, kPress);
        }
    }
    else if (Input::GetMouseButton(0))
    {
        if (pressed.IsSet())
            Send(pressed, kDrag);
    }
    else if (pressed.IsSet())
    {
        // A click needs the release over the same target through the same camera as the press.
        // Pressing on A and letting go over B sends A a release but no click.
        if (MouseHitRecord::op_Equality(hit, pressed))
            Send(pressed, kClick);
        Send(pressed, kRelease);
        pressed = {};
    }

    // Hover is handled after the button and independently of it. Dragging from A onto B sends, in
    // order, drag to A, exit to A, enter to B and hover to B.
    if (!MouseHitRecord::op_Equality(hit, last))
    {
        if (last.IsSet())
            Send(last, kExit);
        if (hit.IsSet())
        {
            Send(hit, kEnter);
            Send(hit, kOver);
        }
    }
    else if (hit.IsSet())
    {
        Send(hit, kOver);
    }
    // Stored only after the messages, because the exit above still needs the previous record.
    last = hit;
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_STRUCT(OrvaneEngine::SendMouseEvents::MouseHitRecord, FIELD(target), FIELD(camera),
                     METHOD(SendMessage));
// The state arrays are registered as static fields alongside the two methods, so a new static
// array belongs in this list as well.
ORVANE_SCRIPT_CLASS(OrvaneEngine::SendMouseEvents, System::Object, CLASS_FLAGS(kClassSealed),
                    STATIC_FIELD(s_LastHits), STATIC_FIELD(s_PressHits), STATIC_FIELD(s_CurrentHits),
                    STATIC_FIELD(s_Hit2DBuffer), STATIC_FIELD(s_Cameras), STATIC_FIELD(s_MessageNames),
                    METHOD(DoSendMouseEvents), METHOD(DispatchHitEvents));
