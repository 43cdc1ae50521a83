/*
 * Holds the kit's free functions, which work without a sound or system object: error texts, the
 * channel count of a speaker mode, and the debug level and memory hooks, which are checked here
 * and handed to KitMemory.
 */
#include "Platform/SoundKit/SoundKit.h"

#include "Platform/SoundKit/KitMemory.h"

namespace SoundKit {

namespace {

struct ErrorText {
    int32_t code;
    const char* text;
};

// The kit's texts; codes without an entry of their own share the general one.
constexpr ErrorText kErrorTexts[] = {
    {kOk, "No errors."},
    {kErrChannelAlloc, "Error trying to allocate a channel."},
    {kErrFileBad, "Error loading file."},
    {kErrFileCouldNotSeek, "Couldn't perform seek operation. This is a limitation of the medium or the file format."},
    {kErrFileEOF, "End of file unexpectedly reached while trying to read essential data (truncated data?)."},
    {kErrFileNotFound, "File not found."},
    {kErrFormat, "Unsupported file or audio format."},
    {kErrInitialized, "Cannot call this command after System::Init."},
    {kErrInvalidHandle, "An invalid object handle was used."},
    {kErrInvalidParam, "An invalid parameter was passed to this function."},
    {kErrInvalidPosition, "An invalid seek position was passed to this function."},
    {kErrMemory, "Not enough memory or resources."},
    {kErrNotReady, "Operation could not be performed because specified sound is not ready."},
    {kErrOutputInit, "Error initializing output device."},
    {kErrUninitialized, "This command failed because System::Init was not called."},
    {kErrUnsupported, "A command issued was not supported by this object."},
};

// Highest code that gets the general text; anything above it, or below zero, is answered as
// unknown.
constexpr int32_t kLastKitCode = 95;

}  // namespace

// Returns string literals, so the caller never frees the result and may keep it. Code 0 gives "No
// errors.", a code from 0 to 95 missing from the table gives the general text, and 96 or -1 gives
// "Unknown error."
const char* ErrorString(int32_t code) {
    if (code < 0 || code > kLastKitCode)
        return "Unknown error.";
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code == code)
            return entry.text;
    }
    return "The sound kit reported an error.";
}

// A mode without a case of its own counts as stereo, so the result is never zero.
int OutputChannelsOfSpeakerMode(int32_t speakerMode) {
    switch (speakerMode) {
        case kSpeakerModeMono: return 1;
        case kSpeakerModeQuad: return 4;
        case kSpeakerModeSurround: return 5;
        case kSpeakerMode5Point1: return 6;
        case kSpeakerMode7Point1: return 8;
        default: return 2;
    }
}

int32_t DebugSetLevel(uint32_t level) {
    KitMemory::SetDebugLevel(level);
    return kOk;
}

int32_t MemoryInitialize(void* pool, int poolLength, MemoryAllocCallback alloc, MemoryReallocCallback realloc,
                         MemoryFreeCallback free, uint32_t memoryTypeFlags) {
    // Fixed pools are not taken: a pool pointer or a non-zero length is refused before anything is
    // installed.
    if (pool != nullptr || poolLength != 0)
        return kErrInvalidParam;
    // Alloc and free must come as a pair, since memory from one has to go back through the other.
    // Realloc may be left out, but is refused without alloc. Passing none of the three gets
    // through this check.
    if ((alloc == nullptr) != (free == nullptr) || (realloc != nullptr && alloc == nullptr))
        return kErrInvalidParam;
    // A refusal by KitMemory is reported as a call made too late.
    return KitMemory::Install(alloc, realloc, free, memoryTypeFlags) ? kOk : kErrInitialized;
}

}  // namespace SoundKit
