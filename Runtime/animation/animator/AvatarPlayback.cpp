/*
 * Keeps the recorded snapshots of an animator and finds them again by time. Three indices into the
 * frame list describe the recording: the oldest frame, the most recent one and the cursor, all -1
 * while it is empty. Recording advances the cursor and stores there; seeking moves only the
 * cursor, so the next recording continues from the sought frame.
 */
#include "Runtime/animation/animator/AvatarPlayback.h"

#include "Runtime/animation/animator/AnimatorMemory.h"
#include "Runtime/core/logging/LogAssert.h"

namespace {

constexpr const char* kRecordFailed = "Could not record Animator. Frame allocation has failed.";

} // namespace

AvatarPlayback::AvatarPlayback(MemoryLabel label) : frames(LabelAllocator<Frame>(label)), snapshotAllocator(label) {}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

bool AvatarPlayback::Prepare(int32_t newCapacity)
{
    if (newCapacity < 0)
        return false;
    Clear();
    capacity = newCapacity;
    return true;
}

int32_t AvatarPlayback::NextIndex(int32_t index) const
{
    // In a ring of 3, index 2 is followed by 0. From -1 both modes give 0, the first slot.
    return capacity > 0 ? (index + 1) % capacity : index + 1;
}

void AvatarPlayback::RecordFrame(const gaitwork::AvatarMemory& memory, float deltaTime)
{
    if (capacity == kNotPrepared) {
        WarningString(kRecordFailed);
        return;
    }
    // Taken before the cursor moves, because it builds on the previous frame's time.
    const float time = startIndex == -1 ? 0.0f : CursorTime() + deltaTime;
    uint32_t size = 0;
    gaitwork::AvatarMemory* snapshot = gaitwork::CopyAnimatorMemory(memory, snapshotAllocator, size);
    // A frame without a snapshot could not be restored: it is not kept.
    if (snapshot == nullptr) {
        WarningString(kRecordFailed);
        return;
    }
    const bool wasEmpty = startIndex == -1;
    cursorIndex = NextIndex(cursorIndex);
    // A full ring of 3 with its oldest frame at 0 records over slot 0, and the oldest becomes 1.
    if (wasEmpty || cursorIndex == startIndex)
        startIndex = NextIndex(startIndex);
    // After a seek this cuts off the later frames. Their snapshots stay in the list until they are
    // overwritten or cleared.
    lastIndex = cursorIndex;
    StoreAtCursor(snapshot, time);
}

void AvatarPlayback::StoreAtCursor(gaitwork::AvatarMemory* snapshot, float time)
{
    const auto index = static_cast<std::size_t>(cursorIndex);
    // The slot owns its old snapshot, which is freed before being replaced. Otherwise the cursor
    // is exactly one past the end, where push_back puts the frame.
    if (index < frames.size()) {
        snapshotAllocator.Deallocate(frames[index].snapshot);
        frames[index] = Frame{snapshot, time};
    } else {
        frames.push_back(Frame{snapshot, time});
    }
}

const gaitwork::AvatarMemory* AvatarPlayback::SeekFrame(float time, float& frameTime)
{
    if (startIndex == -1)
        return nullptr;
    int32_t answer = startIndex;
    int32_t index = startIndex;
    // At most one pass over the frames, from the oldest to the most recent.
    for (std::size_t step = 0; step < frames.size(); ++step) {
        // Stopping at the first later frame relies on times that do not decrease from the oldest
        // frame on.
        if (frames[static_cast<std::size_t>(index)].time > time)
            break;
        answer = index;
        if (index == lastIndex)
            break;
        index = NextIndex(index);
    }
    cursorIndex = answer;
    const Frame& frame = frames[static_cast<std::size_t>(answer)];
    frameTime = frame.time;
    return frame.snapshot;
}

float AvatarPlayback::CursorTime() const
{
    if (cursorIndex < 0 || static_cast<std::size_t>(cursorIndex) >= frames.size())
        return -1.0f;
    return frames[static_cast<std::size_t>(cursorIndex)].time;
}

void AvatarPlayback::Clear()
{
    for (const Frame& frame : frames)
        snapshotAllocator.Deallocate(frame.snapshot);
    frames.clear();
    startIndex = -1;
    lastIndex = -1;
    cursorIndex = -1;
}
