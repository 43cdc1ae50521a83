/*
 * Carries the engine's callbacks (awake, enable, per-frame, rendering, GUI, destroy) to the
 * methods of a script object, picking each method by a fixed index from the class's shared
 * ScriptAssetCache. AddToManager schedules a pending Start, links the component into the lists its
 * class has methods for, then runs Awake and OnEnable; RemoveFromManager takes these registrations
 * back and runs the disable methods. Script code may switch off, unbind or destroy the component
 * during a call, so IsStillBound is tested before the script is used again. m_AwakeCalled,
 * m_StartCalled and m_StartCallPending keep the one-time calls from repeating.
 */
#include "Runtime/scripthost/ScriptBehaviour.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/BehaviourManager.h"
#include "Runtime/scene/BehaviourManagerInstances.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scene/FixedBehaviourManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/LateBehaviourManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/CoroutineRecord.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingInvocationNoArgs.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/sound/AudioCustomFilter.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/textures/RenderTexture.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace {

// Delayed-call modes under which a pending Start may run: fixed step, update
// and frame start; the negative delay puts it ahead of calls due now.
constexpr int32_t kStartCallModes = kDelayedCallFixedStep | kDelayedCallUpdate | kDelayedCallFrameStart;
constexpr float kStartCallDelay = -10.0f;
// Awake mode bit of an animation that changed the component's properties.
constexpr int32_t kAwakeAfterAnimation = 0x10;
// Deactivation that keeps coroutines running.
constexpr int32_t kDeactivateKeepingCoroutines = 1;

}  // namespace

ScriptBehaviour::ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

ScriptBehaviour::~ScriptBehaviour()
{
    // While a GUI call is running, a caller further up the stack may still be using this state, so
    // ownership moves to GUIState instead of ending with the member.
    if (GUIState* gui = FindGUIState(); gui != nullptr && gui->guiNesting > 0)
        gui->KeepOwnerUntilGUICallsEnd(std::move(m_OwnerGUIState));
    // Both steps happen under one hold of the registry lock, so a thread that takes the lock
    // cannot observe the object between them.
    Object::LockRegistry();
    ReleaseScriptInstance();
    StopAllCoroutines();
    Object::UnlockRegistry();
    // The list nodes are members of this object, so they have to leave their lists before its
    // memory goes.
    UnlinkLists();
    if (m_AudioFilter != nullptr)
        ORVANE_DELETE(m_AudioFilter, MemoryLabel::Audio);
}

// ---- Object operations ----

namespace {

// Whether a script call destroyed the behaviour at once (an Awake that
// destroys its own game object immediately, say): its id then finds no
// object, and the behaviour must not be touched again.
bool DestroyedDuringCall(InstanceID id, const ScriptBehaviour* self)
{
    // The behaviour may already be freed here, so self is only compared and not dereferenced. For
    // the same reason callers read the instance id before the script call, not after it.
    return Object::FindInstanceID(id) != self;
}

}  // namespace

bool ScriptBehaviour::ReleaseMainThreadResources()
{
    UnlinkLists();
    ScriptAssetCache::Release(m_ScriptCache);
    // With the pointer cleared, MethodAt answers null for every index, so later callbacks find no
    // method to run, and a second pass would hand Release a null, which it ignores.
    m_ScriptCache = nullptr;
    Behaviour::ReleaseMainThreadResources();
    return true;
}

void ScriptBehaviour::OnAwake(int32_t mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
        gameObject->UpdateMessageMask();
    if (HasScriptObject()) {
        const bool active = gameObject != nullptr && gameObject->IsActiveInHierarchy();
        // The mode is tested as a bit, so other awake bits may be set beside it. This call comes
        // before the Awake handling below and does not depend on m_AwakeCalled.
        if ((mode & kAwakeAfterAnimation) != 0 && active && MethodAt(ScriptAssetCache::kOnDidApplyAnimationProperties)) {
            ScriptingInvocationNoArgs invocation(MethodAt(ScriptAssetCache::kOnDidApplyAnimationProperties));
            invocation.target = GetScriptObject();
            invocation.contextInstanceID = GetInstanceID();
            invocation.Invoke();
        }
        // Covers the cases AddToManager does not reach. Enabled and active: skipped here, since
        // AddToManager calls Awake. Disabled on an active object: Awake runs now, without
        // OnEnable. Inactive and not a scriptable object: nothing runs yet, and m_AwakeCalled
        // stays false for a later pass.
        if (!(GetEnabled() && active) && !m_AwakeCalled) {
            const bool scriptable = IsScriptableObject();
            if (active || scriptable) {
                const InstanceID id = GetInstanceID();
                CallAwake();
                // Returning also skips Behaviour::OnAwake, because the base must not work on an
                // object that its own Awake destroyed or unbound.
                if (DestroyedDuringCall(id, this) || !IsStillBound())
                    return;
                // AddToManager calls OnEnable only for an active game object, so a scriptable
                // object gets its call here, straight after Awake.
                if (scriptable && MethodAt(ScriptAssetCache::kOnEnable) != nullptr) {
                    CallMethodLogged(ScriptAssetCache::kOnEnable);
                    if (!IsStillBound())
                        return;
                }
            }
        }
    }
    Behaviour::OnAwake(mode);
}

