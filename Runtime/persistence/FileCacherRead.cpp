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
    : m_BlockSize(blockSize), m_MaxBlocks(maxBlocks), m_Path(path)
{
    m_FileDescriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (m_FileDescriptor < 0 || ::fstat(m_FileDescriptor, &info) != 0) {
        ErrorString(PrintfToString("Could not open file %s for read", path).c_str());
        return;
    }
    m_FileSize = static_cast<size_t>(info.st_size);
}

FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_Blocks)
        ORVANE_FREE(MemoryLabel::File, entry.second.data);
    if (m_FileDescriptor >= 0)
        ::close(m_FileDescriptor);
}

size_t FileCacherRead::BytesInBlock(size_t index) const
{
    const size_t start = index * m_BlockSize;
    return start < m_FileSize ? std::min(m_BlockSize, m_FileSize - start) : 0;
}

void FileCacherRead::LockBlock(size_t index, uint8_t*& begin, uint8_t*& end)
{
    auto found = m_Blocks.find(index);
    if (found == m_Blocks.end()) {
        if (m_Blocks.size() >= m_MaxBlocks)
            EvictOne();
        Block block;
        block.data = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::File, m_BlockSize));
        block.index = static_cast<int32_t>(index);
        const size_t bytes = BytesInBlock(index);
        if (bytes > 0)
            ReadDirect(block.data, index * m_BlockSize, bytes);
        found = m_Blocks.emplace(index, block).first;
    }
    Block& block = found->second;
    block.lastUse = ++m_UseCounter;
    ++block.lockCount;
    begin = block.data;
    end = block.data + BytesInBlock(index);
}

void FileCacherRead::UnlockBlock(size_t index)
{
    auto found = m_Blocks.find(index);
    if (found == m_Blocks.end())
        return;
    if (--found->second.lockCount == 0 && m_Blocks.size() > m_MaxBlocks)
        EvictOne();
}

void FileCacherRead::EvictOne()
{
    auto victim = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it) {
        if (it->second.lockCount == 0 && (victim == m_Blocks.end() || it->second.lastUse < victim->second.lastUse))
            victim = it;
    }
    if (victim == m_Blocks.end())
        return;
    ORVANE_FREE(MemoryLabel::File, victim->second.data);
    m_Blocks.erase(victim);
}

void FileCacherRead::ReadDirect(void* buffer, size_t position, size_t length)
{
    auto* out = static_cast<uint8_t*>(buffer);
    if (position > m_FileSize || m_FileSize - position < length)
        ErrorString("m_FileSize - position < size");
    size_t done = 0;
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
