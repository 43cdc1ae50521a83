#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/LightweightDatabaseClient.h"
#include "Tools/NetworkServers/NetworkServer.h"

// The master server stand-in: a lightweight database with one table per game
// type. Its columns: four of its own ("Row ID", "External IP", "External
// port", "Last update"), the eight of a host's row, then "GUID" (the
// registering peer's, as text). A row update without a known row id adds a
// row (or takes over the sender's row of that table) and answers 200 [u32
// row id]; one with a row id of the sender's updates it. Removals take the
// sender's row out, and a host that leaves loses its rows. Queries answer 78
// with the table (all columns and rows, or the rows asked for), or 79 for an
// unknown table. 201 and 202 are sent on the caller's command.
class MasterServer : public NetworkServer {
public:
    static constexpr uint8_t kIdentifier = 200;
    static constexpr uint8_t kRedirect = 201;
    static constexpr uint8_t kTextMessage = 202;
    static const char* const kHostColumns[8];

    ~MasterServer() override;

    size_t GetRowCount(const std::string& table) const;
    std::vector<Net::DataTable::Row> GetRows(const std::string& table) const;
    int GetUpdateCount() const;
    int GetRemovalCount() const;
    int GetQueryCount() const;
    Net::DatabaseRequests::Update GetLastUpdate() const;

    bool SendRedirect(const Net::SystemAddress& target, const Net::SystemAddress& masterServer,
                      const Net::SystemAddress& facilitator);
    bool SendText(const Net::SystemAddress& target, const std::string& text);
    bool SendBytes(const Net::SystemAddress& target, const std::vector<uint8_t>& bytes);
    // The table a query of the rows would be answered with.
    static Net::DataTable MakeTable();

protected:
    void HandlePacket(Net::Packet& packet) override;

private:
    struct Owned {
        Net::SystemAddress owner;
        uint32_t rowId;
    };
    void HandleUpdate(Net::Packet& packet);
    void HandleRemoval(Net::Packet& packet);
    void HandleQuery(Net::Packet& packet);
    void ForgetHost(const Net::SystemAddress& host);
    Net::DataTable::Row* FindOwnedRow(const std::string& table, const Net::SystemAddress& owner, uint32_t* rowId);

    std::map<std::string, Net::DataTable> m_Tables;
    std::map<std::string, std::vector<Owned>> m_Owners;
    uint32_t m_NextRowId = 1;
    int m_Updates = 0;
    int m_Removals = 0;
    int m_Queries = 0;
    Net::DatabaseRequests::Update m_LastUpdate;
};
