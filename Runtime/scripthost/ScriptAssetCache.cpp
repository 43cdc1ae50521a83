/*
 * Builds a shared record of the methods the engine can call on a script class and counts the
 * owners of that record. Build first looks for an existing record; otherwise it classifies the
 * class, maps its instance methods by name and derives from that map the method table, the
 * receivers, the remote procedures and the message mask. The steps depend on their order, since
 * later ones read what earlier ones stored. A class that fails the classification gets a record
 * with its type code and no methods. Retain and Release adjust the count and tell the manager,
 * whose map may hold a reference too.
 */
#include "Runtime/scripthost/ScriptAssetCache.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

constexpr uint32_t kKeySeed = 0xD00DD00D;
constexpr int kShapeErrorMode = 0x804;
constexpr const char* kLogFile = "Runtime/Scripting/ScriptAssetCache";

// Stored in table order; "Start" and "Main" appear twice.
constexpr const char* kFixedMethodNames[ScriptAssetCache::kFixedMethodCount] = {
    "Update",        "LateUpdate",        "FixedUpdate",   "Awake",
    "Start",         "Main",              "OnRenderObject", "OnEnable",
    "OnDisable",     "OnDisableINTERNAL", "Start",         "Main",
    "OnRenderImage", "OnDrawGizmos",      "OnGUI",         "OnValidate",
    "OnSerializeNetworkView", "OnNetworkInstantiate", "OnDestroy", "OnAudioFilterRead",
    "OnDidApplyAnimationProperties",
};

// Building can run on the loading thread while the main thread builds or
// releases caches: the manager's map of caches is only touched under this lock.
std::recursive_mutex& CacheMapMutex()
{
    // Being recursive, the lock lets a thread already inside Build, Retain or Release enter again
    // without deadlocking on itself.
    static std::recursive_mutex mutex;
    return mutex;
}

// Atomic because a build on the loading thread may read it while another thread sets it. Null
// means that names are not announced.
std::atomic<RPCRegistrationCallback> g_RPCRegistrationCallback{nullptr};

// Reports one shape error against the context object.
void ReportShapeError(const CoreString& message, Object* context)
{
    ScriptingManager* manager = FindScriptingManager();
    // Context and manager are both optional; an absent one is reported as instance id 0.
    ReportLogEntry(message.c_str(), 0, kLogFile, 0, kShapeErrorMode, context == nullptr ? 0 : context->GetInstanceID(),
                   manager == nullptr ? 0 : manager->GetInstanceID());
}

ScriptClass* ParameterClass(ScriptMethod* method, int index)
{
    ScriptType* type = ScriptApi::MethodParamType(method, index);
    return type == nullptr ? nullptr : ScriptApi::TypeToClass(type);
}

const char* NameOrEmpty(ScriptClass* klass)
{
    return klass == nullptr ? "" : ScriptApi::ClassName(klass);
}

// The method takes exactly the expected classes, or bases of them, or
// System.Object.
bool CheckSignature(ScriptMethod* method, std::initializer_list<ScriptClass*> expected, ScriptClass* scriptClass,
                    Object* context)
{
    const char* className = ScriptApi::ClassName(scriptClass);
    const char* methodName = ScriptApi::MethodName(method);
    const int count = static_cast<int>(expected.size());
    // The count is settled first, so each index used in the loop below belongs to a parameter that
    // exists.
    if (ScriptApi::MethodParamCount(method) != count) {
        const CoreString head = PrintfToString("Script error (%s): %s.\n", className, methodName);
        ReportShapeError(PrintfToString("%sThe function must have exactly %i parameters.\n%s", head.c_str(), count,
                                        "The function will be ignored."),
                         context);
        return false;
    }
    const CommonScriptClasses* common = FindCommonScriptClasses();
    ScriptClass* systemObject = common == nullptr ? nullptr : common->systemObject;
    int k = 0;
    for (ScriptClass* wanted : expected) {
        ScriptClass* declared = ParameterClass(method, k++);
        // The engine passes an object of the wanted class, so the declared class must be that
        // class or one of its bases; a derived class is refused. The null test leads, because
        // without the common classes systemObject is null too and would equal a missing parameter
        // class.
        const bool accepted = declared != nullptr && (declared == systemObject ||
                                                      (wanted != nullptr && ScriptApi::ClassIsSubclassOf(wanted, declared)));
        if (accepted)
            continue;
        CoreString message = PrintfToString("Script error(%s): %s.\n", className, methodName);
        message += "The function parameters have to be of type: ";
        const char* separator = "";
        // The first mismatch lists all the expected classes and ends the check, so a method gets
        // one report however many parameters are wrong. Two classes A and B read as "A and B".
        for (ScriptClass* name : expected) {
            message += separator;
            message += NameOrEmpty(name);
            separator = " and ";
        }
        message += ".\nThe function will be ignored.";
        ReportShapeError(message, context);
        return false;
    }
    return true;
}

