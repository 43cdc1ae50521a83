/*
 * Registers this host's game with a master server and fetches the list of other hosts. The host
 * side sends its row over the NetworkManager's peer, the query side uses m_QueryPeer; both share
 * m_MasterServerAddress and m_GameType. Neither waits for a connection: RegisterHost and
 * QueryHostList store their arguments, start connecting and set a pending flag, and ProcessPacket
 * calls them again once the connection is accepted. NetworkUpdate drives the repeated host updates
 * and reads the query peer's packets. The identifier the master server returns is kept in
 * m_Identifier and names the row in later updates and in the removal.
 */
#include "Runtime/network/MasterServerInterface.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/network/InterfaceAddresses.h"
#include "Runtime/network/NetworkBroadcast.h"
#include "Runtime/network/NetworkManager.h"
#include "Runtime/network/NetworkWallClock.h"
#include "Runtime/network/peer/BitStream.h"
#include "Runtime/scene/InternalMessages.h"

namespace {

constexpr unsigned kMasterConnectAttempts = 12;
constexpr unsigned kMasterConnectIntervalMs = 500;
// First bytes of the master server's own messages. ProcessPacket switches on them together with
// the Net IDs, so each value must differ from those cases.
constexpr uint8_t kMasterIdentifier = 200;
constexpr uint8_t kMasterRedirect = 201;
constexpr uint8_t kMasterTextMessage = 202;

// Indexes m_HostCells and the two column tables and, shifted by kReplyHostCellOffset, the reply
// rows. A new cell here needs its entry in both tables and moves kReplyServerTextCell, which
// follows the last host cell.
enum HostCellIndex { kNatCell, kNameCell, kPlayersCell, kLimitCell, kPasswordCell, kAddressCell, kPortCell, kCommentCell };

// The cells of a reply row: the master server's own four, the host's eight,
// then the text the master server keeps with the row.
constexpr size_t kReplyHostCellOffset = 4;
constexpr size_t kReplyServerTextCell = 12;

// Without a manager the level counts as 0: errors are still logged, MasterLog lines of level 1 and
// up are not. A level of -1 silences errors too.
int MasterDebugLevel()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

std::string FormatMasterLine(const char* format, va_list args)
{
    // vsnprintf cuts a longer line to 1023 characters and its NUL.
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

// The attribute has the compiler check the arguments against the format; GCC does not accept it
// after the parameters of a definition, hence the separate declaration.
void MasterError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void MasterError(const char* format, ...)
{
    if (MasterDebugLevel() < 0)
        return;
    va_list args;
    va_start(args, format);
    ErrorString(FormatMasterLine(format, args).c_str());
    va_end(args);
}

void MasterLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void MasterLog(int level, const char* format, ...)
{
    if (MasterDebugLevel() < level)
        return;
    va_list args;
    va_start(args, format);
    LogString(FormatMasterLine(format, args).c_str());
    va_end(args);
}

double MasterClock() { return NetworkWallClockSeconds(); }

// A cell past the end of a short row and an empty cell both come back as null, so callers need one
// test for either.
const Net::DataTable::Cell* ReplyCell(const Net::DataTable::Row& row, size_t index)
{
    return index < row.cells.size() && !row.cells[index].isEmpty ? &row.cells[index] : nullptr;
}

// A number cell as an int: the master server's bytes may hold any double,
// which is clamped to the int range (not a number: 0).
int CellInt(double value)
{
    // Only a NaN differs from itself. It has to go first, since clamp would pass it on and
    // converting it to int is undefined. An ordinary excess is clamped: 1e12 becomes 2147483647.
    if (!(value == value))
        return 0;
    return static_cast<int>(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int ReplyNumber(const Net::DataTable::Row& row, size_t index)
{
    const Net::DataTable::Cell* cell = ReplyCell(row, index);
    return cell != nullptr ? CellInt(cell->number) : 0;
}

// Splits an address cell, laid out as FillHostCells packs it, into strings, one for each 16-byte
// slot up to the first empty one. A size that is no multiple of 16, such as 40, is reported and
// adds nothing; an empty cell adds nothing either.
void ReplyAddresses(const std::string& bytes, std::vector<std::string>& addresses)
{
    if (bytes.size() % kInterfaceAddressSize != 0) {
        MasterError("Malformed data inside IP information packet. Size was %f", static_cast<double>(bytes.size()));
        return;
    }
    addresses.reserve(bytes.size() / kInterfaceAddressSize);
    for (size_t offset = 0; offset < bytes.size(); offset += kInterfaceAddressSize) {
        const char* entry = bytes.data() + offset;
        if (entry[0] == '\0')
            break;
        // A slot may fill all 16 bytes without a NUL; strnlen stops at the slot's end.
        addresses.emplace_back(entry, strnlen(entry, kInterfaceAddressSize));
    }
}

}  // namespace

// In the order of HostCellIndex; SendRowUpdate pairs name, type and cell by index.
const char* const MasterServerInterface::kHostColumnNames[kHostCellCount] = {
    "NAT", "Game name", "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment"};
const Net::DataTable::ColumnType MasterServerInterface::kHostColumnTypes[kHostCellCount] = {
    Net::DataTable::kNumeric, Net::DataTable::kString,  Net::DataTable::kNumeric, Net::DataTable::kNumeric,
    Net::DataTable::kNumeric, Net::DataTable::kBinary,  Net::DataTable::kNumeric, Net::DataTable::kString};

MasterServerInterface::MasterServerInterface(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_LastQueryTime(MasterClock())
{
}

// The host database may still be attached to the NetworkManager's peer, which this object does not
// own; detaching it keeps that peer from holding a pointer to a destroyed plugin.
MasterServerInterface::~MasterServerInterface()
{
    m_QueryPeer.DetachPlugin(&m_QueryDatabase);
    if (Net::Peer* peer = m_HostDatabase.GetPeer())
        peer->DetachPlugin(&m_HostDatabase);
    m_QueryPeer.Shutdown(0);
}

ClassID MasterServerInterface::GetClassID() const { return ClassIDs::MasterServerInterface; }

// ---- The host side ----

void MasterServerInterface::ResolveMasterServerAddress()
{
    // A binary address of 0 means not resolved yet. A known address, including one set by
    // HandleRedirect, is kept; a failed lookup leaves the 0, so the next call tries again.
    if (m_MasterServerAddress.binaryAddress != 0)
        return;
    Net::SystemAddress resolved;
    if (Net::ResolveHostAddress(m_HostName.c_str(), m_MasterServerAddress.port, resolved))
        m_MasterServerAddress = resolved;
    else
        MasterError("Cannot resolve master server address, you must be connected to the internet before using it or "
                     "set the address to something accessible to you.");
}

// Returns true only when the manager's peer is already connected. Otherwise it starts connecting
// and returns false, and the caller must send nothing yet: ProcessPacket picks the work up through
// m_RegistrationPending. Without a manager it returns false and leaves the flag alone.
bool MasterServerInterface::ConnectHostPeer()
{
    ResolveMasterServerAddress();
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return false;
    Net::Peer& peer = manager->GetPeer();
    if (peer.IsActive() && peer.IsConnected(m_MasterServerAddress))
        return true;
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!peer.Connect(host.c_str(), m_MasterServerAddress.port, "", 0, kMasterConnectAttempts, kMasterConnectIntervalMs)) {
        MasterError("Internal error while attempting to connect to master server\n");
        SendMessageToAll(kOnFailedToConnectToMasterServer, -5);
    }
    MasterLog(1, "Attempting to connect to master server at %s:%d", host.c_str(), m_MasterServerAddress.port);
    m_RegistrationPending = true;
    return false;
}

// Rebuilds the row from the current state and compares it with the one kept in m_HostCells, so
// that callers can skip sending an identical row. m_HostCells changes only for kChanged; a failure
// to find an address leaves it as it was.
MasterServerInterface::FillResult MasterServerInterface::FillHostCells()
{
    char addresses[kInterfaceAddressBufferSize];
    const int addressCount = GetInterfaceAddresses(addresses);
    if (addressCount == 0) {
        MasterError("Could not retrieve internal IP address. Host registration failed.");
        return FillResult::kNoAddress;
    }
    const NetworkManager* manager = GetNetworkManagerIfExists();
    // A host that also plays counts itself in both numbers: 3 connections of at most 7 are shown
    // as 4 of 8, or as 3 of 7 on a dedicated server.
    const int own = m_DedicatedServer ? 0 : 1;
    std::array<Net::DataTable::Cell, kHostCellCount> cells;
    cells[kNatCell].SetNumber(manager != nullptr && manager->GetUseNat() ? 1 : 0);
    cells[kNameCell].SetText(m_GameName);
    cells[kPlayersCell].SetNumber((manager != nullptr ? manager->GetConnectionCount() : 0) + own);
    cells[kLimitCell].SetNumber((manager != nullptr ? manager->GetMaxConnections() : 0) + own);
    cells[kPasswordCell].SetNumber(manager != nullptr && manager->IsPasswordProtected() ? 1 : 0);
    // The explicit length keeps the NUL padding: two addresses make 32 bytes, the multiple of 16
    // that ReplyAddresses expects.
    cells[kAddressCell].SetText(std::string(addresses, static_cast<size_t>(addressCount) * kInterfaceAddressSize));
    cells[kPortCell].SetNumber(manager != nullptr ? manager->GetInternalAddress().port : 0);
    cells[kCommentCell].SetText(m_Comment);
    if (cells == m_HostCells && !m_HostCells[kNameCell].isEmpty && !m_HostCells[kCommentCell].isEmpty)
        return FillResult::kUnchanged;
    m_HostCells = cells;
    return FillResult::kChanged;
}

// Sends the row in m_HostCells, which the caller must have filled. When withRowId is false, rowId
// is still set, an m_Identifier of -1 becoming 4294967295, but hasRowId is false.
void MasterServerInterface::SendRowUpdate(bool withRowId)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    Net::DatabaseRequests::Update update;
    update.versionTag = m_VersionTag;
    update.table = m_GameType;
    update.mode = 1;
    update.hasRowId = withRowId;
    update.rowId = static_cast<uint32_t>(m_Identifier);
    for (int i = 0; i < kHostCellCount; ++i)
        update.cells.push_back({kHostColumnNames[i], kHostColumnTypes[i], m_HostCells[i]});
    m_HostDatabase.UpdateRow(update, m_MasterServerAddress, false);
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName,
                                         const std::string& comment)
{
    // A repeat is dropped silently while a connection is pending or within kRegistrationInterval
    // of the last row sent. ProcessPacket clears the pending flag before it calls back for this
    // reason.
    if (m_RegistrationPending || MasterClock() - m_LastUpdateTime < kRegistrationInterval)
        return;
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (gameType.empty()) {
        MasterError("Empty game type given during host registration, aborting");
        SendMessageToAll(kOnMasterServerEvent, 0);
        return;
    }
    if (gameName.empty()) {
        MasterError("Empty game name given during host registration, aborting");
        SendMessageToAll(kOnMasterServerEvent, 1);
        return;
    }
    if (manager == nullptr || manager->GetListenPort() == 0) {
        MasterError("It's not possible to register a host until it is running.");
        SendMessageToAll(kOnMasterServerEvent, 2);
        return;
    }
    // Stored before connecting, because ProcessPacket repeats the call from these members after
    // the connection is accepted.
    m_GameType = gameType;
    m_GameName = gameName;
    m_Comment = comment;
    manager->GetPeer().AttachPlugin(&m_HostDatabase);
    if (!ConnectHostPeer())
        return;
    // kUnchanged goes on to send, unlike in SendHostUpdate: after a reconnection or a redirect the
    // row has to go out even if its cells are the same.
    if (FillHostCells() == FillResult::kNoAddress)
        return;
    m_LastUpdateTime = MasterClock();
    SendRowUpdate(false);
    const bool nat = m_HostCells[kNatCell].number != 0;
    MasterLog(2,
               "Sent host registration to master server, registering a %sNAT assisted game as\n \"%s\", %d, %d, %s, "
               "\"%s\"",
               nat ? "" : "non-", m_GameName.c_str(), static_cast<int>(m_HostCells[kPlayersCell].number),
               static_cast<int>(m_HostCells[kLimitCell].number),
               m_HostCells[kPasswordCell].number != 0 ? "password protected" : "not password protected",
               m_Comment.c_str());
    m_Registered = true;
}

// Sends the row again only if it changed. An unchanged row leaves m_LastUpdateTime alone, so once
// the update interval has passed, NetworkUpdate compares on each call and a change goes out at the
// next one. Until the master server has sent an identifier, the row goes without a row id.
void MasterServerInterface::SendHostUpdate()
{
    if (!ConnectHostPeer() || FillHostCells() != FillResult::kChanged)
        return;
    m_LastUpdateTime = MasterClock();
    if (m_Identifier == -1) {
        SendRowUpdate(false);
        MasterLog(1, "Sent new host update to master server");
    } else {
        SendRowUpdate(true);
        MasterLog(1, "Sent host update to master server with identifier %d", m_Identifier);
    }
    m_Registered = true;
}

// Removes the row if the master server is connected; otherwise only the local state is reset. The
// removal reads m_GameType and m_Identifier, so the resets come last. With m_Registered false and
// the name empty, NetworkUpdate sends no more updates.
void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetNetworkManagerIfExists()) {
        Net::Peer& peer = manager->GetPeer();
        if (peer.IsConnected(m_MasterServerAddress)) {
            Net::DatabaseRequests::Removal removal;
            removal.table = m_GameType;
            removal.rowId = static_cast<uint32_t>(m_Identifier);
            Net::BitStream stream;
            Net::DatabaseRequests::Write(stream, removal);
            peer.Send(stream, Net::HIGH_PRIORITY, Net::RELIABLE_ORDERED, 0, m_MasterServerAddress, false);
        }
        if (manager->IsServer())
            peer.DetachPlugin(&m_HostDatabase);
    }
    m_Identifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

// ---- The query side ----

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Set even for a call that is dropped below, so that frequent callers keep the query peer from
    // being closed as idle.
    m_LastQueryTime = MasterClock();
    if (m_QueryPending)
        return;
    if (gameType.empty()) {
        MasterError("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_QueryPeer.IsActive() && m_QueryPeer.IsConnected(m_MasterServerAddress)) {
        Net::DatabaseRequests::Query query;
        query.versionTag = m_VersionTag;
        query.table = m_GameType;
        m_QueryDatabase.QueryTable(query, m_MasterServerAddress, false);
        return;
    }
    if (!m_QueryPeer.IsActive() && !m_QueryPeer.Startup(1, 0))
        SendMessageToAll(kOnFailedToConnectToMasterServer, -2);
    m_QueryPeer.AttachPlugin(&m_QueryDatabase);
    const std::string host = m_MasterServerAddress.ToString(false);
    if (!m_QueryPeer.Connect(host.c_str(), m_MasterServerAddress.port, "", 0, kMasterConnectAttempts, kMasterConnectIntervalMs)) {
        if (m_QueryPeer.IsActive() && !m_QueryPeer.GetConnectionList().empty()) {
            MasterError("Internal error while connecting to master server. Too many connected peers.");
        } else {
            MasterError("Internal error while attempting to connect to master server.");
            SendMessageToAll(kOnFailedToConnectToMasterServer, -3);
        }
    }
    // ProcessPacket clears this and calls QueryHostList again with m_GameType when the connection
    // is accepted; while it is set, further queries return early.
    m_QueryPending = true;
}

void MasterServerInterface::CloseQueryConnection()
{
    m_QueryPeer.Shutdown(200);
    m_QueryPeer.DetachPlugin(&m_QueryDatabase);
}

// ---- The per-frame update and quitting ----

void MasterServerInterface::NetworkUpdate()
{
    const double now = MasterClock();
    // A rate below 1 turns the updates off, and so does a name shorter than two characters. This
    // comes before the test of the query peer because host rows travel over the manager's peer,
    // which may be in use while the query peer is inactive.
    if (m_UpdateRate >= 1 && m_Registered && now - m_LastUpdateTime > m_UpdateRate && m_GameName.size() >= 2 &&
        !m_RegistrationPending)
        SendHostUpdate();
    if (!m_QueryPeer.IsActive())
        return;
    // A registered host or a pending registration keeps the query peer open however old the last
    // query is.
    if (!m_Registered && !m_RegistrationPending && now - m_LastQueryTime > kQueryPeerIdleSeconds) {
        m_QueryPeer.Shutdown(50);
        return;
    }
    while (Net::Packet* packet = m_QueryPeer.Receive()) {
        ProcessPacket(*packet);
        m_QueryPeer.DeallocatePacket(packet);
    }
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    m_QueryPeer.Shutdown(100);
    m_HostList.clear();
    // The 0 address makes the next use look up m_HostName again, which drops a redirect.
    m_MasterServerAddress = Net::SystemAddress{0, kDefaultPort};
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_RegistrationPending = false;
    m_QueryPending = false;
    m_Identifier = -1;
    m_Registered = false;
    m_UpdateRate = kDefaultUpdateRate;
    m_DedicatedServer = false;
}

// ---- Packets ----

void MasterServerInterface::ProcessPacket(Net::Packet& packet)
{
    if (packet.length == 0)
        return;
    const std::string sender = packet.systemAddress.ToString();
    switch (packet.data[0]) {
        case Net::ID_CONNECTION_REQUEST_ACCEPTED:
            MasterLog(1, "Connected to master server at %s", sender.c_str());
            if (m_RegistrationPending) {
                // Cleared first, or RegisterHost would return at its first test. The copies keep
                // its reference arguments apart from the members it assigns.
                m_RegistrationPending = false;
                const std::string type = m_GameType, name = m_GameName, comment = m_Comment;
                RegisterHost(type, name, comment);
            }
            if (m_QueryPending) {
                m_QueryPending = false;
                const std::string type = m_GameType;
                QueryHostList(type);
            }
            return;
        case Net::ID_CONNECTION_ATTEMPT_FAILED:
            MasterError("Failed to connect to master server at %s", sender.c_str());
            SendMessageToAll(kOnFailedToConnectToMasterServer, 15);
            m_RegistrationPending = false;
            m_Registered = false;
            return;
        case Net::ID_ALREADY_CONNECTED:
            MasterError("Already connected to the master server, the server probably hasn't cleaned up because of "
                         "an abrupt disconnection.");
            SendMessageToAll(kOnFailedToConnectToMasterServer, 16);
            m_QueryPending = false;
            return;
        case Net::ID_DISCONNECTION_NOTIFICATION:
            MasterLog(1, "Disconnected from master server");
            SendMessageToAll(kOnDisconnectedFromMasterServer, 19);
            m_QueryPending = false;
            return;
        case Net::ID_CONNECTION_LOST:
            HandleConnectionLost();
            return;
        case Net::ID_CONNECTION_BANNED:
            MasterError("Temporarily banned from the master server");
            SendMessageToAll(kOnFailedToConnectToMasterServer, 22);
            return;
        case Net::ID_DATABASE_QUERY_REPLY:
            HandleQueryReply(packet);
            return;
        case Net::ID_DATABASE_UNKNOWN_TABLE:
            MasterError("Unkown game type");
            return;
        case Net::ID_DATABASE_INCORRECT_PASSWORD:
            MasterError("Incorrect master server password");
            return;
        case kMasterIdentifier: {
            Net::BitStream stream(packet.data + 1, packet.length - 1);
            uint32_t identifier = 0;
            if (!stream.ReadU32(identifier)) {
                MasterError("Unknown message from master server (%s) %d", sender.c_str(), packet.data[0]);
                return;
            }
            MasterLog(1, "Received identifier %u from master server", identifier);
            SendMessageToAll(kOnMasterServerEvent, 3);
            // From now on SendHostUpdate sends the row with this id, and UnregisterHost removes it
            // by the same id.
            m_Identifier = static_cast<int>(identifier);
            return;
        }
        case kMasterRedirect:
            HandleRedirect(packet);
            return;
        case kMasterTextMessage:
            HandleTextMessage(packet);
            return;
        default:
            MasterError("Unknown message from master server (%s) %d", sender.c_str(), packet.data[0]);
    }
}

// A server reconnects at once: SendHostUpdate finds no connection, so ConnectHostPeer opens one
// and the row goes out through RegisterHost after the acceptance. Any other peer only reports the
// loss and drops its pending query.
void MasterServerInterface::HandleConnectionLost()
{
    const NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr && manager->IsServer()) {
        MasterLog(1, "Lost connection to master server, reconnecting and resending host info");
        m_RegistrationPending = false;
        m_Registered = false;
        // The registration that follows the reconnection is not a repeat.
        m_LastUpdateTime = 0.0;
        SendHostUpdate();
        return;
    }
    MasterError("Connection with master server lost");
    SendMessageToAll(kOnDisconnectedFromMasterServer, 20);
    m_QueryPending = false;
}

