#pragma once

#include <cstdint>

#include "Runtime/animation/evaluation/GaitworkAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace gaitwork {
struct AvatarMemory;
}

// An animator's recorded frames: each a contiguous snapshot of its runtime
// memory (CopyAnimatorMemory) stamped with a time. The buffer is unbounded
// (frames appended) or a ring of fixed capacity that overwrites its oldest
// frame. A new buffer is not prepared: it records nothing until Prepare gives
// it a capacity. Main thread only.
class AvatarPlayback {
public:
    struct Frame {
        gaitwork::AvatarMemory* snapshot;
        float time;
    };

    // Snapshots and the frame list take their memory under the label.
    explicit AvatarPlayback(MemoryLabel label);
    // Frees every snapshot.
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Empties the buffer and gives it a capacity: 0 unbounded, n > 0 a ring
    // of n frames. A negative capacity is refused (false, nothing changed).
    bool Prepare(int32_t capacity);

    // Appends a snapshot of the memory: the first frame at time 0, every
    // later one at the cursor frame's time plus deltaTime, placed after the
    // cursor frame (after a seek, the frame following the sought one is
    // overwritten; a full ring drops its oldest). Unprepared, or when the
    // snapshot cannot be allocated, it logs "Could not record Animator. Frame
    // allocation has failed." and records nothing.
    void RecordFrame(const gaitwork::AvatarMemory& memory, float deltaTime);

    // The last frame, oldest first, whose time is not above time: the oldest
    // frame when every frame lies above it. It becomes the cursor; frameTime
    // receives its time. Null, frameTime untouched, when the buffer is empty.
    const gaitwork::AvatarMemory* SeekFrame(float time, float& frameTime);

    // The time of the cursor frame (the frame last recorded or sought), -1
    // when there is none.
    float CursorTime() const;

    // Frees every snapshot and empties the buffer; the capacity stays.
    void Clear();

    int32_t Capacity() const { return capacity; }
    int32_t StartIndex() const { return startIndex; }
    int32_t LastIndex() const { return lastIndex; }
    int32_t CursorIndex() const { return cursorIndex; }
    const LabeledArray<Frame>& Frames() const { return frames; }

private:
    static constexpr int32_t kNotPrepared = -1;

    // i + 1, modulo the capacity of a ring.
    int32_t NextIndex(int32_t index) const;
    void StoreAtCursor(gaitwork::AvatarMemory* snapshot, float time);

    LabeledArray<Frame> frames;
    int32_t capacity = kNotPrepared;
    int32_t startIndex = -1;
    int32_t lastIndex = -1;
    int32_t cursorIndex = -1;
    gaitwork::memory::GaitworkAllocator snapshotAllocator;
};
