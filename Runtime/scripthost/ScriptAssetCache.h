#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string_view>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/RPCParameter.h"

class Object;
class ScriptClass;
class ScriptMethod;
struct ScriptFieldCommandCache;

// The shared per-class table of a script class's methods: the 21 fixed
// lifecycle methods and one method per internal message delivered to scripts,
// each looked up once in the class and its bases and checked against the shape
// the engine calls it with (a wrongly shaped method is reported and left out),
// plus the class's script type code. Kept by the script manager under the
// class's 32-bit key and class, and shared by reference count between the
// manager's map, the class's script asset and every script component of it.
//
// Reference counts change atomically; building runs on the main thread or on
// the loading thread (script assets awakened there).
class ScriptAssetCache {
public:
    // The fixed entries, in table order ("Start" and "Main" appear twice: the
    // plain form and the form that may be a coroutine).
    enum FixedMethod : int32_t {
        kUpdate,
        kLateUpdate,
        kFixedUpdate,
        kAwake,
        kStart,
        kMain,
        kOnRenderObject,
        kOnEnable,
        kOnDisable,
        kOnDisableInternal,
        kCoroutineStart,
        kCoroutineMain,
        kOnRenderImage,
        kOnDrawGizmos,
        kOnGUI,
        kOnValidate,
        kOnSerializeNetworkView,
        kOnNetworkInstantiate,
        kOnDestroy,
        kOnAudioFilterRead,
        kOnDidApplyAnimationProperties,
        kFixedMethodCount
    };

    // Finds the class's cache in the script manager or builds it: classifies
    // the class, collects its methods and checks the fixed and message entries
    // (errors go to the log with the context object's instance id). A new
    // cache is handed to the manager's map; without a manager it has no owner
    // yet. Either way the caller retains the result.
    static ScriptAssetCache* Build(ScriptClass* klass, bool isEditorScript, Object* context);
    // One more owner; registers the cache with the script manager when none is
    // stored under its key and class.
    static void Retain(ScriptAssetCache* cache);
    // One owner fewer: destroys the cache at zero, else lets the manager drop
    // its map entry when the map is the last owner. Null is ignored.
    static void Release(ScriptAssetCache* cache);
    static int32_t RefCount(const ScriptAssetCache* cache);

    // 0: a script component class, 1: a scriptable object class, negative: not
    // usable as a script (see ScriptTypeErrorMessage); -1 until classified.
    int32_t GetScriptType() const { return m_ScriptType; }
    // The method of a fixed entry or of 21 + message index; null where the
    // class has no usable method and outside the table.
    ScriptMethod* GetMethod(int32_t index) const;
    ScriptMethod* GetMessageMethod(int32_t messageIndex) const { return GetMethod(kFixedMethodCount + messageIndex); }
    // The most-derived instance method of the name (first declared among
    // overloads); null when the class has none.
    ScriptMethod* FindMethodByName(const char* name) const;

    // The receiver of a message sent by name: what ScriptApi::FindMethod
    // answers for the name (any parameter count, instance methods only),
    // looked up once per class when the cache is built, so that a message sent
    // to many objects hashes its name once and finds each receiver with a
    // short search. False when the class has no such table (not a usable
    // script class): the caller asks the class itself.
    static size_t HashReceiverName(std::string_view name);
    bool FindReceiver(std::string_view name, size_t nameHash, ScriptMethod*& receiver) const;
    // The parameter records of a method that receives calls from other peers
    // (a receiver carrying the remote-procedure attribute), one per parameter,
    // resolved when the cache is built and living as long as it; null for any
    // other method, and when the script classes were not yet known.
    const RPCParameter* FindRPCParameters(const ScriptMethod* method) const
    {
        for (const RemoteProcedure& procedure : m_RemoteProcedures)
            if (procedure.method == method)
                return m_RPCParameters.data() + procedure.first;
        return nullptr;
    }
    // The engine's message mask bits (ScriptBehaviour::GetMessageMask) of the
    // class's handlers, worked out once from the table.
    uint32_t GetMessageMask() const { return m_MessageMask; }
    // Starts with one reference, held by the creator.
    ScriptAssetCache(ScriptClass* scriptClass, uint32_t key);
    ScriptAssetCache(const ScriptAssetCache&) = delete;
    ScriptAssetCache& operator=(const ScriptAssetCache&) = delete;

    // The class the cache describes; null for a script whose class is missing.
    ScriptClass* GetScriptClass() const { return m_ScriptClass; }
    uint32_t GetKey() const { return m_Key; }
    int32_t GetReferenceCount() const { return m_ReferenceCount.load(std::memory_order_acquire); }

    void AddReference();
    // Drops one reference and destroys the cache when it was the last one.
    // Returns whether the cache was destroyed.
    bool RemoveReference();

    // The class's script-field command lists; null until first built.
    ScriptFieldCommandCache* GetFieldCommandCache() const
    {
        return m_FieldCommandCache.load(std::memory_order_acquire);
    }
    // Installs the lists when none are installed yet and takes ownership of
    // them. False when another thread installed its lists first: the caller
    // keeps (and frees) its own.
    bool InstallFieldCommandCache(ScriptFieldCommandCache* cache);

private:
    using MethodNameMap = std::map<CoreString, ScriptMethod*>;

    ~ScriptAssetCache();

    void Classify();
    void CollectMethodNames();
    void FillFixedEntries(Object* context);
    void FillMessageEntries(Object* context);
    void RegisterRemoteProcedures() const;
    void FillReceivers();
    void FillRemoteProcedures();
    void ComputeMessageMask();

    std::atomic<int32_t> m_ReferenceCount{1};
    ScriptClass* m_ScriptClass;
    uint32_t m_Key;
    int32_t m_ScriptType = -1;
    LabeledArray<ScriptMethod*> m_Methods{LabelAllocator<ScriptMethod*>(MemoryLabel::DynamicArray)};
    MethodNameMap m_MethodNames;
    struct Receiver {
        size_t hash;
        std::string_view name;
        ScriptMethod* method;
    };
    // Sorted by hash; built with the cache and never changed after.
    LabeledArray<Receiver> m_Receivers{LabelAllocator<Receiver>(MemoryLabel::DynamicArray)};
    bool m_HasReceivers = false;
    struct RemoteProcedure {
        const ScriptMethod* method;
        size_t first;  // its first record in m_RPCParameters
    };
    // Built with the cache (after the receivers) and never changed after.
    LabeledArray<RemoteProcedure> m_RemoteProcedures{LabelAllocator<RemoteProcedure>(MemoryLabel::DynamicArray)};
    LabeledArray<RPCParameter> m_RPCParameters{LabelAllocator<RPCParameter>(MemoryLabel::DynamicArray)};
    uint32_t m_MessageMask = 0;
    std::atomic<ScriptFieldCommandCache*> m_FieldCommandCache{nullptr};
};

// "ClassNotFound" for null, else "<image name>:<namespace>:<class name>".
CoreString ScriptClassKey(ScriptClass* klass);
// Whether a script type code names a usable script class (0 or 1).
bool IsValidScriptType(int32_t scriptType);
// The warning for a script type code; fullName is "<namespace>.<name>" or the
// name alone ("Unknown" when empty). Empty for the valid codes.
CoreString ScriptTypeErrorMessage(int32_t scriptType, const char* fullName);

// Called with the name of every method that carries the remote-procedure
// attribute when a cache is built. One per process; null clears it.
using RPCRegistrationCallback = void (*)(const char* methodName);
void SetRPCRegistrationCallback(RPCRegistrationCallback callback);
