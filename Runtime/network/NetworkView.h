#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/core/objects/PPtr.h"
#include "Runtime/network/NetworkMessageInfo.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/PlayerSlotBits.h"
#include "Runtime/network/peer/SystemAddress.h"
#include "Runtime/scene/Behaviour.h"

namespace Net {
class BitStream;
}
class NetworkManager;
class StatePacker;

// Puts its game object on the network (ClassID 148): its id names it on every
// peer, and the one observed component's state (a rigid body, a transform,
// an animation, or a script, which reads and writes its own state in
// "OnSerializeNetworkView") is kept equal on every peer at the network
// manager's send rate. m_StateSynchronization 0 sends nothing, 1 sends
// reliable updates delta-compressed against the last image each player has,
// any other value unreliable sequenced full updates. A player first gets an
// initial state (128), then updates (127); each player's slot keys its scope
// and initial-state flags.
//
// Serialized after the Behaviour fields: "m_StateSynchronization",
// "m_Observed", "m_ViewID". Main thread only.
class NetworkView : public Behaviour {
public:
    NetworkView(MemoryLabel label, ObjectCreationMode mode);
    ~NetworkView() override;

    ClassID GetClassID() const override;
    // Joins the manager's list of all views; a scene id loaded with a level
    // takes the manager's level prefix.
    void OnAwake(int32_t mode) override;
    // Observes the game object's transform when nothing is observed.
    void Reset() override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Packs and sends the state: with broadcast to every player but target,
    // else to target only (a client sends to its players whatever target says).
    void SendState(const Net::SystemAddress& target, bool broadcast);
    void SendStateToAllButOwner() { SendState(m_OwnerAddress, true); }
    // The same for the manager's send pass, which has looked itself up.
    void SendState(NetworkManager& manager, const Net::SystemAddress& target, bool broadcast);
    void SendStateToAllButOwner(NetworkManager& manager) { SendState(manager, m_OwnerAddress, true); }
    // Applies an arriving state (127 update, 128 initial state); the stream
    // stands after the view id. A state cut short is dropped whole (the last
    // image stays). A script observed gets the message's info.
    void ReceiveState(Net::BitStream& stream, const NetworkMessageInfo& info, int messageID);
    // Writes the message header and the state into the stream, compressing
    // into newImage against the previous image when newImage is given; true
    // when anything was written.
    bool PackState(Net::BitStream& stream, std::vector<uint8_t>* newImage, const std::vector<uint8_t>& previous,
                   int messageID);

    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    const Net::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    int GetGroup() const { return m_Group; }
    void SetGroup(int group) { m_Group = group; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode);
    void SetObserved(Component* observed);
    Component* GetObserved() const;

    void SetScope(int playerIndex, bool inScope);
    // A slot beyond the table is put in scope first.
    bool CheckScope(int playerIndex)
    {
        const size_t index = static_cast<size_t>(playerIndex);
        if (playerIndex >= 0 && index < m_Scope.Size())
            return m_Scope.Test(index);
        return CheckScopeGrowing(playerIndex);
    }
    void SetInitialStateSent(int playerIndex, bool sent);
    bool WasInitialStateSent(int playerIndex) const
    {
        return playerIndex >= 0 && static_cast<size_t>(playerIndex) < m_InitialStateSent.Size() &&
               m_InitialStateSent.Test(static_cast<size_t>(playerIndex));
    }
    // Forgets every initial state sent and the owner (on disconnect).
    void ClearInitialStates();

private:
    bool CheckScopeGrowing(int playerIndex);
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Serializes the observed component through the packer; false when its
    // kind cannot be synchronised. skipped: a script observed was not run
    // (inactive, or without its instance or method).
    bool SerializeObserved(StatePacker& packer, Component& observed, const NetworkMessageInfo& info, bool& skipped);
    // PackState with the manager already looked up (null when there is none).
    bool PackState(NetworkManager* manager, Net::BitStream& stream, std::vector<uint8_t>* newImage,
                   const std::vector<uint8_t>& previous, int messageID);
    void SendTo(NetworkManager& manager, const Net::BitStream& stream, const Net::SystemAddress& address, bool proxied,
                bool initial);
    // The view id's compact form, remade only when the id changed.
    struct CompactViewID {
        NetworkViewID id;
        uint8_t bytes[4] = {};
        uint8_t size = 0;
        bool made = false;
    };
    const CompactViewID& GetCompactViewID()
    {
        if (!m_CompactViewID.made || !(m_CompactViewID.id == m_ViewID))
            MakeCompactViewID();
        return m_CompactViewID;
    }
    void MakeCompactViewID();

    // What a send pass reads of every view first, together.
    PPtr<Component> m_Observed;
    int32_t m_StateSynchronization = 1;
    int m_Group = 0;
    NetworkViewID m_ViewID;
    Net::SystemAddress m_OwnerAddress{0, 0};
    PlayerSlotBits m_Scope;
    PlayerSlotBits m_InitialStateSent;
    CompactViewID m_CompactViewID;
    std::vector<uint8_t> m_LastSentState;
    std::vector<uint8_t> m_LastReceivedState;
    bool m_InitialStateReceived = false;
};

// Register callback: ("NetworkView", 148, base Behaviour, concrete).
void DeclareNetworkViewClass();
