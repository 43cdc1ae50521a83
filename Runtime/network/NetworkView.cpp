/*
 * Sends the observed component's state to other players and applies the states that arrive.
 * SendState splits the players by whether they have had an initial state, PackState writes a
 * header and runs SerializeObserved, and SendTo delivers the result directly or through the proxy.
 * ReceiveState runs the same SerializeObserved with a reading packer, so one routine per component
 * kind defines both directions. In delta mode the last sent and last received images are what the
 * next update is packed and unpacked against. The player lists, stream and image used on the way
 * are the manager's scratch, refilled on each call.
 */
#include "Runtime/network/NetworkView.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "Runtime/animation/IAnimationStateNetworkProvider.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkMessageIDs.h"
#include "Runtime/network/ScriptState.h"
#include "Runtime/network/StatePacker.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/physics/IPhysics.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"

namespace {

// Both directions use this one Serialize call, so the argument order is the wire order and has to
// match on every peer. When sending, the locals are the source; when receiving, the packer
// overwrites them.
void SerializeTransform(StatePacker& packer, Transform& transform)
{
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.Serialize(position, 1e-5f, rotation, 1e-4f, scale, 1e-5f);
    // A packet that ended early leaves the transform untouched instead of half updated.
    if (packer.IsReading() && packer.IsOk())
        transform.SetLocalTRS(position, rotation, scale);
}

// Works like SerializeTransform, but through the physics interface: the state is fetched whole,
// four of its values pass through the packer, and a complete read is set back in one call.
void SerializeRigidbody(StatePacker& packer, Rigidbody& body, IPhysics& physics)
{
    RigidbodyState state;
    physics.GetRigidbodyState(body, state);
    packer.Serialize(state.position, 1e-5f, state.rotation, 1e-4f, state.velocity, 1e-5f);
    packer.Serialize(state.angularVelocity, 1e-5f);
    if (packer.IsReading() && packer.IsOk())
        physics.SetRigidbodyState(body, state);
}

bool SerializeAnimation(StatePacker& packer, Object& animation)
{
    IAnimationStateNetworkProvider* provider = AnimationNetworkProviderInterface();
    if (provider == nullptr)
        return false;
    // The count comes from the local animation and is not sent, so both peers need the same number
    // of states in the same order. With 3 states, nine values pass through the packer: enabled,
    // weight and time for each.
    const int32_t count = provider->GetNetworkedStateCount(animation);
    if (count <= 0)
        return packer.HasWritten();
    std::vector<NetworkedAnimationState> states(static_cast<size_t>(count));
    provider->GetNetworkedStates(animation, states.data(), count);
    for (NetworkedAnimationState& state : states) {
        packer.Serialize(state.enabled);
        packer.Serialize(state.weight, 0.01f);
        packer.Serialize(state.time, 0.01f);
    }
    // States are set back together after the loop, so a short packet changes none of them.
    if (packer.IsReading() && packer.IsOk())
        provider->SetNetworkedStates(animation, states.data(), count);
    return packer.HasWritten();
}

}  // namespace

NetworkView::NetworkView(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

NetworkView::~NetworkView()
{
    // OnAwake handed the manager this raw pointer, so it must be withdrawn before the object is
    // gone. The view may also outlive the manager, or never have had one.
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->RemoveView(this);
}

ClassID NetworkView::GetClassID() const { return ClassIDs::NetworkView; }

// One field list shared by writing, reading and the type tree, so the three cannot disagree on
// order or names. Group, owner, scope and the state images are runtime data and are not saved.
template <class TransferT>
void NetworkView::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

void NetworkView::TransferWrite(BinaryWriteTransfer& transfer)
{
    Behaviour::TransferWrite(transfer);
    TransferFields(transfer);
}

void NetworkView::TransferRead(BinaryReadTransfer& transfer)
{
    Behaviour::TransferRead(transfer);
    TransferFields(transfer);
}

// Only m_Observed points at another object; the mode and the view id hold nothing to remap.
void NetworkView::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Behaviour::TransferReferences(transfer);
    transfer.Transfer(m_Observed, "m_Observed");
}