// Fills hosts only when the whole table was read; on false it is left untouched. A row that reads
// but lacks a needed cell is skipped, and the rest of the list still counts.
bool MasterServerInterface::ReadHostList(Net::BitStream& stream, const std::string& gameType,
                                         std::vector<HostData>& hosts)
{
    // Row by row into one reused row: the table itself is not kept.
    std::vector<Net::DataTable::Column> columns;
    uint32_t rowCount = 0;
    if (!Net::DataTable::ReadHeader(stream, columns, rowCount))
        return false;
    std::vector<HostData> read;
    read.reserve(rowCount);
    Net::DataTable::Row row;
    for (uint32_t r = 0; r < rowCount; ++r) {
        if (!Net::DataTable::ReadRow(stream, columns, row))
            return false;
        const size_t base = kReplyHostCellOffset;
        const Net::DataTable::Cell* name = ReplyCell(row, base + kNameCell);
        const Net::DataTable::Cell* address = ReplyCell(row, base + kAddressCell);
        const Net::DataTable::Cell* port = ReplyCell(row, base + kPortCell);
        const Net::DataTable::Cell* serverText = ReplyCell(row, kReplyServerTextCell);
        const int portNumber = port != nullptr ? CellInt(port->number) : 0;
        if (name == nullptr || address == nullptr || address->bytes.empty() || portNumber <= 0 ||
            portNumber > 65535 || serverText == nullptr) {
            MasterError("Received malformed data in the host list from the master server\n");
            continue;
        }
        HostData& host = read.emplace_back();
        host.useNat = ReplyNumber(row, base + kNatCell);
        host.gameType = gameType;
        host.gameName = name->bytes;
        host.connectedPlayers = ReplyNumber(row, base + kPlayersCell);
        host.playerLimit = ReplyNumber(row, base + kLimitCell);
        ReplyAddresses(address->bytes, host.ip);
        host.port = portNumber;
        host.passwordProtected = ReplyNumber(row, base + kPasswordCell) != 0;
        if (const Net::DataTable::Cell* comment = ReplyCell(row, base + kCommentCell))
            host.comment = comment->bytes;
        host.serverText = serverText->bytes;
    }
    hosts.swap(read);
    return true;
}

