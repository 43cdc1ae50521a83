#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <type_traits>

#include "Runtime/animation/evaluation/Allocator.h"
#include "Runtime/animation/evaluation/BlockAllocation.h"
#include "Runtime/animation/evaluation/OffsetPtr.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"

// What the block readers share: a reader of one block's fields that refuses
// the first fault with one error naming the block and the field, and the
// frame that allocates the block and releases it when anything was refused.
namespace gaitwork {

// Reads the arrays of one block, refusing what does not fit: the first fault
// is reported once, naming the block and the field (after the owner, the
// asset being read, when one is given); later reads do nothing.
class BlockReader {
public:
    BlockReader(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* block,
                const char* owner = nullptr)
        : m_Transfer(transfer), m_Allocator(allocator), m_Block(block), m_Owner(owner)
    {
    }

    const char* Owner() const { return m_Owner; }

    bool Failed() const { return m_Failed; }
    // Stops reading without a message, for a fault already reported by the
    // reader of a nested block.
    void Abandon() { m_Failed = true; }

    void Refuse(const char* field, const char* reason)
    {
        if (m_Failed)
            return;
        m_Failed = true;
        Report(field, reason, "the block is not read");
    }

    // Reports a fault that reading survives, once per call; nothing is refused.
    void Report(const char* field, const char* reason, const char* outcome)
    {
        char message[512];
        std::snprintf(message, sizeof message, "%s%s%s: field \"%s\" %s; %s", m_Owner != nullptr ? m_Owner : "",
                      m_Owner != nullptr ? ": " : "", m_Block, field, reason, outcome);
        ErrorString(message);
    }

    // Reads an array's count and elements into storage taken from the allocator.
    template <class T>
    void ReadArray(uint32_t& count, OffsetPtr<T>& array, std::size_t elementBytes, std::size_t align, const char* field)
    {
        count = 0;
        array.Set(nullptr);
        if (m_Failed)
            return;
        uint32_t stored = 0;
        if (!Take(sizeof stored, field))
            return;
        m_Transfer.Transfer(stored, "size");
        if (static_cast<uint64_t>(stored) * elementBytes > Remaining()) {
            Refuse(field, "has a count past the bytes left");
            return;
        }
        if (stored == 0)
            return;
        T* elements = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * stored, align));
        if (elements == nullptr) {
            Refuse(field, "could not be allocated");
            return;
        }
        if constexpr (std::is_arithmetic_v<T> && sizeof(T) == 4) {
            // Words and floats are read as one raw block.
            m_Transfer.ReadBytes(elements, sizeof(T) * stored);
        } else {
            for (uint32_t i = 0; i < stored; ++i) {
                new (&elements[i]) T{};
                m_Transfer.Transfer(elements[i], "data");
            }
        }
        count = stored;
        array.Set(elements);
    }

    // Reads an array's count and takes zeroed storage for its records, which
    // hold pointers of their own and are read one by one afterwards, so that
    // a partly read array is released safely. elementBytes is the fewest
    // bytes a stored record takes. Answers the count, 0 when refused.
    template <class T>
    uint32_t ReadRecordArray(OffsetPtr<T>& array, std::size_t elementBytes, const char* field)
    {
        array.Set(nullptr);
        uint32_t count = 0;
        Read(count, field);
        if (m_Failed || count == 0)
            return 0;
        if (static_cast<uint64_t>(count) * elementBytes > Remaining()) {
            Refuse(field, "has a count past the bytes left");
            return 0;
        }
        auto* records = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * count, alignof(T)));
        if (records == nullptr) {
            Refuse(field, "could not be allocated");
            return 0;
        }
        for (uint32_t i = 0; i < count; ++i)
            new (&records[i]) T{};
        array.Set(records);
        return count;
    }

    // Reads a fixed table of N entries stored as a "staticvector" (count, then
    // that many entries of elementBytes each): the first min(count, N) entries
    // are filled, the others keep their values, and a surplus the stream holds
    // is skipped, so the next field reads right.
    template <class T, std::size_t N>
    void ReadStaticVector(T (&table)[N], std::size_t elementBytes, const char* field)
    {
        uint32_t stored = 0;
        Read(stored, field);
        if (m_Failed)
            return;
        if (static_cast<uint64_t>(stored) * elementBytes > Remaining()) {
            Refuse(field, "has a count past the bytes left");
            return;
        }
        for (uint32_t i = 0; i < stored; ++i) {
            T surplus{};
            m_Transfer.Transfer(i < N ? table[i] : surplus, "data");
        }
    }

    // Reads one fixed-size field; a stream too short for it is refused.
    template <class T>
    void Read(T& value, const char* field)
    {
        if (!m_Failed && Take(sizeof(T), field))
            m_Transfer.Transfer(value, field);
    }

    // Reads a flag stored as one byte: any byte but 0 is true.
    void ReadFlag(bool& value, const char* field)
    {
        uint8_t stored = 0;
        Read(stored, field);
        value = stored != 0;
    }

    // Skips the padding after field, refused when the stream ends inside it.
    void AlignTo4(const char* field)
    {
        if (m_Failed)
            return;
        const std::size_t padding = (4 - m_Transfer.GetCursor().Position() % 4) % 4;
        if (Take(padding, field))
            m_Transfer.AlignTo4();
    }

    BinaryReadTransfer& Transfer() { return m_Transfer; }
    memory::Allocator& GetAllocator() { return m_Allocator; }

private:
    std::size_t Remaining() { return m_Transfer.GetCursor().RemainingInRange(); }
    bool Take(std::size_t bytes, const char* field)
    {
        if (bytes <= Remaining())
            return true;
        Refuse(field, "is truncated");
        return false;
    }

    BinaryReadTransfer& m_Transfer;
    memory::Allocator& m_Allocator;
    const char* m_Block;
    const char* m_Owner;
    bool m_Failed = false;
};

// A zeroed record of the block, filled by fill; null when anything was refused,
// after releasing what was made.
template <class Block, class Destroy, class Fill>
Block* ReadBlock(BinaryReadTransfer& transfer, memory::Allocator& allocator, const char* name, std::size_t align,
                 Destroy destroy, Fill fill, const char* owner = nullptr)
{
    BlockReader reader(transfer, allocator, name, owner);
    auto* block = memory::AllocateZeroedRecord<Block>(allocator, align);
    if (block == nullptr) {
        reader.Refuse("(record)", "could not be allocated");
        return nullptr;
    }
    fill(reader, *block);
    if (reader.Failed()) {
        destroy(block, allocator);
        return nullptr;
    }
    return block;
}

} // namespace gaitwork
