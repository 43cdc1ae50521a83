/*
 * Reads a resource file whole into one heap buffer on construction and frees it on destruction;
 * for a streamed image it just records the path and touches no file.
 */
#include "Runtime/persistence/ResourceImage.h"

#include <cstdio>
#include <sys/stat.h>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"

ResourceImage::ResourceImage(const char* path, bool streamed) : m_Path(path), m_Streamed(streamed)
{
    if (streamed)
        return;
    struct stat info {};
    // A missing or empty file leaves null data and size 0 without an error, unlike the short read
    // below, which is logged.
    if (::stat(path, &info) != 0 || info.st_size <= 0)
        return;
    m_Size = static_cast<uint32_t>(info.st_size);
    m_Data = static_cast<uint8_t*>(ORVANE_MALLOC(MemoryLabel::File, m_Size));
    FILE* file = std::fopen(path, "rb");
    const size_t got = file == nullptr ? 0 : std::fread(m_Data, 1, m_Size, file);
    if (file != nullptr)
        std::fclose(file);
    if (got != m_Size)
        ErrorString("Resource image couldn't be loaded completely");
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        ORVANE_FREE(MemoryLabel::File, m_Data);
}
