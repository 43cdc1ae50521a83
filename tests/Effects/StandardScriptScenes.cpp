// The standard camera and utility scripts in small scenes: the camera
// scripts against moving and destroyed targets, rigid body dragging over the
// physics scene with the pointer from recorded touches, the screen fader at
// 30 frames per second, the delayed destroy and the message buttons. Frames
// are run by hand in the player loop's order. Part of the EffectCallTests
// program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "devices/RecordingGfxDevice.h"
#include "Racing/UI/GUIPassTestSupport.h"
#include "Runtime/IMGUI/GUIInputEvent.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/physics/Joint.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/player/HeadlessInputSource.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/shading/Shader.h"
#include "Scripts/Effects/DelayedSelfDestroy.h"
#include "Scripts/Effects/MessageArgumentButtons.h"
#include "Scripts/Effects/MouseOrbit.h"
#include "Scripts/Effects/RigidbodyDragger.h"
#include "Scripts/Effects/ScreenFader.h"
#include "Scripts/Effects/SendMessageButton.h"
#include "Scripts/Effects/SmoothFollow.h"
#include "Scripts/Effects/SmoothLookAt.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Material.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/EngineApi/Rigidbody.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/ScriptableObject.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

namespace OE = OrvaneEngine;
using OE::Vector3;
using Touches = std::vector<HeadlessInputSource::Touch>;

constexpr float kFrameTime = 1.0f / 30.0f;

// Axis names read by the scripts, in order.
std::vector<std::string>& AxesRead()
{
    static std::vector<std::string> axes;
    return axes;
}

// The last sleep timeout the scripts set (-1: none).
int32_t sleepTimeoutSet = -1;
void RecordedSetSleepTimeout(int32_t timeout) { sleepTimeoutSet = timeout; }

float StandInDeltaTime() { return kFrameTime; }

ScriptCallableFunction realGetAxis = nullptr;
float RecordedGetAxis(ScriptString* name)
{
    AxesRead().push_back(ScriptString::ToUtf8(name));
    return reinterpret_cast<float (*)(ScriptString*)>(realGetAxis)(name);
}

// The game's scripts on the recording device with the engine's mesh filter
// (the primitives' boxes draw through it), the clock at 30 frames per second,
// physics, input and the screen.
class StandardScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps = GraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.shaderLevel = 30;
        StartScriptBindings(true, true);
        Tintscript::InitShaderGlobals();
        RegisterScriptCallable("OrvaneEngine.Time::get_deltaTime",
                               reinterpret_cast<ScriptCallableFunction>(&StandInDeltaTime));
        physics = CreateSceneObject<PhysicsManager>(ClassIDs::PhysicsManager);
        SetManagerSlot(kPhysicsManagerSlot, physics);
        physics->OnAwake(0);
        input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
        input->Reset();
        SetManagerSlot(kInputManagerSlot, input);
        ScreenManager& screen = CreateScreenManager();
        centre = Vector2f(0.5f * static_cast<float>(screen.GetWidth()), 0.5f * static_cast<float>(screen.GetHeight()));
        RegisterScriptCallable("OrvaneEngine.Screen::set_sleepTimeout",
                               reinterpret_cast<ScriptCallableFunction>(&RecordedSetSleepTimeout));
        sleepTimeoutSet = -1;
        realGetAxis = ResolveScriptCallable("OrvaneEngine.Input::GetAxis");
        RegisterScriptCallable("OrvaneEngine.Input::GetAxis", reinterpret_cast<ScriptCallableFunction>(&RecordedGetAxis));
        AxesRead().clear();
    }

    static OE::GameObject* NewObject(const char* name, Vector3 position = {})
    {
        OE::GameObject* go = OE::GameObject::New(ScriptString::NewUtf8(name));
        go->get_transform()->set_position(position);
        return go;
    }

    template <class T>
    static T* Add(OE::GameObject* go)
    {
        return static_cast<T*>(go->AddComponent(TypeOf<T>()));
    }

    // The coroutines and delayed calls of one frame, at 30 frames per second.
    void RunDelayed()
    {
        ++frame;
        auto& time = static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        time.AdvanceFrame();
        time.SetTime(frame * static_cast<double>(kFrameTime));
        DelayedCallManagerInstance().Update(kDelayedCallFrameStart);
        DelayedCallManagerInstance().Update(kDelayedCallFixedStep);
        DelayedCallManagerInstance().Update(kDelayedCallUpdate);
        DelayedCallManagerInstance().Update(kDelayedCallEndOfFrame);
    }

    static void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
        EXPECT_NEAR(actual.z, expected.z, tolerance);
    }

    RecordingGfxDevice device;
    PhysicsManager* physics = nullptr;
    InputManager* input = nullptr;
    HeadlessInputSource source;
    Vector2f centre;
    int frame = 0;
};

}  // namespace

