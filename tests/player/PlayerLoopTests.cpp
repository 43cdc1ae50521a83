#include "Runtime/player/PlayerLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerApi.h"
#include "Runtime/player/PlayerFrameCosts.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/PlayerRenderFrame.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "tests/scene/GameObjectTestSupport.h"
#include "tests/sound/RecordingAudio.h"

namespace {

using Calls = std::vector<std::string>;

// Uses the log of the shared test support, which is also handed to the audio recorder, so audio
// entries fall into place among the others.
Calls& Log()
{
    return EventLog();
}

// Carries on from test to test without being rewound, so time never goes back.
double s_ClockSeconds = 100.0;

double TestClock()
{
    return s_ClockSeconds;
}

DelayedCallManager& DelayedCalls()
{
    return DelayedCallManagerInstance();
}

// The user data is the label given when the call was queued; label "late" is logged as
// "calls(late)". The object isn't used.
void RecordDelayedCall(Object* /*object*/, void* userData)
{
    Log().push_back(std::string("calls(") + static_cast<const char*>(userData) + ")");
}

// A behaviour in the fixed, update and late managers that records its calls
// and, like a script waiting for the next pass, queues a delayed call of the
// pass that follows it. Registered in place of the Halo class (a behaviour
// class with no code yet).
class LoopBehaviour : public Behaviour {
public:
    // Borrows the ID of a registered engine class, so objects of this type can be created through
    // the normal class table.
    static constexpr ClassID kClassID = ClassIDs::Halo;
    LoopBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    ClassID GetClassID() const override { return kClassID; }

    // A separate list node per manager, because one node can't be linked into three lists at once.
    void AddToManager() override
    {
        FixedBehaviourManagerInstance().AddBehaviour(fixedNode, 0);
        BehaviourManagerInstance().AddBehaviour(updateNode, 0);
        LateBehaviourManagerInstance().AddBehaviour(lateNode, 0);
    }
    // Unlinks the same three nodes; one left behind would keep a manager pointing at a destroyed
    // behaviour.
    void RemoveFromManager() override
    {
        for (BehaviourListNode* node : {&fixedNode, &updateNode, &lateNode})
            BaseBehaviourManager::RemoveBehaviour(*node);
    }
    void FixedUpdate() override { Record("FixedUpdate", kDelayedCallFixedStep, "fixed"); }
    // The time delta is stored before anything else, and the entry is logged before onUpdate runs,
    // so whatever that callback logs comes after "Update".
    void Update() override
    {
        lastDeltaTime = TimeManagerInstance().GetDeltaTime();
        Record("Update", kDelayedCallUpdate, "update");
        if (onUpdate)
            onUpdate();
    }
    // Queues with the same mode as Update(). Such calls run twice in a frame, once after the
    // update pass and once after the late pass, so this one is logged as "calls(late)" in the same
    // frame.
    void LateUpdate() override { Record("LateUpdate", kDelayedCallUpdate, "late"); }

    float lastDeltaTime = -1.0f;
    // A plain function pointer, so a lambda given to it can't capture; null means nothing extra
    // happens.
    void (*onUpdate)() = nullptr;
    BehaviourListNode fixedNode{this};
    BehaviourListNode updateNode{this};
    BehaviourListNode lateNode{this};

private:
    // The cast is needed because the user data is a non-const pointer. The label is a string
    // literal that outlives the call and is only read, so no clean-up function is passed.
    void Record(const char* what, int32_t mode, const char* label)
    {
        Log().push_back(what);
        DelayedCalls().ScheduleCall(&RecordDelayedCall, GetInstanceID(), const_cast<char*>(label), nullptr, mode,
                                    0.0f, 0.0f);
    }
};

// Has to run after the class list is registered and before RegisterAllClasses(), so that the Halo
// ID is bound to LoopBehaviour when the classes are set up.
void DeclareLoopBehaviourClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(LoopBehaviour::kClassID, ClassIDs::Behaviour, "Halo", sizeof(LoopBehaviour),
                           &ProduceObject<LoopBehaviour>, false);
}

