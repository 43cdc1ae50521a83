#pragma once

#include <cstdint>
#include <memory>

// Ranks 32-bit keys with a least-significant-byte-first radix sort: Sort gives
// the permutation that lists the keys in ascending order, stable for equal
// keys.
//
// The permutation (the "ranks") survives between calls: sorting further keys
// of the same count starts from it, so successive sorts by less significant
// then more significant keys order records by several fields. Keys that are
// already in order along the current permutation return it unchanged after
// one scan, and a byte that is the same for every key costs no pass.
class RadixRanker {
public:
    // Keys compare as signed 32-bit integers when isSigned is set. A count
    // that differs from the last sort's starts again from the identity.
    // Returns count entries, valid until the next call.
    const uint32_t* Sort(const uint32_t* keys, uint32_t count, bool isSigned);

    const uint32_t* GetRanks() const { return m_Ranks.get(); }

private:
    // Resets the permutation to 0, 1, ..., count - 1 when count is new.
    void PrepareRanks(uint32_t count);
    // Fills the histograms; true when the keys, read along the permutation,
    // are already in order.
    bool BuildHistograms(const uint32_t* keys, uint32_t count, bool isSigned);
    // One stable scatter pass over byte `pass`, skipped when that byte is the
    // same for every key.
    void RunPass(const uint32_t* keys, uint32_t count, int pass, bool isSigned);

    std::unique_ptr<uint32_t[]> m_Ranks;
    std::unique_ptr<uint32_t[]> m_Scratch;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
    uint32_t m_Histograms[4][256] = {};
    uint32_t m_Offsets[256] = {};
};