TEST_F(StandardScripts, MouseOrbitWrapsAndClampsItsPitchAndDoesNothingWithoutATarget)
{
    struct Case {
        float angle, min, max, expected;
    };
    for (const Case& c : {Case{400.0f, -20.0f, 80.0f, 40.0f}, Case{400.0f, -20.0f, 30.0f, 30.0f},
                          Case{-370.0f, -20.0f, 80.0f, -10.0f}, Case{-370.0f, 0.0f, 80.0f, 0.0f},
                          Case{100.0f, -20.0f, 80.0f, 80.0f}})
        EXPECT_FLOAT_EQ(Effects::MouseOrbit::WrapAndClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;

    OE::GameObject* eye = NewObject("Eye", Vector3{1.0f, 2.0f, 3.0f});
    auto* orbit = Add<Effects::MouseOrbit>(eye);
    orbit->Start();
    orbit->LateUpdate();
    ExpectNear(eye->get_transform()->get_position(), Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(AxesRead().empty()) << "no axis is read without a target";

    // With a target: both axes read, yaw first; the orbit sits at the distance.
    OE::GameObject* target = NewObject("Target", Vector3{0.0f, 0.0f, 10.0f});
    orbit->target = target->get_transform();
    orbit->pitch = 30.0f;
    orbit->LateUpdate();
    EXPECT_EQ(AxesRead(), (std::vector<std::string>{"Mouse X", "Mouse Y"}));
    const OE::Quaternion rotation = OE::Quaternion::FromEulerDegrees(30.0f, 0.0f, 0.0f);
    ExpectNear(eye->get_transform()->get_position(), rotation * Vector3{0.0f, 0.0f, -10.0f} + Vector3{0, 0, 10});

    // The pointer's movement steers: right turns the yaw up, up lowers the pitch.
    const float yaw = orbit->yaw;
    const float pitch = orbit->pitch;
    input->SetMouseDelta(Vector2f(4.0f, 0.0f));
    input->ProcessInput();
    orbit->LateUpdate();
    EXPECT_GT(orbit->yaw, yaw);
    EXPECT_FLOAT_EQ(orbit->pitch, pitch);
    input->InputEndFrame();
    input->SetMouseDelta(Vector2f(0.0f, 4.0f));
    input->ProcessInput();
    orbit->LateUpdate();
    EXPECT_LT(orbit->pitch, pitch);
    input->InputEndFrame();

    // A target destroyed while running leaves the transform where it is, quietly.
    const Vector3 before = eye->get_transform()->get_position();
    OE::Object::DestroyImmediate(target);
    ConsoleCapture console;
    orbit->LateUpdate();
    ExpectNear(eye->get_transform()->get_position(), before);
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

TEST_F(StandardScripts, SmoothFollowSnapsOrTurnsTheShortWayAndSmoothLookAtFacesTheTargetExactly)
{
    OE::GameObject* car = NewObject("Car", Vector3{0.0f, 0.0f, 0.0f});
    car->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(0.0f, 350.0f, 0.0f));
    OE::GameObject* eye = NewObject("Eye", Vector3{0.0f, 0.0f, -10.0f});
    eye->get_transform()->set_rotation(OE::Quaternion::FromEulerDegrees(0.0f, 10.0f, 0.0f));
    auto* follow = Add<Effects::SmoothFollow>(eye);
    follow->target = car->get_transform();

    // Half way from 10 degrees to 350 is 0, not 180.
    follow->turnSmoothing = 15.0f;
    follow->LateUpdate();
    const float heading = eye->get_transform()->get_eulerAngles().y;
    EXPECT_NEAR(std::fmod(heading + 180.0f, 360.0f) - 180.0f, 0.0f, 0.05f);
    // Frame time x smoothing of 1 or more snaps to the target's heading.
    follow->turnSmoothing = 30.0f;
    follow->heightSmoothing = 60.0f;
    follow->LateUpdate();
    EXPECT_NEAR(eye->get_transform()->get_eulerAngles().y, 350.0f, 0.05f);
    const OE::Quaternion heading350 = OE::Quaternion::FromEulerDegrees(0.0f, 350.0f, 0.0f);
    ExpectNear(eye->get_transform()->get_position(), heading350 * Vector3{0.0f, 0.0f, -10.0f} + Vector3{0, 5, 0});

    // Looking without smoothing faces the moving target on every frame.
    OE::GameObject* watcher = NewObject("Watcher", Vector3{3.0f, 1.0f, -4.0f});
    auto* look = Add<Effects::SmoothLookAt>(watcher);
    look->target = car->get_transform();
    look->smoothTurn = false;
    for (Vector3 at : {Vector3{0, 0, 0}, Vector3{5, 2, 8}, Vector3{-7, 0, 1}})
    {
        car->get_transform()->set_position(at);
        look->LateUpdate();
        Vector3 toTarget = at - watcher->get_transform()->get_position();
        toTarget.NormalizeInPlace();
        ExpectNear(watcher->get_transform()->get_forwardDirection(), toTarget, 1e-4f);
    }
    // Destroyed targets stop both scripts without a word.
    const Vector3 eyeAt = eye->get_transform()->get_position();
    OE::Object::DestroyImmediate(car);
    ConsoleCapture console;
    follow->LateUpdate();
    look->LateUpdate();
    ExpectNear(eye->get_transform()->get_position(), eyeAt);
    EXPECT_EQ(ConsoleCapture::Text(), "");
}

namespace {

// A camera at the origin looking along +z, a dragger on it and bodies in front.
class Dragging : public StandardScripts {
protected:
    void SetUp() override
    {
        StandardScripts::SetUp();
        OE::GameObject* eye = NewObject("Eye");
        eye->AddComponent(TypeOf<OE::Camera>());
        dragger = Add<Effects::RigidbodyDragger>(eye);
    }

    // A unit box with a rigid body (no gravity) at `position`.
    static OE::Rigidbody* Body(const char* name, Vector3 position)
    {
        OE::GameObject* box = OE::GameObject::CreatePrimitive(3);
        box->set_name(ScriptString::NewUtf8(name));
        box->get_transform()->set_position(position);
        auto* body = static_cast<OE::Rigidbody*>(box->AddComponent(ScriptString::NewUtf8("Rigidbody")));
        body->set_useGravity(false);
        return body;
    }

    // One frame: the pointer from the touches, due coroutines, the fixed
    // steps of a 30th of a second, the dragger's frame step, the frame's end.
    void Frame(const Touches& touches = {})
    {
        if (!touches.empty())
            source.SetTouches(touches);
        source.TouchesToMouse(*input);
        RunDelayed();
        for (int step = 0; step < 2; ++step)
            physics->FixedStep();
        dragger->Update();
        input->InputEndFrame();
    }
    void Press(Vector2f at) { Frame({{at, true, 0}}); }
    void Release(Vector2f at) { Frame({{at, false, 0}}); }

    // The joint's anchor as the engine holds it.
    static Vector3f AnchorOf(OE::SpringJoint* joint)
    {
        return static_cast<Joint*>(::Object::FindInstanceID(joint->instanceId))->GetAnchor();
    }

    Effects::RigidbodyDragger* dragger = nullptr;
};

}  // namespace

TEST_F(Dragging, ABodyInRangeHangsOnTheSpringFollowsThePointerAndGetsItsDragBack)
{
    OE::Rigidbody* far = Body("Far", Vector3{0.0f, 0.0f, 120.0f});
    Press(centre);
    EXPECT_EQ(dragger->grabJoint, nullptr) << "120 units is out of range";
    Release(centre);
    OE::Object::DestroyImmediate(far->get_gameObject());

    OE::Rigidbody* near = Body("Near", Vector3{0.0f, 0.0f, 5.0f});
    near->set_drag(0.3f);
    near->set_angularDrag(0.07f);
    Press(centre);
    ASSERT_NE(dragger->grabJoint, nullptr);
    EXPECT_EQ(dragger->grabJoint->get_connectedBody(), near);
    EXPECT_EQ(AnchorOf(dragger->grabJoint), Vector3f(0.0f, 0.0f, 0.0f)) << "the hit point";
    EXPECT_FLOAT_EQ(near->get_drag(), 10.0f);
    EXPECT_FLOAT_EQ(near->get_angularDrag(), 5.0f);
    ExpectNear(dragger->grabJoint->get_transform()->get_position(), Vector3{0.0f, 0.0f, 4.5f}, 1e-2f);
    auto* grabBody = static_cast<OE::Rigidbody*>(dragger->grabJoint->get_rigidbody());
    EXPECT_TRUE(grabBody->get_isKinematic());

    // Held to the right, the body follows on the spring.
    const Vector2f right = centre + Vector2f(0.25f * centre.x, 0.0f);
    for (int i = 0; i < 60; ++i)
        Frame({{right, true, 0}});
    EXPECT_GT(near->get_transform()->get_position().x, 0.5f);
    EXPECT_GT(dragger->grabJoint->get_transform()->get_position().x, 1.0f);
    Release(right);
    Frame();
    EXPECT_FLOAT_EQ(near->get_drag(), 0.3f) << "its own drag, not the default";
    EXPECT_FLOAT_EQ(near->get_angularDrag(), 0.07f);
    EXPECT_EQ(dragger->grabJoint->get_connectedBody(), nullptr);

    // Holding with no body on the joint raises the null-reference error.
    ConsoleCapture console;
    const float distance = 5.0f;
    dragger->StartCoroutine(ScriptString::NewUtf8("HoldBody"),
                            OE::ValueTypeSupport::BoxValue(typeid(float), &distance));
    Frame();
    EXPECT_EQ(ConsoleCapture::Count("NullReferenceException"), 1u) << ConsoleCapture::Text();
}

TEST_F(Dragging, TheAnchorFollowsTheCentreOfMassAndADestroyedBodyOrGrabObjectEndsTheDrag)
{
    OE::Rigidbody* body = Body("Box", Vector3{0.0f, 0.0f, 5.0f});
    body->set_centerOfMass(Vector3{0.25f, 0.0f, 0.0f});
    dragger->anchorAtCentreOfMass = true;
    Press(centre);
    ASSERT_NE(dragger->grabJoint, nullptr);
    OE::Transform* end = dragger->grabJoint->get_transform();
    // The point: the centre of mass turned by the dragger's transform, plus the body's position.
    const Vector3 anchorWorld = Vector3{0.25f, 0.0f, 5.0f};
    ExpectNear(end->get_position(), Vector3{0.0f, 0.0f, 4.5f}, 1e-2f);
    auto* joint = dragger->grabJoint;
    EXPECT_EQ(ScriptStringToUtf8(joint->get_gameObject()->get_name()), "Rigidbody dragger");
    const Vector3f anchor = AnchorOf(joint);
    ExpectNear(end->TransformPoint(Vector3{anchor.x, anchor.y, anchor.z}), anchorWorld, 1e-2f);

    // A body destroyed while held ends the drag quietly.
    {
        ConsoleCapture console;
        OE::Object::DestroyImmediate(body->get_gameObject());
        Frame({{centre, true, 0}});
        Release(centre);
        Frame();
        EXPECT_EQ(ConsoleCapture::Text(), "");
    }
    EXPECT_EQ(joint->get_connectedBody(), nullptr);

    // The grab object destroyed while held: one null-reference error, and the
    // next press grabs again with a new one.
    OE::Rigidbody* next = Body("Next", Vector3{0.0f, 0.0f, 6.0f});
    dragger->anchorAtCentreOfMass = false;
    Press(centre);
    EXPECT_EQ(dragger->grabJoint, joint) << "the grab object is kept between grabs";
    EXPECT_EQ(joint->get_connectedBody(), next);
    {
        ConsoleCapture console;
        OE::Object::DestroyImmediate(joint->get_gameObject());
        Frame({{centre, true, 0}});
        Frame({{centre, true, 0}});
        Release(centre);
        Frame();
        EXPECT_EQ(ConsoleCapture::Count("NullReferenceException"), 1u) << ConsoleCapture::Text();
    }
    next->set_drag(0.5f);
    Press(centre);
    ASSERT_TRUE(OE::Object::op_Implicit(dragger->grabJoint));
    EXPECT_NE(dragger->grabJoint, joint);
    EXPECT_EQ(dragger->grabJoint->get_connectedBody(), next);
    EXPECT_FLOAT_EQ(next->get_drag(), 10.0f);
}

namespace {

// A camera with a screen fader whose cover material has "_Color".
class Fader : public StandardScripts {
protected:
    void SetUp() override
    {
        StandardScripts::SetUp();
        OE::GameObject* eye = NewObject("Eye");
        eye->AddComponent(TypeOf<OE::Camera>());
        fader = Add<Effects::ScreenFader>(eye);
        fader->coverMaterial = OE::Material::New(NewShader("Cover", "_Color (\"Colour\", Color) = (1,1,1,1)"));
    }

    static OE::Shader* NewShader(const char* name, const char* properties = "")
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        const std::string block = *properties == '\0' ? "" : std::string("Properties { ") + properties + " } ";
        const std::string text = std::string("Shader \"") + name + "\" { " + block + "SubShader { Pass { } } }";
        shader->SetScriptText(text.c_str());
        return Script<OE::Shader>(shader);
    }

    float CoverAlpha() { return fader->coverMaterial->GetColor(ScriptString::NewUtf8("_Color")).a; }

    // The engine runs the start step in the first frame after the component
    // was added. Frames run until the cover is gone (at most `limit`).
    int FramesUntilUncovered(int limit = 400)
    {
        int frames = 0;
        while (OE::Object::op_Implicit(fader->cover) && frames < limit)
        {
            RunDelayed();
            ++frames;
        }
        return frames;
    }

    Effects::ScreenFader* fader = nullptr;
};

}  // namespace

TEST_F(Fader, TheWarmUpShowsOneShaderAFrameThenFadesTheBlackAwayInTwoSeconds)
{
    auto* shaders = Array<OE::Shader*>::New(5);
    for (int i = 0; i < 5; ++i)
        (*shaders)[static_cast<uintptr_t>(i)] = NewShader(("Warm " + std::to_string(i)).c_str());
    fader->warmUpShaders = shaders;
    RunDelayed();  // the start step
    EXPECT_EQ(sleepTimeoutSet, 0);
    ASSERT_TRUE(OE::Object::op_Implicit(fader->cover));
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f) << "black at start";
    ExpectNear(fader->cover->get_transform()->get_localPosition(), Vector3{0.0f, 0.0f, 1.55f});
    ExpectNear(fader->cover->get_transform()->get_localScale(), Vector3{2.4f, 1.5f, 1.5f});
    OE::GameObject* box = fader->warmUpBox;
    ASSERT_TRUE(OE::Object::op_Implicit(box));
    ExpectNear(box->get_transform()->get_localPosition(), Vector3{0.0f, 0.0f, 4.0f});

    // One shader on each of five frames, the box gone one frame later.
    for (int i = 0; i < 5; ++i)
    {
        RunDelayed();
        auto* renderer = static_cast<OE::Renderer*>(box->get_renderer());
        EXPECT_EQ(renderer->get_sharedMaterial()->get_shader(), (*shaders)[static_cast<uintptr_t>(i)]) << i;
        EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f);
    }
    RunDelayed();
    EXPECT_FALSE(OE::Object::op_Implicit(box));
    EXPECT_FLOAT_EQ(CoverAlpha(), 1.0f) << "the fade starts after the box went";
    // The black fade: half the alpha a second, 60 frames at 30 per second,
    // and the cover goes in the frame after.
    RunDelayed();
    EXPECT_NEAR(CoverAlpha(), 1.0f - 1.0f / 60.0f, 1e-5f);
    const int frames = 1 + FramesUntilUncovered();
    EXPECT_GE(frames, 61);
    EXPECT_LE(frames, 62) << "a step of 1/60 in single precision may leave a little alpha";
    EXPECT_LE(CoverAlpha(), 0.0f);
}

