#include "Runtime/scripthost/ScriptMessageSending.h"

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

GameObject* FindGameObject(InstanceID id)
{
    return static_cast<GameObject*>(Object::FindInstanceID(id));
}

// The script component of the entry when it has a script object; else null.
ScriptBehaviour* ReceiverAt(GameObject& gameObject, int index)
{
    GameObject::ComponentPair& entry = gameObject.GetComponentListToWalk()[static_cast<size_t>(index)];
    if (entry.classID != ClassIDs::ScriptBehaviour)
        return nullptr;
    Component* component = entry.component.Resolve();
    if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour ||
        component->GetScriptObject() == nullptr)
        return nullptr;
    return static_cast<ScriptBehaviour*>(component);
}

// Calls the method on the receiver when its class has one; whether it did.
bool Deliver(ScriptBehaviour& receiver, const char* methodName, ScriptObject* argument)
{
    ScriptMethod* method = receiver.FindMethod(methodName);
    if (method == nullptr)
        return false;
    receiver.InvokeAndStartCoroutine(method, argument);
    return true;
}

LabeledArray<InstanceID> ChildGameObjectIDs(GameObject& gameObject)
{
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::TempAlloc)};
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return ids;
    ids.reserve(static_cast<size_t>(transform->GetChildCount()));
    for (int i = 0; i < transform->GetChildCount(); ++i)
        if (Transform* child = transform->ChildAt(i))
            ids.push_back(child->GetGameObjectInstanceID());
    return ids;
}

}  // namespace

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        ScriptBehaviour* receiver = ReceiverAt(gameObject, i);
        if (receiver == nullptr || !Deliver(*receiver, methodName, argument))
            continue;
        called = true;
        if (FindGameObject(gameObjectID) == nullptr)
            return true;
    }
    return called;
}

bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument)
{
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool called = SendMessageToGameObject(gameObject, methodName, argument);
    // A receiver may have destroyed the game object, and its children with it.
    GameObject* current = FindGameObject(gameObjectID);
    if (current == nullptr)
        return called;
    for (InstanceID childID : ChildGameObjectIDs(*current))
        if (GameObject* child = FindGameObject(childID))
            called = BroadcastMessageToGameObject(*child, methodName, argument) || called;
    return called;
}
