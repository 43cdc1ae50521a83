/*
 * Routes each request for an instance to the engine or to the template's PrefabPool, and routes
 * Destroy by the pool pointer the instance carries. Instantiate looks for a PoolableObject on the
 * template; FromPool then asks PoolOf for the pool and calls Take, and a null from Take leads to
 * an unpooled clone. PoolOf makes pools on demand and records each twice: s_Pools keeps it
 * reachable for the collector, while the native index finds it by object id.
 */
#include "Scripts/AudioToolkit/PoolController.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/Transform.h"

namespace AudioToolkit {

namespace {

using OrvaneEngine::GameObject;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

// The pools by the instance id of their template's game object; the pools
// themselves are kept by PoolController::s_Pools.
std::unordered_map<int32_t, PrefabPool*>& PoolIndex()
{
    static auto* const index = new std::unordered_map<int32_t, PrefabPool*>();
    return *index;
}

GameObject* AsGameObject(OrvaneEngine::Object* object) { return ScriptCasts::TestCast<GameObject>(object); }

// Tests Alive first, so a null or destroyed object counts as having no PoolableObject.
PoolableObject* PoolableOf(GameObject* prefab)
{
    return Alive(prefab) ? prefab->GetComponent<PoolableObject>() : nullptr;
}

}  // namespace

int32_t PoolController::s_SerialCounter = 0;
bool PoolController::s_Preloading = false;
System::Collections::Generic::List<PrefabPool*>* PoolController::s_Pools = nullptr;

GameObject* PoolController::Instantiate(GameObject* prefab)
{
    PoolableObject* poolable = PoolableOf(prefab);
    if (poolable == nullptr)
        return AsGameObject(OrvaneEngine::Object::Instantiate(prefab));
    // Null pose pointers make Take use the template's own pose.
    return FromPool(prefab, poolable, nullptr, nullptr);
}

GameObject* PoolController::Instantiate(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    PoolableObject* poolable = PoolableOf(prefab);
    if (poolable == nullptr)
        return AsGameObject(OrvaneEngine::Object::Instantiate(prefab, position, rotation));
    return FromPool(prefab, poolable, &position, &rotation);
}

GameObject* PoolController::FromPool(GameObject* prefab, PoolableObject* poolable, const Vector3* position,
                                     const Quaternion* rotation)
{
    // Take gives null when the pool is at its limit or no pooled clone could be made.
    if (GameObject* taken = PoolOf(poolable)->Take(position, rotation))
        return taken;
    return position != nullptr ? InstantiateWithoutPool(prefab, *position, *rotation) : InstantiateWithoutPool(prefab);
}

GameObject* PoolController::InstantiateWithoutPool(GameObject* prefab)
{
    return InstantiateWithoutPool(prefab, Vector3(0.0f, 0.0f, 0.0f), Quaternion(0.0f, 0.0f, 0.0f, 1.0f));
}

GameObject* PoolController::InstantiateWithoutPool(GameObject* prefab, Vector3 position, Quaternion rotation)
{
    return Unpooled(AsGameObject(OrvaneEngine::Object::Instantiate(prefab, position, rotation)));
}

GameObject* PoolController::Unpooled(GameObject* clone)
{
    PoolableObject* poolable = PoolableOf(clone);
    if (poolable == nullptr)
        return clone;
    // The setting is read here because the component is gone a few lines below.
    if (poolable->keepAcrossLevels)
        OrvaneEngine::Object::DontDestroyOnLoad(clone);
    // Must precede DestroyImmediate: OnDestroy sees this flag with a null pool and skips the
    // destruction messages, since the game object lives on.
    poolable->madeByPoolController = true;
    // At once, so that the clone is an ordinary object for its first user.
    OrvaneEngine::Object::DestroyImmediate(poolable);
    return clone;
}

void PoolController::Destroy(GameObject* go)
{
    if (!Alive(go))
        return;
    PoolableObject* poolable = go->GetComponent<PoolableObject>();
    if (poolable == nullptr)
    {
        Transform* transform = go->get_transform();
        // Copied before DetachChildren, which empties the list that the loop reads.
        std::vector<Transform*> children;
        for (int32_t i = 0; i < transform->get_childCount(); ++i)
            children.push_back(transform->GetChild(i));
        transform->DetachChildren();
        // Each child goes through Destroy itself, so a pooled one is parked instead of dying with
        // this object. Handling one child may destroy another, hence the Alive test.
        for (Transform* child : children)
            if (Alive(child))
                Destroy(child->get_gameObject());
        OrvaneEngine::Object::Destroy(go);
        return;
    }
    if (poolable->pool != nullptr)
    {
        // SetAvailable ignores an instance that is already parked, so destroying it twice does
        // nothing more.
        poolable->pool->SetAvailable(poolable, true);
        return;
    }
    if (!poolable->madeByPoolController)
        LogWarning("PoolController.Destroy: \"" + NameOf(go) + "\" was not made by the pool controller");
    OrvaneEngine::Object::Destroy(go);
}

void PoolController::Preload(GameObject* prefab)
{
    PoolableObject* poolable = PoolableOf(prefab);
    if (poolable == nullptr)
    {
        LogWarning("PoolController.Preload: \"" + NameOf(prefab) + "\" has no PoolableObject to preload");
        return;
    }
    PrefabPool* pool = PoolOf(poolable);
    s_Preloading = true;
    try
    {
        // With preloadAmount 5 and 2 instances present, missing runs 3, 2, 1 and three are made.
        // The number is fixed at the start, so a clone that fails cannot make the loop endless.
        for (int32_t missing = poolable->preloadAmount - pool->Count(); missing > 0; --missing)
            pool->PreloadOne();
    }
    catch (...)
    {
        // Cleared before the rethrow, so that get_preloading does not stay true after a failed
        // preload.
        s_Preloading = false;
        throw;
    }
    s_Preloading = false;
}

PrefabPool* PoolController::PoolOf(PoolableObject* templateObject)
{
    // The key belongs to the game object, not the component, so every PoolableObject on one game
    // object leads to the same pool.
    const int32_t key = templateObject->get_gameObject()->GetObjectId();
    auto& index = PoolIndex();
    if (const auto found = index.find(key); found != index.end())
        return found->second;
    if (s_Pools == nullptr)
        s_Pools = NewScriptObject<System::Collections::Generic::List<PrefabPool*>>();
    PrefabPool* pool = PrefabPool::New(templateObject);
    // Listed before it is indexed, so the index does not point to a pool that the collector root
    // lacks.
    s_Pools->Add(pool);
    index.emplace(key, pool);
    return pool;
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::PoolController, System::Object, STATIC_FIELD(s_SerialCounter),
                    STATIC_FIELD(s_Preloading), STATIC_FIELD(s_Pools), METHOD(get_preloading), METHOD(Preload));