void NetworkView::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Behaviour::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void NetworkView::OnAwake(int32_t mode)
{
    Behaviour::OnAwake(mode);
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    manager->AddToAllViews(this);
    // Allocated ids skip the steps below: the level prefix belongs to scene ids only.
    if (!m_ViewID.IsSceneID())
        return;
    // The manager may hand back a different id, so its answer replaces the stored one. The prefix
    // is set afterwards, because this assignment would overwrite it.
    m_ViewID = manager->ValidateSceneViewID(*this, m_ViewID);
    if ((mode & 1) != 0)
        m_ViewID.SetLevelPrefix(static_cast<uint32_t>(manager->GetLevelPrefix()));
}

void NetworkView::Reset()
{
    Behaviour::Reset();
    // An existing choice is kept. The game object is tested first because GetGameObject is
    // dereferenced without a check of its own.
    if (GetObserved() == nullptr && GetGameObjectPtr() != nullptr)
        m_Observed = PPtr<Component>(GetGameObject().GetTransform());
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    // The mode picks the list: 0 goes to the non-synchronized views, and every other value,
    // negative ones included, to the synchronized ones.
    if (m_StateSynchronization != 0)
        manager->AddSynchronizedView(this);
    else
        manager->AddNonSynchronizedView(this);
}

void NetworkView::RemoveFromManager()
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->RemoveFromSynchronizationLists(this);
}

void NetworkView::SetStateSynchronization(int mode)
{
    m_StateSynchronization = mode;
    // The list depends on the mode, so a view already with the manager is filed again. One not yet
    // added is filed by the new mode when AddToManager runs.
    if (IsAddedToManager())
        AddToManager();
}

void NetworkView::SetObserved(Component* observed) { m_Observed = PPtr<Component>(observed); }

Component* NetworkView::GetObserved() const
{
    return m_Observed.Resolve();
}

void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    // With no manager there is no owner to look up and no player table to size, so only the id is
    // kept.
    if (manager == nullptr) {
        m_ViewID = viewID;
        return;
    }
    if (manager->GetDebugLevel() >= 2)
        manager->LogFull("Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
                         viewID.ToString().c_str());
    // The owner's address is what SendStateToAllButOwner leaves out. It is our own address for an
    // id we allocated, the owning player's address on a server, and zero on a client that does not
    // own the id.
    if (manager->WasViewIdAllocatedByMe(viewID))
        m_OwnerAddress = manager->GetInternalAddress();
    else if (manager->IsServer())
        m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(viewID));
    else
        m_OwnerAddress = Net::SystemAddress{0, 0};
    const size_t slots = manager->GetPlayerSlotCount();
    // Players already connected start in scope for this view; a table that is large enough keeps
    // its flags as they are.
    if (m_Scope.Size() < slots)
        m_Scope.Resize(slots, true);
    // Stored last, so the log above still shows the old id. The compact form needs no reset here:
    // GetCompactViewID compares ids and remakes it on the next send.
    m_ViewID = viewID;
}

// ---- Scope and initial states ----

void NetworkView::SetScope(int playerIndex, bool inScope)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    const bool grew = index >= m_Scope.Size();
    // Slots skipped over by the growth start in scope. With 2 slots and index 5, the table grows
    // to 6, slots 2 to 4 are in scope, and slot 5 then takes the value asked for.
    if (grew)
        m_Scope.Resize(index + 1, true);
    m_Scope.Set(index, inScope);
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->LogInfo(grew ? "New scope index %d is now %s scope for %s" : "Scope index %d is now %s scope for %s",
                         playerIndex, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

// The slow path of CheckScope. A negative index counts as out of scope, so SendState passes over a
// player without a slot; an unknown slot is added and answers true.
bool NetworkView::CheckScopeGrowing(int playerIndex)
{
    if (playerIndex < 0)
        return false;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index >= m_Scope.Size())
        m_Scope.Resize(index + 1, true);
    return m_Scope.Test(index);
}

