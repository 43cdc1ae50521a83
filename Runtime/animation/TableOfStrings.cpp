#include "Runtime/animation/TableOfStrings.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

namespace {

// The least bytes one entry takes: its id and its string's length.
constexpr size_t kMinEntryBytes = 8;

}  // namespace

void WriteTableOfStrings(BinaryWriteTransfer& transfer, TableOfStrings& table)
{
    transfer.TypelessSize(static_cast<uint32_t>(table.size()));
    for (auto& [id, name] : table) {
        uint32_t key = id;
        transfer.Transfer(key, "first");
        transfer.Transfer(name, "second");
    }
}

bool ReadTableOfStrings(BinaryReadTransfer& transfer, TableOfStrings& table)
{
    table.clear();
    if (transfer.GetCursor().RemainingInRange() < sizeof(uint32_t))
        return false;
    uint32_t count = 0;
    transfer.TypelessSize(count);
    if (static_cast<uint64_t>(count) * kMinEntryBytes > transfer.GetCursor().RemainingInRange())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        if (transfer.GetCursor().RemainingInRange() < kMinEntryBytes) {
            table.clear();
            return false;
        }
        uint32_t id = 0;
        CoreString name;
        transfer.Transfer(id, "first");
        transfer.Transfer(name, "second");
        table.emplace(id, std::move(name));
    }
    return true;
}

void DescribeTableOfStrings(TypeTreeTransfer& transfer, const TableOfStrings* table)
{
    transfer.OpenNode("m_TOS", "map", table, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, 0);
    transfer.OpenNode("data", "pair", nullptr, 0);
    transfer.DeclareLeaf("first", "unsigned int", nullptr, 0, 4);
    transfer.OpenNode("second", "string", nullptr, 0);
    transfer.OpenArrayNode("Array", "Array", nullptr, kMetaHideInDisplay);
    transfer.DeclareLeaf("data", "char", nullptr, 0, 1);
    transfer.CloseArrayNode();
    transfer.AlignTo4();
    transfer.CloseNode();
    transfer.CloseNode();
    transfer.CloseArrayNode();
    transfer.CloseNode();
}

CoreString StringFromTable(const TableOfStrings& table, uint32_t id)
{
    const auto found = table.find(id);
    return found != table.end() ? found->second : CoreString();
}
