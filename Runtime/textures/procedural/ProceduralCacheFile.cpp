/*
 * Reads and writes one cached output as header, byte count and pixels. Reading checks the count
 * against the size computed from the record before allocating, and hands over the pixels only when
 * the whole file fits.
 */
#include "Runtime/textures/procedural/ProceduralCacheFile.h"

#include <cstring>

#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

bool ReadProceduralCacheFile(FILE* file, int32_t textureFormat, KitOutputRecord& record)
{
    uint8_t header[kProceduralCacheHeaderSize];
    if (std::fread(header, 1, sizeof(header), file) != sizeof(header))
        return false;
    // Work goes on in a local record, so the caller's stays untouched on failure.
    KitOutputRecord read;
    std::memcpy(&read, header, sizeof(read));
    // A pointer value from disk means nothing in this process.
    read.pixels = nullptr;
    uint32_t byteCount = 0;
    std::memcpy(&byteCount, header + sizeof(read), sizeof(byteCount));
    const int64_t expected = SubstanceChainByteSize(textureFormat, read.width, read.height, read.mipCount);
    if (read.width < 1 || read.height < 1 || expected <= 0 || int64_t(byteCount) != expected)
        return false;
    void* pixels = SubstanceSystem::OnMalloc(nullptr, byteCount, 16);
    if (pixels == nullptr)
        return false;
    // The extra fgetc must hit the end: a file with surplus bytes is rejected like a short one.
    if (std::fread(pixels, 1, byteCount, file) != byteCount || std::fgetc(file) != EOF) {
        SubstanceSystem::OnFree(nullptr, pixels);
        return false;
    }
    read.pixels = pixels;
    record = read;
    return true;
}

bool WriteProceduralCacheFile(FILE* file, const KitOutputRecord& record, uint32_t byteCount)
{
    KitOutputRecord header = record;
    // Keeps a memory address out of the file.
    header.pixels = nullptr;
    return std::fwrite(&header, sizeof(header), 1, file) == 1 &&
           std::fwrite(&byteCount, sizeof(byteCount), 1, file) == 1 &&
           (byteCount == 0 || std::fwrite(record.pixels, 1, byteCount, file) == byteCount);
}
