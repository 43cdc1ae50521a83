/*
 * Decodes a stream ahead of playback: a thread in Run fills a ring of float frames chunk by chunk,
 * and Read drains it on the caller's thread. One mutex guards the ring's indices and the flags,
 * while seeking and decoding run outside it so that a slow decoder doesn't hold up the reader.
 * SetLooping and Restart never touch the decoder; they leave a seek request that Run carries out.
 * Nothing is decoded until Start has succeeded.
 */
#include "Platform/SoundKit/StreamBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace SoundKit {

namespace {

constexpr uint32_t kDefaultDecodeBufferBytes = 16384;
// A decoder without data is asked again after this long.
constexpr auto kNotReadyRetry = std::chrono::milliseconds(5);

}  // namespace

StreamBuffer::StreamBuffer(std::unique_ptr<SoundDecoder> decoder, uint32_t decodeBufferBytes)
    : m_Decoder(std::move(decoder)),
      m_Channels(static_cast<uint32_t>(std::max(m_Decoder->Format().channels, 1))) {
    // Capacity counts whole frames: 16,384 bytes of stereo floats give 16,384 / 8 = 2,048. The
    // floor of 64 keeps a tiny size from giving a ring of 0 frames, which Take and Push use as a
    // divisor.
    const uint32_t bytes = decodeBufferBytes == 0 ? kDefaultDecodeBufferBytes : decodeBufferBytes;
    m_CapacityFrames = std::max<uint32_t>(bytes / (sizeof(float) * m_Channels), 64);
}

// Stopping is set under the lock so the thread can't miss it between its test and its wait. A
// decoder call already running finishes before the join returns. Without a successful Start there
// is no thread to join.
StreamBuffer::~StreamBuffer() {
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

int32_t StreamBuffer::Start() {
    // A ring of 2,048 frames gets chunks of 512. Run decodes only when a whole chunk fits, so a
    // chunk must not exceed the ring; the floors of 16 and 64 keep to that.
    const uint32_t chunkFrames = std::max<uint32_t>(m_CapacityFrames / 4, 16);
    if (!m_Ring.ResizeFloats(size_t{m_CapacityFrames} * m_Channels) ||
        !m_Chunk.ResizeFloats(size_t{chunkFrames} * m_Channels))
        return kErrMemory;
    // The thread starts last because Run uses both buffers without checking them.
    m_Thread = std::thread([this] { Run(); });
    return kOk;
}

void StreamBuffer::SetLooping(bool looping) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Looping = looping;
    if (looping && m_Ended) {
        // The end was reached before the loop was asked for: go on from the start.
        m_Ended = false;
        // Frames still in the ring stay and play out before frame 0 follows, whereas Restart drops
        // them.
        m_SeekPending = true;
        m_SeekFrame = 0;
        m_Wake.notify_all();
    }
}

void StreamBuffer::Restart(uint32_t frame) {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_SeekPending = true;
    m_SeekFrame = frame;
    m_Frames = 0;
    m_ReadIndex = 0;
    m_Ended = false;
    m_NotReady = false;
    m_Wake.notify_all();
}

int32_t StreamBuffer::Read(float* frames, uint32_t frameCount, uint32_t* framesRead, bool wait) {
    std::unique_lock<std::mutex> lock(m_Lock);
    uint32_t taken = 0;
    for (;;) {
        if (wait) {
            // A pending seek overrides the end, since more frames may follow it.
            m_Decoded.wait(lock, [&] { return m_Frames > 0 || (m_Ended && !m_SeekPending) || m_NotReady || m_Stopping; });
        }
        taken += Take(frames + size_t{taken} * m_Channels, frameCount - taken);
        m_Wake.notify_all();
        if (taken == frameCount || !wait || (m_Ended && !m_SeekPending && m_Frames == 0) || m_NotReady || m_Stopping)
            break;
    }
    *framesRead = taken;
    if (taken < frameCount && !(m_Ended && !m_SeekPending))
        return kErrNotReady;
    return kOk;
}

uint32_t StreamBuffer::Take(float* frames, uint32_t frameCount) {
    const uint32_t count = std::min(frameCount, m_Frames);
    const float* ring = m_Ring.Floats();
    for (uint32_t i = 0; i < count; ++i) {
        // Indices wrap at the capacity: with 2,048 frames and a read index of 2,000, the 100th
        // frame taken comes from (2,000 + 99) % 2,048 = 51.
        const uint32_t index = (m_ReadIndex + i) % m_CapacityFrames;
        std::memcpy(frames + size_t{i} * m_Channels, ring + size_t{index} * m_Channels, m_Channels * sizeof(float));
    }
    m_ReadIndex = (m_ReadIndex + count) % m_CapacityFrames;
    m_Frames -= count;
    return count;
}

int32_t StreamBuffer::DecodeChunk(uint32_t* frames) {
    const uint32_t chunkFrames = static_cast<uint32_t>(m_Chunk.FloatCount() / m_Channels);
    *frames = 0;
    return m_Decoder->Read(m_Chunk.Floats(), chunkFrames, frames);
}

void StreamBuffer::Push(const float* frames, uint32_t count) {
    float* ring = m_Ring.Floats();
    for (uint32_t i = 0; i < count; ++i) {
        // The write position is derived from the read index and the fill count, so those two must
        // change together under the lock.
        const uint32_t index = (m_ReadIndex + m_Frames) % m_CapacityFrames;
        std::memcpy(ring + size_t{index} * m_Channels, frames + size_t{i} * m_Channels, m_Channels * sizeof(float));
        ++m_Frames;
    }
}

void StreamBuffer::Run() {
    const uint32_t chunkFrames = static_cast<uint32_t>(m_Chunk.FloatCount() / m_Channels);
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Stopping) {
        if (m_SeekPending) {
            const uint32_t target = m_SeekFrame;
            // Cleared before unlocking, so a Restart that arrives during the seek sets it again
            // and is served on the next turn; a failure of the older seek then doesn't end the
            // stream.
            m_SeekPending = false;
            lock.unlock();
            const int32_t seek = m_Decoder->Seek(target);
            lock.lock();
            m_DecodedSinceSeek = 0;
            if (seek != kOk && !m_SeekPending)
                m_Ended = true;
            m_Decoded.notify_all();
            continue;
        }
        if (m_Ended || m_CapacityFrames - m_Frames < chunkFrames) {
            // No predicate is needed: any wake-up, even a spurious one, goes back through all the
            // tests above.
            m_Wake.wait(lock);
            continue;
        }
        lock.unlock();
        uint32_t decoded = 0;
        const int32_t result = DecodeChunk(&decoded);
        lock.lock();
        // A seek asked for while decoding makes the chunk stale.
        if (m_SeekPending)
            continue;
        // Frames that came along with a failing result are still queued before the stream is
        // marked as ended.
        Push(m_Chunk.Floats(), std::min(decoded, m_CapacityFrames - m_Frames));
        m_DecodedSinceSeek += decoded;
        m_NotReady = result == kErrNotReady && decoded == 0;
        if (result != kOk && result != kErrNotReady) {
            m_Ended = true;
        } else if (result == kOk && decoded == 0) {
            // A loop over a stream that gave nothing would spin: it ends.
            if (m_Looping && m_DecodedSinceSeek > 0) {
                m_SeekPending = true;
                m_SeekFrame = 0;
            } else {
                m_Ended = true;
            }
        }
        m_Decoded.notify_all();
        if (m_NotReady)
            m_Wake.wait_for(lock, kNotReadyRetry);
    }
    m_Decoded.notify_all();
}

}  // namespace SoundKit