const char* ScriptBehaviour::GetName() const
{
    // An unattached behaviour has no game object to take a name from and uses its own m_Name;
    // SetName makes the same choice, so a name set in one state is not the one read in the other.
    return IsAttached() ? Behaviour::GetName() : m_Name.c_str();
}

void ScriptBehaviour::SetName(const char* name)
{
    if (IsAttached())
        Behaviour::SetName(name);
    else
        m_Name = name == nullptr ? "" : name;
}

ClassID ScriptBehaviour::GetClassID() const
{
    return ClassIDs::ScriptBehaviour;
}

bool ScriptBehaviour::HasInstanceDefinedLayout() const
{
    return true;
}

// ---- Component and Behaviour operations ----

void ScriptBehaviour::WillDestroyGameObject()
{
    // An OnDestroy that destroys the same game object again leads back here. The flag is set
    // before any script code runs, so the nested call reports the error and the callbacks are not
    // repeated.
    if (m_DestroyInProgress) {
        ErrorString("DestroyImmediate should not be called on the same game object when destroying a ScriptBehaviour");
        return;
    }
    m_DestroyInProgress = true;
    if (!HasScriptObject() || !m_AwakeCalled)
        return;
    // Only scriptable objects get their disable methods here; a component gets them from
    // RemoveFromManager. OnDestroy comes last in both cases, and is left out if a disable method
    // unbound the object.
    if (IsScriptableObject()) {
        CallMethodLogged(ScriptAssetCache::kOnDisable);
        if (IsStillBound())
            CallMethodLogged(ScriptAssetCache::kOnDisableInternal);
    }
    if (IsStillBound())
        CallMethodLogged(ScriptAssetCache::kOnDestroy);
}

void ScriptBehaviour::Deactivate(int32_t mode)
{
    // This is a comparison with the whole value, not a bit test: only mode 1 exactly keeps the
    // coroutines, and any other value stops them.
    if (mode != kDeactivateKeepingCoroutines)
        StopAllCoroutines();
    Behaviour::Deactivate(mode);
}

void ScriptBehaviour::CallPerFrameMethod(int32_t index)
{
    if (!HasScriptObject())
        return;
    // DelayedStartCallback goes through the same function, so Start comes before the first
    // per-frame method even when the scheduled call has not come due.
    EnsureStarted();
    // A Start that ran just now may have switched this component off.
    if (!IsStillBound() || !GetEnabled())
        return;
    // The method is looked up only after Start, and the active state is read just before the call,
    // because Start may have deactivated the game object without disabling this component.
    ScriptMethod* method = MethodAt(index);
    if (method == nullptr || !IsGameObjectActive())
        return;
    // InvokeNoArgsLogged written out: this runs for every component every frame.
    if (ScriptObject* exception = ScriptRuntime::InvokeNoArgsForEngine(*method, *GetScriptObject())) [[unlikely]]
        LogPerFrameException(exception);
}

void ScriptBehaviour::LogPerFrameException(ScriptObject* exception) const
{
    LogScriptException(exception, GetInstanceID());
}

// The per-frame entry points start on a cache line, as the runtime's do.
[[gnu::aligned(64)]] void ScriptBehaviour::Update()
{
    CallPerFrameMethod(ScriptAssetCache::kUpdate);
}

[[gnu::aligned(64)]] void ScriptBehaviour::FixedUpdate()
{
    CallPerFrameMethod(ScriptAssetCache::kFixedUpdate);
}

[[gnu::aligned(64)]] void ScriptBehaviour::LateUpdate()
{
    CallPerFrameMethod(ScriptAssetCache::kLateUpdate);
}