// A device that records the frame operations and can be lost.
class RecordingDevice : public GfxDeviceNull {
public:
    bool IsValidState() override { return valid; }
    // After this call the device is valid exactly if it was restorable, so a restored device
    // passes the next validity check and a lost one stays lost.
    bool HandleInvalidState() override
    {
        Log().push_back("handle invalid state");
        valid = restorable;
        return restorable;
    }
    // Logs first, then calls the GfxDevice version by name, which passes over any override in
    // GfxDeviceNull.
    void BeginFrame() override
    {
        Log().push_back("begin frame");
        GfxDevice::BeginFrame();
    }
    void EndFrame() override
    {
        Log().push_back("end frame");
        GfxDevice::EndFrame();
    }
    // Copies the cost record at this moment because the loop starts it over right after
    // presenting. A requested width of -1 means that no resolution change is waiting.
    void PresentFrame() override
    {
        Log().push_back("present");
        costsAtPresent = GetPlayerFrameCosts();
        resolutionPendingAtPresent = ScreenManagerInstance().GetRequestedResolution().width != -1;
    }
    void ResetFrameStats() override { Log().push_back("reset statistics"); }

    bool valid = true;
    bool restorable = true;
    PlayerFrameCosts costsAtPresent;
    bool resolutionPendingAtPresent = false;
};

// One recording function per hook slot: "hN", and for the legacy animation
// slot whether the time manager says a fixed step is running.
template <int N>
void RecordHook()
{
    // Hooks are plain functions without arguments, so the slot number has to be a template
    // argument. Slot 13 runs both inside a fixed step and later in the frame; the suffix "(fixed)"
    // tells the two apart.
    std::string entry = "h" + std::to_string(N);
    if (N == 13 && TimeManagerInstance().IsInsideFixedStep())
        entry += "(fixed)";
    Log().push_back(entry);
}

// Assigns a separate instance of RecordHook to each slot from 0 to kSlotCount - 1. Slot 12 gets
// one too but appears in no expected list, so the exact comparisons also show that the loop
// doesn't run it.
template <int... N>
void InstallRecordingHooks(std::integer_sequence<int, N...>)
{
    ((GetPlayerLoopHooks().Slot(N) = &RecordHook<N>), ...);
}

class PlayerLoopTest : public ::testing::Test {
protected:
    // Order matters: the test class joins the class table before RegisterAllClasses(), and the
    // message registry is built once classes exist. The managers go into their slots before the
    // behaviour is added, since adding it enters it into the behaviour managers.
    void SetUp() override
    {
        SetMonotonicClockSource(&TestClock);
        StartObjectRuntime(false);
        RegisterClassList();
        DeclareLoopBehaviourClass();
        RegisterAllClasses();
        CreateMessageRegistry();
        CallClassInitCallbacks();
        BuildMessageRegistry();
        InitializeManagerClassIDs();
        CreateScreenManager();
        SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
        SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
        SetCurrentGfxDevice(&device);
        // Remembers the interface that the class set-up installed, so TearDown() can put it back
        // in place of the recorder.
        registeredAudio = AudioInterface();
        SetAudioInterface(&audio);
        InstallRecordingHooks(std::make_integer_sequence<int, PlayerLoopHooks::kSlotCount>());

        GameObject* go = MakeGameObject("Player", false, true);
        behaviour = CreateSceneObject<LoopBehaviour>(LoopBehaviour::kClassID);
        go->AddComponentInternal(behaviour);
    }
    // Device and audio recorder are members of the fixture, so the global pointers to them must be
    // replaced before they are destroyed.
    void TearDown() override
    {
        SetAudioInterface(registeredAudio);
        SetCurrentGfxDevice(nullptr);
        ReleaseScreenManager();
        SetMonotonicClockSource(nullptr);
    }

