#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptHostComponentFacts.h"

class ScriptAsset;
class ScriptAssetCache;
class ScriptClass;
class ScriptImage;
class ScriptMethod;
class ScriptObject;

// The project's script manager (ClassID 116, manager slot 5), read from the
// main data file with the other global managers. It knows the project's
// script assemblies and scripts, holds the script classes and methods the
// engine calls by name (CommonScriptClasses) and the two tables that pair
// engine classes with their script wrapper classes, and keeps the shared
// per-class script caches.
//
// Until its awake has run the common classes and both tables are empty. All
// lookups and rebuilds run on the main thread; after start-up the tables stay
// unchanged (unless rebuilt), so attached threads read them without locks.
class ScriptingManager : public GlobalGameManager {
public:
    struct ScriptReferenceOrder {
        bool operator()(const PPtr<ScriptAsset>& a, const PPtr<ScriptAsset>& b) const
        {
            return a.GetInstanceID() < b.GetInstanceID();
        }
    };
    using ScriptSet = std::set<PPtr<ScriptAsset>, ScriptReferenceOrder, LabelAllocator<PPtr<ScriptAsset>>>;
    using AssemblyNames = LabeledArray<CoreString>;

    // Registers the new manager in manager slot 5.
    ScriptingManager(MemoryLabel label, ObjectCreationMode mode);
    // Removes the log stack-trace hook; the caches themselves are not released.
    ~ScriptingManager() override;

    // Start-up after load: opens the assemblies, lets the script side install
    // its unhandled-exception catcher, looks up the common script classes,
    // builds the class tables and installs the log stack-trace hook.
    void OnAwake(int32_t mode) override;
    ClassID GetClassID() const override;

    // "m_Scripts" (a set of script references), then "m_AssemblyNames".
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Rebuilds the ClassID-to-wrapper-class table and its reverse map from the
    // registered engine classes and the script classes of the open images.
    virtual void RebuildClassIDToScriptingClass();
    // Whether the assemblies can be reloaded while running: never in the player.
    virtual bool SupportsAssemblyReload() const;

    // ---- Scripts and assemblies ----

    const ScriptSet& GetScripts() const { return m_Scripts; }
    // Adds a script to the set (kept in instance-id order).
    void RegisterScriptAsset(PPtr<ScriptAsset> script) { m_Scripts.insert(script); }
    // The first script of the set, in instance-id order, whose class is klass
    // (null gives null) / whose class name is name / whose class name,
    // namespace and assembly name all equal the arguments. Scripts that no
    // longer resolve are dropped from the set on the way.
    ScriptAsset* FindScriptAssetByClass(ScriptClass* klass);
    ScriptAsset* FindScriptAssetByClassName(const char* name);
    ScriptAsset* FindScriptAsset(const char* className, const char* nameSpace, const char* assemblyName);
    // File names of the script assemblies, the engine's own first.
    const AssemblyNames& GetAssemblyNames() const { return m_AssemblyNames; }
    void SetAssemblyNames(const AssemblyNames& names) { m_AssemblyNames = names; }
    // The opened images, parallel to the names; null where a name is empty or
    // its assembly is unknown. Filled by the awake.
    const LabeledArray<ScriptImage*>& GetAssemblyImages() const { return m_AssemblyImages; }

    // ---- Class lookups (silent unless stated) ----

    // Searches the core library, then every open image in order; the assembly
    // name is not used for the search. Null when absent.
    ScriptClass* FindClass(const char* assemblyName, const char* nameSpace, const char* name) const;
    // Searches only the engine's own image (the first). When absent and not
    // optional, logs "Script Class <name> couldn't be found! ...".
    ScriptClass* FindEngineClass(const char* name, const char* nameSpace = "OrvaneEngine", bool optional = false) const;

    const CommonScriptClasses& GetCommonClasses() const { return m_CommonClasses; }

    // ---- Class tables ----