// Whether a one-parameter method may receive the message's payload.
bool ParameterFitsMessage(ScriptClass* declared, const InternalMessageInfo& message, CoreString& expectedName)
{
    ScriptingManager* manager = FindScriptingManager();
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (manager == nullptr || common == nullptr)
        return false;
    const int32_t type = message.parameterType;
    // Filled in before the tests, and replaced below where the payload kind gives a better name.
    // The caller uses it when the result is false, to say what was expected.
    expectedName = message.scriptParameterTypeName == nullptr ? "" : message.scriptParameterTypeName;
    if (message.scriptParameterTypeName != nullptr &&
        declared == manager->FindEngineClass(message.scriptParameterTypeName, "OrvaneEngine", true))
        return true;
    if (declared == common->systemObject)
        return true;
    if (type == kPayloadCollision2D) {
        expectedName = "Collision2D";
        if (declared == common->collision2D)
            return true;
    } else if (type == kPayloadCollision) {
        expectedName = "Collision";
        if (declared == common->collision)
            return true;
    } else if (type >= 0 && type < kClassIDCount) {
        // The payload is an engine object of class `type`, so a parameter declared as that class
        // or a base of it can hold it. The range test keeps a script class without a usable
        // ClassID out of the inheritance query.
        const ClassID declaredID = manager->ClassIDForScriptClass(declared);
        if (declaredID >= 0 && declaredID < kClassIDCount && Object::IsDerivedFrom(type, declaredID))
            return true;
        expectedName = Object::GetClassNameByID(type);
    } else if (type == kPayloadScriptObject) {
        // Any declared class passes for a script object payload, so a mismatch is not reported
        // when the cache is built.
        return true;
    }
    // Plain values need the exact class, with no widening: an int payload fits an Int32 parameter
    // but not a Single one.
    return (declared == common->boolean && type == kPayloadBool) || (declared == common->int32 && type == kPayloadInt) ||
           (declared == common->floatSingle && type == kPayloadFloat);
}

bool CheckMessageMethod(ScriptMethod* method, const InternalMessageInfo& message, Object* context)
{
    const CoreString prefix = CoreString("Script error: ") + message.name + "\n";
    const char* suffix = "The message will be ignored.";
    const int count = ScriptApi::MethodParamCount(method);
    if (count >= 2) {
        ReportShapeError(prefix + "The message must have 0 or 1 parameters.\n" + suffix, context);
        return false;
    }
    // A method without parameters is accepted even when the message carries a payload.
    if (count == 0)
        return true;
    // Parameter type 0 marks a message without a payload, so there is nothing to pass to the one
    // parameter declared.
    if (message.parameterType == 0) {
        ReportShapeError(prefix + "The message may not have any parameters.\n" + suffix, context);
        return false;
    }
    CoreString expectedName;
    if (ParameterFitsMessage(ParameterClass(method, 0), message, expectedName))
        return true;
    ReportShapeError(prefix + "This message parameter has to be of type: " + expectedName + "\n" + suffix, context);
    return false;
}

}  // namespace

ScriptAssetCache::ScriptAssetCache(ScriptClass* scriptClass, uint32_t key) : m_ScriptClass(scriptClass), m_Key(key) {}

