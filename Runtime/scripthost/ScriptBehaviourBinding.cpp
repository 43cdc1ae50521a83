// ScriptBehaviour: binding to a script class and the serialized form.

#include <type_traits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldSerializer.h"
#include "Runtime/scripthost/LogScriptException.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"

namespace {

// Passed with "m_Name" by the one template that writing, reading and the type tree share, so the
// three agree on the alignment after the name.
constexpr int32_t kNameMetaFlags = 1;

// Null also when the id names an object that is not a ScriptAsset. Unlike LoadedScript, it is not
// limited to assets already in memory.
ScriptAsset* ResolveScript(InstanceID id)
{
    return DynamicCastToScriptAsset(Object::ResolveInstanceIDAnyThread(id));
}

// Binds a script object to its component: the wrapper fields point at the
// component, which keeps the object with a strong handle.
void BindScriptObject(ScriptBehaviour& component, ScriptObject* object)
{
    ScriptApi::SetWrapperInstanceID(object, component.GetInstanceID());
    ScriptApi::SetWrapperCachedPointer(object, &component);
    Object::SetScriptObject(&component, object);
}

}  // namespace

// ---- Binding ----

void ScriptBehaviour::SetScript(InstanceID script, ScriptObject* existing)
{
    // An equal id keeps the current script object and its field values, and leaves `existing`
    // unused. A new component has m_Script 0, so reading a reference of 0 ends here with the
    // missing-script warning and no rebuild.
    if (script == m_Script) {
        WarnIfScriptMissing();
        return;
    }
    // Stored before the rebuild because RebuildInstance resolves m_Script again to choose the
    // cache; stored later, the cache would come from the previous script.
    m_Script = script;
    ScriptAsset* asset = ResolveScript(script);
    // An id that does not resolve still rebuilds, with a null class, so the old script object does
    // not live on under the new id.
    RebuildInstance(asset == nullptr ? nullptr : asset->GetClass(), existing);
}

void ScriptBehaviour::SetClass(ScriptClass* klass, ScriptObject* existing)
{
    // A null class leaves the present binding untouched.
    if (klass == nullptr) {
        WarnIfScriptMissing();
        return;
    }
    Object* managerObject = ScriptingManagerObject();
    ScriptAsset* script = managerObject == nullptr
                              ? nullptr
                              : static_cast<ScriptingManager*>(managerObject)->FindScriptAssetByClass(klass);
    if (script != nullptr) {
        // Going through the asset's id records it in m_Script, so the reference is serialized with
        // the component.
        if (IsValidScriptType(script->GetScriptType())) {
            SetScript(script->GetInstanceID(), existing);
            return;
        }
        ErrorString(PrintfToString("Instance of %s couldn't be created. The the script class needs to derive from "
                                   "ScriptableObject.",
                                   ScriptApi::ClassName(klass))
                        .c_str());
    }
    // Binding directly leaves m_Script as it was.
    RebuildInstance(klass, existing);
}

void ScriptBehaviour::CopyScriptFrom(const ScriptBehaviour& source)
{
    // The id is preferred because it carries the asset reference along. The class covers a source
    // that was bound directly; if the source has no class either, SetClass changes nothing.
    if (ResolveScript(source.m_Script) != nullptr)
        SetScript(source.m_Script, nullptr);
    else
        SetClass(source.GetScriptClass(), nullptr);
}

void ScriptBehaviour::RebuildInstance(ScriptClass* klass, ScriptObject* existing)
{
    // The component leaves the managers while its old script object and method cache still exist,
    // because OnDisable is called through them.
    if (IsAddedToManager())
        RemoveFromManager();
    CreateScriptInstance(klass, existing, ResolveScript(m_Script));
    // Rejoining waits for the new cache, since the script calls made on joining take their entries
    // from its method table.
    if (IsAddedToManager())
        AddToManager();
}

void ScriptBehaviour::CreateScriptInstance(ScriptClass* klass, ScriptObject* existing, ScriptAsset* script)
{
    // Must come first: EnsureScriptCache returns early while a cache is set, so the old class's
    // cache would otherwise stay in use.
    ReleaseScriptInstance();
    EnsureScriptCache(klass, script);
    const int32_t code = ScriptTypeCode();
    // On this path the new cache is kept although no script object exists, so class queries can
    // still answer while HasScriptObject() is false.
    if (!IsValidScriptType(code)) {
        WarningString(ScriptTypeErrorMessage(code, ScriptFullClassName().c_str()).c_str(), GetInstanceID());
        return;
    }
    if (existing != nullptr) {
        BindScriptObject(*this, existing);
        return;
    }
    ScriptObject* object = ScriptApi::NewObject(m_ScriptCache->GetScriptClass());
    if (object == nullptr) {
        WarningString(PrintfToString("The script behaviour '%s' could not be instantiated!",
                                     ScriptFullClassName().c_str())
                          .c_str(),
                      GetInstanceID());
        return;
    }
    // Bound before the constructor runs, so that script code in the constructor already finds its
    // component through the wrapper.
    BindScriptObject(*this, object);
    ScriptObject* exception = nullptr;
    ScriptApi::RunDefaultConstructor(object, &exception);
    // A constructor that throws does not undo the binding: the object stays attached with whatever
    // it had set up by then.
    if (exception != nullptr)
        LogScriptException(exception, GetInstanceID());
}

