#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/network/NetworkViewID.h"

// Which player owns an allocated view id. The server keeps the owner of every
// batch it handed out; a client keeps the batches it received.
class NetworkViewIDAllocator {
public:
    void Clear(int batchSize, int minimumAvailableIDs, int serverPlayerID, int myPlayerID);
    // Records the player as the owner of a new batch; returns its number.
    int AllocateBatch(int playerID);
    void FeedAvailableBatch(int batch);
    int FindOwner(const NetworkViewID& viewID) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinimumAvailableIDs() const { return m_MinimumAvailableIDs; }
    const std::vector<std::pair<uint32_t, uint32_t>>& GetAvailableRanges() const { return m_AvailableRanges; }

private:
    std::vector<int> m_BatchOwners;
    std::vector<int> m_MyBatches;
    std::vector<std::pair<uint32_t, uint32_t>> m_AvailableRanges;  // (first id, count)
    int m_BatchSize = 50;
    int m_MinimumAvailableIDs = 100;
    int m_MyPlayerID = -1;
    int m_ServerPlayerID = 0;
};
