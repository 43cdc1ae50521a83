#include "Runtime/scripthost/ScriptWrappers.h"

#include "Runtime/core/objects/ClassID.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scripthost/ScriptApi.h"

ScriptObject* ObjectToScriptWrapper(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptObject* bound = object->GetScriptObject())
        return bound;
    const ClassID classID = object->GetClassID();
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour))
        return nullptr;
    ScriptObject* wrapper = ScriptApi::NewWrapperForClassID(classID);
    if (wrapper == nullptr)
        return nullptr;
    ScriptApi::SetWrapperInstanceID(wrapper, object->GetInstanceID());
    ScriptApi::SetWrapperCachedPointer(wrapper, object);
    Object::SetScriptObject(object, wrapper);
    return wrapper;
}

namespace {

Object* ResolveOnLoadingThread(InstanceID id)
{
    if (Object* object = Object::FindInstanceIDLocked(id))
        return object;
    PersistentManager* manager = PersistentManagerInstance();
    if (id <= 0 || manager == nullptr)
        return nullptr;
    return manager->ReadObjectForIntegration(id);
}

}  // namespace

ScriptObject* InstanceIDToScriptObject(InstanceID id, uint32_t transferOptions)
{
    if (id == 0)
        return nullptr;
    Object* object = (transferOptions & kLoadingThreadRead) != 0 ? ResolveOnLoadingThread(id) : PPtr<Object>::Resolve(id);
    return ObjectToScriptWrapper(object);
}
