#pragma once

#include <cstdint>
#include <memory>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scene/Behaviour.h"
#include "Runtime/scene/BehaviourListNode.h"
#include "Runtime/scripthost/CoroutineList.h"

class AudioCustomFilter;
namespace SoundKit {
class DSP;
}
class Camera;
class OwnerGUIState;
class CoroutineRecord;
class RenderTexture;
struct MessagePayload;
class ScriptAsset;
class ScriptAssetCache;
class ScriptClass;
class ScriptMethod;
class ScriptObject;

// The script component (ClassID 114): an engine component paired with a
// script-side object of a game script class. Its lifecycle methods (Awake,
// OnEnable, Start, Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy ...)
// come from the class's shared method cache, looked up once per class; every
// call takes an entry of that table and invokes it when it is there.
//
// A component whose class derives from ScriptableObject (script type 1) is a
// scriptable object: no game object, awakened and enabled at once.
//
// Binding: the component refers to its script asset by "m_Script"; reading,
// SetClass or cloning binds it to the script's class: the method cache is
// retained, a script object of the class is created, bound to the component
// and constructed. A class that cannot be a script leaves it unbound (a
// warning is logged); an unbound component does nothing.
//
// Serialized: Behaviour's fields, "m_Script" (PPtr<ScriptAsset>), "m_Name"
// (aligned after), then, when bound, the script's serialized fields.
//
// Every call into scripts runs on the main thread; binding may also run on the
// loading thread.
class ScriptBehaviour : public Behaviour {
public:
    ScriptBehaviour(MemoryLabel label, ObjectCreationMode mode);
    // Unbinds the script object under the registry lock, then releases the rest.
    ~ScriptBehaviour() override;

    // ---- Object operations ----

    // Leaves every list and releases the script cache; true.
    bool ReleaseMainThreadResources() override;
    void OnAwake(int32_t mode) override;
    // The game object's name; without one, the component's own name.
    const char* GetName() const override;
    void SetName(const char* name) override;
    ClassID GetClassID() const override;
    // Script components lay out their data per script class.
    bool HasInstanceDefinedLayout() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // ---- Component and Behaviour operations ----

    // OnDisable (scriptable objects) and OnDestroy, when Awake was attempted.
    void WillDestroyGameObject() override;
    // Stops the coroutines unless mode is 1, then leaves the managers.
    void Deactivate(int32_t mode) override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    // Schedules Start, joins the update lists, runs Awake (once) and OnEnable.
    void AddToManager() override;
    // Leaves the lists, runs OnDisable (when awake) and cancels a pending Start.
    void RemoveFromManager() override;

    // ---- Script audio filter ----

    // The kit unit of the component's script audio filter. With `create`, a
    // component whose script has OnAudioFilterRead and whose game object is
    // active gets its filter from the audio module once (bypassed while the
    // component is disabled); null without one or without an audio module.
    SoundKit::DSP* GetAudioFilterUnit(bool create);
    AudioCustomFilter* GetAudioFilter() const { return m_AudioFilter; }

    // ---- Calls into the script ----

    // Update, LateUpdate or FixedUpdate (entries 0, 1, 2): Start first when
    // it has not run, then the entry while the game object is active.
    void CallMethodAtIndex(int32_t index);
    // OnRenderObject after the cameras rendered.
    void CallOnRenderObject();
    // OnDisable and OnDisableINTERNAL of a scriptable object before it is
    // unloaded; false when that destroyed it.
    bool CallDisableBeforeUnload();
    // Stops the component's coroutines: their pending resumes are cancelled.
    void StopAllCoroutines();
    // The GUI method for the GUI state's current event, between the script
    // GUI's "BeginGUI" and "EndGUI", inside a clip frame of its own and under
    // the behaviour's control ids (Start first when it has not run). An
    // exception goes to "EndGUIFromException" and is logged against the
    // behaviour unless that claims it. Whether the event is used afterwards.
    bool CallOnGUI(bool useLayout, int32_t skinMode);
    // The behaviour's GUI control ids, made on first use and kept for its life.
    OwnerGUIState& GetOwnerGUIState();
    bool GetUseGUILayout() const { return m_UseGUILayout; }
    void SetUseGUILayout(bool use) { m_UseGUILayout = use; }

    // ---- Calls by name and internal messages ----