void ScriptBehaviour::AddToManager()
{
    SetAudioFilterBypass(false);
    if (!HasScriptObject())
        return;
    // Start runs once: a behaviour switched on again after it (a pooled
    // object reused) schedules no call that would find nothing to do.
    // Nor is a second call scheduled while one is pending.
    if (!m_StartCalled && !m_StartCallPending &&
        (MethodAt(ScriptAssetCache::kCoroutineStart) != nullptr || MethodAt(ScriptAssetCache::kCoroutineMain) != nullptr))
    {
        // The returned due time is kept because RemoveFromManager finds the call again by it,
        // together with the instance id and the callback.
        m_StartCallTime = DelayedCallManagerInstance().ScheduleCall(&DelayedStartCallback, GetInstanceID(), nullptr,
                                                                    nullptr, kStartCallModes, kStartCallDelay, 0.0f);
        m_StartCallPending = true;
    }
    // Linking comes before Awake and OnEnable run, so if either switches the component off, the
    // entries are already there for RemoveFromManager to take out.
    RegisterUpdateLists();
    if (!m_AwakeCalled) {
        const InstanceID id = GetInstanceID();
        CallAwake();
        // GetEnabled matters even when the object survives: an Awake that throws makes CallAwake
        // disable the component, and then neither OnEnable nor the image filter may follow.
        if (DestroyedDuringCall(id, this) || !IsStillBound() || !GetEnabled())
            return;
    }
    if (MethodAt(ScriptAssetCache::kOnEnable) != nullptr && IsGameObjectActive()) {
        ScriptingInvocationNoArgs invocation(MethodAt(ScriptAssetCache::kOnEnable));
        invocation.target = GetScriptObject();
        invocation.contextInstanceID = GetInstanceID();
        invocation.Invoke();
    }
    // Tested again because OnEnable itself may have switched the component off or destroyed its
    // binding; the filter would otherwise be added to the camera after its removal had already
    // run.
    if (IsStillBound() && GetEnabled())
        EnableImageFilter();
}

// ---- Script audio filter ----

SoundKit::DSP* ScriptBehaviour::GetAudioFilterUnit(bool create)
{
    IAudio* audio = AudioInterface();
    if (audio == nullptr)
        return nullptr;
    // Without create this is a pure lookup: it makes neither the filter nor a unit, and answers
    // null when either is absent.
    if (!create)
        return m_AudioFilter != nullptr ? audio->GetExistingFilterUnit(m_AudioFilter) : nullptr;
    if (m_AudioFilter == nullptr) {
        if (MethodAt(ScriptAssetCache::kOnAudioFilterRead) == nullptr || !IsGameObjectActive())
            return nullptr;
        m_AudioFilter = audio->CreateScriptFilter(*this);
        if (m_AudioFilter == nullptr)
            return nullptr;
    } else if (SoundKit::DSP* existing = audio->GetExistingFilterUnit(m_AudioFilter)) {
        // A unit that already exists is returned with its bypass state untouched; only a unit made
        // below has it set, from the enabled state.
        return existing;
    }
    // A new filter's unit, or one made again after a kit reload, starts
    // bypassed; it follows the component from here.
    SoundKit::DSP* unit = audio->GetFilterUnit(m_AudioFilter);
    audio->SetUnitBypass(unit, !GetEnabled());
    return unit;
}

void ScriptBehaviour::SetAudioFilterBypass(bool bypass)
{
    IAudio* audio = AudioInterface();
    if (m_AudioFilter != nullptr && audio != nullptr)
        audio->SetUnitBypass(audio->GetExistingFilterUnit(m_AudioFilter), bypass);
}

// ---- Image filter ----

void ScriptBehaviour::EnableImageFilter()
{
    // The filter needs both an OnRenderImage method and a camera on the same game object; lacking
    // either, the component simply adds nothing.
    ScriptMethod* method = MethodAt(ScriptAssetCache::kOnRenderImage);
    Camera* camera = method != nullptr ? OwnCamera() : nullptr;
    if (camera == nullptr)
        return;
    const CommonScriptClasses* common = FindCommonScriptClasses();
    auto carries = [&](ScriptClass* attribute) {
        return attribute != nullptr && ScriptApi::MethodHasAttribute(method, attribute);
    };
    ImageFilters::Filter filter;
    // RemoveFromManager removes the filter by this same pair of owner and callback, so the two
    // places must stay in step.
    filter.owner = this;
    filter.callback = &RenderImageFilterCallback;
    // When the common classes or the attribute class are not known, the flag is false and the
    // filter is treated as one without the attribute.
    filter.transformsToLDR = common != nullptr && carries(common->imageEffectTransformsToLDR);
    filter.afterOpaque = common != nullptr && carries(common->imageEffectOpaque);
    camera->AddImageFilter(filter);
}

