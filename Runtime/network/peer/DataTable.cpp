/*
 * Holds a table in memory and converts it to and from a bit stream. A cell belongs to the column
 * with the same index, which is also how it finds its type when written or read. Deserialize is
 * built from ReadHeader and ReadRow; a caller may use these two directly, header first, to walk
 * the rows without storing the table. Values pass through WriteCellValue and ReadCellValue, whose
 * cases have to mirror each other.
 */
#include "Runtime/network/peer/DataTable.h"

#include <algorithm>
#include <cstring>

#include "Runtime/network/peer/BitStream.h"

namespace Net {

namespace {

// Copies the bit pattern instead of converting the number, so fractions and negative zero survive
// the trip. With IEEE 754 doubles, 1.0 becomes 0x3FF0000000000000.
uint64_t BitsOf(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOf(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

// The bytes are cleared because cells compare member by member: text left over from before would
// make two equal numbers differ.
void DataTable::Cell::SetNumber(double value)
{
    isEmpty = false;
    number = value;
    bytes.clear();
}

void DataTable::Cell::SetText(std::string text)
{
    isEmpty = false;
    number = 0.0;
    bytes = std::move(text);
}

int DataTable::AddColumn(const std::string& name, ColumnType type)
{
    // A duplicate name or a 257th column is refused. ReadHeader applies the same column limit when
    // a table is read back.
    if (ColumnIndex(name) != -1 || m_Columns.size() >= kMaxColumns)
        return -1;
    m_Columns.push_back(Column{name, type});
    // Rows that already exist get an empty cell at the end, so index i still means column i in
    // them.
    for (Row& row : m_Rows)
        row.cells.emplace_back();
    return static_cast<int>(m_Columns.size()) - 1;
}

int DataTable::ColumnIndex(const std::string& name) const
{
    for (size_t i = 0; i < m_Columns.size(); ++i) {
        if (m_Columns[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Accepts an id that is already in use; FindRow and RemoveRow then act on the earliest such row.
// The reference may dangle once another row is added or removed, since the rows live in a vector.
DataTable::Row& DataTable::AddRow(uint32_t rowId)
{
    Row& row = m_Rows.emplace_back();
    row.rowId = rowId;
    row.cells.resize(m_Columns.size());
    return row;
}

DataTable::Row* DataTable::FindRow(uint32_t rowId)
{
    for (Row& row : m_Rows) {
        if (row.rowId == rowId)
            return &row;
    }
    return nullptr;
}

bool DataTable::RemoveRow(uint32_t rowId)
{
    const auto found = std::find_if(m_Rows.begin(), m_Rows.end(), [&](const Row& row) { return row.rowId == rowId; });
    if (found == m_Rows.end())
        return false;
    m_Rows.erase(found);
    return true;
}

void DataTable::Clear()
{
    m_Columns.clear();
    m_Rows.clear();
}

void DataTable::WriteCellValue(BitStream& stream, ColumnType type, const Cell& cell)
{
    switch (type) {
        case kNumeric: stream.WriteU64(BitsOf(cell.number)); break;
        // Text over the limit is cut, not refused.
        case kString: stream.WriteString(cell.bytes.substr(0, BitStream::kMaxStringLength)); break;
        case kBinary:
            stream.WriteU32(static_cast<uint32_t>(cell.bytes.size()));
            stream.WriteBytes(cell.bytes.data(), cell.bytes.size());
            break;
    }
}

// A failed read can leave the cell partly changed, so its contents count only after true.
bool DataTable::ReadCellValue(BitStream& stream, ColumnType type, Cell& cell)
{
    switch (type) {
        case kNumeric: {
            uint64_t bits = 0;
            if (!stream.ReadU64(bits))
                return false;
            cell.SetNumber(DoubleOf(bits));
            return true;
        }
        case kString:
            cell.number = 0.0;
            cell.isEmpty = false;
            return stream.ReadString(cell.bytes);
        case kBinary: {
            uint32_t size = 0;
            // The size is tested before the buffer grows, so a short stream cannot ask for a large
            // one: with 80 bits unread, any size above 10 is refused.
            if (!stream.ReadU32(size) || size > kMaxBinarySize || size > stream.GetNumberOfUnreadBits() / 8)
                return false;
            cell.number = 0.0;
            cell.isEmpty = false;
            cell.bytes.resize(size);
            return stream.ReadBytes(cell.bytes.data(), size);
        }
    }
    return false;
}

void DataTable::Serialize(BitStream& stream) const
{
    stream.WriteU16(static_cast<uint16_t>(m_Columns.size()));
    for (const Column& column : m_Columns) {
        stream.WriteString(column.name);
        stream.WriteByte(column.type);
    }
    stream.WriteU32(static_cast<uint32_t>(m_Rows.size()));
    for (const Row& row : m_Rows) {
        stream.WriteU32(row.rowId);
        for (size_t i = 0; i < m_Columns.size(); ++i) {
            // GetRows lets callers edit the cells, so a row may be shorter than the column list;
            // its missing cells are written as absent. Cells beyond the last column are not
            // written.
            const bool present = i < row.cells.size() && !row.cells[i].isEmpty;
            stream.WriteBool(present);
            if (present)
                WriteCellValue(stream, m_Columns[i].type, row.cells[i]);
        }
    }
}

bool DataTable::ReadHeader(BitStream& stream, std::vector<Column>& columns, uint32_t& rowCount)
{
    columns.clear();
    uint16_t columnCount = 0;
    if (!stream.ReadU16(columnCount) || columnCount > kMaxColumns)
        return false;
    columns.resize(columnCount);
    for (Column& column : columns) {
        uint8_t type = 0;
        // Types run from 0 to kBinary, so this one bound makes the cast below yield a named type.
        if (!stream.ReadString(column.name) || column.name.size() > kMaxColumnNameLength || !stream.ReadByte(type) ||
            type > kBinary)
            return false;
        column.type = static_cast<ColumnType>(type);
    }
    // Every row takes at least its id and a bit per column.
    const uint32_t leastRowBits = 32 + columnCount;
    // With 3 columns a row takes at least 35 bits, so 350 unread bits allow no more than 10 rows.
    // This bounds the resize in Deserialize, and the 32 keeps the divisor above zero for a table
    // without columns.
    return stream.ReadU32(rowCount) && rowCount <= stream.GetNumberOfUnreadBits() / leastRowBits;
}

bool DataTable::ReadRow(BitStream& stream, const std::vector<Column>& columns, Row& row)
{
    row.cells.resize(columns.size());
    if (!stream.ReadU32(row.rowId))
        return false;
    for (size_t c = 0; c < columns.size(); ++c) {
        Cell& cell = row.cells[c];
        bool present = false;
        if (!stream.ReadBool(present))
            return false;
        // The row may be a reused one, so an absent cell is reset in full; otherwise the value of
        // the row read before would show through.
        if (!present) {
            cell.isEmpty = true;
            cell.number = 0.0;
            cell.bytes.clear();
        } else if (!ReadCellValue(stream, columns[c].type, cell)) {
            return false;
        }
    }
    return true;
}

bool DataTable::Deserialize(BitStream& stream)
{
    Clear();
    uint32_t rowCount = 0;
    // The header is read straight into the member, so each failure from here on clears the table
    // again and no half-read one remains.
    if (!ReadHeader(stream, m_Columns, rowCount)) {
        Clear();
        return false;
    }
    m_Rows.resize(rowCount);
    for (Row& row : m_Rows) {
        if (!ReadRow(stream, m_Columns, row)) {
            Clear();
            return false;
        }
    }
    return true;
}

}  // namespace Net
