// The network manager's view-id batches, network instantiation and
// destruction, and scene view ids.
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkView.h"
#include "Runtime/network/ScriptRPC.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/CallRegistry.h"
#include "Runtime/scene/CloneObject.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/TempRemapTable.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

// Component index 255 stands for the prefab's game object itself, so a call can name a single
// component only by an index from 0 to 254.
constexpr uint8_t kWholePrefab = 255;
// PerformRPCRelay splits the mode: 6 % 4 = 2 sends the call to the other players, and the bit 6 &
// 4 puts it in the buffer for players who join later.
constexpr int kInstantiateMode = 6;

// Copies the argument bits into a stream of the handler's own, which it can read and rewind
// freely. A call without arguments gives an empty stream.
Net::BitStream ParameterStream(const Net::CallParameters& call)
{
    Net::BitStream stream;
    if (call.numberOfBitsOfData > 0)
        stream.WriteBits(call.input, call.numberOfBitsOfData, false);
    return stream;
}

}  // namespace

// ---- The internal calls ----

void RPCRequestViewIDBatch(const Net::CallParameters& call)
{
    // A client asks for more view ids with this call; the answer goes back to the asking address
    // as __RPCReceiveViewIDBatch.
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr)
        manager->SendViewIDBatch(call.sender);
}

void RPCReceiveViewIDBatch(const Net::CallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    Net::BitStream stream = ParameterStream(call);
    uint32_t batch = 0;
    // Batches come from the server alone, so one from another address is refused just like a
    // truncated call. Accepting it could give two players the same ids.
    if (!stream.ReadU32(batch) || call.sender != manager->GetServerAddress()) {
        manager->LogError(0, "Failed receiving RPC batch index");
        return;
    }
    manager->GetViewIDAllocator().FeedAvailableBatch(static_cast<int>(batch));
}

void RPCNetworkInstantiate(const Net::CallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    // The parameters are read twice here and once by the relay: first the group alone, then the
    // whole call. Each pass needs the rewind before it.
    Net::BitStream parameters = ParameterStream(call);
    int32_t group = 0;
    {
        StatePacker packer(parameters, true);
        packer.Serialize(group);
    }
    // The test also fails for a sender that is not in the player list. Returning here means the
    // call is neither carried out, relayed nor buffered.
    if (!manager->IsReceiveGroupEnabled(call.sender, group)) {
        manager->LogInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    parameters.ResetReadPointer();
    manager->InstantiateFromRPC(parameters, call.sender, call.timestamp);
    parameters.ResetReadPointer();
    // A timestamp of 0 means the call carried none, and the relay is told so by a null pointer.
    const uint64_t* timestamp = call.timestamp != 0 ? &call.timestamp : nullptr;
    // The call is buffered under a default view id, not under the ids of the views it made.
    // RemoveRPCs therefore matches it by player and group with the any-view id.
    manager->PerformRPCRelay(call.functionName, kInstantiateMode, NetworkViewID(), static_cast<uint32_t>(group),
                             timestamp, call.sender, parameters);
}

void RPCNetworkDestroy(const Net::CallParameters& call)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    manager->DestroyFromRPC(ParameterStream(call), call.sender);
}

// ---- Batches ----

void NetworkManager::RegisterInternalRPCs()
{
    // The names are the wire contract: both ends must register the same strings, and
    // SendViewIDBatch and DestroyFromRPC repeat two of them when they call.
    m_Peer.RegisterCall("__RPCNetworkInstantiate", &RPCNetworkInstantiate);
    m_Peer.RegisterCall("__RPCReceiveViewIDBatch", &RPCReceiveViewIDBatch);
    m_Peer.RegisterCall("__RPCRequestViewIDBatch", &RPCRequestViewIDBatch);
    m_Peer.RegisterCall("__RPCNetworkDestroy", &RPCNetworkDestroy);
}

