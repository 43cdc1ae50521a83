/*
 * Keeps one template's instances in a single list, parked and in use together, told apart by
 * inPool. Take reuses the first live parked instance, or clones the template while Count is below
 * poolLimit. SetAvailable moves an instance between the two states: it changes inPool first, then
 * the parent, and runs Deactivate or Activate for the messages and the active state. Destroyed
 * instances leave through Remove, or are dropped when Take meets a parked one or ForgetLost sweeps
 * the list.
 */
#include "Scripts/AudioToolkit/PrefabPool.h"

#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/AudioToolkit/PoolController.h"
#include "Scripts/AudioToolkit/ToolkitSupport.h"
#include "Scripts/EngineApi/SendMessageOptions.h"

namespace AudioToolkit {

namespace {

using OrvaneEngine::GameObject;
using OrvaneEngine::Quaternion;
using OrvaneEngine::Transform;
using OrvaneEngine::Vector3;

constexpr auto kNoReceiverNeeded = OrvaneEngine::SendMessageOptions::DontRequireReceiver;

// Collected first: parking a pooled child takes it out of the list.
std::vector<Transform*> ChildrenOf(GameObject* go)
{
    Transform* transform = go->get_transform();
    std::vector<Transform*> children;
    if (transform->get_childCount() == 0)
        return children;
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        children.push_back(transform->GetChild(i));
    return children;
}

// The message names as script texts, made once and kept: returning and
// reusing an instance allocates no text. The names are PoolableObject's
// constants, told apart by address (a handful: a short scan).
ScriptString* PoolMessage(const char* name)
{
    struct Known {
        const char* name;
        ScriptString* text;
    };
    static std::vector<Known>* const texts = new std::vector<Known>();
    for (const Known& known : *texts)
        if (known.name == name)
            return known.text;
    ScriptString* text = Text(name);
    // This handle is never freed, so the text stays valid for the pointer kept in the vector.
    ScriptApi::NewStrongHandle(text);
    texts->push_back({name, text});
    return text;
}

// Removes the entry, keeping the order of the others.
void RemoveAt(System::Collections::Generic::List<PoolableObject*>* list, int32_t index)
{
    // Needs an index inside the list. Removing index 1 from A, B, C, D shifts it to A, C, D, D;
    // the last slot is then nulled, so it holds no stale reference, and the size becomes 3.
    for (int32_t i = index; i + 1 < list->_size; ++i)
        (*list)[i] = (*list)[i + 1];
    (*list)[list->_size - 1] = nullptr;
    --list->_size;
    // Counts as an edit of the list, so that a running enumeration can notice it.
    ++list->_version;
}

}  // namespace

PrefabPool* PrefabPool::New(PoolableObject* templateObject)
{
    PrefabPool* pool = NewConstructed<PrefabPool>();
    pool->templateObject = templateObject;
    return pool;
}

GameObject* PrefabPool::Take(const Vector3* position, const Quaternion* rotation)
{
    if (instances == nullptr)
        instances = NewScriptObject<System::Collections::Generic::List<PoolableObject*>>();
    // Called for its effect: it makes the parking object again if that was destroyed.
    GetParkingParent();
    // Only the parked instances looked at are checked for having been
    // destroyed behind the pool's back: a take costs as much as the search
    // for a parked one, not a check of every instance (Count and the
    // listings forget the others).
    for (int32_t i = 0; i < instances->get_Count();)
    {
        PoolableObject* parked = (*instances)[i];
        // An instance in use is passed over without an Alive test, so a destroyed one may stay
        // listed until Count runs below.
        if (parked != nullptr && !parked->inPool)
        {
            ++i;
            continue;
        }
        if (!Alive(parked))
        {
            // The next entry has moved to index i, so i is not advanced.
            RemoveAt(instances, i);
            continue;
        }
        Transform* transform = parked->get_transform();
        Transform* templateTransform = templateObject->get_transform();
        // The pose is set before SetAvailable, so the reuse messages find the object already in
        // place.
        transform->set_position(position != nullptr ? *position : templateTransform->get_position());
        transform->set_rotation(rotation != nullptr ? *rotation : templateTransform->get_rotation());
        transform->set_localScale(templateTransform->get_localScale());
        // Outdates every PooledRef set during the previous use: one that stored 1 now meets 2 and
        // reads null, although the component still lives.
        parked->useCount += 1;
        SetAvailable(parked, false);
        return parked->get_gameObject();
    }
    // Count drops destroyed instances first. With poolLimit 10 and ten entries of which one is
    // dead, it gives 9 and a new instance is made; with ten live ones in use, the caller gets
    // null.
    if (Count() >= templateObject->poolLimit)
        return nullptr;
    PoolableObject* created = CreateInstance(position, rotation);
    return created != nullptr ? created->get_gameObject() : nullptr;
}

PoolableObject* PrefabPool::CreateInstance(const Vector3* position, const Quaternion* rotation)
{
    GameObject* prefab = templateObject->get_gameObject();
    OrvaneEngine::Object* clone = position != nullptr && rotation != nullptr
                                      ? OrvaneEngine::Object::Instantiate(prefab, *position, *rotation)
                                      : OrvaneEngine::Object::Instantiate(prefab);
    auto* go = ScriptCasts::TestCast<GameObject>(clone);
    PoolableObject* poolable = Alive(go) ? go->GetComponent<PoolableObject>() : nullptr;
    if (poolable == nullptr)
        return nullptr;
    // The state is filled in before the created message goes out, so its handlers can already use
    // the pool and the serial number.
    poolable->madeByPoolController = true;
    poolable->pool = this;
    poolable->inPool = false;
    poolable->serialNumber = PoolController::NextSerialNumber();
    poolable->useCount += 1;
    if (poolable->keepAcrossLevels)
        OrvaneEngine::Object::DontDestroyOnLoad(go);
    if (instances == nullptr)
        instances = NewScriptObject<System::Collections::Generic::List<PoolableObject*>>();
    // Listed before the broadcast, so a handler that counts or returns instances finds this one.
    instances->Add(poolable);
    go->BroadcastMessage(PoolMessage(PoolableObject::kCreatedMessage), kNoReceiverNeeded);
    return poolable;
}

void PrefabPool::PreloadOne()
{
    PoolableObject* poolable = CreateInstance(nullptr, nullptr);
    if (poolable == nullptr)
        return;
    poolable->preloaded = true;
    // The new instance starts as in use, so parking it runs the normal return path, messages
    // included. The limit is tested only in Take, so preloading may go past poolLimit.
    SetAvailable(poolable, true);
}

int32_t PrefabPool::ReturnAll()
{
    // Works on a snapshot, since message handlers may change the list meanwhile. An instance
    // parked along with its parent is skipped by SetAvailable but still counts in the result.
    Array<PoolableObject*>* inUse = ListAll(false);
    for (int32_t i = 0; i < inUse->Count(); ++i)
        SetAvailable((*inUse)[static_cast<uintptr_t>(i)], true);
    return inUse->Count();
}

void PrefabPool::ForgetLost()
{
    // The index moves on only past a live entry, because a removal brings the next one to the same
    // place.
    for (int32_t i = 0; instances != nullptr && i < instances->get_Count();)
        if (Alive((*instances)[i]))
            ++i;
        else
            RemoveAt(instances, i);
}

Array<PoolableObject*>* PrefabPool::ListAll(bool includeParked)
{
    // After this sweep no entry is null or destroyed, so the loop can read inPool directly.
    ForgetLost();
    std::vector<PoolableObject*> listed;
    for (int32_t i = 0; instances != nullptr && i < instances->get_Count(); ++i)
        if (PoolableObject* poolable = (*instances)[i]; includeParked || !poolable->inPool)
            listed.push_back(poolable);
    Array<PoolableObject*>* result = Array<PoolableObject*>::New(static_cast<intptr_t>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i)
        (*result)[i] = listed[i];
    return result;
}

void PrefabPool::Remove(PoolableObject* poolable)
{
    // Compares pointers and does not ask Alive, so it also finds an object that is being
    // destroyed. An instance that is not listed changes nothing.
    for (int32_t i = 0; instances != nullptr && i < instances->get_Count(); ++i)
        if ((*instances)[i] == poolable)
        {
            RemoveAt(instances, i);
            return;
        }
}

int32_t PrefabPool::Count()
{
    ForgetLost();
    return instances == nullptr ? 0 : instances->get_Count();
}

Transform* PrefabPool::GetParkingParent()
{
    if (Alive(parkingParent))
        return parkingParent;
    std::string name = kParkingPrefix;
    if (Alive(templateObject))
        name += ScriptString::ToUtf8(templateObject->get_gameObject()->get_name());
    GameObject* parking = GameObject::New(Text(name.c_str()));
    // Inactive, so whatever is parked under it is inactive in the hierarchy too.
    parking->SetActive(false);
    // The parking object must outlive a level change along with its instances, or the parked ones
    // would go with it.
    if (Alive(templateObject) && templateObject->keepAcrossLevels)
        OrvaneEngine::Object::DontDestroyOnLoad(parking);
    parkingParent = parking->get_transform();
    return parkingParent;
}

void PrefabPool::SetAvailable(PoolableObject* poolable, bool available)
{
    // Makes repeated calls harmless and stops recursion: inPool changes before any message is
    // sent, so a handler that returns the same object again ends here.
    if (available == poolable->inPool)
        return;
    Transform* transform = poolable->get_transform();
    if (available)
    {
        poolable->inPool = true;
        // Set only when the return message will be sent, as OnDestroy clears it on arrival. Left
        // set without a message, it would make a later real destruction pass for a return.
        if (poolable->replayLifecycleMessages)
            poolable->poolSentDestroy = true;
        // Out from under its parent first: the return messages reach an
        // object that a switched-off parent holds. One at the top already
        // (as most played objects are) is not moved.
        if (transform->get_parent() != nullptr)
            transform->SetParent(nullptr);
        // Runs before the move to the parking parent, under which the object would already be
        // inactive when its messages are sent.
        Deactivate(poolable->get_gameObject(), poolable, true);
        transform->SetParent(GetParkingParent(), false);
        return;
    }
    poolable->inPool = false;
    // Taken from the inactive parking parent first; otherwise Activate would find the object
    // inactive in the hierarchy and hold back the start message.
    transform->SetParent(nullptr);
    Activate(poolable->get_gameObject(), poolable);
}

// Goes depth first, so children get their messages before their parent. The settings of the
// returned object apply to the whole tree, and only that object is switched off, after all
// messages.
void PrefabPool::Deactivate(GameObject* go, PoolableObject* settings, bool switchOff)
{
    for (Transform* child : ChildrenOf(go))
    {
        // A handler called for an earlier child may have destroyed this one.
        if (!Alive(child))
            continue;
        GameObject* childObject = child->get_gameObject();
        PoolableObject* pooledChild = childObject->GetComponent<PoolableObject>();
        // A child with its own pool goes back there under its own settings. One whose
        // PoolableObject has no pool is treated as a plain part of this tree.
        if (pooledChild != nullptr && pooledChild->pool != nullptr)
        {
            pooledChild->pool->SetAvailable(pooledChild, true);
            continue;
        }
        // The return message below is the pool's, not a destruction.
        if (pooledChild != nullptr && settings->replayLifecycleMessages)
            pooledChild->poolSentDestroy = true;
        Deactivate(childObject, settings, false);
    }
    if (settings->replayLifecycleMessages)
        go->SendMessage(PoolMessage(PoolableObject::kReturnMessage), kNoReceiverNeeded);
    if (settings->sendPoolMessages)
        go->SendMessage(PoolMessage(PoolableObject::kDeactivatedMessage), kNoReceiverNeeded);
    if (switchOff)
        go->SetActive(false);
}

void PrefabPool::Activate(GameObject* go, PoolableObject* settings)
{
    go->SetActive(true);
    if (settings->replayLifecycleMessages)
    {
        // Broadcast to the whole tree, while the return messages are sent object by object so as
        // to leave out children with their own pool.
        go->BroadcastMessage(PoolMessage(PoolableObject::kReuseMessage), kNoReceiverNeeded);
        // An instance parked before its first Start, such as a preloaded one, has startSeen false
        // and gets no replayed start. The active test also covers a reuse handler that has just
        // parked the object again.
        if (go->get_activeInHierarchy() && settings->startSeen)
            go->BroadcastMessage(PoolMessage(PoolableObject::kStartMessage), kNoReceiverNeeded);
    }
    if (settings->sendPoolMessages)
        go->BroadcastMessage(PoolMessage(PoolableObject::kActivatedMessage), kNoReceiverNeeded);
}

}  // namespace AudioToolkit

ORVANE_SCRIPT_CLASS(AudioToolkit::PrefabPool, System::Object, FIELD(instances), FIELD(templateObject),
                    FIELD(parkingParent), METHOD(PreloadOne), METHOD(ReturnAll), METHOD(ListAll), METHOD(Remove),
                    METHOD(Count), METHOD(GetParkingParent), METHOD(SetAvailable));