ScriptAssetCache::~ScriptAssetCache()
{
    // An installed field command cache belongs to this object and goes with it. The acquire load
    // makes the installing thread's writes visible before the destruction.
    DestroyScriptFieldCommandCache(m_FieldCommandCache.load(std::memory_order_acquire));
}

void ScriptAssetCache::AddReference()
{
    // Relaxed order is enough: the caller already has the pointer, and taking a reference
    // publishes no data.
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

bool ScriptAssetCache::RemoveReference()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this was the last
    // reference. The acquire and release order makes the other owners' earlier writes visible to
    // the thread that deletes.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    // After this no member may be touched; the result true tells the caller that the object is
    // gone.
    delete this;
    return true;
}

bool ScriptAssetCache::InstallFieldCommandCache(ScriptFieldCommandCache* cache)
{
    ScriptFieldCommandCache* expected = nullptr;
    // Stores the pointer only while none is installed. When two threads race, one gets true; the
    // other gets false and its cache is not taken over.
    return m_FieldCommandCache.compare_exchange_strong(expected, cache, std::memory_order_acq_rel,
                                                       std::memory_order_acquire);
}

// ---- Building ----

ScriptAssetCache* ScriptAssetCache::Build(ScriptClass* klass, bool /*isEditorScript*/, Object* context)
{
    const CoreString keyText = ScriptClassKey(klass);
    const uint32_t key = ComputeHash32(keyText.data(), keyText.size(), kKeySeed);
    // Held through the whole build, so a second thread asking for the same class waits and can
    // then find the registered cache instead of building another.
    std::lock_guard<std::recursive_mutex> lock(CacheMapMutex());
    ScriptingManager* manager = FindScriptingManager();
    if (manager != nullptr)
        if (ScriptAssetCache* found = manager->FindScriptCache(key, klass))
            return found;

    auto* cache = new ScriptAssetCache(klass, key);
    cache->Classify();
    // Negative types stop here with an empty table and no receivers, so GetMethod answers null for
    // each index and FindReceiver returns false.
    if (cache->m_ScriptType >= 0) {
        cache->CollectMethodNames();
        const MessageRegistry* registry = MessageRegistryInstance();
        // The table is sized before the fill steps because they write by index. A null entry means
        // that the class has no usable method for it.
        cache->m_Methods.assign(kFixedMethodCount + (registry == nullptr ? 0 : registry->GetMessageCount()), nullptr);
        cache->FillFixedEntries(context);
        cache->FillMessageEntries(context);
        cache->RegisterRemoteProcedures();
        // FillRemoteProcedures walks the receivers and has to come after this, just as the mask
        // needs the message entries to be filled.
        cache->FillReceivers();
        cache->FillRemoteProcedures();
        cache->ComputeMessageMask();
    }
    if (manager != nullptr) {
        // The creator's reference becomes the map's.
        manager->RegisterScriptCache(cache);
        cache->m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel);
    } else {
        // With no map to hold a reference the count starts at 0: the caller's Retain makes it 1,
        // and the matching Release deletes the cache.
        cache->m_ReferenceCount.store(0, std::memory_order_release);
    }
    return cache;
}

void ScriptAssetCache::Classify()
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    // The order decides which code wins. Null goes first because the other tests query the class,
    // and an abstract class derived from ScriptBehaviour gets -4 rather than 0. When the common
    // classes are unknown, a concrete class that is not generic ends at -2.
    if (m_ScriptClass == nullptr)
        m_ScriptType = -7;
    else if (ScriptApi::ClassIsAbstract(m_ScriptClass) || ScriptApi::ClassIsInterface(m_ScriptClass))
        m_ScriptType = -4;
    else if (ScriptApi::ClassIsGeneric(m_ScriptClass))
        m_ScriptType = -6;
    else if (common != nullptr && ScriptApi::ClassIsSubclassOf(m_ScriptClass, common->scriptBehaviour))
        m_ScriptType = 0;
    else if (common != nullptr && ScriptApi::ClassIsSubclassOf(m_ScriptClass, common->scriptableObject))
        m_ScriptType = 1;
    else
        m_ScriptType = -2;
}

