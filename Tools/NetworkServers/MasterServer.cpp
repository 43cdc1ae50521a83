/*
 * Keeps tables of rows that remote hosts register, change, remove and query. HandlePacket runs on
 * the server's thread and picks a handler by the packet's first byte; m_Tables holds the rows,
 * while m_Owners records which address registered which row id, and the two are changed together.
 * The handlers and getters share this state under m_StateLock, which isn't recursive, so
 * FindOwnedRow expects its caller to hold it already. Answers are sent after the lock is released.
 */
#include "Tools/NetworkServers/MasterServer.h"

#include <algorithm>
#include <chrono>

namespace {

// Columns 0 to 3 are filled in by the server itself; an index below this, a negative one included,
// is not open to a host's cells.
constexpr int kOwnColumns = 4;

double SecondsNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Paired by index with kHostTypes in MakeTable: name i becomes column 4 + i, so "Comment" at 7 is
// column 11.
const char* const MasterServer::kHostColumns[8] = {"NAT",     "Game name",          "Connected players",
                                                   "Player limit", "Password protected", "IP address",
                                                   "Port",    "Comment"};

MasterServer::~MasterServer() { Stop(); }

// Gives 4 + 8 + 1 = 13 columns. HandleUpdate writes cells 0 to 3 and the last one by position, so
// moving a column here means changing it there too.
Net::DataTable MasterServer::MakeTable()
{
    static constexpr Net::DataTable::ColumnType kHostTypes[8] = {
        Net::DataTable::kNumeric, Net::DataTable::kString, Net::DataTable::kNumeric, Net::DataTable::kNumeric,
        Net::DataTable::kNumeric, Net::DataTable::kBinary, Net::DataTable::kNumeric, Net::DataTable::kString};
    Net::DataTable table;
    table.AddColumn("Row ID", Net::DataTable::kNumeric);
    table.AddColumn("External IP", Net::DataTable::kString);
    table.AddColumn("External port", Net::DataTable::kNumeric);
    table.AddColumn("Last update", Net::DataTable::kNumeric);
    for (int i = 0; i < 8; ++i)
        table.AddColumn(kHostColumns[i], kHostTypes[i]);
    table.AddColumn("GUID", Net::DataTable::kString);
    return table;
}

void MasterServer::HandlePacket(Net::Packet& packet)
{
    if (packet.length == 0)
        return;
    switch (packet.data[0]) {
        case Net::ID_DATABASE_UPDATE_ROW: HandleUpdate(packet); break;
        case Net::ID_DATABASE_REMOVE_ROW: HandleRemoval(packet); break;
        case Net::ID_DATABASE_QUERY_REQUEST: HandleQuery(packet); break;
        case Net::ID_DISCONNECTION_NOTIFICATION:
        case Net::ID_CONNECTION_LOST: ForgetHost(packet.systemAddress); break;
        default: break;
    }
}

// Call with m_StateLock held. A null rowId accepts the sender's first row in the table; otherwise
// the id must match as well. The returned pointer leads into the table, so use it before rows are
// added or removed.
Net::DataTable::Row* MasterServer::FindOwnedRow(const std::string& table, const Net::SystemAddress& owner,
                                                uint32_t* rowId)
{
    for (const Owned& owned : m_Owners[table]) {
        if (owned.owner == owner && (rowId == nullptr || owned.rowId == *rowId))
            return m_Tables[table].FindRow(owned.rowId);
    }
    return nullptr;
}

// A host's first update, without an id, might create row 1 and be answered 1; a second without an
// id reuses row 1 and is answered 1 again; one naming row 1 changes it with no answer.
void MasterServer::HandleUpdate(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    Net::DatabaseRequests::Update update;
    if (!Net::DatabaseRequests::Read(stream, update) || update.table.empty())
        return;
    uint32_t rowId = 0;
    bool added = false;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        ++m_Updates;
        m_LastUpdate = update;
        auto [entry, created] = m_Tables.try_emplace(update.table, MakeTable());
        Net::DataTable& table = entry->second;
        Net::DataTable::Row* row =
            FindOwnedRow(update.table, packet.systemAddress, update.hasRowId ? &update.rowId : nullptr);
        // An id the sender doesn't own falls back to its first row in this table, so it can't
        // touch another host's row.
        if (row == nullptr) {
            row = FindOwnedRow(update.table, packet.systemAddress, nullptr);
        }
        if (row == nullptr) {
            rowId = m_NextRowId++;
            row = &table.AddRow(rowId);
            m_Owners[update.table].push_back({packet.systemAddress, rowId});
            added = true;
        }
        rowId = row->rowId;
        added = added || !update.hasRowId;
        row->cells[0].SetNumber(rowId);
        row->cells[1].SetText(packet.systemAddress.ToString(false));
        row->cells[2].SetNumber(packet.systemAddress.port);
        row->cells[3].SetNumber(SecondsNow());
        // Cells the update doesn't name keep their values; a cell for one of the server's own
        // columns or of a different type is skipped.
        for (const Net::DatabaseRequests::CellUpdate& cell : update.cells) {
            const int column = table.ColumnIndex(cell.columnName);
            if (column >= kOwnColumns && table.GetColumns()[static_cast<size_t>(column)].type == cell.type)
                row->cells[static_cast<size_t>(column)] = cell.value;
        }
        // Written after the host's cells, so a "GUID" cell sent by the host is overwritten.
        row->cells.back().SetText(packet.guid.ToString());
    }
    if (added) {
        Net::BitStream answer;
        answer.WriteByte(kIdentifier);
        answer.WriteU32(rowId);
        SendTo(answer, packet.systemAddress);
    }
}

