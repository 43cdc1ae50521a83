#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/scripthost/TextAsset.h"

class ScriptAssetCache;
class ScriptClass;

// A script asset (ClassID 115): names a script class by assembly, namespace
// and class name, carries the execution order of the class's components, and
// holds one reference of the class's shared method cache once the class is
// resolved (at awake after load, on the loading thread through the threaded
// awake, or by Rebuild).
//
// Serialized (type version 4) after the name, the text fields not included:
// "m_ExecutionOrder", "m_PropertiesHash", "m_ClassName", "m_Namespace",
// "m_AssemblyName" (flag 0x10 each), "m_IsEditorScript" (flag 1).
class ScriptAsset : public TextAsset {
public:
    static constexpr const char* kTypeName = "ScriptAsset";

    ScriptAsset(MemoryLabel label, ObjectCreationMode mode);
    // Releases the cache.
    ~ScriptAsset() override;

    // Rebuilds the class unless mode bit 2 is set.
    void OnAwake(int32_t mode) override;
    void OnAwakeThreaded() override;
    bool SkipInGarbageScan() const override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    const CoreString& GetScriptClassName() const override { return m_ClassName; }

    // The cache's class; null without a cache.
    ScriptClass* GetClass() const;
    // The cache's script type code; -1 without a cache.
    int32_t GetScriptType() const;
    ScriptAssetCache* GetScriptCache() const { return m_ScriptCache; }
    // "<namespace>.<class>", or the class name alone without a namespace.
    CoreString GetFullClassName() const;
    const CoreString& GetNamespace() const { return m_Namespace; }
    const CoreString& GetAssemblyName() const { return m_AssemblyName; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }

    // Releases the old cache, then builds and retains the class's (null gives
    // the missing-class cache).
    void SetClass(ScriptClass* klass);
    // SetClass with the class the script manager finds by the stored names.
    void Rebuild();
    // Sets the text, the three names, a properties hash of 0 and the editor
    // flag, then registers the script with the script manager.
    void Init(const CoreString& text, const CoreString& className, const CoreString& nameSpace,
              const CoreString& assemblyName, bool isEditorScript);
    // Init for a class made at run time: no text, the class's names, its image
    // name followed by ".dll".
    void InitFromClass(ScriptClass* klass);

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);

    int32_t m_ExecutionOrder = 0;
    uint32_t m_PropertiesHash = 0;
    ScriptAssetCache* m_ScriptCache = nullptr;
    CoreString m_ClassName;
    CoreString m_Namespace;
    CoreString m_AssemblyName;
    bool m_IsEditorScript = false;
};

// Creates a script asset for a class at run time: a new run-time instance id,
// reset, initialised from the class, then awakened (mode 4), which resolves the
// class and builds its cache.
ScriptAsset* CreateScriptAssetForClass(ScriptClass* klass);

// Register callback: ("ScriptAsset", 115, base TextAsset, concrete).
void DeclareScriptAssetClass();
