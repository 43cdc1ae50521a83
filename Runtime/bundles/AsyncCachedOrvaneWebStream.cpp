/*
 * Opens a bundle from the download cache in two stages. Perform does the file work: it reads the
 * entry's record, compares the checksum, registers the files with the persistent manager and
 * leaves the bundle in m_PendingBundle. IntegrateMainThread then finishes that bundle, publishes
 * its instance id in m_Bundle and marks the operation done. A failure in the first stage sets
 * m_Error and returns before a pending bundle is set, yet the operation is still marked done, so
 * completion alone does not mean success.
 */
#include "Runtime/bundles/AsyncCachedOrvaneWebStream.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "Platform/POSIX/FileSystem.h"
#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/core/files/PathUtility.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/persistence/PersistentManager.h"
#include "Runtime/player/PreloadManager.h"

namespace {

constexpr ClassID kCachedPreloadDataClassID = ClassIDs::PreloadData;

// A name a record may list: a relative path that stays inside the entry.
bool IsCachedEntryFileName(const CoreString& name)
{
    if (name.empty() || name.front() == '/')
        return false;
    size_t start = 0;
    // Compares whole path parts, so "a/../b" is refused at its second part while "a..b" passes. A
    // missing slash gives npos, which the min turns into the end of the name; start then moves
    // past the size and the loop ends.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

AsyncCachedOrvaneWebStream::AsyncCachedOrvaneWebStream(const std::string& url, int version, uint32_t crc)
    : m_URL(url), m_Version(version), m_CRC(crc)
{
}

void AsyncCachedOrvaneWebStream::Perform()
{
    LoadFromCache();
    // Set after a failure too, since LoadFromCache reports errors through m_Error alone.
    SetProgress(1.0f);
}

void AsyncCachedOrvaneWebStream::LoadFromCache()
{
    DownloadCache& cache = GetCachingManager().GetCache();
    const CoreString folder = cache.EntryFolder(cache.EntryName(m_URL.c_str(), m_Version), false);
    std::vector<CoreString> names;
    bool readable = !folder.empty() && ReadEntryInfo(folder, nullptr, &names);
    for (const CoreString& name : names)
        readable = readable && IsCachedEntryFileName(name);
    if (!readable || names.empty()) {
        m_Error = "Could not read __info file.";
        return;
    }
    const int64_t now = CacheTimeNow();
    WriteEntryInfo(folder, names, now);
    cache.TouchEntry(folder, now);
    // A CRC of 0 means that none was given, and the files are then not read for a checksum.
    if (m_CRC != 0) {
        const uint32_t computed = CRC32OfFiles(folder, names);
        if (computed != m_CRC) {
            // The whole entry goes, so a later request does not find the same mismatching data in
            // the cache.
            RemovePathRecursively(folder);
            char text[160];
            std::snprintf(text, sizeof text,
                          "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached "
                          "AssetBundle",
                          m_CRC, computed);
            m_Error = text;
            return;
        }
    }
    PersistentManager* manager = PersistentManagerInstance();
    if (manager == nullptr) {
        m_Error = "Cannot load cached AssetBundle.";
        return;
    }
    {
        const PersistentManagerLock lock(*manager);
        for (const CoreString& name : names) {
            if (manager->IsNamedFileLoaded(name)) {
                m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                          "AssetBundle.";
                m_Refused = true;
                return;
            }
            // The file is registered under its bare name, with the path in the cache folder given
            // separately. The lookups below therefore use the name and not the path.
            if (!manager->OpenNamedFile(name, JoinPath(folder, name))) {
                m_Error = "Cannot load cached AssetBundle.";
                return;
            }
        }
    }
    const char* first = names[0].c_str();
    // When a PreloadData object takes local id 1, the bundle is stored behind it at 2.
    const int32_t localID = manager->ClassIDAtPath(first, 1) == kCachedPreloadDataClassID ? 2 : 1;
    AssetBundle* bundle = nullptr;
    if (manager->ClassIDAtPath(first, localID) == ClassIDs::AssetBundle) {
        Object* object = Object::ResolveInstanceIDAnyThread(manager->InstanceIDForPathAndLocalID(first, localID));
        if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), ClassIDs::AssetBundle))
            bundle = static_cast<AssetBundle*>(object);
    }
    if (bundle == nullptr) {
        // Made without an instance id on this thread; IntegrateMainThread assigns one.
        bundle = static_cast<AssetBundle*>(
            ProduceObject<AssetBundle>(MemoryLabel::Serialization, ObjectCreationMode::LoadingThread));
        bundle->Reset();
        bundle->OnAwakeThreaded();
    }
    auto files = std::make_unique<AssetBundle::CachedFiles>();
    files->version = m_Version;
    // With no web stream behind this bundle, GetFileNames relies on these names to tell an unload
    // which files to close.
    files->names = names;
    bundle->SetCachedFiles(std::move(files));
    m_PendingBundle = bundle;
}

void AsyncCachedOrvaneWebStream::IntegrateMainThread()
{
    if (PersistentManager* manager = PersistentManagerInstance())
        manager->IntegrateLoadedObjects(0.0f);
    if (m_PendingBundle != nullptr) {
        // An id of 0 marks the empty bundle made in LoadFromCache. A bundle read from the file has
        // its id already and must keep it, as references to it go by that id.
        if (m_PendingBundle->GetInstanceID() == 0) {
            Object::AssignNewInstanceID(m_PendingBundle);
            m_PendingBundle->OnAwake(2);
        }
        m_Bundle = m_PendingBundle->GetInstanceID();
        m_PendingBundle = nullptr;
    }
    // Keeps the write of m_Bundle ahead of the done mark in memory order.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    MarkDone();
}

AsyncCachedOrvaneWebStream* OpenCachedAssetBundle(const std::string& url, int version, uint32_t crc)
{
    auto* operation = new AsyncCachedOrvaneWebStream(url, version, crc);
    PreloadManagerInstance().AddToQueue(operation);
    return operation;
}