    // Moves the clock on, runs one frame and returns what it recorded.
    Calls Frame(double seconds)
    {
        s_ClockSeconds += seconds;
        // The calls are queued before the log is cleared and are picked up by the frame that
        // follows.
        ScheduleFrameCalls();
        Log().clear();
        lastResult = PlayerLoop();
        return Log();
    }
    // The first two frames after a reset each run exactly one fixed step; from
    // the third on the clock decides.
    void WarmUp()
    {
        // Without these two frames the first measured frame would run one fixed step whatever the
        // clock says.
        Frame(0.02);
        Frame(0.02);
    }
    // A queued call fires once, so both have to be queued again for each frame. They show where
    // the start and end passes lie.
    void ScheduleFrameCalls()
    {
        DelayedCalls().ScheduleCall(&RecordDelayedCall, behaviour->GetInstanceID(), const_cast<char*>("start"),
                                    nullptr, kDelayedCallFrameStart, 0.0f, 0.0f);
        DelayedCalls().ScheduleCall(&RecordDelayedCall, behaviour->GetInstanceID(), const_cast<char*>("end of frame"),
                                    nullptr, kDelayedCallEndOfFrame, 0.0f, 0.0f);
    }

    RecordingDevice device;
    // Writes into the same log as everything else. The log is a static, so it outlives this
    // member.
    RecordingAudio audio{Log()};
    IAudio* registeredAudio = nullptr;  // the module the class set-up registered
    LoopBehaviour* behaviour = nullptr;
    bool lastResult = false;
};

// What a frame records from the end of the fixed steps to the end of the
// frame, with a valid device.
Calls FrameAfterFixedSteps()
{
    // This part is the same for zero, one or several fixed steps, which is why it's shared.
    // Delayed calls follow the pass that queued them, and the end-of-frame calls run after
    // rendering but before the device ends its frame.
    return {"h5", "h9", "h11", "Update", "calls(update)", "h2", "h13", "h1", "LateUpdate", "calls(late)",
            "audio update", "h7", "audio end of frame", "h18", "h19", "h14", "h15", "begin frame", "h16",
            "calls(end of frame)", "end frame", "present", "reset statistics"};
}

// Takes the head by value and extends that copy, so the caller's lists stay unchanged and calls
// can be nested.
Calls Concatenate(Calls head, const Calls& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST_F(PlayerLoopTest, HooksAndPassesRunInFrameOrder)
{
    WarmUp();
    const Calls oneStep = Frame(0.02);
    // One step of 0.02 s. Slots 20 and 17 come before the start calls, slot 8 once before the
    // step, and calls queued by FixedUpdate still run within it.
    const Calls expected = Concatenate({"h20", "h17", "calls(start)", "h8", "audio fixed", "FixedUpdate", "h3",
                                        "h13(fixed)", "h4", "h10", "h0", "calls(fixed)"},
                                       FrameAfterFixedSteps());
    EXPECT_EQ(oneStep, expected);
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(device.costsAtPresent.fixedStepCount, 1);
    // Presenting closes the frame, so the begun flag must be down again when the loop returns.
    EXPECT_FALSE(GetPlayerFrameBegun());
}

TEST_F(PlayerLoopTest, WithoutAnAudioInterfaceTheFrameSkipsOnlyAudio)
{
    WarmUp();
    SetAudioInterface(nullptr);
    const Calls frame = Frame(0.02);
    Calls expected = Concatenate({"h20", "h17", "calls(start)", "h8", "audio fixed", "FixedUpdate", "h3",
                                  "h13(fixed)", "h4", "h10", "h0", "calls(fixed)"},
                                 FrameAfterFixedSteps());
    // Drops "audio fixed", "audio update" and "audio end of frame"; the rest has to keep its order
    // without gaps.
    std::erase_if(expected, [](const std::string& entry) { return entry.starts_with("audio "); });
    EXPECT_EQ(frame, expected);
}

TEST_F(PlayerLoopTest, ShadersWithFailedVariantsGoToTheDefaultAtTheEndOfTheFrame)
{
    auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
    shader->SetScriptText(R"(Shader "Custom/Plain" { SubShader { Pass { } } })");
    ASSERT_TRUE(shader->IsSupported());
    // Only notes the failure. Replacing the shader at once would change it in the middle of a
    // frame, so it stays supported until the frame ends.
    Shader::MarkVariantFailed(shader);
    EXPECT_TRUE(shader->IsSupported()) << "kept until the frame ends";
    Frame(0.02);
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetCompiledShader(), Shader::GetDefaultCompiledShader());
    DestroyObjectAndFree(shader);
}