void MasterServer::HandleRemoval(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    Net::DatabaseRequests::Removal removal;
    if (!Net::DatabaseRequests::Read(stream, removal))
        return;
    std::lock_guard<std::mutex> lock(m_StateLock);
    // Counts each request that could be read, even when the sender owns no such row.
    ++m_Removals;
    auto& owners = m_Owners[removal.table];
    const auto found = std::find_if(owners.begin(), owners.end(), [&](const Owned& owned) {
        return owned.owner == packet.systemAddress && owned.rowId == removal.rowId;
    });
    if (found == owners.end())
        return;
    owners.erase(found);
    m_Tables[removal.table].RemoveRow(removal.rowId);
}

// Covers every table, since one address may own rows in several. Emptied tables stay, so a later
// query gets an empty reply, not unknown table.
void MasterServer::ForgetHost(const Net::SystemAddress& host)
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    for (auto& [table, owners] : m_Owners) {
        for (auto owned = owners.begin(); owned != owners.end();) {
            if (owned->owner == host) {
                m_Tables[table].RemoveRow(owned->rowId);
                owned = owners.erase(owned);
            } else {
                ++owned;
            }
        }
    }
}

void MasterServer::HandleQuery(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    Net::DatabaseRequests::Query query;
    if (!Net::DatabaseRequests::Read(stream, query))
        return;
    Net::BitStream answer;
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        ++m_Queries;
        const auto found = m_Tables.find(query.table);
        if (found == m_Tables.end()) {
            answer.WriteByte(Net::ID_DATABASE_UNKNOWN_TABLE);
        } else {
            answer.WriteByte(Net::ID_DATABASE_QUERY_REPLY);
            if (query.rowIds.empty()) {
                found->second.Serialize(answer);
            } else {
                // With rows 1, 2 and 5 stored, asking for 2 and 7 returns row 2 alone: ids not
                // found are left out without an error.
                Net::DataTable subset = MakeTable();
                for (const Net::DataTable::Row& row : found->second.GetRows()) {
                    if (std::find(query.rowIds.begin(), query.rowIds.end(), row.rowId) != query.rowIds.end())
                        subset.GetRows().push_back(row);
                }
                subset.Serialize(answer);
            }
        }
    }
    SendTo(answer, packet.systemAddress);
}

size_t MasterServer::GetRowCount(const std::string& table) const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    const auto found = m_Tables.find(table);
    return found != m_Tables.end() ? found->second.GetRows().size() : 0;
}

// Returns a copy, so the caller can read it while the server's thread goes on changing the table.
std::vector<Net::DataTable::Row> MasterServer::GetRows(const std::string& table) const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    const auto found = m_Tables.find(table);
    return found != m_Tables.end() ? found->second.GetRows() : std::vector<Net::DataTable::Row>();
}

int MasterServer::GetUpdateCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Updates;
}

int MasterServer::GetRemovalCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Removals;
}

int MasterServer::GetQueryCount() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_Queries;
}

Net::DatabaseRequests::Update MasterServer::GetLastUpdate() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_LastUpdate;
}

// Both addresses go out with their bits inverted, the ports unchanged: 0x7F000001 is written as
// 0x80FFFFFE.
bool MasterServer::SendRedirect(const Net::SystemAddress& target, const Net::SystemAddress& masterServer,
                                const Net::SystemAddress& facilitator)
{
    Net::BitStream message;
    message.WriteByte(kRedirect);
    message.WriteU32(~masterServer.HostOrderAddress());
    message.WriteU16(masterServer.port);
    message.WriteU32(~facilitator.HostOrderAddress());
    message.WriteU16(facilitator.port);
    return SendTo(message, target);
}

bool MasterServer::SendText(const Net::SystemAddress& target, const std::string& text)
{
    Net::BitStream message;
    message.WriteByte(kTextMessage);
    message.WriteU32(static_cast<uint32_t>(text.size()));
    message.WriteBytes(text.data(), text.size());
    return SendTo(message, target);
}

// The bytes go out as given, with no id put in front, so the caller supplies the message's first
// byte.
bool MasterServer::SendBytes(const Net::SystemAddress& target, const std::vector<uint8_t>& bytes)
{
    return SendBytesTo(bytes.data(), static_cast<uint32_t>(bytes.size()), target);
}
