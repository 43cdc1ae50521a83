#pragma once

namespace Net {

class Peer;
struct Packet;

// Something attached to a peer that takes part in its traffic: it sees each
// packet before the peer's caller does and may keep it for itself, and it is
// updated once per Receive. Everything runs on the caller's thread.
class PeerPlugin {
public:
    virtual ~PeerPlugin() = default;

    virtual void OnAttach(Peer& peer) { m_Peer = &peer; }
    virtual void OnDetach() { m_Peer = nullptr; }
    // True when the plug-in took the packet (the peer then frees it).
    virtual bool OnReceive(Packet&) { return false; }
    virtual void Update() {}

    Peer* GetPeer() const { return m_Peer; }

protected:
    Peer* m_Peer = nullptr;
};

}  // namespace Net