void ScriptBehaviour::EnsureScriptCache(ScriptClass* klass, ScriptAsset* script)
{
    if (m_ScriptCache != nullptr)
        return;
    // A script asset takes precedence over `klass` and supplies the editor flag; a class bound
    // without an asset counts as a non-editor script.
    m_ScriptCache = script != nullptr ? ScriptAssetCache::Build(script->GetClass(), script->IsEditorScript(), this)
                                      : ScriptAssetCache::Build(klass, false, this);
    // This hold is given back in ReleaseScriptInstance.
    ScriptAssetCache::Retain(m_ScriptCache);
}

void ScriptBehaviour::ReleaseScriptInstance()
{
    Object::SetScriptObject(this, nullptr);
    ScriptAssetCache::Release(m_ScriptCache);
    // Clearing the pointer makes ScriptTypeCode() return -1 and lets EnsureScriptCache build
    // again.
    m_ScriptCache = nullptr;
}

void ScriptBehaviour::WarnIfScriptMissing()
{
    if (m_ScriptCache == nullptr || m_ScriptCache->GetScriptClass() == nullptr)
        WarningString("The referenced script on this Behaviour is missing!", GetInstanceID());
}

void ScriptBehaviour::ResetAndAwakeAfterCreate()
{
    Reset();
    OnAwake(4);
}

// ---- Queries ----

ScriptClass* ScriptBehaviour::GetScriptClass() const
{
    return m_ScriptCache == nullptr ? nullptr : m_ScriptCache->GetScriptClass();
}

ScriptAsset* ScriptBehaviour::LoadedScript() const
{
    // The name queries below use this lookup, so composing a log message does not load an asset.
    return DynamicCastToScriptAsset(Object::FindInstanceIDLocked(m_Script));
}

CoreString ScriptBehaviour::ScriptClassName() const
{
    if (ScriptAsset* script = LoadedScript())
        return script->GetScriptClassName();
    if (ScriptClass* klass = GetScriptClass())
        return ScriptApi::ClassName(klass);
    return CoreString();
}

CoreString ScriptBehaviour::ScriptFullClassName() const
{
    if (ScriptAsset* script = LoadedScript())
        return script->GetFullClassName();
    ScriptClass* klass = GetScriptClass();
    if (klass == nullptr)
        return CoreString();
    const char* nameSpace = ScriptApi::ClassNamespace(klass);
    // Namespace "Game" and class "Door" give "Game.Door"; with an empty namespace the result is
    // "Door", without a leading dot.
    return nameSpace[0] == '\0' ? CoreString(ScriptApi::ClassName(klass))
                                : CoreString(nameSpace) + "." + ScriptApi::ClassName(klass);
}

int32_t ScriptBehaviour::ScriptTypeCode() const
{
    return m_ScriptCache == nullptr ? -1 : m_ScriptCache->GetScriptType();
}

// ---- Serialized form ----

template <class TransferT>
void ScriptBehaviour::TransferEngineFields(TransferT& transfer)
{
    // The transfer works on a local copy. Reading straight into m_Script would make SetScript see
    // an equal id and skip the binding. Only the read transfer binds; writing and the type tree
    // leave the component as it is.
    PPtr<ScriptAsset> script(m_Script);
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name", kNameMetaFlags);
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        SetScript(script.GetInstanceID(), nullptr);
}

void ScriptBehaviour::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferEngineFields(transfer);
    // An unbound component writes the engine fields alone.
    if (HasScriptObject())
        TransferScriptFields(transfer, GetScriptObject(), GetScriptClass(), m_ScriptCache);
}

void ScriptBehaviour::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferEngineFields(transfer);
    // Tested only after TransferEngineFields, which creates the script object these fields are
    // read into. If binding failed, the script's part of the data is not read.
    if (HasScriptObject())
        TransferScriptFields(transfer, GetScriptObject(), GetScriptClass(), m_ScriptCache);
}

void ScriptBehaviour::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    // "m_Name" is left out because it holds no reference.
    PPtr<ScriptAsset> script(m_Script);
    transfer.Transfer(script, "m_Script");
    // A remapped id that differs rebuilds the script object, so the test below must look at the
    // object as it is after this call.
    if (transfer.IsWriteBack())
        SetScript(script.GetInstanceID(), nullptr);
    if (HasScriptObject())
        TransferScriptFields(transfer, GetScriptObject(), GetScriptClass(), m_ScriptCache);
}

void ScriptBehaviour::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    // Uses the same sequence as TransferWrite, so the described layout matches the written data,
    // script fields included.
    TransferEngineFields(transfer);
    if (HasScriptObject())
        TransferScriptFields(transfer, GetScriptObject(), GetScriptClass(), m_ScriptCache);
}
