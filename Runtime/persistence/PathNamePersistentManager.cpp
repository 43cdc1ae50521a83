/*
 * Gives each distinct path name an integer index in order of first registration and turns indexes
 * back into names. A map keyed by the lower-cased name serves one direction and an array the
 * other, both under the main lock. Entries are appended and not removed, so an index keeps its
 * meaning.
 */
#include "Runtime/persistence/PathNamePersistentManager.h"

#include <mutex>

#include "Runtime/core/utility/StringUtility.h"

PathNamePersistentManager::PathNamePersistentManager()
    : m_IndexByLowerPath(LabelAllocator<std::pair<const CoreString, int32_t>>(MemoryLabel::Serialization)),
      m_Paths(LabelAllocator<CoreString>(MemoryLabel::Serialization))
{
}

PathNamePersistentManager::~PathNamePersistentManager() = default;

int32_t PathNamePersistentManager::FileIndexForPath(const char* path, bool create)
{
    if (path == nullptr)
        return -1;
    return FileIndexForPath(CoreString(path), create);
}

int32_t PathNamePersistentManager::FileIndexForPath(const CoreString& path, bool create)
{
    std::lock_guard<RecursiveMutex> lock(GetMainLock());
    CoreString lower = ToLowerAscii(path);
    if (const auto found = m_IndexByLowerPath.find(lower); found != m_IndexByLowerPath.end())
        return found->second;
    if (!create)
        return -1;
    // The new index is the old length, so the array and the base class's tables must each grow by
    // exactly one entry here.
    const int32_t fileIndex = static_cast<int32_t>(m_Paths.size());
    m_Paths.push_back(path);
    m_IndexByLowerPath.emplace(std::move(lower), fileIndex);
    AddFileEntry();
    return fileIndex;
}

CoreString PathNamePersistentManager::PathForFileIndex(int32_t fileIndex) const
{
    std::lock_guard<RecursiveMutex> lock(GetMainLock());
    if (fileIndex < 0 || static_cast<size_t>(fileIndex) >= m_Paths.size())
        return CoreString();
    return m_Paths[fileIndex];
}