    // The first instance method of that name in the script class or its
    // bases; null without a script object.
    ScriptMethod* FindMethod(const char* name) const;
    // Calls the method with the argument matched to its parameter; a raised
    // exception is stored in *exception (when given) and not logged.
    ScriptObject* InvokeWithArgument(ScriptMethod* method, ScriptObject* argument, ScriptObject** exception);
    // Calls the method and starts a returned enumerator as a coroutine; logs
    // an exception. The coroutine, or null.
    CoroutineRecord* InvokeAndStartCoroutine(ScriptMethod* method, ScriptObject* argument);
    // Finds a parameterless method of that name (static or instance) and calls
    // it logged; false when there is none.
    bool CallMethodByNameNoArgs(const char* name);
    // Starts the result as a coroutine when the method returns an enumerator;
    // otherwise (or without a result) null.
    CoroutineRecord* StartCoroutineIfEnumerator(ScriptMethod* method, ScriptObject* result);
    // Delivers internal message `messageIndex` to the script method the class's
    // method table holds for it (entry 21 + index), with the payload as its
    // argument. A disabled component skips the messages that are not for
    // disabled scripts; an enumerator result runs as a coroutine.
    void DispatchInternalMessage(int32_t messageIndex, MessagePayload& payload);
    // The component has a script object and a method for the message.
    bool CanHandleMessage(int32_t messageIndex) const;
    // Bits of the messages the script has methods for: 0x1 OnCollisionStay,
    // 0x2 OnCollisionEnter/Exit, 0x10 OnWillRenderObject, 0x40 OnAnimatorMove,
    // 0x80 OnAnimatorIK, 0x100 the 2D collision messages; 0 without a script object.
    uint32_t GetMessageMask() override;
    // Registers DispatchInternalMessage and CanHandleMessage as the generic
    // message handler of the script component class (while the message
    // registry is being built), unless another class is registered under its id.
    static void RegisterMessageHandlers();

    // ---- Coroutines ----

    // Creates the coroutine record and runs its first step; null when it
    // could not start or already finished. method: what produced the
    // enumerator, or null.
    CoroutineRecord* StartCoroutineFromEnumerator(ScriptObject* enumerator, ScriptMethod* method);
    // The script API's start from an enumerator: the script Coroutine object,
    // or null (an error is logged when the game object is inactive).
    ScriptObject* StartCoroutineAuto(ScriptObject* enumerator);
    // The script API's start by name, with an optional argument: the record,
    // or null (errors logged for an inactive game object or a missing method).
    CoroutineRecord* StartCoroutineByName(const char* name, ScriptObject* argument);
    // Ends every coroutine of that method name that waits for a delayed
    // resume, and stops the first one of that name in the list.
    void StopCoroutineByName(const char* name);
    // The same for the coroutines running that enumerator; null does nothing.
    void StopCoroutineByEnumerator(ScriptObject* enumerator);
    // Stops one coroutine; null does nothing.
    void StopCoroutine(CoroutineRecord* record);
    // The running coroutines, in the order they started.
    const CoroutineList& GetCoroutines() const { return m_Coroutines; }

    // ---- Binding ----

    // Binds to a script asset (by instance id); the same id only repeats the
    // missing-script check. existing: a script object to adopt instead of
    // creating one (its constructor is not run).
    void SetScript(InstanceID script, ScriptObject* existing);
    // Binds to a class: through its registered script asset when it has a
    // usable one, else directly.
    void SetClass(ScriptClass* klass, ScriptObject* existing);
    // Takes the source's script, or its class when the script does not resolve.
    void CopyScriptFrom(const ScriptBehaviour& source);
    // Recreates the script instance, leaving and rejoining the managers around it.
    void RebuildInstance(ScriptClass* klass, ScriptObject* existing);
    void CreateScriptInstance(ScriptClass* klass, ScriptObject* existing, ScriptAsset* script);
    void EnsureScriptCache(ScriptClass* klass, ScriptAsset* script);
    // Unbinds the script object, forgets the method table, releases the cache.
    void ReleaseScriptInstance();
    // Warns when the component has no class.
    void WarnIfScriptMissing();
    // Reset, then awake after load with mode 4 (components made by scripts).
    void ResetAndAwakeAfterCreate();

    // ---- Queries ----