void NetworkManager::SendViewIDBatch(const Net::SystemAddress& player)
{
    // The player id is looked up first because a batch is allocated to an owner; an address
    // outside the player list gets none.
    const int playerID = GetPlayerIDForAddress(player);
    if (playerID == -1) {
        LogError(0, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const int batch = m_ViewIDAllocator.AllocateBatch(playerID);
    Net::BitStream parameters;
    parameters.WriteU32(static_cast<uint32_t>(batch));
    if (!m_Peer.Call("__RPCReceiveViewIDBatch", &parameters, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, player,
                     false, nullptr))
        LogError(0, "Failed to send RPC batch to client!");
    else
        LogFull("Sent batch %d of size %d to %d\n", batch, m_ViewIDAllocator.GetBatchSize(), playerID);
}

// ---- Instantiation ----

GameObject* NetworkManager::InstantiateFromRPC(Net::BitStream& parameters, const Net::SystemAddress& sender,
                                               uint64_t timestamp)
{
    // Reads the call in the order it was packed: group, four guid words, component index,
    // position, rotation, id count, ids. The group was already checked by RPCNetworkInstantiate
    // and is read here to move past it. The clone then gets its view ids, is awoken, and last
    // hears OnNetworkInstantiate.
    int32_t group = 0;
    int32_t guidWords[4] = {};
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    std::vector<NetworkViewID> ids;
    {
        StatePacker packer(parameters, true);
        packer.Serialize(group);
        for (int32_t& word : guidWords)
            packer.Serialize(word);
        packer.Serialize(componentIndex);
        packer.Serialize(position, 0.0f);
        packer.Serialize(rotation, 0.0f);
        // With 40 bits left, a count of 3 asks for 48 and is refused, so the resize below is
        // bounded by the packet. The product is taken in 64 bits so that a huge count cannot wrap
        // past the test.
        packer.Serialize(count);
        // Every id takes at least 16 bits: a count the packet cannot hold is refused before anything is made.
        if (!packer.IsOk() || count < 0 ||
            static_cast<uint64_t>(count) * 16u > parameters.GetNumberOfUnreadBits()) {
            LogError(0, "Network.Instantiate received a malformed call from %s", sender.ToString().c_str());
            return nullptr;
        }
        ids.resize(static_cast<size_t>(count));
        for (NetworkViewID& id : ids)
            packer.Serialize(id);
        // An id may take more than the 16 bits counted above, so the reads can still run out and
        // are checked again.
        if (!packer.IsOk()) {
            LogError(0, "Network.Instantiate received a malformed call from %s", sender.ToString().c_str());
            return nullptr;
        }
    }
    NetworkAssetGUID guid;
    std::memcpy(guid.data, guidWords, sizeof(guid.data));
    const PPtr<GameObject> reference = GetPrefab(guid);
    // GetPrefab answers an unknown guid with a default reference, which shows here as instance id
    // 0.
    if (reference.GetInstanceID() == 0) {
        LogError(0, "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                    "project");
        return nullptr;
    }
    GameObject* prefab = reference.Resolve();
    if (prefab == nullptr) {
        LogError(0, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    // A prefab with 3 components accepts the indexes 0 to 2, and 255 for the whole object; 3 is
    // refused.
    if (componentIndex != kWholePrefab) {
        if (componentIndex >= prefab->GetComponentCount()) {
            LogError(0, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = prefab->GetComponentAtIndex(componentIndex);
    }
    TempRemapTable clones;
    // Awaking is held back so that the network views have their ids before any awake code of the
    // clone runs.
    Object* clone = InstantiateWithoutAwake(*source, position, rotation, clones);
    if (clone == nullptr)
        return nullptr;
    // Cloning a component yields the cloned component, so the root game object has to be fetched
    // from it.
    GameObject* gameObject = componentIndex == kWholePrefab ? static_cast<GameObject*>(clone)
                                                            : static_cast<Component*>(clone)->GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr)
        return gameObject;
    // A cursor and a counter that AssignViewIDs moves through the whole hierarchy. Afterwards 0
    // means an exact match: with two views in the prefab, three ids leave 1 and a single id leaves
    // -1. A mismatch is logged and the object is kept.
    int remaining = count;
    const NetworkViewID* next = ids.data();
    AssignViewIDs(*transform, next, remaining, true);
    if (remaining != 0)
        LogError(0, "Network.Instantiate received non-matching number of view id's as contained in prefab");
    AwakeClonedObjects(clones);
    SendOnNetworkInstantiate(*transform, sender, timestamp);
    return gameObject;
}

// Visits a game object's own components, then its children depth first. This order alone pairs ids
// with views, so the sender must pack its ids in the same order. With assign false it adds the
// views to count and leaves ids alone.
void NetworkManager::AssignViewIDs(Transform& transform, const NetworkViewID*& ids, int& count, bool assign)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !Object::IsDerivedFrom(component->GetClassID(), ClassIDs::NetworkView))
            continue;
        if (!assign) {
            ++count;
            continue;
        }
        // Running out sets -1, which stays below 1: the rest of the recursion stops at the next
        // view it meets and hands out nothing.
        if (count < 1) {
            count = -1;
            return;
        }
        static_cast<NetworkView*>(component)->SetViewID(*ids);
        ++ids;
        --count;
    }
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        if (Transform* child = transform.ChildAt(i))
            AssignViewIDs(*child, ids, count, assign);
    }
}

// Walks the hierarchy like AssignViewIDs and calls OnNetworkInstantiate on the scripts that define
// it. It runs after the clones are awake.
void NetworkManager::SendOnNetworkInstantiate(Transform& transform, const Net::SystemAddress& sender,
                                              uint64_t timestamp)
{
    GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i) {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || component->GetClassID() != ClassIDs::ScriptBehaviour)
            continue;
        auto& behaviour = static_cast<ScriptBehaviour&>(*component);
        // A behaviour without its script object cannot be searched for methods; it is reported and
        // the walk goes on to the next component.
        if (behaviour.GetScriptObject() == nullptr) {
            LogError(0, "Network instantiated object, %s, has a missing script component attached",
                     gameObject.GetName());
            continue;
        }
        ScriptMethod* method = behaviour.FindMethod("OnNetworkInstantiate");
        if (method == nullptr)
            continue;
        Net::BitStream empty;
        // The call's message info comes from a network view on the same game object. A script on
        // an object without one is passed over, even when a parent has a view.
        auto* view = static_cast<NetworkView*>(gameObject.QueryComponentDerived(ClassIDs::NetworkView));
        const NetworkViewID viewID = view != nullptr ? view->GetViewID() : NetworkViewID();
        if (view != nullptr)
            InvokeRPCMethod(behaviour, *method, empty, sender, viewID, timestamp, *view);
    }
    for (int i = 0; i < transform.GetChildCount(); ++i) {
        if (Transform* child = transform.ChildAt(i))
            SendOnNetworkInstantiate(*child, sender, timestamp);
    }
}

