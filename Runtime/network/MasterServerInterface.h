#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/core/managers/GlobalGameManager.h"
#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/LightweightDatabaseClient.h"
#include "Runtime/network/peer/Peer.h"

class NetworkManager;

// One announced game of a host list.
struct HostData {
    int useNat = 0;
    std::string gameType;
    std::string gameName;
    int connectedPlayers = 0;
    int playerLimit = 0;
    std::vector<std::string> ip;
    int port = 0;
    bool passwordProtected = false;
    std::string comment;
    std::string serverText;  // what the master server keeps with the row
};

// The project-wide link to a master server (ClassID 155, manager slot 14).
// A server announces its game as one row of the table named by its game
// type, written through the network manager's peer; clients fetch a game
// type's table through a query peer of the interface's own. The player loop
// runs NetworkUpdate once per frame after the network manager's: periodic
// host updates, then the query peer's packets. The network manager hands over
// the packets its peer receives from the master server address.
//
// Scripts hear of it through "OnFailedToConnectToMasterServer" (-2, -3, -5,
// 15, 16, 22), "OnDisconnectedFromMasterServer" (19, 20) and
// "OnMasterServerEvent" (0 empty game type, 1 empty game name, 2 server not
// running, 3 registered, 4 host list received). Main thread only.
class MasterServerInterface : public GlobalGameManager {
public:
    static constexpr uint16_t kDefaultPort = 23466;
    static constexpr int kDefaultUpdateRate = 10;
    static constexpr double kRegistrationInterval = 2.0;
    static constexpr double kQueryPeerIdleSeconds = 20.0;
    // The columns of a host's row, in order, and their types.
    static constexpr int kHostCellCount = 8;
    static const char* const kHostColumnNames[kHostCellCount];
    static const Net::DataTable::ColumnType kHostColumnTypes[kHostCellCount];

    MasterServerInterface(MemoryLabel label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    ClassID GetClassID() const override;
    bool SkipInGarbageScan() const override { return true; }
    void NetworkUpdate() override;
    // Shuts the query peer down and restores every setting's default.
    void NetworkOnApplicationQuit() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void SendHostUpdate();
    void UnregisterHost();
    // The list it fills is kept until the next reply.
    void QueryHostList(const std::string& gameType);
    void CloseQueryConnection();
    // One packet from the master server, whichever peer received it.
    void ProcessPacket(Net::Packet& packet);

    const std::vector<HostData>& GetHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }

    // ---- Settings ----
    const Net::SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const Net::SystemAddress& address) { m_MasterServerAddress = address; }
    // Looked up when the address is 0; empty by default (the look-up then fails).
    void SetMasterServerHostName(const std::string& name) { m_HostName = name; }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }
    // The comment the next host update carries.
    void SetComment(const std::string& comment) { m_Comment = comment; }

    // ---- State ----
    int GetIdentifier() const { return m_Identifier; }
    bool IsRegistered() const { return m_Registered; }
    bool IsRegistrationPending() const { return m_RegistrationPending; }
    bool IsQueryPending() const { return m_QueryPending; }
    Net::Peer& GetQueryPeer() { return m_QueryPeer; }
    const std::array<Net::DataTable::Cell, kHostCellCount>& GetHostCells() const { return m_HostCells; }

    // Reads a query reply's table (the bytes after the id) into hosts of the
    // game type; false, with the hosts untouched, when the table is malformed.
    static bool ReadHostList(Net::BitStream& stream, const std::string& gameType, std::vector<HostData>& hosts);

private:
    enum class FillResult { kNoAddress, kUnchanged, kChanged };
    void ResolveMasterServerAddress();
    bool ConnectHostPeer();
    FillResult FillHostCells();
    void SendRowUpdate(bool withRowId);
    void HandleQueryReply(Net::Packet& packet);
    void HandleRedirect(Net::Packet& packet);
    void HandleTextMessage(Net::Packet& packet);
    void HandleConnectionLost();

    Net::Peer m_QueryPeer;
    Net::LightweightDatabaseClient m_QueryDatabase;
    Net::LightweightDatabaseClient m_HostDatabase;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    bool m_RegistrationPending = false;
    bool m_QueryPending = false;
    std::vector<HostData> m_HostList;
    int m_Identifier = -1;
    bool m_Registered = false;
    double m_LastUpdateTime = 0.0;
    Net::SystemAddress m_MasterServerAddress{0, kDefaultPort};
    std::string m_HostName;
    Net::DatabaseRequests::VersionTag m_VersionTag{2, 0, 0};
    int m_UpdateRate = kDefaultUpdateRate;
    std::array<Net::DataTable::Cell, kHostCellCount> m_HostCells;
    bool m_DedicatedServer = false;
    double m_LastQueryTime = 0.0;
};

// Register callback: ("MasterServerInterface", 155, base GlobalGameManager, concrete).
void DeclareMasterServerInterfaceClass();

// The manager of slot 14, or null when none exists.
MasterServerInterface* GetMasterServerInterfaceIfExists();
