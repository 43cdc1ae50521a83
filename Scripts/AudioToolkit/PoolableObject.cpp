/*
 * Tells the pool's return message apart from a real destruction, as both arrive at OnDestroy.
 * PrefabPool sets poolSentDestroy just before it sends the message, and OnDestroy consumes the
 * flag. For a real destruction the instance leaves its pool, then NotifyTree walks the object and
 * its descendants and NotifyComponents invokes each handler it finds. The queries by kind only
 * forward to the pool.
 */
#include "Scripts/AudioToolkit/PoolableObject.h"

#include "ScriptRuntime/ScriptClass.h"
#include "ScriptRuntime/ScriptMethod.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/PrefabPool.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Transform.h"

namespace AudioToolkit {

namespace {

// Calls the components' parameterless destruction handler by name, where
// their class has one; an exception it raises is logged.
void NotifyComponents(OrvaneEngine::GameObject* go)
{
    auto* components = static_cast<Array<OrvaneEngine::Component*>*>(
        go->GetComponents(ScriptCasts::TypeOf<OrvaneEngine::Component>()));
    for (int32_t i = 0; components != nullptr && i < components->Count(); ++i)
    {
        OrvaneEngine::Component* component = (*components)[static_cast<uintptr_t>(i)];
        if (component == nullptr)
            continue;
        // Looks for an instance method without parameters; a class that lacks it is passed over.
        ScriptMethod* handler =
            component->GetClass()->FindMethod(PoolableObject::kDestroyedMessage, 0, kSearchInstanceOnly);
        if (handler == nullptr)
            continue;
        // Receives what the handler raises, so one failing handler does not keep the remaining
        // components from being called.
        ScriptObject* exception = nullptr;
        ScriptRuntime::Get().Invoke(handler, component, nullptr, &exception);
        if (exception != nullptr)
            OrvaneEngine::Debug::LogException(static_cast<System::Exception*>(exception), component);
    }
}

// The object itself, then each descendant that is not pooled on its own.
void NotifyTree(OrvaneEngine::GameObject* go, bool root)
{
    // Ends the walk for the whole subtree below such a child too. The root is exempt, as it
    // carries a PoolableObject itself.
    if (!root && go->GetComponent<PoolableObject>() != nullptr)
        return;
    NotifyComponents(go);
    OrvaneEngine::Transform* transform = go->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (OrvaneEngine::Transform* child = transform->GetChild(i); Alive(child))
            NotifyTree(child->get_gameObject(), false);
}

}  // namespace

int32_t PoolableObject::ReturnAllOfKind() { return pool != nullptr ? pool->ReturnAll() : 0; }

Array<PoolableObject*>* PoolableObject::GetAllOfKind(bool includeParked)
{
    return pool != nullptr ? pool->ListAll(includeParked) : nullptr;
}

void PoolableObject::OnDestroy()
{
    if (poolSentDestroy)
    {
        // Cleared at once, so the next OnDestroy counts as a real one.
        poolSentDestroy = false;
        return;
    }
    // An unpooled clone loses its PoolableObject at once: the object lives on.
    if (madeByPoolController && pool == nullptr)
        return;
    // Removed before the handlers run, so one that lists or returns all of the kind no longer
    // meets this instance.
    if (pool != nullptr)
        pool->Remove(this);
    if (OrvaneEngine::GameObject* go = get_gameObject(); Alive(go))
        NotifyTree(go, true);
    poolSentDestroy = false;
}

}  // namespace AudioToolkit

// Only the settings are serialized; the run-time state is marked as not. Start and OnDestroy share
// their names with kStartMessage and kReturnMessage, so the pool's messages reach this class as
// well.
ORVANE_SCRIPT_CLASS(AudioToolkit::PoolableObject, OrvaneEngine::ScriptBehaviour, FIELD(poolLimit),
                    FIELD(preloadAmount), FIELD(keepAcrossLevels), FIELD(replayLifecycleMessages),
                    FIELD(sendPoolMessages), FIELD(inPool, System::NonSerializedAttribute),
                    FIELD(madeByPoolController, System::NonSerializedAttribute),
                    FIELD(poolSentDestroy, System::NonSerializedAttribute),
                    FIELD(preloaded, System::NonSerializedAttribute), FIELD(startSeen, System::NonSerializedAttribute),
                    FIELD(pool, System::NonSerializedAttribute), FIELD(serialNumber, System::NonSerializedAttribute),
                    FIELD(useCount, System::NonSerializedAttribute), METHOD(get_IsInPool),
                    METHOD(get_serialNumber), METHOD(get_useCount), METHOD(ReturnAllOfKind), METHOD(GetAllOfKind),
                    METHOD(Start), METHOD(OnDestroy));
