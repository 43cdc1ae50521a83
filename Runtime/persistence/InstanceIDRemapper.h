#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/InstanceID.h"
#include "Runtime/persistence/FileLocalID.h"

// The two-way correspondence between stored objects (file index, local id) and
// the instance ids handed out for them. Ids are positive and even: each new
// pair takes the last id + 2. Once handed out an id stays with its pair until
// it is removed.
//
// A preallocated range lends one file a contiguous block of ids without map
// entries: local id n of that file is first + 2 * n while the range is set.
// Local ids whose id would fall outside the block go through the maps.
//
// Not thread-safe: the persistent manager's main lock guards it.
class InstanceIDRemapper {
public:
    InstanceIDRemapper();
    InstanceIDRemapper(const InstanceIDRemapper&) = delete;
    InstanceIDRemapper& operator=(const InstanceIDRemapper&) = delete;

    // The id of the pair, created on first mention; file index -1 gives 0, and
    // so does a new pair once the ids are used up (reported).
    InstanceID GetOrCreate(int32_t fileIndex, int32_t localID);
    // The pair of an id; false (and file index -1) for ids never handed out.
    bool Lookup(InstanceID id, FileLocalID& out) const;
    // Forgets the id (both directions).
    void Remove(InstanceID id);
    // Forgets every pair of the file, appending their ids to out.
    void RemoveFile(int32_t fileIndex, LabeledArray<InstanceID>& out);
    // Adds to out the ids of the file's pairs whose objects are in the
    // instance-id map (takes the object registry lock).
    void CollectLoadedIDs(int32_t fileIndex, std::set<InstanceID>& out) const;

    InstanceID GetLastID() const { return m_LastID; }
    void SetLastID(InstanceID id) { m_LastID = id; }

    // Lends [first, last] to the file until ClearPreallocatedRange.
    void SetPreallocatedRange(InstanceID first, InstanceID last, int32_t fileIndex);
    void ClearPreallocatedRange();
    bool HasPreallocatedRange() const { return m_PreallocatedFileIndex != -1; }
    bool IsInPreallocatedRange(InstanceID id) const;
    InstanceID GetPreallocatedFirst() const { return m_PreallocatedFirst; }
    InstanceID GetPreallocatedLast() const { return m_PreallocatedLast; }
    int32_t GetPreallocatedFileIndex() const { return m_PreallocatedFileIndex; }

private:
    using ToIDMap = std::map<FileLocalID, InstanceID, std::less<FileLocalID>,
                             LabelAllocator<std::pair<const FileLocalID, InstanceID>>>;
    using ToPairMap = std::map<InstanceID, FileLocalID, std::less<InstanceID>,
                               LabelAllocator<std::pair<const InstanceID, FileLocalID>>>;

    // The preallocated id of the local id, or 0 when it does not fit the block.
    InstanceID PreallocatedID(int32_t localID) const;

    ToIDMap m_ToID;
    ToPairMap m_ToPair;
    InstanceID m_LastID = 0;
    InstanceID m_PreallocatedFirst = 0;
    InstanceID m_PreallocatedLast = 0;
    int32_t m_PreallocatedFileIndex = -1;
};
