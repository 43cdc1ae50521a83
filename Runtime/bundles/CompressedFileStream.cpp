/*
 * Decodes an LZMA body piece by piece as its bytes arrive. The first write sets up the decoder
 * from the header; that write and later ones then run a loop that decodes into m_Output, passes
 * the step to the subclass through StoreDecoded and only then advances the decoded count. The
 * decoder's memory comes from a pair of callbacks that lend out one process-wide dictionary buffer
 * under a mutex and fall back to the heap when it is taken.
 */
#include "Runtime/bundles/CompressedFileStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "Runtime/core/utility/ByteOrder.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"

namespace {

constexpr size_t kSharedDictionarySize = 8388608;

// The dictionary buffer consecutive downloads share, lent to one decoder at
// a time; released at shutdown.
struct SharedDictionary {
    std::mutex mutex;
    void* buffer = nullptr;
    bool inUse = false;
};

// Outlives the static objects: the runtime's clean-up at exit releases it.
SharedDictionary& Dictionary()
{
    static SharedDictionary* dictionary = new SharedDictionary;
    return *dictionary;
}

void ReleaseSharedDictionary()
{
    SharedDictionary& shared = Dictionary();
    std::lock_guard<std::mutex> guard(shared.mutex);
    // A buffer still lent out is left alone, since a decoder may be writing into it.
    if (!shared.inUse) {
        std::free(shared.buffer);
        shared.buffer = nullptr;
    }
}

// The flag exists for its initializer, which registers the release callback while static objects
// are set up.
[[maybe_unused]] const bool s_DictionaryCleanup =
    (AddRuntimeInitCleanupCallbacks(nullptr, &ReleaseSharedDictionary, 0), true);

void* AlignedAllocation(size_t size)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32.
    return std::aligned_alloc(16, (size + 15) / 16 * 16);
}

void* DecoderAlloc(void* /*allocator*/, size_t size)
{
    // Matched by exact size: the decoder's other tables, and dictionaries of another size, take
    // the ordinary path.
    if (size == kSharedDictionarySize) {
        SharedDictionary& shared = Dictionary();
        std::lock_guard<std::mutex> guard(shared.mutex);
        if (!shared.inUse) {
            if (shared.buffer == nullptr)
                shared.buffer = AlignedAllocation(size);
            if (shared.buffer != nullptr) {
                shared.inUse = true;
                return shared.buffer;
            }
        }
    }
    return AlignedAllocation(size);
}

void DecoderFree(void* /*allocator*/, void* address)
{
    if (address == nullptr)
        return;
    SharedDictionary& shared = Dictionary();
    {
        std::lock_guard<std::mutex> guard(shared.mutex);
        // The shared buffer is recognised by its address and merely marked free, which keeps it
        // for the next download.
        if (address == shared.buffer) {
            shared.inUse = false;
            return;
        }
    }
    std::free(address);
}

ISzAlloc g_DecoderAllocator = {&DecoderAlloc, &DecoderFree};

}  // namespace

// Inside a destructor the call reaches this class's own ReleaseDecoder, not a subclass override.
CompressedFileStream::~CompressedFileStream() { ReleaseDecoder(); }

bool CompressedFileStream::IsSharedDictionaryInUse()
{
    SharedDictionary& shared = Dictionary();
    std::lock_guard<std::mutex> guard(shared.mutex);
    return shared.inUse;
}

void CompressedFileStream::ReleaseDecoder()
{
    m_Output.reset();
    if (m_DecoderReady)
        LzmaDec_Free(&m_Decoder, &g_DecoderAllocator);
    m_DecoderReady = false;
}

bool CompressedFileStream::StartDecoder(const uint8_t* bytes, size_t length)
{
    char text[128];
    if (length < kLzmaHeaderSize) {
        std::snprintf(text, sizeof text, "Invalid Orvane Web File (LZMA header to short, got %d, needed %d).",
                      int(length), int(kLzmaHeaderSize));
        SetError(text);
        return false;
    }
    // The decoded length follows the property bytes; its upper four bytes are not read.
    const uint32_t expected = ReadLittleEndian32(bytes + LZMA_PROPS_SIZE);
    // No match reaches further back than the body's start: a dictionary
    // larger than the body (and than the usual one) is never used in full.
    uint8_t properties[LZMA_PROPS_SIZE];
    std::memcpy(properties, bytes, LZMA_PROPS_SIZE);
    const uint32_t dictionary = ReadLittleEndian32(properties + 1);
    // With a 20 MiB body, a declared 64 MiB dictionary is cut to 20 MiB; with a 1 MiB body it is
    // cut to 8 MiB, which fits the shared buffer. A smaller declared dictionary stays as it is.
    const uint32_t needed = std::max<uint32_t>(expected, kSharedDictionarySize);
    if (dictionary > needed)
        for (int i = 0; i < 4; ++i)
            properties[1 + i] = static_cast<uint8_t>(needed >> (8 * i));
    LzmaDec_Construct(&m_Decoder);
    const SRes result = LzmaDec_Allocate(&m_Decoder, properties, LZMA_PROPS_SIZE, &g_DecoderAllocator);
    if (result != SZ_OK) {
        std::snprintf(text, sizeof text,
                      "Invalid Orvane Web File (Couldn't Decode LZMA Header, Error %d, props: %02x%02x%02x%02x%02x)",
                      int(result), bytes[0], bytes[1], bytes[2], bytes[3], bytes[4]);
        SetError(text);
        return false;
    }
    LzmaDec_Init(&m_Decoder);
    m_ExpectedSize.store(expected, std::memory_order_release);
    m_Output.reset(new (std::nothrow) uint8_t[kOutputSize]);
    // Set before the output buffer is checked, because ReleaseDecoder frees the decoder only when
    // this is true.
    m_DecoderReady = true;
    if (m_Output == nullptr) {
        SetError("Invalid Orvane Web File (Decompression Failure).");
        ReleaseDecoder();
        return false;
    }
    return true;
}

void CompressedFileStream::Write(const uint8_t* bytes, size_t length)
{
    if (HasError())
        return;
    if (!m_DecoderReady) {
        if (!StartDecoder(bytes, length))
            return;
        bytes += kLzmaHeaderSize;
        length -= kLzmaHeaderSize;
    }
    if (m_Output == nullptr)
        return;
    size_t consumed = 0;
    for (;;) {
        const uint64_t decoded = GetProcessedSize();
        const uint64_t expected = GetExpectedSize();
        SizeT capacity = kOutputSize;
        ELzmaFinishMode finish = LZMA_FINISH_ANY;
        // The last step is cut to what the body still lacks. For 300000 expected bytes the first
        // step may yield 262144, and the next is limited to 37856 and told to finish there.
        if (decoded + kOutputSize > expected) {
            capacity = static_cast<SizeT>(expected - decoded);
            finish = LZMA_FINISH_END;
        }
        SizeT used = length - consumed;
        ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
        if (LzmaDec_DecodeToBuf(&m_Decoder, m_Output.get(), &capacity, bytes + consumed, &used, finish, &status) !=
            SZ_OK) {
            SetError("Invalid Orvane Web File (Decompression Failure).");
            return;
        }
        // The loop ends when a step yields nothing, not when the input is used up, as the decoder
        // can still owe output from a match it has begun.
        if (capacity == 0)
            return;
        if (!StoreDecoded(m_Output.get(), capacity))
            return;
        // Advanced after storing: StoreDecoded takes the old count as the position of its bytes,
        // and a reader that sees the new count can rely on them being stored.
        m_Decoded.store(decoded + capacity, std::memory_order_release);
        consumed += used;
    }
}
