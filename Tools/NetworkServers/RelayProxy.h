#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Tools/NetworkServers/NetworkServer.h"

// The relay proxy stand-in. A server registers with 136 [i32 version] and is
// answered [136][i32 1][u16 relay port] (port 0: no relay). A client's 132
// naming a registered server makes it that server's proxied client: the
// server gets [135][client's relay address][131][i32 1][i32 protocol
// version], then every later message of the client wrapped the same way
// (its leaving as an inner 19). The inner message of each 134 [relay
// address] a server sends goes to the client addressed.
class RelayProxy : public NetworkServer {
public:
    static constexpr int32_t kProxyVersion = 1;

    ~RelayProxy() override;

    // The relay port offered to servers: the proxy's own port unless set.
    void SetOfferedRelayPort(int port);
    size_t GetServerCount() const;
    size_t GetClientCount() const;

protected:
    void HandlePacket(Net::Packet& packet) override;

private:
    void RegisterServer(const Net::SystemAddress& server);
    void RegisterClient(Net::Packet& packet);
    void DeliverToClient(Net::Packet& packet);
    void ForwardFromClient(const Net::SystemAddress& client, const Net::SystemAddress& server, const uint8_t* data,
                           uint32_t length);
    void Forget(const Net::SystemAddress& peer);

    int m_OfferedPort = -1;
    std::set<Net::SystemAddress> m_Servers;
    std::map<Net::SystemAddress, Net::SystemAddress> m_ClientServers;  // client -> its server
};
