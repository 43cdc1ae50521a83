// The procedural output cache of ProceduralMaterial: one entry folder of the
// download cache per material, one "%u.cache" file per generated texture.
#include <algorithm>
#include <filesystem>

#include "Platform/POSIX/FileSystem.h"
#include "Platform/System/BackupExclusion.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/textures/procedural/ProceduralCacheFile.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"

namespace {

// The folder is chosen by m_Hash and not by the current input values, so a changed input must turn
// the cache off.
bool UsesCache(const ProceduralMaterial& m)
{
    const int32_t behavior = m.GetLoadingBehavior();
    return (behavior == 4 || behavior == 5) && !m.HasFlag(ProceduralMaterial::kFlagInputsChanged);
}

// A texture with stable ID 17 gets "/17.cache" in the folder; reading and writing both build the
// name here and so agree on it.
CoreString CacheFilePath(const CoreString& folder, const ProceduralTexture& texture)
{
    return folder + PrintfToString("/%u.cache", texture.GetStableID());
}

// Does nothing if the path is not listed, as for a file that was never recorded.
void DropPath(std::vector<CoreString>& files, const CoreString& path)
{
    auto found = std::find(files.begin(), files.end(), path);
    if (found != files.end())
        files.erase(found);
}

}  // namespace

// Joins the hash bytes as decimal numbers without separators: 1, 10, 255 begin the name with
// "110255". Callers give up on the cache if the folder comes back empty.
CoreString ProceduralMaterial::GetCacheFolder() const
{
    CoreString name;
    for (uint8_t byte : m_Hash)
        name += PrintfToString("%u", unsigned(byte));
    return GetCachingManager().GetCache().EntryFolder(name, true);
}

bool ProceduralMaterial::ReadCachedOutput(const CoreString& folder, ProceduralTexture& texture,
                                          SubstanceOutputRecords& outputs, CoreString& path)
{
    // Set before anything can fail, because the caller removes this path when the result is false.
    path = CacheFilePath(folder, texture);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    KitOutputRecord record;
    const bool read = ReadProceduralCacheFile(file, texture.GetTextureFormat(), record);
    std::fclose(file);
    if (read)
        outputs[&texture] = record;
    return read;
}

// True only if every texture was read. With three textures and one bad file, read receives two IDs
// and the result is false, so StartComputation computes just the third.
bool ProceduralMaterial::ReadCachedOutputs(std::set<uint32_t>& read)
{
    if (!UsesCache(*this))
        return false;
    const CoreString folder = GetCacheFolder();
    if (folder.empty())
        return false;
    std::vector<CoreString> files;
    ReadEntryInfo(folder, nullptr, &files);
    if (files.empty())
        return false;
    SubstanceOutputRecords records;
    bool all = true;
    for (ProceduralTexture* texture : m_TextureList) {
        if (texture == nullptr)
            continue;
        CoreString path;
        if (ReadCachedOutput(folder, *texture, records, path)) {
            read.insert(texture->GetStableID());
        } else {
            // Removing the bad file and its list entry keeps the entry info in step with the disk.
            RemovePathRecursively(path);
            DropPath(files, path);
            all = false;
        }
    }
    // The system takes the records only for the material it is working on; otherwise nobody else
    // would release the pixels, so they are freed here.
    if (SubstanceSystem* system = SubstanceSystem::Instance(); system != nullptr && system->CurrentMaterial() == this)
        system->SetCurrentOutputs(records);
    else
        for (auto& [texture, record] : records)
            SubstanceSystem::OnFree(nullptr, record.pixels);
    // No listed file is left, so the whole entry goes rather than staying as an empty folder.
    if (files.empty()) {
        RemovePathRecursively(folder);
        return false;
    }
    // One time serves both the entry info and the cache's own record, so the two agree.
    const int64_t now = CacheTimeNow();
    WriteEntryInfo(folder, files, now);
    GetCachingManager().GetCache().TouchEntry(folder, now);
    return all;
}

bool ProceduralMaterial::WriteCachedOutput(const CoreString& folder, ProceduralTexture& texture,
                                           const KitOutputRecord& record, CoreString& path)
{
    path = CacheFilePath(folder, texture);
    std::error_code error;
    const int32_t state = texture.GetUploadState();
    // An existing file is kept for a baked or generated texture; in other states it is
    // overwritten. With the error argument, a failed lookup counts as absent instead of throwing.
    if (std::filesystem::exists(path.c_str(), error) &&
        (state == ProceduralTexture::kBaked || state == ProceduralTexture::kGenerated))
        return true;
    const int64_t size =
        SubstanceChainByteSize(texture.GetTextureFormat(), record.width, record.height, record.mipCount);
    // A size of 0 means an invalid format, and the writer takes the size as 32 bits, so larger
    // chains are not cached.
    if (size <= 0 || size > int64_t(UINT32_MAX) || record.pixels == nullptr)
        return false;
    if (!GetCachingManager().GetCache().EnsureSpace(uint64_t(size) + kProceduralCacheHeaderSize))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = WriteProceduralCacheFile(file, record, uint32_t(size));
    // Buffered data may reach the disk only on closing, so a failed fclose counts as a failed
    // write. It stands first so that the file is closed even after a write error.
    written = std::fclose(file) == 0 && written;
    ExcludeFileFromBackup(path);
    return written;
}

void ProceduralMaterial::WriteCachedOutputs(const SubstanceOutputRecords& outputs, const std::set<uint32_t>& read)
{
    if (!UsesCache(*this) || HasFlag(kFlagCacheCurrent))
        return;
    const CoreString folder = GetCacheFolder();
    if (folder.empty())
        return;
    std::vector<CoreString> files;
    ReadEntryInfo(folder, nullptr, &files);
    for (const auto& [texture, record] : outputs) {
        // Textures just read from the cache already have their file.
        if (texture == nullptr || read.count(texture->GetStableID()) != 0)
            continue;
        CoreString path;
        if (!WriteCachedOutput(folder, *texture, record, path)) {
            // A partly written file must not stay behind, or a later read would find it.
            RemovePathRecursively(path);
            DropPath(files, path);
        } else if (std::find(files.begin(), files.end(), path) == files.end()) {
            files.push_back(path);
        }
    }
    // Returns without kFlagCacheCurrent, so the next computation tries to write again.
    if (files.empty()) {
        RemovePathRecursively(folder);
        return;
    }
    WriteEntryInfoNow(folder, files);
    SetFlag(kFlagCacheCurrent);
}
