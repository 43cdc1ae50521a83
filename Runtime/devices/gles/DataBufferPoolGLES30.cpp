/*
 * Recycles GL buffers between draws. Acquire removes a buffer from the free maps or creates one,
 * and from then on the pool keeps no pointer to it until Release. Release puts it on the in-flight
 * list or straight into the free map of its kind, by its last-use stamp. OnFrameEnd drives the
 * rest: it advances the clock those stamps are measured by, moves aged buffers to the free maps
 * and regularly purges them.
 */
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"

DataBufferPoolGLES30* DataBufferPoolGLES30::Get()
{
    static DataBufferPoolGLES30* pool = ORVANE_NEW(DataBufferPoolGLES30, MemoryLabel::GfxDevice)();
    return pool;
}

// Buffers handed out by Acquire are in neither container, so they are not deleted here.
DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    for (DataBufferGLES30* buffer : m_InFlight)
        ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
    for (auto& map : m_Free)
        for (auto& entry : map)
            ORVANE_DELETE(entry.second, MemoryLabel::GfxDevice);
}

DataBufferGLES30* DataBufferPoolGLES30::Acquire(int size, DataBufferKind kind)
{
    const uint32_t index = static_cast<uint32_t>(kind);
    if (index < static_cast<uint32_t>(kDataBufferKindCount)) {
        auto& map = m_Free[index];
        // The maps are sorted by size, so if the first large enough buffer is too big, all later
        // ones are too. A request for 1000 accepts 1000 to 1999; a request for 0 matches nothing
        // and makes a new buffer.
        const auto found = map.lower_bound(size);
        // Compared in 64 bits: twice a large size does not wrap.
        if (found != map.end() && found->first < 2 * static_cast<int64_t>(size)) {
            DataBufferGLES30* buffer = found->second;
            map.erase(found);
            return buffer;
        }
    }
    return ORVANE_NEW(DataBufferGLES30, MemoryLabel::GfxDevice)(this, size, kind);
}

void DataBufferPoolGLES30::Release(DataBufferGLES30* buffer)
{
    if (buffer->IsInFlight())
        m_InFlight.push_back(buffer);
    else
        AddFree(buffer);
}

void DataBufferPoolGLES30::AddFree(DataBufferGLES30* buffer)
{
    // A buffer of an unknown kind has no free list: it is deleted.
    if (!buffer->HasPoolableKind()) {
        ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
        return;
    }
    // The size is the map key, so a buffer must not be resized while it is free.
    m_Free[static_cast<int>(buffer->GetKind())].emplace(buffer->GetSize(), buffer);
}

void DataBufferPoolGLES30::OnFrameEnd()
{
    // Advanced before the ages are tested: a buffer last used in frame 7 has age 1 at the first
    // frame end and is freed at the second.
    ++m_Frame;
    for (size_t i = 0; i < m_InFlight.size();) {
        DataBufferGLES30* buffer = m_InFlight[i];
        if (m_Frame - buffer->GetUsedFrame() >= 2u) {
            // The last entry fills the gap, and i stays put so that the moved entry is tested as
            // well.
            m_InFlight[i] = m_InFlight.back();
            m_InFlight.pop_back();
            AddFree(buffer);
        } else {
            ++i;
        }
    }
    if (m_Frame % 10 == 0)
        Purge();
}

void DataBufferPoolGLES30::Purge()
{
    for (auto& map : m_Free) {
        for (auto it = map.begin(); it != map.end();) {
            DataBufferGLES30* buffer = it->second;
            const float age = static_cast<float>(m_Frame - buffer->GetUsedFrame());
            const float sizeTerm = std::min(static_cast<float>(buffer->GetSize()) * 0.00016666666f, 50.0f);
            // Size shortens the wait: 6000 bytes count as about 1 and go from age 58, while
            // 1,000,000 bytes reach the cap of 50 and go from age 9.
            if (age + sizeTerm >= 59.0f) {
                it = map.erase(it);
                ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
            } else {
                ++it;
            }
        }
    }
}

void DataBufferPoolGLES30::ForgetAll()
{
    for (DataBufferGLES30* buffer : m_InFlight) {
        // Disowning must come before the delete, or the destructor would call glDeleteBuffers with
        // a name from the lost context.
        buffer->Disown();
        ORVANE_DELETE(buffer, MemoryLabel::GfxDevice);
    }
    m_InFlight.clear();
    for (auto& map : m_Free) {
        for (auto& entry : map) {
            entry.second->Disown();
            ORVANE_DELETE(entry.second, MemoryLabel::GfxDevice);
        }
        map.clear();
    }
}

size_t DataBufferPoolGLES30::FreeCount() const
{
    size_t count = 0;
    for (const auto& map : m_Free)
        count += map.size();
    return count;
}
