/*
 * Handles the reads that need more than a plain value: raw byte runs, strings, arrays held in a
 * resource image, and references into files. A string is taken from the locked block in place when
 * possible and otherwise copied across blocks. Counts that cannot fit become 0, so callers carry
 * on with empty values.
 */
#include "Runtime/persistence/BinaryReadTransfer.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/persistence/ResourceImage.h"

void BinaryReadTransfer::TypelessBytes(uint32_t count, void* destination)
{
    if (count == 0)
        return;
    // A null destination still moves the cursor by count, so the next field starts at the same
    // position either way.
    if (destination != nullptr)
        ReadBytes(destination, count);
    else
        m_Cursor.Skip(count);
    AlignTo4();
}

uint32_t BinaryReadTransfer::RefuseElementCount(uint64_t needed)
{
    // The callers have already found needed larger than what remains, so this check fails and is
    // made for its logging.
    m_Cursor.CheckBounds(m_Cursor.Position(), static_cast<size_t>(needed));
    return 0;
}

uint32_t BinaryReadTransfer::BoundElementCount(uint32_t count, uint64_t needed)
{
    // Also reached when the elements fit but straddle blocks, so a good count must survive: 300
    // needed bytes with 1000 left keep it, with 200 left give 0.
    return needed <= m_Cursor.RemainingInRange() ? count : RefuseElementCount(needed);
}

void BinaryReadTransfer::ReadCoreString(CoreString& value)
{
    if (m_Cursor.GetActiveResourceImage() != nullptr) {
        ReadResourceImageString(value);
        return;
    }
    uint32_t length = 0;
    const uint8_t* bytes = ReadElementsInPlace(1, length);
    if (bytes == nullptr) {
        ReadStringAcrossBlocks(value, length);
        return;
    }
    // Appending to the cleared string copies without the overlap checks of assign.
    value.clear();
    value.append(reinterpret_cast<const char*>(bytes), length);
}

void BinaryReadTransfer::ReadResourceImageString(CoreString& value)
{
    uint32_t count = 0;
    const uint8_t* bytes = ReadResourceImageArray(1, count);
    value.assign(reinterpret_cast<const char*>(bytes), count);
}

void BinaryReadTransfer::ReadStringAcrossBlocks(CoreString& value, uint32_t length)
{
    // ReadElementsInPlace has already bounded length, so a damaged count does not size the string.
    value.resize(length);
    if (length > 0)
        ReadBytes(value.data(), length);
}

const uint8_t* BinaryReadTransfer::ReadResourceImageArray(size_t elementSize, uint32_t& count)
{
    uint32_t offset = 0;
    m_Cursor.ReadValue(count);
    m_Cursor.ReadValue(offset);
    const ResourceImage* image = m_Cursor.GetActiveResourceImage();
    const uint8_t* bytes = m_Cursor.ResourceImageData(offset, static_cast<uint32_t>(count * elementSize));
    // The selection covers one array. Clearing it before any return lets the next field be read
    // from the stream again.
    m_Cursor.SelectResourceImage(-1);
    if (bytes == nullptr) {
        count = 0;
        return nullptr;
    }
    // Summed in 64 bits so the end cannot wrap: offset 4294967290 plus 10 bytes gives 4294967300,
    // not 4.
    const uint64_t end = static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * elementSize;
    if (end > image->GetSize()) {
        CacheReaderBase* source = m_Cursor.GetSource();
        ErrorString(PrintfToString("The file '%s' is corrupted! Remove it and launch orvane again!\n"
                                   "[Position out of bounds! %llu > %u]",
                                   source == nullptr ? "" : source->GetPathName(),
                                   static_cast<unsigned long long>(end), image->GetSize())
                        .c_str());
        count = 0;
        return nullptr;
    }
    return bytes;
}

InstanceID BinaryReadTransfer::FileReferenceToInstanceID(int32_t fileID, int32_t pathID)
{
    PersistentManager* manager = PersistentManagerInstance();
    return manager == nullptr ? 0 : manager->LocalRefToInstanceID(SerializedObjectReference{fileID, pathID});
}