// ---- Destruction ----

void NetworkManager::DestroyFromRPC(Net::BitStream parameters, const Net::SystemAddress& sender)
{
    // A destroy comes only from a connected player (on a server) or from the server.
    const bool trusted = IsServer() ? FindPlayer(sender) != nullptr : sender == m_ServerAddress;
    if (!trusted) {
        LogError(0, "Network.Destroy from %s was ignored: the sender is not connected", sender.ToString().c_str());
        return;
    }
    NetworkViewID viewID;
    viewID.Read(parameters);
    LogFull("Network destroying view ID '%s'", viewID.ToString().c_str());
    uint32_t group = 0;
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view != nullptr) {
        // The group is taken from the view before its object is given up, because the relay below
        // needs it. When the view is unknown here the group stays 0.
        group = static_cast<uint32_t>(view->GetGroup());
        if (view->GetGameObjectPtr() != nullptr)
            DestroyObjectDelayed(view->GetGameObjectPtr(), -1.0f);
    } else {
        LogError(0, "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                 viewID.ToString().c_str());
    }
    // Reading the id moved the stream, so it is rewound before the server passes the call on to
    // the other players whose send groups include this one. The relay happens even when the server
    // itself did not find the view.
    parameters.ResetReadPointer();
    if (IsServer())
        SendRPCToPlayers("__RPCNetworkDestroy", parameters, Net::HIGH_PRIORITY, sender, nullptr, group);
}

// ---- Scene view ids ----

NetworkViewID NetworkManager::AllocateSceneViewID() const
{
    // Takes one more than the largest scene id in use: 3 and 7 give 8, and gaps are not filled.
    // Without scene views the result is 1, as 0 counts as invalid in ValidateSceneViewID.
    uint32_t largest = 0;
    for (const NetworkView* view : m_AllViews) {
        if (view->GetViewID().IsSceneID() && view->GetViewID().GetIDNumber() > largest)
            largest = view->GetViewID().GetIDNumber();
    }
    NetworkViewID id;
    id.SetSceneID(largest + 1);
    return id;
}

// Keeps the id when it is a non-zero scene id that no other listed view uses, and otherwise
// returns a fresh one. The view itself is skipped, or its own id would count as a duplicate.
NetworkViewID NetworkManager::ValidateSceneViewID(const NetworkView& view, const NetworkViewID& viewID) const
{
    bool valid = viewID.IsSceneID() && viewID.GetIDNumber() != 0;
    for (const std::vector<NetworkView*>* list : {&m_SynchronizedViews, &m_NonSynchronizedViews}) {
        for (const NetworkView* other : *list) {
            if (other != &view && other->GetViewID() == viewID)
                valid = false;
        }
    }
    if (valid)
        return viewID;
    const std::string text = "Fixing invalid scene view ID " + viewID.ToString();
    LogString(text.c_str());
    return AllocateSceneViewID();
}