void ScriptAssetCache::CollectMethodNames()
{
    std::vector<ScriptMethod*> methods;
    // Flag 1 takes instance methods only; without flag 8 the search includes the base classes.
    ScriptApi::CollectMethods(m_ScriptClass, methods, 1);
    // emplace keeps the first method collected under a name, so later overloads or base versions
    // do not replace it.
    for (ScriptMethod* method : methods)
        m_MethodNames.emplace(CoreString(ScriptApi::MethodName(method)), method);
}

void ScriptAssetCache::FillFixedEntries(Object* context)
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    const char* className = ScriptApi::ClassName(m_ScriptClass);
    for (int32_t i = 0; i < kFixedMethodCount; ++i) {
        // The position in the name table is also the table index and the switch value, so names
        // and constants must stay in the same order. A name listed twice finds the same method
        // both times.
        ScriptMethod* method = FindMethodByName(kFixedMethodNames[i]);
        if (method == nullptr)
            continue;
        bool usable = false;
        switch (i) {
            case kOnRenderImage:
                usable = CheckSignature(method, {common->renderTexture, common->renderTexture}, m_ScriptClass, context);
                break;
            case kOnSerializeNetworkView:
                // Two forms are accepted. A single parameter selects the short one; any other
                // count is checked against the long one, so its report asks for two.
                usable = ScriptApi::MethodParamCount(method) == 1
                             ? CheckSignature(method, {common->bitStream}, m_ScriptClass, context)
                             : CheckSignature(method, {common->bitStream, common->networkMessageInfo}, m_ScriptClass,
                                              context);
                break;
            case kOnNetworkInstantiate:
                usable = CheckSignature(method, {common->networkMessageInfo}, m_ScriptClass, context);
                break;
            case kOnAudioFilterRead:
                usable = CheckSignature(method, {common->floatSingleArray, common->int32}, m_ScriptClass, context);
                break;
            default:
                // A coroutine Start fills just its coroutine entry, without a report, while an
                // ordinary Start passes for both entries. A coroutine Update is reported and its
                // entry stays null.
                if (ScriptApi::MethodParamCount(method) != 0) {
                    ReportShapeError(PrintfToString("Script error (%s): %s() can not take parameters.", className,
                                                    kFixedMethodNames[i]),
                                     context);
                } else if (ScriptApi::MethodReturnsEnumerator(method) && i != kCoroutineStart && i != kCoroutineMain) {
                    // The plain Start and Main entries leave a coroutine to their coroutine entries.
                    if (i != kStart && i != kMain)
                        ReportShapeError(PrintfToString("Script error (%s): %s() can not be a coroutine.", className,
                                                        kFixedMethodNames[i]),
                                         context);
                } else {
                    usable = true;
                }
                break;
        }
        if (usable)
            m_Methods[i] = method;
    }
}

void ScriptAssetCache::FillMessageEntries(Object* context)
{
    const MessageRegistry* registry = MessageRegistryInstance();
    if (registry == nullptr)
        return;
    for (int32_t j = 0; j < registry->GetMessageCount(); ++j) {
        const InternalMessageInfo message = registry->GetMessage(j);
        // Skipped messages keep their null entry, so message j stays at kFixedMethodCount + j and
        // registry indexes need no translation.
        if ((message.options & kMessageToScripts) == 0)
            continue;
        ScriptMethod* method = FindMethodByName(message.name);
        if (method != nullptr && CheckMessageMethod(method, message, context))
            m_Methods[kFixedMethodCount + j] = method;
    }
}

