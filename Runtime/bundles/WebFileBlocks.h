#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// A web file's body in memory: blocks of kBlockSize bytes, body byte n in
// block n / kBlockSize at n % kBlockSize. The table has room for the body's
// expected size, but a block is allocated only when bytes reach it, so a
// size that a download merely claims costs little until its bytes arrive.
//
// One thread stores; another may read the blocks below a size the storing
// thread published after storing them (the table never moves).
class WebFileBlocks {
public:
    static constexpr size_t kBlockSize = 102400;
    // The error of a download whose block could not be allocated.
    static constexpr const char* kAllocationFailure = "Could not allocate small decompress buffer block (size 102400)";

    explicit WebFileBlocks(uint64_t expectedSize);

    // Entries of the table: expected size / kBlockSize + 1.
    uint64_t TableSize() const { return m_Blocks.size(); }
    // The block, or null while no byte has reached it.
    const uint8_t* Block(size_t index) const { return index < m_Blocks.size() ? m_Blocks[index].get() : nullptr; }
    // Copies the bytes to the body position, allocating the blocks they
    // reach. False when a block could not be allocated (the console says so)
    // or the bytes pass the table's end; what fitted before stays.
    bool Store(uint64_t position, const uint8_t* bytes, size_t length);
    // Copies body bytes out; the caller keeps within what was stored.
    void Read(uint64_t position, uint8_t* out, size_t length) const;
    // The blocks as a table of pointers (null where no byte arrived), for
    // readers of serialized files held in memory; valid while the blocks live.
    uint8_t* const* PointerTable() const { return m_Table.data(); }

private:
    std::vector<std::unique_ptr<uint8_t[]>> m_Blocks;
    std::vector<uint8_t*> m_Table;
};
