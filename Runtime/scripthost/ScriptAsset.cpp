/*
 * Keeps the names of a script class as an asset and turns them into a resolved class with its
 * shared method cache. The names arrive through TransferRead or Init, Rebuild looks them up with
 * the script manager, and SetClass swaps the cache reference. Both awake methods lead to Rebuild,
 * so the names have to be in place before either runs. GetClass and GetScriptType read the cache
 * alone and do no lookup of their own.
 */
#include "Runtime/scripthost/ScriptAsset.h"

#include <type_traits>

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

constexpr int32_t kTypeVersion = 4;
constexpr int32_t kScriptFieldFlags = 0x10;
constexpr int32_t kEditorFlagFlags = 1;
// Awake modes with this bit leave the class unresolved.
constexpr int32_t kAwakeWithoutRebuild = 2;

// The file name of the class's assembly: the image name followed by ".dll"
// (image names that already end so are kept).
CoreString AssemblyFileName(ScriptClass* klass)
{
    CoreString name = ScriptApi::ClassImageName(klass);
    constexpr const char* kExtension = ".dll";
    // The length test comes first so that size() - 4 cannot wrap around for a short name: "abc"
    // goes straight to the append and gives "abc.dll".
    if (name.size() < 4 || name.compare(name.size() - 4, 4, kExtension) != 0)
        name += kExtension;
    return name;
}

}  // namespace

ScriptAsset::ScriptAsset(MemoryLabel label, ObjectCreationMode mode) : TextAsset(label, mode) {}

ScriptAsset::~ScriptAsset()
{
    // Release ignores null, so an asset destroyed before its class was resolved needs no test
    // here.
    ScriptAssetCache::Release(m_ScriptCache);
}

void ScriptAsset::OnAwake(int32_t mode)
{
    TextAsset::OnAwake(mode);
    if ((mode & kAwakeWithoutRebuild) == 0)
        Rebuild();
}

void ScriptAsset::OnAwakeThreaded()
{
    Rebuild();
}

bool ScriptAsset::SkipInGarbageScan() const
{
    return true;
}

ClassID ScriptAsset::GetClassID() const
{
    return ClassIDs::ScriptAsset;
}

template <class TransferT>
void ScriptAsset::TransferFields(TransferT& transfer)
{
    // The version belongs to the type tree alone. With if constexpr the call is dropped for the
    // binary transfers, which need no SetNodeVersion.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>)
        transfer.SetNodeVersion(kTypeVersion);
    // Reader, writer and type tree share this sequence, which is what keeps them in step.
    // Reordering or inserting a field changes the stored layout.
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kEditorFlagFlags);
}

// The text fields of the base are not stored for scripts: the name, then ours.
void ScriptAsset::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void ScriptAsset::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
}

void ScriptAsset::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

ScriptClass* ScriptAsset::GetClass() const
{
    return m_ScriptCache == nullptr ? nullptr : m_ScriptCache->GetScriptClass();
}

int32_t ScriptAsset::GetScriptType() const
{
    return m_ScriptCache == nullptr ? -1 : m_ScriptCache->GetScriptType();
}

CoreString ScriptAsset::GetFullClassName() const
{
    return m_Namespace.empty() ? m_ClassName : m_Namespace + "." + m_ClassName;
}

void ScriptAsset::SetClass(ScriptClass* klass)
{
    ScriptAssetCache::Release(m_ScriptCache);
    m_ScriptCache = ScriptAssetCache::Build(klass, m_IsEditorScript, this);
    // Build returns a cache without a reference for this asset. This Retain takes it, and the
    // Release in the next SetClass or in the destructor gives it back.
    ScriptAssetCache::Retain(m_ScriptCache);
}

void ScriptAsset::Rebuild()
{
    ScriptingManager* manager = FindScriptingManager();
    // Without a manager the class stays null, and SetClass then installs the missing-class cache,
    // so the script type becomes -7 and no longer -1.
    ScriptClass* klass = manager == nullptr ? nullptr
                                            : manager->FindClass(m_AssemblyName.c_str(), m_Namespace.c_str(),
                                                                 m_ClassName.c_str());
    SetClass(klass);
}

void ScriptAsset::Init(const CoreString& text, const CoreString& className, const CoreString& nameSpace,
                       const CoreString& assemblyName, bool isEditorScript)
{
    SetScriptText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_PropertiesHash = 0;
    m_IsEditorScript = isEditorScript;
    // The cache is left alone here: the new names take effect at the next Rebuild or awake.
    if (ScriptingManager* manager = FindScriptingManager())
        manager->RegisterScriptAsset(PPtr<ScriptAsset>(this));
}

void ScriptAsset::InitFromClass(ScriptClass* klass)
{
    Init(CoreString(), ScriptApi::ClassName(klass), ScriptApi::ClassNamespace(klass), AssemblyFileName(klass), false);
}

ScriptAsset* CreateScriptAssetForClass(ScriptClass* klass)
{
    auto* script = static_cast<ScriptAsset*>(
        Object::CreateByClassID(ClassIDs::ScriptAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    // Must follow InitFromClass, because Rebuild finds the class by the names stored there and not
    // through the pointer passed in. Mode 4 has bit 2 clear, so the rebuild does run.
    script->OnAwake(4);
    return script;
}

void DeclareScriptAssetClass()
{
    Object::DeclareBaseClass(ClassIDs::TextAsset);
    Object::AddClassRecord(ClassIDs::ScriptAsset, ClassIDs::TextAsset, "ScriptAsset", sizeof(ScriptAsset),
                           &ProduceObject<ScriptAsset>, false);
}