void NetworkView::SetInitialStateSent(int playerIndex, bool sent)
{
    if (playerIndex < 0)
        return;
    const size_t index = static_cast<size_t>(playerIndex);
    if (index >= m_InitialStateSent.Size()) {
        // A slot beyond the table already reads as not sent, so clearing it needs no growth.
        if (!sent)
            return;
        m_InitialStateSent.Resize(index + 1, false);
    } else if (NetworkManager* manager = GetNetworkManagerIfExists()) {
        manager->LogInfo("Initial state being sent to index %d", playerIndex);
    }
    m_InitialStateSent.Set(index, sent);
}

// After this, SendState treats every player as new and gives each an initial state before any
// update.
void NetworkView::ClearInitialStates()
{
    m_InitialStateSent.Clear();
    m_OwnerAddress = Net::SystemAddress{0, 0};
}

// ---- Sending ----

void NetworkView::SendState(const Net::SystemAddress& target, bool broadcast)
{
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        SendState(*manager, target, broadcast);
}

void NetworkView::SendState(NetworkManager& owner, const Net::SystemAddress& target, bool broadcast)
{
    NetworkManager* manager = &owner;
    // The lists are reused between calls, so they are emptied first. They hold pointers into the
    // manager's player records and must not be kept past this pass.
    std::vector<const PlayerRecord*>& updates = manager->ScratchUpdateList();
    std::vector<const PlayerRecord*>& initials = manager->ScratchInitialList();
    updates.clear();
    initials.clear();
    const bool client = manager->IsClient();
    // Groups wrap at 32 bits: group 33 tests bit 1, the same bit as group 1. The unsigned cast
    // keeps the shift in range for a negative group, so -1 tests bit 31.
    const uint32_t groupBit = 1u << (static_cast<unsigned>(m_Group) % 32u);
    for (const PlayerRecord& player : manager->GetPlayerRecords()) {
        const bool matches = broadcast ? player.address != target : player.address == target;
        // On a client the group and target tests are bypassed, but the scope check below still
        // applies.
        const bool candidate = ((player.sendGroups & groupBit) != 0 && matches) || client;
        if (!candidate || !CheckScope(player.initIndex))
            continue;
        if (WasInitialStateSent(player.initIndex)) {
            updates.push_back(&player);
        } else {
            initials.push_back(&player);
            // Marked when queued, not when delivered, so the next pass already sends this player
            // an update.
            SetInitialStateSent(player.initIndex, true);
        }
    }
    Net::BitStream& stream = manager->ScratchStateStream();
    std::vector<uint8_t>& image = manager->ScratchStateImage();
    const bool delta = m_StateSynchronization == 1;
    // Updates go before initial states because the initial branch replaces m_LastSentState, while
    // these players still hold the image from before this pass. When PackState returns false
    // nothing is sent and the base image stays.
    if (!updates.empty() && PackState(manager, stream, delta ? &image : nullptr, m_LastSentState, kStateUpdate)) {
        for (const PlayerRecord* player : updates)
            SendTo(*manager, stream, player->address, player->proxied, false);
        manager->LogFull("Sending generic state update, broadcast %s, view ID '%s'\n", broadcast ? "on" : "off",
                         m_ViewID.ToString().c_str());
        if (delta)
            m_LastSentState.swap(image);
    }
    if (!initials.empty()) {
        static const std::vector<uint8_t> kEmpty;
        // Packed against an empty image, since a new player has nothing to build on. The message
        // goes out whatever PackState returns: its arrival is what makes a delta-mode receiver
        // accept later updates.
        PackState(manager, stream, delta ? &image : nullptr, kEmpty, kInitialState);
        for (const PlayerRecord* player : initials)
            SendTo(*manager, stream, player->address, player->proxied, true);
        manager->LogFull("Sending generic initial state update, broadcast %s, view ID '%s'\n",
                         broadcast ? "on" : "off", m_ViewID.ToString().c_str());
        if (delta)
            m_LastSentState.swap(image);
    }
}

