#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Net {

class BitStream;

// A table of the lightweight database: named, typed columns and rows of
// cells, each row with an identifier. Cells of a row follow the columns; a
// cell may be empty. Numbers are doubles, strings are text, binary cells
// hold bytes.
//
// Serialized form (bit stream, numbers most significant byte first):
//   [u16 column count] { [string name][u8 type] }
//   [u32 row count]    { [u32 row id] { [bit present] value } per column }
// with a numeric value as the 64 bits of its double, a string as the bit
// stream's string, binary as [u32 size][bytes]. Reading checks every count
// and size against what the stream holds.
class DataTable {
public:
    enum ColumnType : uint8_t { kNumeric = 0, kString = 1, kBinary = 2 };
    static constexpr uint32_t kMaxColumns = 256;
    static constexpr uint32_t kMaxColumnNameLength = 64;
    static constexpr uint32_t kMaxBinarySize = 1u << 20;

    struct Column {
        std::string name;
        ColumnType type = kNumeric;
    };
    struct Cell {
        bool isEmpty = true;
        double number = 0.0;
        std::string bytes;  // text or binary

        void SetNumber(double value);
        void SetText(std::string text);
        bool operator==(const Cell& other) const = default;
    };
    struct Row {
        uint32_t rowId = 0;
        std::vector<Cell> cells;
    };

    // The column's index; -1 when there is none of that name.
    int AddColumn(const std::string& name, ColumnType type);
    int ColumnIndex(const std::string& name) const;
    // A row with empty cells for every column.
    Row& AddRow(uint32_t rowId);
    Row* FindRow(uint32_t rowId);
    bool RemoveRow(uint32_t rowId);
    void Clear();

    const std::vector<Column>& GetColumns() const { return m_Columns; }
    const std::vector<Row>& GetRows() const { return m_Rows; }
    std::vector<Row>& GetRows() { return m_Rows; }

    void Serialize(BitStream& stream) const;
    // Replaces the table with what the stream holds; false (the table then
    // empty) when the stream is malformed.
    bool Deserialize(BitStream& stream);

    // Reading a table row by row, for a reader that keeps none of it: the
    // columns and the row count (checked against the stream), then each row
    // into a row whose cells (and their buffers) are reused.
    static bool ReadHeader(BitStream& stream, std::vector<Column>& columns, uint32_t& rowCount);
    static bool ReadRow(BitStream& stream, const std::vector<Column>& columns, Row& row);

    static void WriteCellValue(BitStream& stream, ColumnType type, const Cell& cell);
    // Reads into the cell's own buffer (its capacity is kept).
    static bool ReadCellValue(BitStream& stream, ColumnType type, Cell& cell);

private:
    std::vector<Column> m_Columns;
    std::vector<Row> m_Rows;
};

}  // namespace Net