Camera* ScriptBehaviour::OwnCamera() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Camera*>(go->QueryComponentExact(ClassIDs::Camera)) : nullptr;
}

void ScriptBehaviour::RenderImageFilterCallback(Component* owner, RenderTexture* source, RenderTexture* destination)
{
    auto* self = static_cast<ScriptBehaviour*>(owner);
    if (!self->HasScriptObject())
        return;
    // Rendering may reach the component before its first update, so Start is run first; it may
    // also unbind the script, hence the test that follows.
    self->EnsureStarted();
    ScriptMethod* method = self->MethodAt(ScriptAssetCache::kOnRenderImage);
    if (!self->IsStillBound() || method == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.target = self->GetScriptObject();
    invocation.contextInstanceID = self->GetInstanceID();
    // Arguments are passed by position: the source comes first and the destination second, as the
    // script method receives them.
    invocation.arguments.AddObject(ObjectToScriptWrapper(source));
    invocation.arguments.AddObject(ObjectToScriptWrapper(destination));
    invocation.Invoke();
}

void ScriptBehaviour::RemoveFromManager()
{
    SetAudioFilterBypass(true);
    // Unlinking comes ahead of the script object test, so the nodes leave their lists even when
    // the script instance is already gone.
    UnlinkLists();
    if (!HasScriptObject())
        return;
    if (MethodAt(ScriptAssetCache::kOnRenderImage) != nullptr)
        if (Camera* camera = OwnCamera())
            camera->RemoveImageFilter(this, &RenderImageFilterCallback);
    // Without a completed or at least begun Awake there is no disable call, which keeps a script
    // from being told of an end it never saw begin.
    if (IsStillBound() && m_AwakeCalled && MethodAt(ScriptAssetCache::kOnDisable) != nullptr)
        CallMethodLogged(ScriptAssetCache::kOnDisable);
    if (IsStillBound() && m_AwakeCalled && MethodAt(ScriptAssetCache::kOnDisableInternal) != nullptr)
        CallMethodLogged(ScriptAssetCache::kOnDisableInternal);
    // The pending start call is found by its due time, not by a walk over
    // every delayed call of the scene (a pooled object parks and wakes
    // often).
    if (m_StartCallPending && IsStillBound())
    {
        DelayedCallManagerInstance().CancelCallsDueAt(m_StartCallTime, GetInstanceID(), &DelayedStartCallback);
        // If the flag stayed set, the next AddToManager would take a call for pending and schedule
        // no Start.
        m_StartCallPending = false;
    }
}

// ---- Calls into the script ----

void ScriptBehaviour::CallMethodAtIndex(int32_t index)
{
    CallPerFrameMethod(index);
}

void ScriptBehaviour::CallOnRenderObject()
{
    if (!HasScriptObject())
        return;
    EnsureStarted();
    if (IsStillBound() && MethodAt(ScriptAssetCache::kOnRenderObject) != nullptr && IsGameObjectActive())
        CallMethodAtIndex(ScriptAssetCache::kOnRenderObject);
}

OwnerGUIState& ScriptBehaviour::GetOwnerGUIState()
{
    // Made on first use, so a component that never draws GUI allocates none. The destructor may
    // move it away, so the reference must not be kept across the component's destruction.
    if (m_OwnerGUIState == nullptr)
        m_OwnerGUIState = std::make_unique<OwnerGUIState>();
    return *m_OwnerGUIState;
}

namespace {

// A script GUI pass call; the exception it raised, or null.
ScriptObject* InvokeGUIPassMethod(ScriptMethod* method, std::initializer_list<int32_t> arguments)
{
    // A missing method counts as a call without an exception, so CallOnGUI goes on to its next
    // step when the begin or end helper is unknown.
    if (method == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    for (int32_t argument : arguments)
        invocation.arguments.AddInt(argument);
    // Logging is left to CallOnGUI, which first offers the exception to endGUIFromException and
    // logs only what that does not claim.
    invocation.logException = false;
    ScriptObject* exception = nullptr;
    invocation.InvokeChecked(exception);
    return exception;
}

}  // namespace

bool ScriptBehaviour::CallOnGUI(bool useLayout, int32_t skinMode)
{
    if (!HasScriptObject())
        return false;
    EnsureStarted();
    ScriptMethod* method = MethodAt(ScriptAssetCache::kOnGUI);
    if (!IsStillBound() || method == nullptr)
        return false;
    GUIState& state = GetGUIState();
    GUIInputEvent& event = *state.currentEvent;
    const CommonScriptClasses* common = FindCommonScriptClasses();
    const int32_t layout = useLayout ? 1 : 0;
    // Copied because OnGUI may destroy this component. From the moment it returns, the rest of the
    // function works on locals and the GUI state only, and the log call uses this id.
    const InstanceID self = GetInstanceID();
    state.clipState.BeginFrame(event);
    state.StartGUICall(GetOwnerGUIState());
    ScriptObject* exception =
        InvokeGUIPassMethod(common == nullptr ? nullptr : common->beginGUI, {skinMode, self, layout});
    // Each step runs only if the ones before raised nothing. If beginGUI throws, for example, both
    // OnGUI and endGUI are skipped and control goes directly to the exception path below.
    if (exception == nullptr)
        exception = ScriptRuntime::InvokeNoArgsForEngine(*method, *GetScriptObject());
    if (exception == nullptr)
        exception = InvokeGUIPassMethod(common == nullptr ? nullptr : common->endGUI, {layout});
    if (exception == nullptr) {
        state.EndGUICall();
        state.clipState.EndFrame(event);
        return event.type == GUIInputEvent::kUsed;
    }
    bool claimed = false;
    // A true answer means the exception was claimed: nothing is logged and the result depends on
    // the event, as in a normal pass. With no such method, claimed stays false and the exception
    // is logged.
    if (common != nullptr && common->endGUIFromException != nullptr) {
        ScriptingInvocation end(common->endGUIFromException);
        end.arguments.AddObject(exception);
        end.logException = false;
        claimed = end.InvokeReturningBool();
    }
    // An interrupted pass may leave clips open, so the clip state is cleared rather than closed
    // with EndFrame. EndGUICall runs on both paths to balance StartGUICall.
    state.clipState.Clear();
    state.EndGUICall();
    if (claimed)
        return event.type == GUIInputEvent::kUsed;
    LogScriptException(exception, self);
    return false;
}

bool ScriptBehaviour::CallDisableBeforeUnload()
{
    // True here means there was nothing to call. Past this point the result tells whether the
    // script object is still bound, so false reports that a disable method destroyed it.
    if (DynamicCastToScriptAsset(Object::ResolveInstanceIDAnyThread(m_Script)) == nullptr || !HasScriptObject())
        return true;
    if (IsScriptableObject()) {
        CallMethodLogged(ScriptAssetCache::kOnDisable);
        if (IsStillBound())
            CallMethodLogged(ScriptAssetCache::kOnDisableInternal);
    }
    return IsStillBound();
}

void ScriptBehaviour::StopAllCoroutines()
{
    if (m_Coroutines.IsEmpty())
        return;
    // Pending continuations and WWW checks are cancelled together before the records are stopped,
    // so none comes due for a stopped coroutine. The slot test allows for a time when no delayed
    // call manager exists.
    if (HasManagerInSlot(kDelayedCallManagerSlot))
        DelayedCallManagerInstance().CancelCallsWithEither(GetInstanceID(), &CoroutineRecord::Continue,
                                                           &CheckWWWDone);
    // The loop ends only because Stop takes the record off the list. Reading the first record
    // afresh each time avoids holding a pointer to one that Stop may have freed.
    while (CoroutineRecord* record = m_Coroutines.First())
        record->Stop();
}

// ---- Helpers ----

ScriptMethod* ScriptBehaviour::MethodAt(int32_t index) const
{
    // Null means either that no cache is held or that the class has no usable method at the index;
    // callers treat both alike.
    return m_ScriptCache == nullptr ? nullptr : m_ScriptCache->GetMethod(index);
}

bool ScriptBehaviour::IsStillBound() const
{
    ScriptObject* object = GetScriptObject();
    // Having a script object is not enough: its wrapper must still point to a native object, which
    // ceases to hold once a script call has destroyed the behaviour.
    return object != nullptr && ScriptApi::WrapperCachedPointer(object) != nullptr;
}

bool ScriptBehaviour::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

bool ScriptBehaviour::CallMethodLogged(int32_t index)
{
    ScriptMethod* method = MethodAt(index);
    // A missing method counts as success, so false means precisely that the script raised an
    // exception, which is already logged.
    if (method == nullptr)
        return true;
    return InvokeNoArgsLogged(method, GetScriptObject(), GetInstanceID()) == nullptr;
}

void ScriptBehaviour::CallAwake()
{
    // Set before the call, so that an Awake which leads back into OnAwake or AddToManager does not
    // run a second time.
    m_AwakeCalled = true;
    if (MethodAt(ScriptAssetCache::kAwake) != nullptr && !CallMethodLogged(ScriptAssetCache::kAwake))
        SetEnabled(false);
}

void ScriptBehaviour::RunStart()
{
    // Also set before the script runs, for the same reason as in CallAwake. Main goes first, and
    // Start follows only if Main left the object bound.
    m_StartCalled = true;
    InvokeAndStartCoroutine(ScriptAssetCache::kCoroutineMain);
    if (IsStillBound())
        InvokeAndStartCoroutine(ScriptAssetCache::kCoroutineStart);
}

// Calls the method; an enumerator it returns runs as a coroutine.
void ScriptBehaviour::InvokeAndStartCoroutine(int32_t index)
{
    ScriptMethod* method = MethodAt(index);
    if (method != nullptr)
        InvokeAndStartCoroutine(method, nullptr);
}

void ScriptBehaviour::RegisterUpdateLists()
{
    ScriptAsset* script = DynamicCastToScriptAsset(Object::ResolveInstanceIDAnyThread(m_Script));
    // A script asset that cannot be found gives order 0. The order applies to the three update
    // lists; the render and GUI lists are joined without it.
    const int32_t order = script == nullptr ? 0 : script->GetExecutionOrder();
    if (MethodAt(ScriptAssetCache::kUpdate) != nullptr)
        BehaviourManagerInstance().AddBehaviour(m_UpdateNode, order);
    if (MethodAt(ScriptAssetCache::kFixedUpdate) != nullptr)
        FixedBehaviourManagerInstance().AddBehaviour(m_FixedUpdateNode, order);
    if (MethodAt(ScriptAssetCache::kLateUpdate) != nullptr)
        LateBehaviourManagerInstance().AddBehaviour(m_LateUpdateNode, order);
    if (MethodAt(ScriptAssetCache::kOnRenderObject) != nullptr)
        if (CameraRegistry* cameras = CurrentCameraRegistry())
            cameras->AddRenderObjectReceiver(m_RenderObjectNode);
    if (MethodAt(ScriptAssetCache::kOnGUI) != nullptr)
        if (IMGUIManager* gui = GetIMGUIManager())
            gui->AddBehaviour(m_GUINode);
}

void ScriptBehaviour::UnlinkLists()
{
    // The destructor, ReleaseMainThreadResources and RemoveFromManager all come through here, so
    // nodes that are in no list are an ordinary case.
    BaseBehaviourManager::RemoveBehaviour(m_UpdateNode);
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
    BaseBehaviourManager::RemoveBehaviour(m_LateUpdateNode);
    m_GUINode.Unlink();
    m_RenderObjectNode.Unlink();
}

void ScriptBehaviour::DelayedStartCallback(Object* object, void* /*userData*/)
{
    auto* behaviour = static_cast<ScriptBehaviour*>(object);
    // Cleared before Start runs: the call has already fired, so a Start that disables the
    // component must not make RemoveFromManager look for it.
    behaviour->m_StartCallPending = false;
    behaviour->EnsureStarted();
}

ScriptAsset* DynamicCastToScriptAsset(Object* object)
{
    // Classes derived from ScriptAsset pass too. Null is accepted, so the result of an instance id
    // lookup can be handed in directly.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), ClassIDs::ScriptAsset))
        return nullptr;
    return static_cast<ScriptAsset*>(object);
}

void DeclareScriptBehaviourClass()
{
    // The base class is declared first, because the record added next names it as its parent.
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::ScriptBehaviour, ClassIDs::Behaviour, "ScriptBehaviour", sizeof(ScriptBehaviour),
                           &ProduceObject<ScriptBehaviour>, false, ComponentCallbackTraitsOf<ScriptBehaviour>());
}
