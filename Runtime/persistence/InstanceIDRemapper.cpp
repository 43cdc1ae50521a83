/*
 * Hands out instance ids for (file index, local id) pairs and translates them back. Two maps hold
 * the same pairs in opposite directions, so whatever adds or removes a pair must change both. A
 * preallocated range is consulted before the maps and answers by arithmetic, storing nothing.
 */
#include "Runtime/persistence/InstanceIDRemapper.h"

#include <limits>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/Object.h"

namespace {

// Together with kHighestLocalID this bounds a search over one file: FileLocalID sorts by file
// index first, so a file's pairs lie side by side in m_ToID.
constexpr int32_t kLowestLocalID = std::numeric_limits<int32_t>::min();
constexpr int32_t kHighestLocalID = std::numeric_limits<int32_t>::max();

}  // namespace

InstanceIDRemapper::InstanceIDRemapper()
    : m_ToID(LabelAllocator<std::pair<const FileLocalID, InstanceID>>(MemoryLabel::Serialization)),
      m_ToPair(LabelAllocator<std::pair<const InstanceID, FileLocalID>>(MemoryLabel::Serialization))
{
}

InstanceID InstanceIDRemapper::PreallocatedID(int32_t localID) const
{
    // 64-bit so that a large local id cannot wrap around into the block.
    const int64_t id = static_cast<int64_t>(m_PreallocatedFirst) + 2 * static_cast<int64_t>(localID);
    // With a range of 100 to 110, local id 5 gives 110, while 6 would give 112 and returns 0,
    // which sends the caller to the maps.
    if (localID < 0 || id > m_PreallocatedLast)
        return 0;
    return static_cast<InstanceID>(id);
}

InstanceID InstanceIDRemapper::GetOrCreate(int32_t fileIndex, int32_t localID)
{
    // Tested first because -1 is also the value of m_PreallocatedFileIndex when no range is set.
    if (fileIndex == -1)
        return 0;
    if (fileIndex == m_PreallocatedFileIndex)
        if (const InstanceID id = PreallocatedID(localID); id != 0)
            return id;

    const FileLocalID key{fileIndex, localID};
    if (auto found = m_ToID.find(key); found != m_ToID.end())
        return found->second;

    // Compared before adding, so the addition below cannot overflow.
    if (m_LastID > std::numeric_limits<InstanceID>::max() - 2) {
        ErrorString("No instance id is left for objects read from files; the object can not be loaded.");
        return 0;
    }
    m_LastID += 2;
    m_ToID.emplace(key, m_LastID);
    m_ToPair.emplace(m_LastID, key);
    return m_LastID;
}

bool InstanceIDRemapper::Lookup(InstanceID id, FileLocalID& out) const
{
    // Ids of the range have no map entry, so they are computed back: with first 100, id 106 is
    // local id 3.
    if (IsInPreallocatedRange(id)) {
        out.serializedFileIndex = m_PreallocatedFileIndex;
        out.localIdentifierInFile = (id - m_PreallocatedFirst) / 2;
        return true;
    }
    const auto found = m_ToPair.find(id);
    if (found == m_ToPair.end()) {
        out.serializedFileIndex = -1;
        out.localIdentifierInFile = 0;
        return false;
    }
    out = found->second;
    return true;
}

void InstanceIDRemapper::Remove(InstanceID id)
{
    const auto found = m_ToPair.find(id);
    if (found == m_ToPair.end())
        return;
    // m_ToID goes first, since the key used here lives in the m_ToPair entry erased next.
    m_ToID.erase(found->second);
    m_ToPair.erase(found);
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, LabeledArray<InstanceID>& out)
{
    const auto begin = m_ToID.lower_bound(FileLocalID{fileIndex, kLowestLocalID});
    const auto end = m_ToID.upper_bound(FileLocalID{fileIndex, kHighestLocalID});
    for (auto i = begin; i != end; ++i) {
        if (i->first.serializedFileIndex != fileIndex)
            ReportLogEntry("i->first.serializedFileIndex != serializedFileIndex", 0, __FILE__, __LINE__,
                           kLogModeAssert, 0, 0);
        out.push_back(i->second);
        // Erasing from m_ToPair leaves the m_ToID iterators of this loop valid; the m_ToID entries
        // go in one piece afterwards.
        m_ToPair.erase(i->second);
    }
    m_ToID.erase(begin, end);
}

void InstanceIDRemapper::CollectLoadedIDs(int32_t fileIndex, std::set<InstanceID>& out) const
{
    const auto begin = m_ToID.lower_bound(FileLocalID{fileIndex, kLowestLocalID});
    const auto end = m_ToID.upper_bound(FileLocalID{fileIndex, kHighestLocalID});
    // Held across the whole loop, so the lookups share one lock of the registry.
    Object::LockRegistry();
    for (auto i = begin; i != end; ++i)
        if (Object::FindInstanceID(i->second) != nullptr)
            out.insert(i->second);
    Object::UnlockRegistry();
}

void InstanceIDRemapper::SetPreallocatedRange(InstanceID first, InstanceID last, int32_t fileIndex)
{
    m_PreallocatedFirst = first;
    m_PreallocatedLast = last;
    m_PreallocatedFileIndex = fileIndex;
}

void InstanceIDRemapper::ClearPreallocatedRange() { SetPreallocatedRange(0, 0, -1); }

bool InstanceIDRemapper::IsInPreallocatedRange(InstanceID id) const
{
    return HasPreallocatedRange() && m_PreallocatedFirst <= id && id <= m_PreallocatedLast;
}