TEST_F(PlayerLoopTest, FixedStepsRepeatTheirSlotsButRestorePosesOnce)
{
    WarmUp();
    // 0.041 s holds two steps where 0.02 s holds one; the extra millisecond keeps rounding from
    // deciding the count.
    const Calls frame = Frame(0.041);
    const Calls step = {"audio fixed", "FixedUpdate", "h3", "h13(fixed)", "h4", "h10", "h0", "calls(fixed)"};
    // Slot 8 stands before both steps and isn't repeated, while the entries in step occur twice.
    EXPECT_EQ(frame, Concatenate(Concatenate(Concatenate({"h20", "h17", "calls(start)", "h8"}, step), step), FrameAfterFixedSteps()));
    EXPECT_EQ(device.costsAtPresent.fixedStepCount, 2);
}

TEST_F(PlayerLoopTest, FrameWithoutFixedStepSkipsOnlyTheFixedSlots)
{
    WarmUp();
    // Too short for a step: slot 8 and the step entries disappear, and the loop goes straight from
    // the start calls to slot 5.
    const Calls frame = Frame(0.005);
    EXPECT_EQ(frame, Concatenate({"h20", "h17", "calls(start)"}, FrameAfterFixedSteps()));
    EXPECT_EQ(device.costsAtPresent.fixedStepCount, 0);
}

TEST_F(PlayerLoopTest, StoppedTimeRunsTheZeroStepEveryFrameAndUpdatesWithZeroDelta)
{
    WarmUp();
    TimeManagerInstance().SetTimeScale(0.0f);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // With a time scale of 0, slot 6 runs in place of the fixed steps even though the clock
        // moves 0.05 s. Update still runs, with a delta of 0, and no fixed step is counted.
        EXPECT_EQ(Frame(0.05), Concatenate({"h20", "h17", "calls(start)", "h6"}, FrameAfterFixedSteps()));
        EXPECT_EQ(behaviour->lastDeltaTime, 0.0f);
        EXPECT_EQ(device.costsAtPresent.fixedStepCount, 0);
    }
}