void MasterServerInterface::HandleQueryReply(Net::Packet& packet)
{
    MasterLog(1, "Incoming host list query response from master server.");
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    std::vector<HostData> hosts;
    // A reply whose table cannot be read keeps the list as it was.
    if (!ReadHostList(stream, m_GameType, hosts)) {
        MasterError("Received malformed data in the host list from the master server\n");
        return;
    }
    // Replaced before the message, so that receivers find the new list.
    m_HostList = std::move(hosts);
    SendMessageToAll(kOnMasterServerEvent, 4);
}

// Moves this peer to another master server and facilitator. The packet holds both as address and
// port, and a short one changes nothing. A server drops the old connection and registers anew; any
// other peer repeats its query at the new address.
void MasterServerInterface::HandleRedirect(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    uint32_t master = 0, facilitator = 0;
    uint16_t masterPort = 0, facilitatorPort = 0;
    if (!stream.ReadU32(master) || !stream.ReadU16(masterPort) || !stream.ReadU32(facilitator) ||
        !stream.ReadU16(facilitatorPort)) {
        MasterError("Unknown message from master server (%s) %d", packet.systemAddress.ToString().c_str(),
                     packet.data[0]);
        return;
    }
    const Net::SystemAddress newMaster = Net::SystemAddress::FromHostOrder(~master, masterPort);
    const Net::SystemAddress newFacilitator = Net::SystemAddress::FromHostOrder(~facilitator, facilitatorPort);
    const Net::SystemAddress oldMaster = m_MasterServerAddress;
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager != nullptr) {
        manager->SetFacilitatorAddress(newFacilitator);
        manager->SetMasterServerAddress(oldMaster);
    }
    m_MasterServerAddress = newMaster;
    m_RegistrationPending = false;
    m_Registered = false;
    m_LastUpdateTime = 0.0;  // the new master server has no row of this host yet
    if (manager != nullptr && manager->IsServer()) {
        manager->GetPeer().CloseConnection(oldMaster, true);
        MasterLog(1, "Redirecting master server host updates to %s", newMaster.ToString().c_str());
        MasterLog(1, "Changing facilitator location to %s", newFacilitator.ToString().c_str());
        SendHostUpdate();
        return;
    }
    MasterLog(1, "Redirecting master server host list queries to %s", newMaster.ToString().c_str());
    MasterLog(1, "Changing facilitator location to %s", newFacilitator.ToString().c_str());
    // The query peer has to leave the old server before QueryHostList connects it to the new one,
    // and a pending flag left set would make that call return early.
    m_QueryPeer.Shutdown(200);
    m_QueryPeer.DetachPlugin(&m_QueryDatabase);
    m_QueryPending = false;
    const std::string type = m_GameType;
    QueryHostList(type);
}