// Every instance method name of the class and its bases is in the name map;
// a name outside it has no instance method, so no receiver.
void ScriptAssetCache::FillReceivers()
{
    constexpr int kInstanceMethodsOnly = 1;
    constexpr int kAnyParameterCount = -1;
    m_Receivers.reserve(m_MethodNames.size());
    for (const auto& [name, method] : m_MethodNames) {
        // The runtime search chooses the receiver, not the method stored in the map, so for an
        // overloaded name the result is whatever FindMethod picks for any parameter count.
        ScriptMethod* receiver = ScriptApi::FindMethod(m_ScriptClass, name.c_str(), kAnyParameterCount,
                                                       kInstanceMethodsOnly);
        // The view reads the map's key, which lives as long as the cache.
        m_Receivers.push_back({HashReceiverName(name), std::string_view(name), receiver});
    }
    // FindReceiver needs this order for its binary search. Names with equal hashes end up side by
    // side in no particular order and are told apart by comparing the text.
    std::sort(m_Receivers.begin(), m_Receivers.end(),
              [](const Receiver& a, const Receiver& b) { return a.hash < b.hash; });
    // Tells a finished list, even an empty one, from a list that was not built.
    m_HasReceivers = true;
}

// The methods a call by name reaches are the receivers; those carrying the
// attribute get their parameters resolved once here.
void ScriptAssetCache::FillRemoteProcedures()
{
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (common == nullptr || common->rpc == nullptr)
        return;
    for (const Receiver& receiver : m_Receivers) {
        ScriptMethod* method = receiver.method;
        if (method == nullptr || !ScriptApi::MethodHasAttribute(method, common->rpc))
            continue;
        // Each entry stores where its parameters begin in the shared list: if the first method has
        // two, it starts at 0 and the next one at 2. The offset must be taken before the loop
        // below appends.
        m_RemoteProcedures.push_back({method, m_RPCParameters.size()});
        const int count = ScriptApi::MethodParamCount(method);
        for (int i = 0; i < count; ++i)
            m_RPCParameters.push_back(RPCParameter::Resolve(ScriptApi::MethodParamType(method, i), *common));
    }
}

size_t ScriptAssetCache::HashReceiverName(std::string_view name)
{
    // The stored hashes and the one passed to FindReceiver must both come from here. std::hash is
    // only promised to be stable within one run, so the values must not be saved.
    return std::hash<std::string_view>{}(name);
}

bool ScriptAssetCache::FindReceiver(std::string_view name, size_t nameHash, ScriptMethod*& receiver) const
{
    // The two results differ: false means that this cache cannot answer, whereas true with a null
    // receiver means that the class has no such instance method.
    receiver = nullptr;
    if (!m_HasReceivers)
        return false;
    // Lands on the first entry of a run of equal hashes. With hashes 3, 7, 7, 9 and a search for
    // 7, the loop compares the names of the two middle entries and stops at 9.
    auto entry = std::lower_bound(m_Receivers.begin(), m_Receivers.end(), nameHash,
                                  [](const Receiver& r, size_t hash) { return r.hash < hash; });
    for (; entry != m_Receivers.end() && entry->hash == nameHash; ++entry)
        if (entry->name == name) {
            receiver = entry->method;
            break;
        }
    return true;
}

void ScriptAssetCache::ComputeMessageMask()
{
    const auto has = [this](const InternalMessageId& message) {
        // A negative index means that the message has no table entry, so it counts as not handled.
        return message.index >= 0 && GetMessageMethod(message.index) != nullptr;
    };
    uint32_t mask = 0;
    if (has(kOnCollisionStay))
        mask |= 0x1;
    // Related messages share a bit, so the mask tells that one of them is handled but not which. A
    // class with OnCollisionEnter and OnAnimatorMove gets 0x2 | 0x40 = 0x42.
    if (has(kOnCollisionEnter) || has(kOnCollisionExit))
        mask |= 0x2;
    if (has(kOnWillRenderObject))
        mask |= 0x10;
    if (has(kOnAnimatorMove))
        mask |= 0x40;
    if (has(kOnAnimatorIK))
        mask |= 0x80;
    if (has(kOnCollisionEnter2D) || has(kOnCollisionExit2D) || has(kOnCollisionStay2D))
        mask |= 0x100;
    m_MessageMask = mask;
}