TEST_F(Fader, WhiteFadesTakeFourSecondsAndWithoutWarmUpTheStartOnlySetsTheSleepTimeout)
{
    fader->warmUpOnStart = false;
    RunDelayed();  // the start step
    EXPECT_EQ(sleepTimeoutSet, 0);
    EXPECT_FALSE(OE::Object::op_Implicit(fader->cover));
    const float before = CoverAlpha();
    RunDelayed();
    EXPECT_EQ(CoverAlpha(), before) << "the warm-up ended at once";

    fader->StartCoroutine(fader->FadeToWhite());
    ASSERT_TRUE(OE::Object::op_Implicit(fader->cover));
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
    // 120 steps of 1/120 (one more where single precision falls short of 1),
    // and the cover goes in the frame after.
    int frames = FramesUntilUncovered();
    EXPECT_GE(frames, 121);
    EXPECT_LE(frames, 122);
    EXPECT_GE(CoverAlpha(), 1.0f);

    fader->StartCoroutine(fader->FadeFromWhite());
    frames = FramesUntilUncovered();
    EXPECT_GE(frames, 121);
    EXPECT_LE(frames, 122);
    EXPECT_LE(CoverAlpha(), 0.0f);

    // A cover material without the colour only warns, with the camera as context.
    auto* plain = Add<Effects::ScreenFader>(fader->get_gameObject());
    plain->coverMaterial = OE::Material::New(NewShader("Plain"));
    ConsoleCapture console;
    RunDelayed();
    EXPECT_EQ(ConsoleCapture::Count("has no \"_Color\" property"), 1u);
}