void NetworkView::SendTo(NetworkManager& manager, const Net::BitStream& stream, const Net::SystemAddress& address,
                         bool proxied, bool initial)
{
    // Delta updates build on one another, so each must arrive, and in order. Full updates stand
    // alone and may be lost, but an initial state is reliable in every mode.
    const Net::PacketReliability reliability =
        initial || m_StateSynchronization == 1 ? Net::RELIABLE_ORDERED : Net::UNRELIABLE_SEQUENCED;
    if (!proxied) {
        if (!manager.GetPeer().Send(stream, Net::HIGH_PRIORITY, reliability, 0, address, false))
            manager.LogError(GetInstanceID(), initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    // For a proxied player the finished message is wrapped, not rebuilt: relay header, final
    // address, then the same bits. It goes to the proxy with the same reliability as a direct
    // send.
    Net::BitStream relayed;
    relayed.WriteByte(kRelayHeader);
    Net::WriteRelayAddress(relayed, address);
    relayed.WriteBits(stream.GetData(), stream.GetNumberOfBitsUsed(), false);
    manager.LogFull(initial ? "Sending initial state relay message through proxy, destination is %s"
                            : "Sending state update relay message through proxy, destination is %s",
                    address.ToString().c_str());
    if (!manager.GetPeer().Send(relayed, Net::HIGH_PRIORITY, reliability, 0, manager.GetProxyAddress(), false))
        manager.LogError(GetInstanceID(),
                         initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
}

void NetworkView::MakeCompactViewID()
{
    Net::BitStream scratch;
    m_ViewID.Write(scratch);
    // Write produces 2 or 4 bytes, or none for an id too large for either form, in which case size
    // stays 0.
    m_CompactViewID.size = static_cast<uint8_t>(std::min<size_t>(scratch.GetNumberOfBytesUsed(), 4));
    if (m_CompactViewID.size > 0)
        std::memcpy(m_CompactViewID.bytes, scratch.GetData(), m_CompactViewID.size);
    // Remembered so that GetCompactViewID can tell when m_ViewID has changed since.
    m_CompactViewID.id = m_ViewID;
    m_CompactViewID.made = true;
}

bool NetworkView::PackState(Net::BitStream& stream, std::vector<uint8_t>* newImage,
                            const std::vector<uint8_t>& previous, int messageID)
{
    return PackState(GetNetworkManagerIfExists(), stream, newImage, previous, messageID);
}

// Leaves the header in the stream even when it returns false. False means that nothing is
// observed, that the component's kind is not supported, or that no value was written. A null
// manager is allowed: the time is then 0 and no proxy marker is written.
bool NetworkView::PackState(NetworkManager* manager, Net::BitStream& stream, std::vector<uint8_t>* newImage,
                            const std::vector<uint8_t>& previous, int messageID)
{
    // The header is whole bytes: written at once.
    uint8_t header[16];
    // The largest header is 15 bytes: marker, time stamp id, 8 bytes of time, message id and up to
    // 4 bytes of view id. A new field has to fit the remaining byte or the array must grow.
    size_t size = 0;
    if (manager != nullptr && manager->IsClient() && manager->UsesProxy())
        header[size++] = kProxiedClientMarker;
    header[size++] = Net::ID_TIMESTAMP;
    const uint64_t time = manager != nullptr ? manager->GetStateTime() : 0;
    // Highest byte first, whatever the machine's byte order: a time of 258 gives six zero bytes,
    // then 1 and 2.
    for (int shift = 56; shift >= 0; shift -= 8)
        header[size++] = static_cast<uint8_t>(time >> shift);
    header[size++] = static_cast<uint8_t>(messageID);
    const CompactViewID& compact = GetCompactViewID();
    for (uint8_t i = 0; i < compact.size; ++i)
        header[size++] = compact.bytes[i];
    // The stream is usually the manager's scratch and may still hold an earlier message.
    stream.Reset();
    stream.WriteBytes(header, size);

    Component* observed = GetObserved();
    if (observed == nullptr)
        return false;
    // Optional only because the two packer forms have different constructors; the last argument,
    // false, selects writing.
    std::optional<StatePacker> packer;
    if (newImage != nullptr)
        packer.emplace(stream, newImage, previous.data(), previous.size(), false);
    else
        packer.emplace(stream, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    bool skipped = false;
    if (!SerializeObserved(*packer, *observed, info, skipped)) {
        const std::string text = std::string("Network View synchronization of  ") + Object::ClassName(observed) +
                                 " is not supported. Pack the state manually from a script.";
        if (manager != nullptr)
            manager->LogError(GetInstanceID(), "%s", text.c_str());
        return false;
    }
    return packer->HasWritten();
}

bool NetworkView::SerializeObserved(StatePacker& packer, Component& observed, const NetworkMessageInfo& info,
                                    bool& skipped)
{
    skipped = false;
    const ClassID classID = observed.GetClassID();
    if (Object::IsDerivedFrom(classID, ClassIDs::Rigidbody)) {
        IPhysics* physics = PhysicsInterface();
        // Without a physics interface a rigid body is reported as unsupported, the same as an
        // unknown class.
        if (physics == nullptr)
            return false;
        SerializeRigidbody(packer, static_cast<Rigidbody&>(observed), *physics);
        return true;
    }
    if (Object::IsDerivedFrom(classID, ClassIDs::Transform)) {
        SerializeTransform(packer, static_cast<Transform&>(observed));
        return true;
    }
    if (Object::IsDerivedFrom(classID, ClassIDs::Animation)) {
        // The result is not used: an animation without a provider still counts as supported, it
        // just puts nothing through the packer.
        SerializeAnimation(packer, observed);
        return true;
    }
    if (Object::IsDerivedFrom(classID, ClassIDs::ScriptBehaviour)) {
        // A script that did not run is still supported; skipped carries the difference to
        // ReceiveState, which then keeps its base image.
        skipped = !SerializeScriptState(static_cast<ScriptBehaviour&>(observed), packer, info);
        return true;
    }
    return false;
}

// ---- Receiving ----

void NetworkView::ReceiveState(Net::BitStream& stream, const NetworkMessageInfo& info, int messageID)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    const bool delta = m_StateSynchronization == 1;
    if (messageID == kInitialState) {
        // The flag is set and the base dropped before anything can fail below, because the sender
        // packed this state against an empty image.
        m_InitialStateReceived = true;
        m_LastReceivedState.clear();
    } else if (delta && !m_InitialStateReceived) {
        // A delta update cannot be unpacked without its base. In the other modes each update is
        // complete, so it is accepted without an initial state.
        manager->LogError(GetInstanceID(),
                          "Received state update for view ID %s but no initial state has ever been sent. Ignoring "
                          "message.\n",
                          m_ViewID.ToString().c_str());
        return;
    }
    Component* observed = GetObserved();
    if (observed == nullptr) {
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists",
                  GetInstanceID());
        return;
    }
    std::vector<uint8_t>& image = manager->ScratchStateImage();
    bool supported = false;
    bool complete = false;
    bool skipped = false;
    {
        // The packer is given both images, so its scope closes before they are swapped below.
        std::optional<StatePacker> packer;
        if (delta)
            packer.emplace(stream, &image, m_LastReceivedState.data(), m_LastReceivedState.size(), true);
        else
            packer.emplace(stream, true);
        // This also applies the state: the serialize routines set the component themselves once
        // the packer has read everything.
        supported = SerializeObserved(*packer, *observed, info, skipped);
        complete = packer->IsOk();
    }
    // A script that is not running read nothing: its last image stays the base.
    if (skipped)
        return;
    if (!supported) {
        manager->LogError(GetInstanceID(), "Network View synchronization error. Received packet but the observed "
                                           "class is not supported as a synchronization type");
        return;
    }
    if (!complete) {
        // Values past the end of the packet would be whatever the last image held.
        manager->LogError(GetInstanceID(),
                          "Received state update for view ID %s that ended before its state. Ignoring message.",
                          m_ViewID.ToString().c_str());
        return;
    }
    manager->LogFull("Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Reached only after a complete read. The base has to advance exactly when the sender's did,
    // or the next delta would be unpacked against the wrong image.
    if (delta)
        m_LastReceivedState.swap(image);
}

// The base is declared first because the class record names Behaviour as its parent.
void DeclareNetworkViewClass()
{
    Object::DeclareBaseClass(ClassIDs::Behaviour);
    Object::AddClassRecord(ClassIDs::NetworkView, ClassIDs::Behaviour, "NetworkView", sizeof(NetworkView),
                           &ProduceObject<NetworkView>, false);
}
