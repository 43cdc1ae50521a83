#include "Runtime/scripthost/ScriptMessageSending.h"

#include <string_view>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptAssetCache.h"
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

// A message's name with its hash, worked out once per send or broadcast and
// used for every receiver.
struct MessageName {
    explicit MessageName(const char* text)
        : text(text), view(text == nullptr ? std::string_view() : std::string_view(text)),
          hash(ScriptAssetCache::HashReceiverName(view))
    {
    }
    const char* text;
    std::string_view view;
    size_t hash;
};

// The receiver's method of the name: from its class's receiver table, or from
// the class itself when the class has no table.
ScriptMethod* FindReceiverMethod(const ScriptBehaviour& receiver, const MessageName& name)
{
    ScriptAssetCache* cache = receiver.GetScriptCache();
    ScriptMethod* method = nullptr;
    if (name.text != nullptr && cache != nullptr && cache->GetScriptClass() != nullptr &&
        cache->FindReceiver(name.view, name.hash, method))
        return method;
    return receiver.FindMethod(name.text);
}

// Calls the method on the receiver when its class has one; whether it did.
bool Deliver(ScriptBehaviour& receiver, const MessageName& name, ScriptObject* argument)
{
    ScriptMethod* method = FindReceiverMethod(receiver, name);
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

bool SendMessage(GameObject& gameObject, const MessageName& name, ScriptObject* argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        ScriptBehaviour* receiver = ReceiverAt(gameObject, i);
        if (receiver == nullptr || !Deliver(*receiver, name, argument))
            continue;
        called = true;
        if (FindGameObject(gameObjectID) == nullptr)
            return true;
    }
    return called;
}

bool Broadcast(GameObject& gameObject, const MessageName& name, ScriptObject* argument)
{
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    bool called = SendMessage(gameObject, name, argument);
    // A receiver may have destroyed the game object, and its children with it.
    GameObject* current = FindGameObject(gameObjectID);
    if (current == nullptr)
        return called;
    for (InstanceID childID : ChildGameObjectIDs(*current))
        if (GameObject* child = FindGameObject(childID))
            called = Broadcast(*child, name, argument) || called;
    return called;
}

}  // namespace

bool SendMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument)
{
    return SendMessage(gameObject, MessageName(methodName), argument);
}

bool BroadcastMessageToGameObject(GameObject& gameObject, const char* methodName, ScriptObject* argument)
{
    return Broadcast(gameObject, MessageName(methodName), argument);
}