TEST_F(StandardScripts, DelayedSelfDestroyLeavesDetachedChildrenAsRootsAndTakesTheOthersAlong)
{
    for (bool detach : {true, false})
    {
        SCOPED_TRACE(detach);
        OE::GameObject* parent = NewObject("Parent");
        OE::GameObject* child = NewObject("Child");
        child->get_transform()->set_parent(parent->get_transform());
        auto* destroy = Add<Effects::DelayedSelfDestroy>(parent);
        destroy->delaySeconds = 0.1f;
        destroy->detachChildrenFirst = detach;
        RunDelayed();  // the start step
        RunDelayed();
        EXPECT_TRUE(OE::Object::op_Implicit(parent)) << "not before the delay";
        for (int i = 0; i < 4; ++i)
            RunDelayed();
        EXPECT_FALSE(OE::Object::op_Implicit(parent));
        EXPECT_EQ(OE::Object::op_Implicit(child), detach);
        if (detach)
            EXPECT_EQ(child->get_transform()->get_parent(), nullptr);
    }
}

namespace {

// Logs what reaches it, by message.
struct MessageReceiver : OE::ScriptBehaviour {
    void ReceiveNumber(int32_t number) { Received().push_back("number " + std::to_string(number)); }
    void ReceiveText(ScriptString* text) { Received().push_back("text " + ScriptString::ToUtf8(text)); }
    void ReceiveNothing() { Received().push_back("nothing"); }
    static std::vector<std::string>& Received()
    {
        static std::vector<std::string> received;
        return received;
    }
};

// The buttons' GUI passes as the GUI manager runs them.
class Buttons : public StandardScripts {
protected:
    void SetUp() override
    {
        StandardScripts::SetUp();
        CreateGUIState();
        skin = OE::ScriptableObject::CreateInstance<OE::GUISkin>();
        MessageReceiver::Received().clear();
    }
    void TearDown() override
    {
        OE::Event::s_Current = nullptr;
        OE::GUI::s_Skin = nullptr;
        OE::GUISkin::s_CurrentSkin = nullptr;
        DestroyGUIState();
    }
    // A press and release at the point: layout, down, layout, up, repaint.
    template <class T>
    void Click(T* script, OE::Vector2 at)
    {
        for (int64_t type : {int64_t{GUIInputEvent::kLayout}, int64_t{GUIInputEvent::kMouseDown},
                             int64_t{GUIInputEvent::kLayout}, int64_t{GUIInputEvent::kMouseUp},
                             int64_t{GUIInputEvent::kRepaint}})
            RaceTests::RunGUIEvent(owner, skin, type, at, [script] { script->OnGUI(); });
    }

