/*
 * Encodes and decodes the three database requests and sends the encoded form through the attached
 * peer. Each Write starts with the id byte while the matching Read starts behind it, so a receiver
 * takes that byte off first and uses it to choose the overload. The remaining fields have the same
 * order and limits on both sides, and a change to one side needs the same change on the other. The
 * client's public methods each fill a fresh stream and leave the peer check and the sending to
 * SendRequest.
 */
#include "Runtime/network/peer/LightweightDatabaseClient.h"

#include <algorithm>

#include "Runtime/network/peer/BitStream.h"
#include "Runtime/network/peer/Peer.h"

namespace Net {

namespace {

// The limit counts bytes: a 40-byte table name goes out as its first 32.
void WriteText(BitStream& stream, const std::string& text, uint32_t limit) { stream.WriteString(text.substr(0, limit)); }

// Text over the limit has already been taken from the stream when this fails, so the caller has to
// give up on the whole request.
bool ReadText(BitStream& stream, std::string& text, uint32_t limit)
{
    return stream.ReadString(text) && text.size() <= limit;
}

// An empty password costs a single bit and reads back as empty, so the reader cannot tell it from
// no password.
void WritePassword(BitStream& stream, const std::string& password)
{
    stream.WriteBool(!password.empty());
    if (!password.empty())
        WriteText(stream, password, DatabaseRequests::kMaxPasswordLength);
}

bool ReadPassword(BitStream& stream, std::string& password)
{
    bool present = false;
    if (!stream.ReadBool(present))
        return false;
    // Cleared even when none follows, or a reused request would keep the password of an earlier
    // one.
    password.clear();
    return !present || ReadText(stream, password, DatabaseRequests::kMaxPasswordLength);
}

void WriteTag(BitStream& stream, const DatabaseRequests::VersionTag& tag) { stream.WriteBytes(tag.data(), tag.size()); }

bool ReadTag(BitStream& stream, DatabaseRequests::VersionTag& tag) { return stream.ReadBytes(tag.data(), tag.size()); }

}  // namespace

void DatabaseRequests::Write(BitStream& stream, const Query& query)
{
    stream.WriteByte(ID_DATABASE_QUERY_REQUEST);
    WriteTag(stream, query.versionTag);
    WriteText(stream, query.table, kMaxTableNameLength);
    WritePassword(stream, query.password);
    // The count is a single byte, so it and the loop stop at the same 255: of 300 columns, 45 are
    // dropped. If the two bounds differed, the reader would take a name for the next field or the
    // reverse. Row ids and update cells follow the same rule.
    stream.WriteByte(static_cast<uint8_t>(std::min<size_t>(query.columns.size(), 255)));
    for (size_t i = 0; i < query.columns.size() && i < 255; ++i)
        WriteText(stream, query.columns[i], kMaxSubsetColumnNameLength);
    // The filter count, which Read requires to be zero.
    stream.WriteByte(0);
    stream.WriteByte(static_cast<uint8_t>(std::min<size_t>(query.rowIds.size(), 255)));
    for (size_t i = 0; i < query.rowIds.size() && i < 255; ++i)
        stream.WriteU32(query.rowIds[i]);
}

void DatabaseRequests::Write(BitStream& stream, const Update& update)
{
    stream.WriteByte(ID_DATABASE_UPDATE_ROW);
    WriteTag(stream, update.versionTag);
    WriteText(stream, update.table, kMaxTableNameLength);
    WritePassword(stream, update.password);
    stream.WriteByte(update.mode);
    // The id travels only behind a set flag. Without it, Read leaves update.rowId as it was, so
    // the flag has to be checked before the id is used.
    stream.WriteBool(update.hasRowId);
    if (update.hasRowId)
        stream.WriteU32(update.rowId);
    stream.WriteByte(static_cast<uint8_t>(std::min<size_t>(update.cells.size(), 255)));
    for (size_t i = 0; i < update.cells.size() && i < 255; ++i) {
        const CellUpdate& cell = update.cells[i];
        WriteText(stream, cell.columnName, kMaxCellColumnNameLength);
        // The type goes ahead of the value because ReadCellValue needs it to know what to read.
        // Unlike a table row, an update has no presence bit: an empty numeric cell with its
        // default number arrives as a cell that holds 0.
        stream.WriteByte(cell.type);
        DataTable::WriteCellValue(stream, cell.type, cell.value);
    }
}

// Unlike the other two requests, a removal carries no version tag.
void DatabaseRequests::Write(BitStream& stream, const Removal& removal)
{
    stream.WriteByte(ID_DATABASE_REMOVE_ROW);
    WriteText(stream, removal.table, kMaxTableNameLength);
    WritePassword(stream, removal.password);
    stream.WriteU32(removal.rowId);
}

bool DatabaseRequests::Read(BitStream& stream, Query& query)
{
    uint8_t columnCount = 0;
    if (!ReadTag(stream, query.versionTag) || !ReadText(stream, query.table, kMaxTableNameLength) ||
        !ReadPassword(stream, query.password) || !stream.ReadByte(columnCount))
        return false;
    // A one-byte count allows at most 255 entries, so sizing the list before its names are read
    // stays cheap.
    query.columns.resize(columnCount);
    for (std::string& column : query.columns) {
        if (!ReadText(stream, column, kMaxSubsetColumnNameLength))
            return false;
    }
    uint8_t filterCount = 0;
    uint8_t rowCount = 0;
    // Filters are not supported: a query that carries any is refused.
    if (!stream.ReadByte(filterCount) || filterCount != 0 || !stream.ReadByte(rowCount))
        return false;
    query.rowIds.resize(rowCount);
    for (uint32_t& rowId : query.rowIds) {
        if (!stream.ReadU32(rowId))
            return false;
    }
    return true;
}

bool DatabaseRequests::Read(BitStream& stream, Update& update)
{
    uint8_t cellCount = 0;
    // The operands stand in the order of the packet, and evaluation stops at the first that fails.
    // Fields read up to then keep their new values, so the update is usable only after true.
    if (!ReadTag(stream, update.versionTag) || !ReadText(stream, update.table, kMaxTableNameLength) ||
        !ReadPassword(stream, update.password) || !stream.ReadByte(update.mode) || !stream.ReadBool(update.hasRowId) ||
        (update.hasRowId && !stream.ReadU32(update.rowId)) || !stream.ReadByte(cellCount))
        return false;
    update.cells.resize(cellCount);
    for (CellUpdate& cell : update.cells) {
        uint8_t type = 0;
        // The type is checked before the cast, as it then selects how the value is read.
        if (!ReadText(stream, cell.columnName, kMaxCellColumnNameLength) || !stream.ReadByte(type) ||
            type > DataTable::kBinary)
            return false;
        cell.type = static_cast<DataTable::ColumnType>(type);
        if (!DataTable::ReadCellValue(stream, cell.type, cell.value))
            return false;
    }
    return true;
}

bool DatabaseRequests::Read(BitStream& stream, Removal& removal)
{
    return ReadText(stream, removal.table, kMaxTableNameLength) && ReadPassword(stream, removal.password) &&
           stream.ReadU32(removal.rowId);
}

// False without an attached peer. Otherwise the result is that of Peer::Send and does not tell
// whether the server accepted the request; that shows in a later reply packet.
bool LightweightDatabaseClient::SendRequest(const BitStream& stream, const SystemAddress& target, bool broadcast)
{
    return m_Peer != nullptr && m_Peer->Send(stream, HIGH_PRIORITY, RELIABLE_ORDERED, 0, target, broadcast);
}

bool LightweightDatabaseClient::QueryTable(const DatabaseRequests::Query& query, const SystemAddress& target,
                                           bool broadcast)
{
    BitStream stream;
    DatabaseRequests::Write(stream, query);
    return SendRequest(stream, target, broadcast);
}

bool LightweightDatabaseClient::UpdateRow(const DatabaseRequests::Update& update, const SystemAddress& target,
                                          bool broadcast)
{
    BitStream stream;
    DatabaseRequests::Write(stream, update);
    return SendRequest(stream, target, broadcast);
}

bool LightweightDatabaseClient::RemoveRow(const DatabaseRequests::Removal& removal, const SystemAddress& target,
                                          bool broadcast)
{
    BitStream stream;
    DatabaseRequests::Write(stream, removal);
    return SendRequest(stream, target, broadcast);
}

}  // namespace Net
