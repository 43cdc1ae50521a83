#pragma once

#include <cstddef>
#include <cstdint>

// The header in front of every block of the default heap: the raw block is
// requested with size + align - 1 + 4 bytes and the user pointer is the first
// address aligned to align at least 4 bytes after the raw start. The 32-bit
// word before the user pointer holds (requested size << 1) | padded; when
// padded, the 32-bit word before it holds the gap between raw start + 4 and
// the user pointer.
struct AllocationHeader {
    // Largest requested size the header word can record.
    static constexpr size_t kMaxSize = 0x7fffffff;

    // Alignments that are not a multiple of 4 could leave a gap too small for
    // the gap word: they are raised to the next power of two (0 when there is
    // none; RawSize then refuses the request).
    static size_t NormalizeAlign(size_t align)
    {
        if (align <= 2 || (align & 3) == 0)
            return align == 0 ? 1 : align;
        size_t power = 4;
        while (power != 0 && power < align)
            power <<= 1;
        return power;
    }

    static uintptr_t AlignUp(uintptr_t value, size_t align)
    {
        if ((align & (align - 1)) == 0)
            return (value + align - 1) & ~uintptr_t(align - 1);
        return (value + align - 1) / align * align;
    }

    // Raw bytes needed for a request; 0 when the size does not fit the header
    // or the arithmetic would overflow.
    static size_t RawSize(size_t size, size_t align)
    {
        align = NormalizeAlign(align);
        if (size > kMaxSize || align == 0 || align > SIZE_MAX - kMaxSize - 4)
            return 0;
        return size + align - 1 + 4;
    }

    // Writes the header into a raw block of RawSize(size, align) bytes (8-byte
    // aligned) and returns the user pointer.
    static void* Place(void* raw, size_t size, size_t align)
    {
        align = NormalizeAlign(align);
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + 4;
        const uintptr_t user = AlignUp(start, align);
        const uint32_t gap = static_cast<uint32_t>(user - start);
        Word(user, 1) = static_cast<uint32_t>(size << 1) | (gap != 0 ? 1u : 0u);
        if (gap != 0)
            Word(user, 2) = gap;
        return reinterpret_cast<void*>(user);
    }

    // Place for a 16-byte aligned request in a raw block that starts 16 bytes
    // before the user pointer: the same header, written without the
    // arithmetic.
    static void PlaceAfterGranule(void* user, size_t size)
    {
        Word(Address(user), 1) = static_cast<uint32_t>(size << 1) | 1u;
        Word(Address(user), 2) = 12;
    }

    static size_t RequestedSize(const void* user) { return Word(Address(user), 1) >> 1; }

    static void SetRequestedSize(void* user, size_t size)
    {
        uint32_t& word = Word(Address(user), 1);
        word = static_cast<uint32_t>(size << 1) | (word & 1u);
    }

    static void* RawBlock(const void* user)
    {
        const uintptr_t address = Address(user);
        const uint32_t word = Word(address, 1);
        const uintptr_t gap = (word & 1u) != 0 ? Word(address, 2) : 0;
        return reinterpret_cast<void*>(address - 4 - gap);
    }

    // True when the block at user, inside a raw block of rawCapacity bytes, can
    // hold size bytes at the given alignment without moving.
    static bool FitsInPlace(const void* user, size_t size, size_t align, size_t rawCapacity)
    {
        const uintptr_t address = Address(user);
        const size_t offset = address - reinterpret_cast<uintptr_t>(RawBlock(user));
        return size <= kMaxSize && AlignUp(address, NormalizeAlign(align)) == address && offset <= rawCapacity &&
               size <= rawCapacity - offset;
    }

private:
    static uintptr_t Address(const void* user) { return reinterpret_cast<uintptr_t>(user); }
    static uint32_t& Word(uintptr_t user, int wordsBefore)
    {
        return reinterpret_cast<uint32_t*>(user)[-wordsBefore];
    }
};
