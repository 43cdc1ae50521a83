#include "Runtime/network/NetworkViewIDAllocator.h"

#include <algorithm>

void NetworkViewIDAllocator::Clear(int batchSize, int minimumAvailableIDs, int serverPlayerID, int myPlayerID)
{
    m_BatchSize = batchSize;
    m_MinimumAvailableIDs = minimumAvailableIDs;
    m_ServerPlayerID = serverPlayerID;
    m_MyPlayerID = myPlayerID;
    m_BatchOwners.clear();
    m_MyBatches.clear();
    m_AvailableRanges.clear();
}

int NetworkViewIDAllocator::AllocateBatch(int playerID)
{
    m_BatchOwners.push_back(playerID);
    return static_cast<int>(m_BatchOwners.size()) - 1;
}

void NetworkViewIDAllocator::FeedAvailableBatch(int batch)
{
    m_MyBatches.push_back(batch);
    m_AvailableRanges.emplace_back(static_cast<uint32_t>(batch) * static_cast<uint32_t>(m_BatchSize),
                                   static_cast<uint32_t>(m_BatchSize));
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& viewID) const
{
    if (viewID.IsSceneID())
        return m_ServerPlayerID;
    const uint32_t batch = m_BatchSize > 0 ? viewID.GetIDNumber() / static_cast<uint32_t>(m_BatchSize) : 0;
    if (m_MyBatches.empty())
        return batch < m_BatchOwners.size() ? m_BatchOwners[batch] : -1;
    const bool mine = std::find(m_MyBatches.begin(), m_MyBatches.end(), static_cast<int>(batch)) != m_MyBatches.end();
    return mine ? m_MyPlayerID : m_ServerPlayerID;
}