void MasterServerInterface::HandleTextMessage(Net::Packet& packet)
{
    Net::BitStream stream(packet.data + 1, packet.length - 1);
    uint32_t length = 0;
    // The length is checked against what the packet holds.
    if (!stream.ReadU32(length) || length > stream.GetNumberOfUnreadBits() / 8) {
        MasterError("Unknown message from master server (%s) %d", packet.systemAddress.ToString().c_str(),
                     packet.data[0]);
        return;
    }
    if (length == 0)
        return;
    std::string text(length, '\0');
    stream.ReadBytes(text.data(), length);
    // c_str ends the text at its first NUL, so bytes after it are not logged.
    LogString(("Message from master server: " + std::string(text.c_str())).c_str());
}

// ---- Registration ----

void DeclareMasterServerInterfaceClass()
{
    Object::DeclareBaseClass(ClassIDs::GlobalGameManager);
    Object::AddClassRecord(ClassIDs::MasterServerInterface, ClassIDs::GlobalGameManager, "MasterServerInterface",
                           sizeof(MasterServerInterface), &ProduceObject<MasterServerInterface>, false);
}

MasterServerInterface* GetMasterServerInterfaceIfExists()
{
    GameManager* manager = ManagerFromSlot(kMasterServerInterfaceSlot);
    // The slot yields a plain GameManager, and static_cast checks nothing, so the class is
    // compared first. The match is exact: a derived class with its own ID would give null.
    if (manager == nullptr || manager->GetClassID() != ClassIDs::MasterServerInterface)
        return nullptr;
    return static_cast<MasterServerInterface*>(manager);
}
