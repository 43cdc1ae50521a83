/*
 * Turns script-side wrappers into native pointers for binding bodies. The header's inline
 * functions handle empty wrappers and cached pointers, and come here only to resolve an instance
 * id.
 */
#include "Runtime/scripthost/ScriptBindingFrame.h"

#include <atomic>

#include "Runtime/core/objects/Object.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/scene/Component.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptObject.h"

namespace {

Object* ResolveByInstanceID(InstanceID id, ClassID classID)
{
    Object* object = PPtr<Object>::Resolve(id);
    // The class check is what makes the static_cast in the typed templates valid on this path.
    if (object == nullptr || !Object::IsDerivedFrom(object->GetClassID(), classID))
        return nullptr;
    return object;
}

}  // namespace

Object* ScriptWrapperToObjectByInstanceID(ScriptObject* wrapper, ClassID classID)
{
    return ResolveByInstanceID(ScriptApi::WrapperInstanceID(wrapper), classID);
}

GameObject* ComponentGameObjectChecked(ScriptObject* componentWrapper)
{
    Component* component = ScriptWrapperToObjectChecked<Component>(componentWrapper);
    // No null check is needed on the component: the checked resolve raises instead of returning
    // null.
    GameObject* gameObject = component->GetGameObjectPtr();
    if (gameObject == nullptr)
        ScriptApi::RaiseOrvaneException("%s", "The component is not attached to any game object!");
    return gameObject;
}

void* PointerHolderGetRef(ScriptObject* holder, const char* message)
{
    void* pointer = nullptr;
    if (holder != nullptr)
    {
        // The pointer is the first field after the object header, read atomically with acquire
        // ordering.
        auto* field = reinterpret_cast<void**>(reinterpret_cast<char*>(holder) + kScriptObjectHeaderSize);
        pointer = std::atomic_ref<void*>(*field).load(std::memory_order_acquire);
    }
    if (pointer == nullptr)
        ScriptApi::RaiseNullReferenceException("%s", message);
    return pointer;
}