    InstanceID GetScriptInstanceID() const { return m_Script; }
    // Stores the script reference without binding to it (data building,
    // where the game's script classes are not loaded).
    void SetScriptInstanceIDUnbound(InstanceID script) { m_Script = script; }
    ScriptAssetCache* GetScriptCache() const { return m_ScriptCache; }
    // The class of the cache; null without one.
    ScriptClass* GetScriptClass() const;
    // The script asset of m_Script when it is in memory (not loaded here).
    ScriptAsset* LoadedScript() const;
    // For messages: the script's class name (or the cache class's), else "".
    CoreString ScriptClassName() const;
    // For messages: "<namespace>.<name>" or the name, else "".
    CoreString ScriptFullClassName() const;
    // The cache's script type code; -1 without a cache.
    int32_t ScriptTypeCode() const;
    bool IsScriptableObject() const { return ScriptTypeCode() == 1; }
    bool IsAwakeCalled() const { return m_AwakeCalled; }
    bool IsStartCalled() const { return m_StartCalled; }
    bool IsDestroyInProgress() const { return m_DestroyInProgress; }
    // The method of a table entry; null when absent or unbound.
    ScriptMethod* MethodAt(int32_t index) const;

    // The image filter of a component with "OnRenderImage": calls it with the
    // source and destination textures (Start first when it has not run).
    static void RenderImageFilterCallback(Component* owner, RenderTexture* source, RenderTexture* destination);

private:
    // With "OnRenderImage" and a camera on the game object: the component
    // joins the camera's image filters ("ImageEffectOpaque": after the opaque
    // geometry; "ImageEffectTransformsToLDR" passed along).
    void EnableImageFilter();
    Camera* OwnCamera() const;
    template <class TransferT>
    void TransferEngineFields(TransferT& transfer);

    bool HasScriptObject() const { return GetScriptObject() != nullptr; }
    // The script object still points back at this component (a script method
    // that destroyed it cleared that).
    bool IsStillBound() const;
    bool IsGameObjectActive() const;
    bool CallMethodLogged(int32_t index);
    // CallMethodAtIndex's body, written into Update, FixedUpdate and
    // LateUpdate so that a pass's call runs it without a further jump.
    [[gnu::always_inline]] inline void CallPerFrameMethod(int32_t index);
    // Logs what a per-frame call raised, out of the way of the calls that raise nothing.
    [[gnu::cold, gnu::noinline]] void LogPerFrameException(ScriptObject* exception) const;
    void CallAwake();
    // Runs Start (once) before the first per-frame call.
    void EnsureStarted()
    {
        if (!m_StartCalled)
            RunStart();
    }
    void RunStart();
    void InvokeAndStartCoroutine(int32_t index);
    void RegisterUpdateLists();
    void UnlinkLists();
    void SetAudioFilterBypass(bool bypass);
    static void DelayedStartCallback(Object* object, void* userData);

    // What every per-frame call reads comes first, next to the engine
    // object's own fields, so a pass touches as few cache lines as it can.
    bool m_AwakeCalled = false;
    bool m_StartCalled = false;
    // A delayed call to Start is scheduled and has neither run nor been
    // cancelled (the call may also have been dropped with its object).
    bool m_StartCallPending = false;
    // The due time that call is filed under.
    float m_StartCallTime = 0.0f;
    bool m_UseGUILayout = true;
    bool m_DestroyInProgress = false;
    ScriptAssetCache* m_ScriptCache = nullptr;
    InstanceID m_Script = 0;
    CoreString m_Name;
    BehaviourListNode m_UpdateNode{this};
    BehaviourListNode m_FixedUpdateNode{this};
    BehaviourListNode m_LateUpdateNode{this};
    // Made by the audio module on first need; the component deletes it.
    AudioCustomFilter* m_AudioFilter = nullptr;
    BehaviourListNode m_GUINode{this};
    std::unique_ptr<OwnerGUIState> m_OwnerGUIState;
    BehaviourListNode m_RenderObjectNode{this};
    CoroutineList m_Coroutines;
};

// The object as a script asset when its class derives from ScriptAsset; else null.
ScriptAsset* DynamicCastToScriptAsset(Object* object);

// Register callback: ("ScriptBehaviour", 114, base Behaviour, concrete).
void DeclareScriptBehaviourClass();