    // The wrapper class of an engine class: its script twin or that of its
    // nearest base. Null for a class without one, and for ids outside the table.
    ScriptClass* WrapperClassForClassID(ClassID classID) const;
    // The engine class whose exact script twin klass is; -1 for other classes.
    // The last class asked about with a twin, and the last without one, are
    // answered without a search (component searches ask about one class in
    // runs).
    ClassID ClassIDForScriptClass(ScriptClass* klass) const;
    // A new zeroed object of the class (no constructor run); null for null.
    static ScriptObject* NewObjectOfClass(ScriptClass* klass);

    // ---- Script caches ----
    // Caches are kept by their key and the class they describe: two classes
    // whose keys collide keep separate caches.

    // The cache of the class under the key, or null.
    ScriptAssetCache* FindScriptCache(uint32_t key, ScriptClass* klass) const;
    // Stores the cache under its key and class unless one is stored there
    // already. The stored entry counts as one owner: the caller gives the
    // manager one reference of the cache for it.
    void RegisterScriptCache(ScriptAssetCache* cache);
    // When the stored cache has fewer than two owners (the map's is the
    // last), removes the entry and releases the map's reference.
    void ReleaseScriptCache(uint32_t key, ScriptClass* klass);

private:
    using CacheKey = std::pair<uint32_t, ScriptClass*>;
    using ClassIDPair = std::pair<ScriptClass*, ClassID>;

    template <class TransferT>
    void TransferScripts(TransferT& transfer);
    template <class Predicate>
    ScriptAsset* FindFirstScript(Predicate matches);
    void OpenAssemblies();
    void RegisterUnhandledExceptionCatcher();
    // The script class named like the engine class that derives from the
    // script "Object" class; null without one.
    ScriptClass* FindScriptTwin(ClassID classID, ScriptClass* scriptObjectClass) const;
    void SortReverseMap();

    ScriptSet m_Scripts;
    CommonScriptClasses m_CommonClasses;
    LabeledArray<ScriptClass*> m_ClassIDToScriptClass;
    std::map<CacheKey, ScriptAssetCache*> m_ScriptCaches;
    LabeledArray<ClassIDPair> m_ScriptClassToClassID;
    // The reverse map's entry last found, and the class last not found;
    // forgotten when the map is rebuilt.
    mutable std::atomic<size_t> m_LastTwinIndex{SIZE_MAX};
    mutable std::atomic<ScriptClass*> m_LastWithoutTwin{nullptr};
    AssemblyNames m_AssemblyNames;
    LabeledArray<ScriptImage*> m_AssemblyImages;
    bool m_InstalledLogHook = false;
    ScriptHostComponentFacts m_ComponentFacts;
};

// Register callback: ("ScriptingManager", 116, base GlobalGameManager, concrete).
void DeclareScriptingManagerClass();

// The manager of slot 5. Precondition: the slot holds one.
ScriptingManager& ScriptingManagerInstance();
// The manager of slot 5 as a plain object; null when the slot is empty.
Object* ScriptingManagerObject();
// The manager of slot 5; null when the slot is empty.
ScriptingManager* FindScriptingManager();
// The manager's table of script classes and methods; null while there is no
// manager.
const CommonScriptClasses* FindCommonScriptClasses();

// Starts the script runtime before any engine manager exists: registers the
// script-callable engine functions, then starts the runtime with the root
// domain "Tavrik Root Domain". The folders and arguments are accepted for the
// runtime's configuration; this runtime needs none. Returns true.
bool InitScriptingRuntime(const char* configFolder, const char* dataFolder, int argumentCount,
                          const char** arguments);

// Lookups through the slot-5 manager's FindClass (nothing is found without a manager).
// A method of the class or, unless flag 8 is set, its bases (ScriptApi::FindMethod
// flags, any parameter count); null when the class or the method is absent. Silent.
ScriptMethod* FindScriptMethod(const char* assemblyName, const char* nameSpace, const char* className,
                               const char* methodName, int searchFlags = 0);
// As FindClass; when absent logs "Unable to find type [<assembly>]<namespace>.<name>".
ScriptClass* FindRequiredScriptClass(const char* assemblyName, const char* nameSpace, const char* name);
// As FindScriptMethod without flags; when absent logs
// "Unable to find method <method> in [<assembly>]<namespace>.<class>".
ScriptMethod* FindRequiredScriptMethod(const char* assemblyName, const char* nameSpace, const char* className,
                                       const char* methodName);
