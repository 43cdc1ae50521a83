/*
 * Keeps a small array of file blocks, each with its own buffer and lock count. LockBlock tries the
 * block locked last, then searches the array, and loads the block if both miss; loading may evict
 * a block first and takes the bytes from the read-ahead buffer or straight from the file. A block
 * whose lock count is above zero is not evicted, so each LockBlock needs its matching UnlockBlock.
 */
#include "Runtime/persistence/FileCacherRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"

FileCacherRead::FileCacherRead(const char* path, size_t blockSize, size_t maxBlocks)
    : CacheReaderBase(blockSize),
      m_Blocks(LabelAllocator<Block>(MemoryLabel::File)),
      m_MaxBlocks(maxBlocks),
      m_Path(path)
{
    // One block beyond the depth: a new block is read before an old one goes.
    m_Blocks.reserve(maxBlocks + 1);
    m_FileDescriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // On failure m_FileSize stays 0, so BytesInBlock gives 0 for any index and a lock hands out an
    // empty range.
    if (m_FileDescriptor < 0 || ::fstat(m_FileDescriptor, &info) != 0) {
        ErrorString(PrintfToString("Could not open file %s for read", path).c_str());
        return;
    }
    m_FileSize = static_cast<size_t>(info.st_size);
}

FileCacherRead::~FileCacherRead()
{
    for (Block& block : m_Blocks)
        ORVANE_FREE(MemoryLabel::File, block.data);
    ORVANE_FREE(MemoryLabel::File, m_SpareBuffer);
    ORVANE_FREE(MemoryLabel::File, m_ReadAhead);
    if (m_FileDescriptor >= 0)
        ::close(m_FileDescriptor);
}

// With 256-byte blocks and a 600-byte file, block 2 starts at 512 and holds 88 bytes, and block 3
// holds none.
size_t FileCacherRead::BytesInBlock(size_t index) const
{
    const size_t start = index * GetBlockSize();
    return start < m_FileSize ? std::min(GetBlockSize(), m_FileSize - start) : 0;
}

FileCacherRead::Block* FileCacherRead::FindBlock(size_t index)
{
    for (Block& block : m_Blocks)
        if (block.index == index)
            return &block;
    return nullptr;
}

const FileCacherRead::Block* FileCacherRead::FindBlock(size_t index) const
{
    for (const Block& block : m_Blocks)
        if (block.index == index)
            return &block;
    return nullptr;
}

FileCacherRead::Block& FileCacherRead::LoadBlock(size_t index)
{
    // Evicting first leaves the victim's buffer as the spare that is picked up below. If every
    // block is locked nothing is evicted and the cache grows past m_MaxBlocks until an unlock.
    if (m_Blocks.size() >= m_MaxBlocks)
        EvictOne();
    Block block;
    if (m_SpareBuffer != nullptr) {
        block.data = m_SpareBuffer;
        m_SpareBuffer = nullptr;
    } else {
        block.data = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::File, GetBlockSize()));
    }
    block.index = index;
    const size_t bytes = BytesInBlock(index);
    block.end = block.data + bytes;
    if (bytes > 0)
        ReadBlockBytes(index, block.data, bytes);
    m_Blocks.push_back(block);
    // push_back may move the entries, which would leave this pointer dangling.
    m_LockedLast = nullptr;
    return m_Blocks.back();
}

void FileCacherRead::ReadBlockBytes(size_t index, uint8_t* data, size_t bytes)
{
    const size_t position = index * GetBlockSize();
    // The initial m_LastLoaded wraps to 0 when 1 is added, so block 0 as the first load already
    // counts as following.
    const bool follows = index == m_LastLoaded + 1;
    m_LastLoaded = index;
    // With 256-byte blocks, loading block 0 first buffers up to 2048 bytes; blocks 1 to 7 are
    // copied from there, and block 8, ending at 2304, causes the next fill.
    if (follows && !IsInReadAhead(position, bytes))
        FillReadAhead(position);
    if (IsInReadAhead(position, bytes))
        std::memcpy(data, m_ReadAhead + (position - m_ReadAheadStart), bytes);
    else
        ReadDirect(data, position, bytes);
}

bool FileCacherRead::IsInReadAhead(size_t position, size_t bytes) const
{
    return m_ReadAhead != nullptr && position >= m_ReadAheadStart &&
           position + bytes <= m_ReadAheadStart + m_ReadAheadLength;
}

void FileCacherRead::FillReadAhead(size_t position)
{
    const size_t capacity = kReadAheadBlocks * GetBlockSize();
    if (m_ReadAhead == nullptr)
        m_ReadAhead = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::File, capacity));
    m_ReadAheadStart = position;
    // The subtraction cannot wrap: this is reached only for a block with bytes inside the file.
    m_ReadAheadLength = std::min(capacity, m_FileSize - position);
    ReadDirect(m_ReadAhead, position, m_ReadAheadLength);
}

void FileCacherRead::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    if (IsLockedLast(index))
        HandOut(*m_LockedLast, begin, end);
    else
        LockOtherBlock(index, begin, end);
}

void FileCacherRead::LockOtherBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    Block* found = FindBlock(index);
    HandOut(found != nullptr ? *found : LoadBlock(index), begin, end);
}

void FileCacherRead::UnlockBlock(size_t index)
{
    Block* block = IsLockedLast(index) ? m_LockedLast : FindBlock(index);
    if (block == nullptr)
        return;
    // Shrinks a cache that grew while its blocks were all locked.
    if (--block->lockCount == 0 && m_Blocks.size() > m_MaxBlocks)
        EvictOne();
}

void FileCacherRead::EvictOne()
{
    Block* victim = nullptr;
    for (Block& block : m_Blocks) {
        if (block.lockCount == 0 && (victim == nullptr || block.lastUse < victim->lastUse))
            victim = &block;
    }
    if (victim == nullptr)
        return;
    if (m_SpareBuffer == nullptr)
        m_SpareBuffer = victim->data;
    else
        ORVANE_FREE(MemoryLabel::File, victim->data);
    *victim = m_Blocks.back();
    // The last entry has taken the victim's slot. Only entries move, not buffers, so the pointers
    // handed out for locked blocks stay valid.
    m_Blocks.pop_back();
    m_LockedLast = nullptr;
}

void FileCacherRead::ReadDirect(void* buffer, size_t position, size_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    // Comparing by subtraction avoids an overflow of position + length. The log does not end the
    // read; bytes that cannot be read come out as zero.
    if (position > m_FileSize || m_FileSize - position < length)
        ErrorString("m_FileSize - position < size");
    size_t done = 0;
    // pread may deliver less than asked, so it is repeated from where it stopped until it returns
    // 0 or an error.
    while (done < length && m_FileDescriptor >= 0) {
        const ssize_t got = ::pread(m_FileDescriptor, out + done, length - done, static_cast<off_t>(position + done));
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    if (done < length)
        std::memset(out + done, 0, length - done);
}

const uint8_t* FileCacherRead::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}