TEST_F(PlayerLoopTest, ReentryIsRefusedAndTheOuterFrameGoesOn)
{
    WarmUp();
    // NavigationUpdate is the slot recorded as "h11", so the inner call happens in the middle of a
    // frame. Callers can't detect the refusal from the result, as the inner call returns true as
    // well.
    GetPlayerLoopHooks().NavigationUpdate = [] {
        Log().push_back(PlayerLoop() ? "inner true" : "inner false");
    };
    ConsoleCapture console;
    const Calls frame = Frame(0.005);
    EXPECT_TRUE(lastResult);
    EXPECT_EQ(ConsoleCapture::Count("PlayerLoop called recursively!"), 1u);
    // The refused call ran nothing: the outer frame continues right after it.
    Calls expected = Concatenate({"h20", "h17", "calls(start)"}, FrameAfterFixedSteps());
    // The replaced hook logs its own text in place of "h11"; every other entry must be where it
    // was.
    std::replace(expected.begin(), expected.end(), std::string("h11"), std::string("inner true"));
    EXPECT_EQ(frame, expected);
    // The guard is released at the end of the frame.
    GetPlayerLoopHooks().NavigationUpdate = nullptr;
    // An empty slot is skipped. The count staying at 1 shows that this later call was accepted as
    // a normal frame.
    Frame(0.005);
    EXPECT_EQ(ConsoleCapture::Count("PlayerLoop called recursively!"), 1u);
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameUnlessItCanBeRestored)
{
    WarmUp();
    struct Case {
        bool restorable;
        bool result;
        bool frameRuns;
    };
    // The first device can't be restored, so the loop returns false, prints the message and
    // advances neither time nor frame count. The second is restored within the same call and the
    // frame runs as usual.
    for (const Case c : {Case{false, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(c.restorable);
        // Raised by hand so that the check below sees the loop lower it, in the skipped frame too.
        SetPlayerFrameBegun(true);
        device.valid = false;
        device.restorable = c.restorable;
        const int32_t framesBefore = TimeManagerInstance().GetFrameCount();
        const double timeBefore = TimeManagerInstance().GetCurTime();
        ConsoleCapture console;
        const Calls frame = Frame(0.05);
        EXPECT_EQ(lastResult, c.result);
        EXPECT_FALSE(GetPlayerFrameBegun());
        EXPECT_EQ(ConsoleCapture::Count("Skipped frame because GfxDevice is in invalid state (device lost)"),
                  c.frameRuns ? 0u : 1u);
        EXPECT_EQ(TimeManagerInstance().GetFrameCount(), framesBefore + (c.frameRuns ? 1 : 0));
        if (c.frameRuns) {
            EXPECT_GT(TimeManagerInstance().GetCurTime(), timeBefore);
            // The last regular entry shows that the restored frame ran to its end.
            EXPECT_EQ(frame.back(), "reset statistics");
        } else {
            EXPECT_EQ(TimeManagerInstance().GetCurTime(), timeBefore);
            EXPECT_EQ(frame, Calls{"handle invalid state"});
        }
    }
}

TEST_F(PlayerLoopTest, ResolutionRequestedDuringTheFrameIsAppliedAfterPresent)
{
    WarmUp();
    // Asks in the middle of the update pass, well before the device presents.
    behaviour->onUpdate = [] { PlayerApi::RequestResolution(640, 480); };
    ConsoleCapture console;
    Frame(0.005);
    EXPECT_EQ(ConsoleCapture::Count("Requesting Resolution: 640x480\n"), 1u);
    // The request is still waiting at present and is used up by the end of the frame. Width,
    // height and fullscreen then all read -1 again, so the next frame doesn't apply it twice.
    EXPECT_TRUE(device.resolutionPendingAtPresent);
    EXPECT_EQ(ScreenManagerInstance().GetRequestedResolution().width, -1);
    EXPECT_EQ(ScreenManagerInstance().GetRequestedResolution().height, -1);
    EXPECT_EQ(ScreenManagerInstance().GetRequestedFullscreen(), -1);
}

TEST_F(PlayerLoopTest, CostRecordReachesPresentThenStartsOverWithTheRenderingTime)
{
    WarmUp();
    // Spins until Now() has advanced by 200000, which gives the physics cost a lower bound that
    // can be checked on a fast or slow machine.
    GetPlayerLoopHooks().PhysicsFixedStep = [] {
        const uint64_t until = PlayerFrameCosts::Now() + 200000;
        while (PlayerFrameCosts::Now() < until) {
        }
    };
    // Rendering time is known only after presenting, so at present the record still holds the
    // value from the frame before; it's saved here for that comparison.
    const uint64_t previousRendering = GetPlayerFrameCosts().rendering;
    Frame(0.02);
    EXPECT_EQ(device.costsAtPresent.fixedStepCount, 1);
    EXPECT_GE(device.costsAtPresent.fixedPhysics, 200000u);
    // The host sees the previous frame's rendering time.
    EXPECT_EQ(device.costsAtPresent.rendering, previousRendering);
    const PlayerFrameCosts& after = GetPlayerFrameCosts();
    // Adding the unsigned values and comparing the sum with 0 checks that each of them was reset.
    // The rendering time is the exception: it is set for the next frame to show.
    EXPECT_EQ(after.fixedBehaviourUpdate + after.fixedPhysics + after.behaviourUpdate + after.delayedCalls +
                  after.skinning + after.animation,
              0u);
    EXPECT_EQ(after.fixedStepCount, 0);
    EXPECT_GT(after.rendering, 0u);
}

TEST_F(PlayerLoopTest, CursorCountsAsInsideWithinTheScreenBoundsIncluded)
{
    auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
    SetManagerSlot(kInputManagerSlot, input);
    const float width = static_cast<float>(ScreenManagerInstance().GetWidth());
    const float height = static_cast<float>(ScreenManagerInstance().GetHeight());
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(height, 0.0f);
    struct Case {
        Vector2f mouse;
        bool inside;
    };
    // The edges belong to the screen, so (0, 0) and (width, height) are inside, while half a pixel
    // beyond either edge is outside.
    const Case cases[] = {
        {{0.0f, 0.0f}, true},          {{width, height}, true},        {{width / 2, height / 2}, true},
        {{-0.5f, 10.0f}, false},       {{10.0f, -0.5f}, false},        {{width + 0.5f, 10.0f}, false},
        {{10.0f, height + 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mouse.x << ", " << c.mouse.y);
        // Starts from the opposite answer, so the check passes only if the frame really wrote the
        // flag.
        ScreenManagerInstance().SetCursorInsideWindow(!c.inside);
        input->SetMousePosition(c.mouse);
        Frame(0.02);
        EXPECT_EQ(ScreenManagerInstance().GetCursorInsideWindow(), c.inside);
    }
}

TEST_F(PlayerLoopTest, AnAxesResetAskedForInAFrameRunsAtItsEndUnlessTheGUIRepaintWithdrewIt)
{
    auto* input = CreateSceneObject<InputManager>(ClassIDs::InputManager);
    SetManagerSlot(kInputManagerSlot, input);
    constexpr int32_t kSpace = 32;
    struct Case {
        bool askForReset;
        bool guiRepaints;
        bool keyHeldAfter;
    };
    // Without a request the held key stays down, with one it is released. With a GUI manager
    // present the repaint withdraws the request, so the key stays down again.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.askForReset << c.guiRepaints);
        if (c.guiRepaints)
            CreateIMGUIManager();
        // Clears the keys left by the previous case before space is pressed, so each case starts
        // alike.
        input->ResetInputAxes();
        input->SetKeyState(kSpace, true);
        if (c.askForReset)
            input->RequestAxesReset();
        Frame(0.02);
        EXPECT_EQ(input->GetKey(kSpace), c.keyHeldAfter);
        // Whether carried out or withdrawn, the request must not last into the next frame.
        EXPECT_FALSE(input->IsAxesResetRequested());
        DestroyIMGUIManager();
    }
}

TEST_F(PlayerLoopTest, RenderFrameRestoresTheDeviceOrSkipsRendering)
{
    struct Case {
        bool valid;
        bool restorable;
        bool present;
        Calls expected;
        bool begun;
    };
    // Without present the frame stays open, and with it the device ends the frame and presents. A
    // lost device is noticed after the frame has begun: if restored, slot 16 still renders; if
    // not, rendering and presenting are skipped and the begun flag stays down even though present
    // was asked for.
    const Case cases[] = {
        {true, true, false, {"begin frame", "h16"}, true},
        {true, true, true, {"begin frame", "h16", "end frame", "present"}, false},
        {false, true, false, {"begin frame", "handle invalid state", "h16"}, true},
        {false, false, true, {"begin frame", "handle invalid state"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.expected));
        // Closes a frame that the previous case may have left open. The entry it logs is removed
        // by the clear below.
        device.EndFrame();
        device.valid = c.valid;
        device.restorable = c.restorable;
        SetPlayerFrameBegun(false);
        ConsoleCapture console;
        Log().clear();
        PlayerRenderFrame(c.present);
        EXPECT_EQ(Log(), c.expected);
        EXPECT_EQ(GetPlayerFrameBegun(), c.begun);
        EXPECT_EQ(ConsoleCapture::Count("Skipped rendering frame because GfxDevice is in invalid state (device lost)"),
                  c.valid || c.restorable ? 0u : 1u);
    }
}

}  // namespace

TEST_F(PlayerLoopTest, FramesTrimTheTemporaryRenderTexturesLeftUnused)
{
    CreateTempRenderTexturePool();
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    RenderTexture* texture = pool.GetTemporary(16, 16, 0, 0, 0, 1, 1);
    ASSERT_NE(texture, nullptr);
    // The ID is kept because the pointer would be invalid once the pool destroys the texture;
    // looking up the ID is then still allowed and gives null.
    const InstanceID id = texture->GetInstanceID();
    pool.Release(texture);
    // A released texture stays in the pool for reuse. It survives 15 frames without use and is
    // destroyed in the 16th, so the frames on both sides of that limit are checked.
    for (int frame = 0; frame < 15; ++frame)
        Frame(0.02);
    EXPECT_NE(Object::FindInstanceID(id), nullptr);
    Frame(0.02);
    EXPECT_EQ(Object::FindInstanceID(id), nullptr);
    DestroyTempRenderTexturePool();
}