    OwnerGUIState owner;
    OE::GUISkin* skin = nullptr;
};

}  // namespace

ORVANE_SCRIPT_CLASS(MessageReceiver, OrvaneEngine::ScriptBehaviour, METHOD(ReceiveNumber), METHOD(ReceiveText),
                    METHOD(ReceiveNothing));

TEST_F(Buttons, APressActsOnceAndTheMessagesReachTheirReceivers)
{
    OE::GameObject* panel = NewObject("Panel");
    auto* button = Add<Effects::SendMessageButton>(panel);
    ConsoleCapture console;
    Click(button, OE::Vector2{100.0f, 100.0f});
    EXPECT_EQ(ConsoleCapture::Count("Receiver one got the message"), 1u) << ConsoleCapture::Text();
    EXPECT_EQ(ConsoleCapture::Count("Receiver two got the message"), 0u);
    Click(button, OE::Vector2{300.0f, 100.0f});
    EXPECT_EQ(ConsoleCapture::Count("Receiver one got the message"), 1u) << "a press beside the button";

    auto* arguments = Add<Effects::MessageArgumentButtons>(panel);
    Add<MessageReceiver>(panel);
    Click(arguments, OE::Vector2{50.0f, 30.0f});
    Click(arguments, OE::Vector2{50.0f, 80.0f});
    arguments->SendOwnMessage();
    EXPECT_EQ(MessageReceiver::Received(), (std::vector<std::string>{"number 100", "text Hello there", "nothing"}));
}
