/*
 * Builds a block of nested records in a growing byte buffer. A stack of open records remembers
 * where each one starts and how far it is filled; fields go into the innermost, and writing a
 * pointer appends its target at the end of the buffer and makes that the innermost until
 * CloseRecord. Positions are kept as offsets, since growing the buffer may move it.
 */
#include "Runtime/animation/animator/BlobWriter.h"

#include <cassert>
#include <cstring>

#include "Runtime/animation/evaluation/OffsetPtr.h"

namespace gaitwork {

namespace {

std::size_t AlignUp(std::size_t value, std::size_t alignment)
{
    // AlignUp(20, 8) is 24; a multiple stays as it is.
    return alignment <= 1 ? value : (value + alignment - 1) / alignment * alignment;
}

} // namespace

bool BlobWriter::LandsAtOwnOffset(const OpenEntry& record, const void* value, std::size_t alignment)
{
    const auto field = reinterpret_cast<uintptr_t>(value);
    const auto source = reinterpret_cast<uintptr_t>(record.source);
    if (record.source == nullptr || field < source || field - source >= record.size)
        return true;  // not a field of the copied record (a value made by the caller)
    // Compares the field's place in the source with its place in the copy, which catches fields
    // written out of order or left out.
    return field - source == AlignUp(record.cursor, alignment);
}

BlobWriter::BlobWriter() : m_Buffer(LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)) {}

void BlobWriter::OpenRecord(const void* source, std::size_t size, std::size_t alignment)
{
    const std::size_t start = AlignUp(m_Buffer.size(), alignment);
    // The zero fill is what leaves padding and unwritten fields zero.
    m_Buffer.resize(start + size, 0);
    m_Open.push_back(OpenEntry{start, 0, source, size});
}

std::size_t BlobWriter::PlaceField(std::size_t size, std::size_t alignment)
{
    if (m_Open.empty())
        return kNoField;
    OpenEntry& record = m_Open.back();
    const std::size_t offset = AlignUp(record.cursor, alignment);
    assert(offset + size <= record.size);
    if (offset + size > record.size)
        return kNoField;
    record.cursor = offset + size;
    return record.start + offset;
}

void BlobWriter::WriteScalar(const void* value, std::size_t size, std::size_t alignment)
{
    assert(m_Open.empty() || LandsAtOwnOffset(m_Open.back(), value, alignment));
    const std::size_t position = PlaceField(size, alignment);
    if (position != kNoField && size != 0)
        std::memcpy(m_Buffer.data() + position, value, size);
}

bool BlobWriter::WritePointer(const void* target, std::size_t size, std::size_t alignment)
{
    const std::size_t position = PlaceField(sizeof(OffsetPtr<uint8_t>), alignof(OffsetPtr<uint8_t>));
    // The field's space is already used up here, so a null or empty target leaves a zero pointer
    // and the next field still fits.
    if (position == kNoField || target == nullptr || size == 0)
        return false;
    const std::size_t targetPosition = AlignUp(m_Buffer.size(), alignment);
    // The distance counts from the pointer field itself: a field at 0 whose target lands at 192
    // stores 192.
    const int64_t offset = static_cast<int64_t>(targetPosition - position);
    std::memcpy(m_Buffer.data() + position, &offset, sizeof offset);
    // The buffer has not grown since targetPosition was computed, so the record opens exactly
    // there.
    OpenRecord(target, size, alignment);
    return true;
}

void BlobWriter::CloseRecord()
{
    if (!m_Open.empty())
        m_Open.pop_back();
}

} // namespace gaitwork
