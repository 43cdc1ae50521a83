#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/persistence/PersistentManager.h"

// The engine's persistent manager: files are known by path name. Names that
// differ only in the case of ASCII letters are one file; the name keeps the
// spelling of its first registration.
class PathNamePersistentManager : public PersistentManager {
public:
    PathNamePersistentManager();
    ~PathNamePersistentManager() override;

    int32_t FileIndexForPath(const char* path, bool create) override;
    int32_t FileIndexForPath(const CoreString& path, bool create) override;
    CoreString PathForFileIndex(int32_t fileIndex) const override;

private:
    using IndexMap = std::map<CoreString, int32_t, std::less<CoreString>,
                              LabelAllocator<std::pair<const CoreString, int32_t>>>;

    // Lower-cased path name -> file index.
    IndexMap m_IndexByLowerPath;
    // File index -> the path name as first registered.
    LabeledArray<CoreString> m_Paths;
};
