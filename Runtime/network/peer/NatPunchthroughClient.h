#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/network/peer/PeerPlugin.h"
#include "Runtime/network/peer/SystemAddress.h"

namespace Net {

// Opens a path through address translation to another peer with the help of
// a facilitator both are connected to. OpenNAT asks the facilitator, which
// tells both sides the other's address (ID_NAT_CONNECT_AT); each side then
// probes the other with datagrams outside any connection until one arrives
// or the time runs out. The outcome reaches the caller as a packet from the
// other side's address: 74 [u8 1 when this side initiated] on success, 73
// [bit: this side initiated] on failure. The facilitator's own answers (69,
// 71) pass through untouched.
class NatPunchthroughClient : public PeerPlugin {
public:
    static constexpr uint64_t kPunchTimeoutMs = 3000;
    static constexpr uint64_t kProbeIntervalMs = 50;

    // False when the plug-in is not attached or the request cannot be sent.
    bool OpenNAT(const Guid& target, const SystemAddress& facilitator);

    bool OnReceive(Packet& packet) override;
    void Update() override;
    void OnDetach() override;

    size_t GetAttemptCount() const { return m_Attempts.size(); }

private:
    struct Attempt {
        SystemAddress address;
        Guid guid;
        bool initiator = false;
        uint64_t deadline = 0;
        uint64_t nextProbe = 0;
    };
    void StartAttempt(Packet& packet);
    void Finish(size_t index, bool succeeded);

    std::vector<Attempt> m_Attempts;
};

}  // namespace Net
