#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/network/peer/DataTable.h"
#include "Runtime/network/peer/PeerPlugin.h"
#include "Runtime/network/peer/SystemAddress.h"

namespace Net {

class BitStream;

// The requests of the lightweight database, written by the client and read
// by a database server. Texts travel as the bit stream's strings, cut to
// their limits when written and refused beyond them when read; row ids are
// 32 bits, most significant byte first.
//   75 query:   [3-byte version tag][table][bit password [password]]
//               [u8 n][n column names][u8 filter count (0)][u8 m][m row ids]
//   76 update:  [3-byte version tag][table][bit password [password]][u8 mode]
//               [bit has row id [u32 row id]][u8 n] n x [column name][u8 type][value]
//   77 removal: [table][bit password [password]][u32 row id]
// A value is written as DataTable writes a cell of its type. Replies come
// from the server: 78 [the table], 79 unknown table, 80 wrong password.
struct DatabaseRequests {
    using VersionTag = std::array<uint8_t, 3>;
    static constexpr uint32_t kMaxTableNameLength = 32;
    static constexpr uint32_t kMaxPasswordLength = 32;
    static constexpr uint32_t kMaxSubsetColumnNameLength = 256;
    static constexpr uint32_t kMaxCellColumnNameLength = 64;

    struct CellUpdate {
        std::string columnName;
        DataTable::ColumnType type = DataTable::kNumeric;
        DataTable::Cell value;
    };
    struct Query {
        VersionTag versionTag{};
        std::string table;
        std::string password;  // empty: none
        std::vector<std::string> columns;
        std::vector<uint32_t> rowIds;
    };
    struct Update {
        VersionTag versionTag{};
        std::string table;
        std::string password;
        uint8_t mode = 0;
        bool hasRowId = false;
        uint32_t rowId = 0;
        std::vector<CellUpdate> cells;
    };
    struct Removal {
        std::string table;
        std::string password;
        uint32_t rowId = 0;
    };

    // Each writes the id byte first.
    static void Write(BitStream& stream, const Query& query);
    static void Write(BitStream& stream, const Update& update);
    static void Write(BitStream& stream, const Removal& removal);
    // Each reads what follows the id byte; false for a malformed request.
    static bool Read(BitStream& stream, Query& query);
    static bool Read(BitStream& stream, Update& update);
    static bool Read(BitStream& stream, Removal& removal);
};

// Sends the database requests through the peer it is attached to (high
// priority, reliable ordered, channel 0). It takes no packets: the replies
// go to the peer's caller.
class LightweightDatabaseClient : public PeerPlugin {
public:
    bool QueryTable(const DatabaseRequests::Query& query, const SystemAddress& target, bool broadcast);
    bool UpdateRow(const DatabaseRequests::Update& update, const SystemAddress& target, bool broadcast);
    bool RemoveRow(const DatabaseRequests::Removal& removal, const SystemAddress& target, bool broadcast);

private:
    bool SendRequest(const BitStream& stream, const SystemAddress& target, bool broadcast);
};

}  // namespace Net
