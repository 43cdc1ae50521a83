#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "Platform/SoundKit/KitMemory.h"
#include "Platform/SoundKit/SoundDecoder.h"

namespace SoundKit {

// A stream's decode-ahead: a stream thread decodes into a ring of float
// frames (the decode buffer, 16,384 bytes unless set) that the mixer reads
// from. The decoder belongs to the stream thread once it started.
class StreamBuffer {
public:
    // The decoder must outlive nothing: the buffer owns it from here.
    StreamBuffer(std::unique_ptr<SoundDecoder> decoder, uint32_t decodeBufferBytes);
    // Stops the stream thread.
    ~StreamBuffer();
    StreamBuffer(const StreamBuffer&) = delete;
    StreamBuffer& operator=(const StreamBuffer&) = delete;

    // 43 when the ring's memory is refused.
    int32_t Start();

    // Takes up to `frameCount` frames. Answers 0 (fewer frames than asked
    // only once the stream ended) or 54 while the decoder has no data yet
    // (`framesRead` says what was taken). With `wait` it waits for the
    // stream thread instead of answering short while it is decoding.
    int32_t Read(float* frames, uint32_t frameCount, uint32_t* framesRead, bool wait);
    // Starts decoding again at a frame: the ring is emptied.
    void Restart(uint32_t frame);
    // At its end the stream starts again at frame 0 while looping is set.
    void SetLooping(bool looping);
    uint32_t Channels() const { return m_Channels; }

private:
    void Run();
    // Decodes one chunk into m_Chunk outside the lock; answers the decoder's code.
    int32_t DecodeChunk(uint32_t* frames);
    void Push(const float* frames, uint32_t count);
    // Takes frames from the ring (under the lock); answers how many.
    uint32_t Take(float* frames, uint32_t frameCount);

    std::unique_ptr<SoundDecoder> m_Decoder;
    uint32_t m_Channels;
    uint32_t m_CapacityFrames;
    KitBuffer m_Ring{kMemoryStreamDecode};
    KitBuffer m_Chunk{kMemoryStreamDecode};
    std::thread m_Thread;

    std::mutex m_Lock;
    std::condition_variable m_Wake;     // the stream thread: space, a seek, or stop
    std::condition_variable m_Decoded;  // a waiting reader: frames, an end, or no data
    uint32_t m_ReadIndex = 0;
    uint32_t m_Frames = 0;
    bool m_Ended = false;
    bool m_NotReady = false;
    bool m_Looping = false;
    bool m_SeekPending = false;
    uint32_t m_SeekFrame = 0;
    bool m_Stopping = false;
    uint64_t m_DecodedSinceSeek = 0;
};

}  // namespace SoundKit
