/*
 * Drives one frame from start to end over the managers, the hook table and the shared frame costs.
 * PlayerLoop turns away re-entry and an unusable device, then RunFrame runs the steps in a fixed
 * order: time and loading, input, fixed steps, scripts, animation, late work, rendering, upkeep.
 * The order carries data forward: late scripts run after animation was written back, and rendering
 * runs after skinning and canvas batching. Small accessors return null for empty manager slots so
 * that steps can skip them. Scoped objects keep the running flag and the cost fields right on
 * every way out of a block.
 */
#include "Runtime/player/PlayerLoop.h"

#include <cmath>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/GameManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/player/BuildSettings.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/PlayerFrameCosts.h"
#include "Runtime/player/PlayerLoopHooks.h"
#include "Runtime/player/PlayerRenderFrame.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/player/ScreenManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/PendingAppEvents.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptMessageQueue.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/social/GameCenter.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/text/FontFrame.h"
#include "Runtime/text/TextMeshCache.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

namespace {

bool s_InsidePlayerLoop = false;

// Frames after which an unused temporary render texture is released.
constexpr int kTemporaryRenderTextureFrames = 15;
// Below this absolute time scale the physics gets a zero-length step each frame.
constexpr float kZeroTimeScale = 1e-6f;

// Marks the frame as running for as long as it lives.
class InsideLoopScope {
public:
    InsideLoopScope() { s_InsidePlayerLoop = true; }
    // Runs on the device-lost return as well, so a skipped frame does not make the next one look
    // recursive.
    ~InsideLoopScope() { s_InsidePlayerLoop = false; }
    InsideLoopScope(const InsideLoopScope&) = delete;
    InsideLoopScope& operator=(const InsideLoopScope&) = delete;
};

// Adds the ticks of its lifetime to one cost field.
class CostScope {
public:
    // Several scopes can share a field because each adds to it: 300 ticks in Update and 200 in
    // LateUpdate leave 500 in behaviourUpdate. The field is held by reference and must outlive the
    // scope.
    explicit CostScope(uint64_t& field) : m_Field(field), m_Start(PlayerFrameCosts::Now()) {}
    ~CostScope() { m_Field += PlayerFrameCosts::Now() - m_Start; }
    CostScope(const CostScope&) = delete;
    CostScope& operator=(const CostScope&) = delete;

private:
    uint64_t& m_Field;
    uint64_t m_Start;
};

PlayerLoopHooks& Hooks()
{
    return GetPlayerLoopHooks();
}

PlayerFrameCosts& Costs()
{
    return GetPlayerFrameCosts();
}

// Checks the slot before asking for the instance, so callers get null when the manager is not
// loaded.
TimeManager* Time()
{
    return HasManagerInSlot(kTimeManagerSlot) ? &TimeManagerInstance() : nullptr;
}

InputManager* Input()
{
    return HasManagerInSlot(kInputManagerSlot) ? &InputManagerInstance() : nullptr;
}

// Only asks; unlike EnsureDeviceUsable it makes no attempt to restore the device.
bool DeviceIsValid()
{
    GfxDevice* device = CurrentGfxDevice();
    return device != nullptr && device->IsValidState();
}

void RunDelayedCallsUnmeasured(int32_t mask)
{
    if (HasManagerInSlot(kDelayedCallManagerSlot))
        DelayedCallManagerInstance().Update(mask);
}

void RunDelayedCalls(int32_t mask)
{
    CostScope cost(Costs().delayedCalls);
    RunDelayedCallsUnmeasured(mask);
}

// False when there is no device, or it is lost and could not be restored.
bool EnsureDeviceUsable()
{
    GfxDevice* device = CurrentGfxDevice();
    if (device == nullptr)
        return false;
    if (device->IsValidState())
        return true;
    // The flag drops before the restore is tried, so it is cleared whether or not the device comes
    // back.
    SetPlayerFrameBegun(false);
    if (device->HandleInvalidState())
        return true;
    LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
    return false;
}

void UpdateCursorInsideWindow()
{
    InputManager* input = Input();
    if (input == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    ScreenManager& screen = ScreenManagerInstance();
    // All four edges count as inside: on a screen 320 wide, x = 320 is inside and x = 320.5 is
    // not.
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen.GetWidth()) && mouse.y >= 0.0f &&
                        mouse.y <= static_cast<float>(screen.GetHeight());
    screen.SetCursorInsideWindow(inside);
}

void AdvanceTime()
{
    if (TimeManager* time = Time())
        time->AdvanceFrame();
    CallPlayerLoopHook(Hooks().PostTimeUpdateHook);
}

void UpdateStreamingAndPreloading()
{
    // Web requests take in what arrived before their web files integrate it.
    PerformWWWConnections();
    IntegrateWebFileStreams();
    PreloadManagerInstance().UpdatePerFrame();
}

void UpdateRenderSceneUpkeep()
{
    UpdateAllRenderers();
    if (TempRenderTexturePool* pool = CurrentTempRenderTexturePool())
        pool->TrimUnused(kTemporaryRenderTextureFrames);
    TextMeshCache::PurgeStale();
    CallPlayerLoopHook(Hooks().CanvasFitRootCanvases);
}

void RunZeroStepWhenTimeStands()
{
    TimeManager* time = Time();
    // The sign is ignored: a scale of 0 or -0.0000005 triggers the zero step, while 0.001 leaves
    // physics to the fixed steps.
    if (time != nullptr && std::fabs(time->GetTimeScale()) < kZeroTimeScale)
        CallPlayerLoopHook(Hooks().PhysicsZeroStep);
}

// Animators evaluate before the physics step and are written back after it, so the write-back has
// the last word on poses for this step. The fixed-step delayed calls come last and see the result
// of both. The legacy animation hook runs here once per fixed step and again once per frame in
// RunAnimationAfterUpdate.
void RunOneFixedStep()
{
    PlayerLoopHooks& hooks = Hooks();
    PlayerFrameCosts& costs = Costs();
    if (IAudio* audio = AudioInterface())
        audio->FixedUpdate();
    {
        CostScope cost(costs.fixedBehaviourUpdate);
        FixedBehaviourManagerInstance().Update();
    }
    {
        CostScope cost(costs.animation);
        CallPlayerLoopHook(hooks.AnimatorFixedEvaluate);
        CallPlayerLoopHook(hooks.LegacyAnimationUpdate);
    }
    {
        CostScope cost(costs.fixedPhysics);
        CallPlayerLoopHook(hooks.PhysicsFixedStep);
        CallPlayerLoopHook(hooks.Physics2DFixedStep);
    }
    CallPlayerLoopHook(hooks.AnimatorFixedApply);
    RunDelayedCalls(kDelayedCallFixedStep);
}

void RunFixedSteps()
{
    int32_t steps = 0;
    if (TimeManager* time = Time()) {
        while (time->NextFixedStep()) {
            // Poses are restored once, ahead of the first step, because PhysicsInterpolate ran in
            // the previous frame and simulation must go on from simulated poses. If NextFixedStep
            // answers true, true, false, there is one restore, two steps and a count of 2; a frame
            // without steps restores nothing.
            if (steps == 0)
                CallPlayerLoopHook(Hooks().PhysicsRestorePoses);
            RunOneFixedStep();
            ++steps;
        }
    }
    Costs().fixedStepCount = steps;
}

void SendMouseEventsToScripts()
{
    // The slot is tested first, so the build settings are not asked for when they are not loaded.
    if (!HasManagerInSlot(kBuildSettingsSlot) || !BuildSettingsInstance().UsesOnMouseEvents())
        return;
    if (ScriptingManagerObject() == nullptr)
        return;
    ScriptMethod* method = ScriptingManagerInstance().GetCommonClasses().doSendMouseEvents;
    if (method == nullptr)
        return;
    IMGUIManager* gui = GetIMGUIManager();
    ScriptingInvocation invocation(method);
    // RunFrame calls DoGUIEvents before this, so the flag tells the script method whether the GUI
    // has already taken the mouse. The arguments must stay in the order the method declares them.
    invocation.arguments.AddBool(gui != nullptr && gui->IsMouseUsed());
    invocation.arguments.AddInt(1);
    invocation.Invoke();
}

void RunUpdateBehaviours()
{
    {
        CostScope cost(Costs().behaviourUpdate);
        BehaviourManagerInstance().Update();
    }
    RunDelayedCalls(kDelayedCallUpdate);
}

void RunAnimationAfterUpdate()
{
    PlayerLoopHooks& hooks = Hooks();
    CostScope cost(Costs().animation);
    // Evaluation of the animators must precede their write-back; the legacy components run between
    // the two.
    CallPlayerLoopHook(hooks.AnimatorEvaluate);
    CallPlayerLoopHook(hooks.LegacyAnimationUpdate);
    CallPlayerLoopHook(hooks.AnimatorApply);
}

void UpdateNetworking()
{
    for (int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
        if (GameManager* manager = ManagerFromSlot(slot))
            manager->NetworkUpdate();
}

void RunLateUpdateBehaviours()
{
    {
        CostScope cost(Costs().behaviourUpdate);
        LateBehaviourManagerInstance().Update();
    }
    RunDelayedCalls(kDelayedCallUpdate);
}

void RunLateFrameWork()
{
    if (IAudio* audio = AudioInterface())
        audio->Update();
    ParticleEmitter::UpdateAllEmitters();
    if (DeviceIsValid())
        CallPlayerLoopHook(Hooks().ClothUpdate);
    // Closes the particle update that RunFrame opened with BeginUpdateAll, so the LateUpdate
    // behaviours run between the two calls.
    ParticleSystem::EndUpdateAll();
    if (RendererScene* scene = CurrentRendererScene())
        scene->UpdateDirtyBounds();
    // The device is asked again rather than reusing the answer from before the cloth hook, since
    // work has run in between.
    if (DeviceIsValid()) {
        CostScope cost(Costs().skinning);
        SkinnedMeshRenderer::UpdateAllSkinning();
    }
}

void PrepareCanvasesForRendering()
{
    PlayerLoopHooks& hooks = Hooks();
    CallPlayerLoopHook(hooks.CanvasPlaceCameraSpace);
    CallPlayerLoopHook(hooks.CanvasSendWillRender);
    CallPlayerLoopHook(hooks.CanvasBatchWorldSpace);
    CallPlayerLoopHook(hooks.CanvasBatchCameraSpace);
}

// Renders, lets the end-of-frame calls see the rendered frame, presents, and
// starts the next cost record with this frame's rendering time.
void RenderAndPresent()
{
    const uint64_t start = PlayerFrameCosts::Now();
    PlayerRenderFrame(false);
    // The unmeasured form is used because this time already falls between start and the reading at
    // the end; a scope's addition to delayedCalls would also be wiped by Clear below.
    RunDelayedCallsUnmeasured(kDelayedCallEndOfFrame);
    if (GfxDevice* device = CurrentGfxDevice()) {
        device->EndFrame();
        device->PresentFrame();
    }
    SetPlayerFrameBegun(false);
    // Clearing comes after PresentFrame so that the frame's costs are still there to be copied
    // into the present record. The rendering time is added afterwards, since Clear would erase it.
    Costs().Clear();
    Costs().rendering += PlayerFrameCosts::Now() - start;
}

void FinishFrame()
{
    ReleaseIntermediateRenderers();
    if (ScreenManagerInstance().HandlePendingResolutionRequest())
        SetPlayerFrameBegun(false);
    if (InputManager* input = Input()) {
        // A requested reset waits until here, after the frame's behaviours and delayed calls have
        // run, and the request is cleared so that it acts once.
        if (input->IsAxesResetRequested()) {
            input->ResetInputAxes();
            input->ClearAxesResetRequest();
        }
        input->InputEndFrame();
    }
    // GUI events that neither the event pass nor the repaint used are dropped here and do not
    // reach the next frame.
    GetGUIInputEventQueue().Clear();
    AdvanceFontFrameCounter();
    Shader::ReplaceFailedWithDefault();
    GetAllocationManager().FrameMaintenance(false);
    DispatchGameCenterCallback();
    ScriptApi::CollectGarbageWhenGrown();
    // The statistics restart only after presenting, because the host's present record copies them
    // at that moment.
    if (GfxDevice* device = CurrentGfxDevice())
        device->ResetFrameStats();
}

void RunFrame()
{
    UpdateCursorInsideWindow();
    AdvanceTime();
    UpdateStreamingAndPreloading();
    UpdateRenderSceneUpkeep();
    if (InputManager* input = Input())
        input->ProcessInput();
    RunDelayedCalls(kDelayedCallFrameStart);
    RunZeroStepWhenTimeStands();
    DispatchPendingAppEvents();
    RunFixedSteps();
    // Interpolation runs every frame, also when RunFixedSteps made no step, which keeps bodies
    // moving smoothly between steps.
    CallPlayerLoopHook(Hooks().PhysicsInterpolate);
    CallPlayerLoopHook(Hooks().Physics2DInterpolate);
    if (IMGUIManager* gui = GetIMGUIManager())
        gui->DoGUIEvents();
    SendMouseEventsToScripts();
    CallPlayerLoopHook(Hooks().NavigationUpdate);
    RunUpdateBehaviours();
    RunAnimationAfterUpdate();
    UpdateNetworking();
    ParticleSystem::BeginUpdateAll();
    RunLateUpdateBehaviours();
    RunLateFrameWork();
    // Messages queued by the late behaviours and the late work are delivered before rendering, so
    // their effects can show in this same frame.
    DispatchQueuedScriptMessages(ScriptMessageQueueInstance());
    UpdateManagerInstance().Update();
    if (IAudio* audio = AudioInterface(); audio != nullptr && DeviceIsValid())
        audio->UpdateVideoTextures();
    PrepareCanvasesForRendering();
    RenderAndPresent();
    FinishFrame();
}

}  // namespace

bool PlayerLoop()
{
    // This test comes before the scope object is built: an inner call that built one would clear
    // the flag on return while the outer frame was still running.
    if (s_InsidePlayerLoop) {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    InsideLoopScope inside;
    if (!EnsureDeviceUsable())
        return false;
    if (SubstanceSystem* substances = SubstanceSystem::Instance())
        substances->Update(false);
    RunFrame();
    return true;
}
