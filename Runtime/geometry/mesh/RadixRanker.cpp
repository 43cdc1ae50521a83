/*
 * Sorts indices rather than keys: the caller's array is only read, and each pass moves the
 * permutation from m_Ranks to m_Scratch and swaps the two. One scan counts all four bytes and
 * detects keys already in order, then up to four passes run from the lowest byte to the highest.
 */
#include "Runtime/geometry/mesh/RadixRanker.h"

#include <cstring>
#include <numeric>

const uint32_t* RadixRanker::Sort(const uint32_t* keys, uint32_t count, bool isSigned)
{
    PrepareRanks(count);
    // The histogram scan reads the first rank, so an empty input has to leave here.
    if (count == 0)
        return m_Ranks.get();
    if (BuildHistograms(keys, count, isSigned))
        return m_Ranks.get();
    for (int pass = 0; pass < 4; ++pass)
        RunPass(keys, count, pass, isSigned);
    return m_Ranks.get();
}

void RadixRanker::PrepareRanks(uint32_t count)
{
    // A permutation of another length may name keys that do not exist.
    if (count == m_Count && m_Capacity >= count)
        return;
    if (count > m_Capacity) {
        // Both are written before they are read: they need no clearing.
        m_Ranks = std::make_unique_for_overwrite<uint32_t[]>(count);
        m_Scratch = std::make_unique_for_overwrite<uint32_t[]>(count);
        m_Capacity = count;
    }
    std::iota(m_Ranks.get(), m_Ranks.get() + count, 0u);
    m_Count = count;
}

bool RadixRanker::BuildHistograms(const uint32_t* keys, uint32_t count, bool isSigned)
{
    // Counts do not depend on the order of the keys, so this one scan serves all four passes even
    // though each pass reorders the ranks.
    std::memset(m_Histograms, 0, sizeof(m_Histograms));
    bool sorted = true;
    uint32_t previous = keys[m_Ranks[0]];
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = keys[m_Ranks[i]];
        ++m_Histograms[0][key & 0xFF];
        ++m_Histograms[1][(key >> 8) & 0xFF];
        ++m_Histograms[2][(key >> 16) & 0xFF];
        ++m_Histograms[3][key >> 24];
        const bool descending = isSigned ? int32_t(key) < int32_t(previous) : key < previous;
        sorted = sorted && !descending;
        previous = key;
    }
    return sorted;
}

void RadixRanker::RunPass(const uint32_t* keys, uint32_t count, int pass, bool isSigned)
{
    const uint32_t* histogram = m_Histograms[pass];
    int firstBin = 0;
    // Ends inside the table because count is above 0, so some bin is filled.
    while (histogram[firstBin] == 0)
        ++firstBin;
    if (histogram[firstBin] == count)
        return;

    // The sign bit sits in the top byte, so only the last pass differs. For keys 5 and -1, bin 0
    // starts at 1 and bin 255 at 0, which lists -1 first.
    if (isSigned && pass == 3) {
        // Negative keys (top byte 128..255) come first, in that byte order.
        uint32_t negatives = 0;
        for (int bin = 128; bin < 256; ++bin)
            negatives += histogram[bin];
        m_Offsets[0] = negatives;
        for (int bin = 1; bin < 128; ++bin)
            m_Offsets[bin] = m_Offsets[bin - 1] + histogram[bin - 1];
        m_Offsets[128] = 0;
        for (int bin = 129; bin < 256; ++bin)
            m_Offsets[bin] = m_Offsets[bin - 1] + histogram[bin - 1];
    } else {
        m_Offsets[0] = 0;
        for (int bin = 1; bin < 256; ++bin)
            m_Offsets[bin] = m_Offsets[bin - 1] + histogram[bin - 1];
    }

    const int shift = pass * 8;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = m_Ranks[i];
        // Taking ids in their current order and advancing the bin's offset keeps equal bytes in
        // order, which preserves the work of the earlier passes.
        m_Scratch[m_Offsets[(keys[id] >> shift) & 0xFF]++] = id;
    }
    m_Ranks.swap(m_Scratch);
}
