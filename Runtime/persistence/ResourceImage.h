#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"

// The bulk array data stored in a side file next to a serialized file. A loaded
// image holds the whole file in memory; a streamed image keeps only its path.
class ResourceImage {
public:
    ResourceImage(const char* path, bool streamed);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }
    const CoreString& GetPath() const { return m_Path; }
    bool IsStreamed() const { return m_Streamed; }

private:
    uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    CoreString m_Path;
    bool m_Streamed;
};
