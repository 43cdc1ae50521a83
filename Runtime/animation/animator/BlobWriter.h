#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "Runtime/core/memory/LabeledArray.h"

namespace gaitwork {

// Writes a graph of records into one growing byte buffer, each record placed
// after the record that points to it, every pointer written as the distance
// from the pointer field to its target (an OffsetPtr's offset) with its cached
// half left zero. The buffer therefore holds a block that stays valid wherever
// it is copied to, as long as the new address keeps its 16-byte alignment.
//
// Records are written depth first: open a record, write its fields in order
// (WriteScalar for values and inline records, WritePointer for pointers), and
// when WritePointer opened the target, write the target completely and close
// it before the next field of the record that points to it.
class BlobWriter {
public:
    BlobWriter();
    BlobWriter(const BlobWriter&) = delete;
    BlobWriter& operator=(const BlobWriter&) = delete;

    // Starts a record of size bytes at the buffer's end rounded up to the
    // alignment; the buffer grows to exactly the record's end, its new bytes
    // zero. Its fields are written from cursor 0. source is the record being
    // copied, kept to check field placement.
    void OpenRecord(const void* source, std::size_t size, std::size_t alignment);
    // Copies size bytes to the open record at its cursor rounded up to the
    // alignment, then moves the cursor past them.
    void WriteScalar(const void* value, std::size_t size, std::size_t alignment);
    // Writes a pointer field at the cursor (8-byte aligned, 16 bytes). A null
    // target, or one of size 0, writes offset 0 and answers false. Otherwise
    // opens the target record (size bytes, the alignment) and answers true:
    // the caller writes the target and closes it.
    bool WritePointer(const void* target, std::size_t size, std::size_t alignment);
    // Ends the innermost open record.
    void CloseRecord();

    bool HasOpenRecord() const { return !m_Open.empty(); }
    const uint8_t* Data() const { return m_Buffer.data(); }
    std::size_t Size() const { return m_Buffer.size(); }

private:
    struct OpenEntry {
        std::size_t start;   // record start in the buffer
        std::size_t cursor;  // next field, from the record start
        const void* source;  // the record copied here
        std::size_t size;
    };

    // Aligns the open record's cursor and moves it past a field of size
    // bytes; answers the field's position in the buffer, or kNoField when no
    // record is open or the field would end beyond it.
    std::size_t PlaceField(std::size_t size, std::size_t alignment);

    // Whether a field of the copied record would be written at the offset it
    // has there (a check of the caller's field order).
    static bool LandsAtOwnOffset(const OpenEntry& record, const void* value, std::size_t alignment);

    static constexpr std::size_t kNoField = ~std::size_t{0};

    LabeledArray<uint8_t> m_Buffer;
    std::deque<OpenEntry> m_Open;
};

} // namespace gaitwork
