/*
 * Checks the engine's 32-bit and 64-bit hashes in two independent ways. One compares them with
 * plain reference versions over many lengths, alignments and seeds; the other reduces 256 results
 * to a single number and compares it with a published constant. A last test checks that the
 * word-by-word builder agrees with hashing the whole buffer. The hash values must stay stable, so
 * a change to the engine code that alters a result should fail here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/core/utility/Hash.h"

namespace {

// Reference transcriptions kept apart from the engine's code: the published
// incremental MurmurHash2A (Begin / Add / End, tail gathered byte by byte) and
// MurmurHash64A with its blocks assembled from bytes in little-endian order.
class ReferenceMurmur2A {
public:
    explicit ReferenceMurmur2A(uint32_t seed) : m_Hash(seed) {}

    // Bytes may arrive in pieces of whatever length. The first MixTail completes a word left over
    // from the previous call, the loop takes whole words, and the second MixTail keeps the rest.
    // With 3 bytes pending and 6 new ones, one byte completes the word, four form the next and one
    // stays pending.
    void Add(const unsigned char* data, int len)
    {
        m_Size += static_cast<uint32_t>(len);
        MixTail(data, len);
        while (len >= 4) {
            uint32_t k = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                         uint32_t(data[3]) << 24;
            Mmix(m_Hash, k);
            data += 4;
            len -= 4;
        }
        MixTail(data, len);
    }

    // The tail and the total size are mixed in even when they are zero. The result is written back
    // to m_Hash, so End may be called only once for each object.
    uint32_t End()
    {
        Mmix(m_Hash, m_Tail);
        Mmix(m_Hash, m_Size);
        m_Hash ^= m_Hash >> 13;
        m_Hash *= kM;
        m_Hash ^= m_Hash >> 15;
        return m_Hash;
    }

private:
    static constexpr uint32_t kM = 0x5bd1e995;
    static constexpr int kR = 24;

    static void Mmix(uint32_t& h, uint32_t k)
    {
        k *= kM;
        k ^= k >> kR;
        k *= kM;
        h *= kM;
        h ^= k;
    }

    // Takes data and len by reference so that Add continues behind the bytes used here. It stops
    // at a word boundary once at least 4 bytes remain, leaving those to the faster loop.
    void MixTail(const unsigned char*& data, int& len)
    {
        while (len && ((len < 4) || m_Count)) {
            // The first byte goes into the lowest 8 bits, the same order in which Add assembles
            // whole words.
            m_Tail |= uint32_t(*data++) << (m_Count * 8);
            m_Count++;
            len--;
            if (m_Count == 4) {
                Mmix(m_Hash, m_Tail);
                m_Tail = 0;
                m_Count = 0;
            }
        }
    }

    uint32_t m_Hash;
    uint32_t m_Tail = 0;
    // Number of bytes waiting in m_Tail, from 0 to 3 between calls.
    uint32_t m_Count = 0;
    uint32_t m_Size = 0;
};

uint64_t ReferenceMurmur64A(const unsigned char* data, int len, uint64_t seed)
{
    const uint64_t m = 0xc6a4a7935bd1e995ull;
    const int r = 47;
    uint64_t h = seed ^ (uint64_t(len) * m);
    const int blocks = len / 8;
    for (int i = 0; i < blocks; ++i) {
        uint64_t k = 0;
        // Runs from the last byte to the first, so byte 0 ends up lowest on a machine of either
        // byte order.
        for (int b = 7; b >= 0; --b)
            k = (k << 8) | data[i * 8 + b];
        k *= m;
        k ^= k >> r;
        k *= m;
        h ^= k;
        h *= m;
    }
    const unsigned char* tail = data + blocks * 8;
    const int rest = len & 7;
    // The extra multiplication belongs to the tail alone; doing it for a length divisible by 8
    // would change the hash. With 3 bytes left the shifts are 16, 8 and 0.
    if (rest != 0) {
        for (int b = rest - 1; b >= 0; --b)
            h ^= uint64_t(tail[b]) << (8 * b);
        h *= m;
    }
    h ^= h >> r;
    h *= m;
    h ^= h >> r;
    return h;
}

// The same bytes on every run, so a failure can be repeated. The top byte of the state is used
// because the low bits of such a generator repeat after short periods.
std::vector<unsigned char> PatternBytes(size_t count)
{
    std::vector<unsigned char> bytes(count);
    uint32_t state = 0x12345678u;
    for (unsigned char& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(state >> 24);
    }
    return bytes;
}

// The reference hash-suite self-check: hash the keys {}, {0}, {0,1}, ...
// {0..254} with seed 256 - length, then hash the concatenated results with
// seed 0; the first four bytes, little-endian, are the verification value.
template <class HashOne>
uint32_t SuiteVerificationValue(size_t hashBytes, HashOne hashOne)
{
    unsigned char key[256] = {};
    std::vector<unsigned char> hashes(hashBytes * 256);
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<unsigned char>(i);
        // key[i] has just been written but lies outside the i bytes hashed, so the first round
        // hashes nothing, with seed 256, and the last hashes 0 to 254 with seed 1.
        hashOne(key, i, static_cast<uint32_t>(256 - i), &hashes[i * hashBytes]);
    }
    // Large enough for a 64-bit result, of which only the first four bytes count.
    unsigned char final[8] = {};
    hashOne(hashes.data(), static_cast<int>(hashes.size()), 0u, final);
    return uint32_t(final[0]) | uint32_t(final[1]) << 8 | uint32_t(final[2]) << 16 | uint32_t(final[3]) << 24;
}

}  // namespace

TEST(ComputeHash32, EmptyInputWithSeedZeroIsZero)
{
    EXPECT_EQ(ComputeHash32("", 0, 0), 0u);
    // With length 0 the pointer is not read, so null is accepted.
    EXPECT_EQ(ComputeHash32(nullptr, 0, 0), 0u);
    EXPECT_EQ(ComputeHash64(nullptr, 0, 0), 0u);
}

TEST(ComputeHash32, MatchesPublishedSuiteVerificationValue)
{
    const uint32_t value = SuiteVerificationValue(4, [](const void* key, int len, uint32_t seed, void* out) {
        const uint32_t h = ComputeHash32(key, static_cast<size_t>(len), seed);
        // Stores the hash in the machine's byte order, which agrees with the little-endian
        // verification value on little-endian machines.
        std::memcpy(out, &h, 4);
    });
    EXPECT_EQ(value, 0x7FBD4396u);
}

TEST(ComputeHash64, MatchesPublishedSuiteVerificationValue)
{
    const uint32_t value = SuiteVerificationValue(8, [](const void* key, int len, uint32_t seed, void* out) {
        const uint64_t h = ComputeHash64(key, static_cast<size_t>(len), seed);
        std::memcpy(out, &h, 8);
    });
    EXPECT_EQ(value, 0x1F0D3804u);
}

// Every tail length, at every alignment, with the seeds the engine uses.
TEST(ComputeHash32, MatchesReferenceForEveryTailLengthAndAlignment)
{
    // The 8 spare bytes leave room for the offsets: the furthest read ends at 7 + 40 = 47 of 72.
    const std::vector<unsigned char> bytes = PatternBytes(64 + 8);
    for (uint32_t seed : {0u, 0x9747b28cu, 0xd00dd00du}) {
        for (size_t offset = 0; offset < 8; ++offset) {
            for (size_t length = 0; length <= 40; ++length) {
                ReferenceMurmur2A reference(seed);
                reference.Add(bytes.data() + offset, static_cast<int>(length));
                EXPECT_EQ(ComputeHash32(bytes.data() + offset, length, seed), reference.End())
                    << "seed " << seed << " offset " << offset << " length " << length;
            }
        }
    }
}

// The incremental form fed in uneven pieces gives the one-shot result.
TEST(ComputeHash32, EqualsIncrementalReferenceFedInPieces)
{
    const std::vector<unsigned char> bytes = PatternBytes(1000);
    ReferenceMurmur2A reference(0x9747b28cu);
    size_t at = 0;
    // Piece lengths cycle from 1 to 7, so words are split at changing places. A cycle is 28 bytes;
    // after 35 cycles and pieces 1 to 5, 5 bytes remain and min cuts the piece of 6 down to them.
    for (size_t piece = 1; at < bytes.size(); piece = piece % 7 + 1) {
        const size_t take = std::min(piece, bytes.size() - at);
        reference.Add(bytes.data() + at, static_cast<int>(take));
        at += take;
    }
    EXPECT_EQ(ComputeHash32(bytes.data(), bytes.size(), 0x9747b28cu), reference.End());
}

TEST(ComputeHash64, MatchesReferenceForEveryTailLengthAndAlignment)
{
    const std::vector<unsigned char> bytes = PatternBytes(80 + 8);
    for (uint64_t seed : {0ull, 0xdeadbeef186726feull, 0xffffffffffffffffull}) {
        for (size_t offset = 0; offset < 8; ++offset) {
            // Reaches nine whole blocks of 8 bytes, with every remainder from 0 to 7 on the way.
            for (size_t length = 0; length <= 72; ++length) {
                EXPECT_EQ(ComputeHash64(bytes.data() + offset, length, seed),
                          ReferenceMurmur64A(bytes.data() + offset, static_cast<int>(length), seed))
                    << "seed " << seed << " offset " << offset << " length " << length;
            }
        }
    }
}

TEST(Hash32Builder, WordByWordEqualsTheWholeBuffer)
{
    uint32_t words[9];
    for (uint32_t i = 0; i < 9; ++i)
        words[i] = i * 0x01020304u + 7u;
    // A count of 0 checks that a builder given no words matches a hash of length 0.
    for (size_t count : {size_t{0}, size_t{1}, size_t{9}}) {
        Hash32Builder builder(0x9747b28c);
        for (size_t i = 0; i < count; ++i)
            builder.Add(words[i]);
        EXPECT_EQ(builder.Finish(), ComputeHash32(words, count * 4, 0x9747b28c)) << count;
    }
}