void ScriptAssetCache::RegisterRemoteProcedures() const
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    const RPCRegistrationCallback callback = g_RPCRegistrationCallback.load(std::memory_order_acquire);
    const CommonScriptClasses* common = FindCommonScriptClasses();
    if (callback == nullptr || common == nullptr || common->rpc == nullptr)
        return;
    // Walks the name map because the receivers are not filled yet at this point of the build. The
    // callback runs while Build holds the map lock.
    for (const auto& [name, method] : m_MethodNames)
        if (ScriptApi::MethodHasAttribute(method, common->rpc))
            callback(name.c_str());
}

// ---- Owners ----

void ScriptAssetCache::Retain(ScriptAssetCache* cache)
{
    if (cache == nullptr)
        return;
    // Counts the new owner before the manager hears of the cache. A cache built while there was no
    // manager gets registered by a later Retain, once there is one.
    cache->AddReference();
    std::lock_guard<std::recursive_mutex> lock(CacheMapMutex());
    if (ScriptingManager* manager = FindScriptingManager())
        manager->RegisterScriptCache(cache);
}

void ScriptAssetCache::Release(ScriptAssetCache* cache)
{
    if (cache == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(CacheMapMutex());
    // Key and class are copied first because RemoveReference may delete the cache, after which its
    // fields are gone.
    const uint32_t key = cache->m_Key;
    ScriptClass* klass = cache->m_ScriptClass;
    if (cache->RemoveReference())
        return;
    // Other references remain, so the manager is given the key and class and can settle its own
    // entry. The cache pointer is not used past this point.
    if (ScriptingManager* manager = FindScriptingManager())
        manager->ReleaseScriptCache(key, klass);
}

int32_t ScriptAssetCache::RefCount(const ScriptAssetCache* cache)
{
    return cache == nullptr ? 0 : cache->GetReferenceCount();
}

// ---- Lookups ----

ScriptMethod* ScriptAssetCache::GetMethod(int32_t index) const
{
    // Also covers the empty table of a rejected class, for which each index is out of range.
    if (index < 0 || static_cast<size_t>(index) >= m_Methods.size())
        return nullptr;
    return m_Methods[index];
}

ScriptMethod* ScriptAssetCache::FindMethodByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto it = m_MethodNames.find(CoreString(name));
    return it == m_MethodNames.end() ? nullptr : it->second;
}

// ---- Free functions ----

CoreString ScriptClassKey(ScriptClass* klass)
{
    // This text has no colon while the keys of real classes contain at least two, so a missing
    // class cannot share a key text with a real one. Class "Player" in image "Game" without a
    // namespace gives "Game::Player".
    if (klass == nullptr)
        return CoreString("ClassNotFound");
    return PrintfToString("%s:%s:%s", ScriptApi::ClassImageName(klass), ScriptApi::ClassNamespace(klass),
                          ScriptApi::ClassName(klass));
}

bool IsValidScriptType(int32_t scriptType)
{
    // These are the two codes Classify gives to usable classes; its refusals are all negative.
    return scriptType == 0 || scriptType == 1;
}

CoreString ScriptTypeErrorMessage(int32_t scriptType, const char* fullName)
{
    const char* name = fullName == nullptr || fullName[0] == '\0' ? "Unknown" : fullName;
    switch (scriptType) {
        case -2:
            return PrintfToString("The class named '%s' is not derived from ScriptBehaviour or ScriptableObject!", name);
        case -4:
            return PrintfToString("The class named '%s' is abstract. The script class can't be abstract!", name);
        case -6:
            return PrintfToString("The class named '%s' is generic. Generic ScriptBehaviours are not supported!", name);
        case -7:
            return CoreString("The referenced script on this Behaviour is missing!");
        // Valid types end here with an empty text, and so does -1, which a script asset reports
        // while it has no cache.
        default:
            return CoreString();
    }
}

void SetRPCRegistrationCallback(RPCRegistrationCallback callback)
{
    // The release store pairs with the acquire load in RegisterRemoteProcedures. Names are
    // announced during a build, so caches finished earlier are not reported to a callback set
    // later.
    g_RPCRegistrationCallback.store(callback, std::memory_order_release);
}
