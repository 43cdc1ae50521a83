/*
 * Runs a bundle request as a chain of stages, each either an operation opening the cache entry or
 * an inner download. IsRequestDone is the state machine: a poll checks the current stage and may
 * replace it with the next, so nothing advances unless someone polls. BlockUntilDone polls in a
 * loop while pumping the work the frame would otherwise run. Errors are copied into this request
 * before the stage that raised them is dropped.
 */
#include "Runtime/bundles/WWWCached.h"

#include <chrono>
#include <thread>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/AsyncCachedOrvaneWebStream.h"
#include "Runtime/bundles/DownloadCache.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/player/PreloadManager.h"

namespace {

constexpr double kWaitStepSeconds = 0.05;
constexpr const char* kDataOnlyThroughBundle = "WWWCached data can only be accessed using the assetBundle property!";

}  // namespace

// The base is told it is not cached, because caching belongs to the inner request. With caching
// disabled the cache is skipped and the download stays in memory.
WWWCached::WWWCached(const char* url, int version, uint32_t crc)
    : WWW(false, version, crc), m_URL(url != nullptr ? url : ""), m_Version(version), m_CRC(crc)
{
    if (GetCachingManager().GetEnabled())
        m_Operation = OpenCachedAssetBundle(m_URL, m_Version, m_CRC);
    else
        StartDownload(false);
}

WWWCached::~WWWCached()
{
    DropOperation();
    DropInner();
}

void WWWCached::DropInner()
{
    if (m_Inner != nullptr)
        m_Inner->DropReference();
    m_Inner = nullptr;
}

void WWWCached::DropOperation()
{
    if (m_Operation != nullptr)
        m_Operation->DropReference();
    m_Operation = nullptr;
}

void WWWCached::StartDownload(bool intoCache)
{
    // At most one inner request exists at a time, so a repeated download replaces the failed one.
    DropInner();
    ConsolePrint("starting www download: %s\n", URLForDisplay(m_URL).c_str());
    m_Inner = MakeWWWRequest(m_URL.c_str(), nullptr, 0, WWWHeaderMap(), intoCache, m_Version, m_CRC);
    m_Inner->SetThreadPriority(GetThreadPriority());
}

const uint8_t* WWWCached::GetData()
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

const uint8_t* WWWCached::GetPartialData()
{
    ErrorString(kDataOnlyThroughBundle);
    return nullptr;
}

size_t WWWCached::GetSize()
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

size_t WWWCached::GetPartialSize()
{
    ErrorString(kDataOnlyThroughBundle);
    return 0;
}

bool WWWCached::CacheOperationHasBundle() const
{
    // A finished operation with bundle ID 0 found nothing usable.
    return m_Operation != nullptr && m_Operation->IsDone() && m_Operation->GetBundleID() != 0;
}

double WWWCached::GetETA()
{
    // The flag is set when a download into the cache succeeds, so the estimate stays at zero while
    // the new entry is being opened and no inner request is left to ask.
    if (m_LoadedAfterDownload || CacheOperationHasBundle())
        return 0.0;
    return m_Inner != nullptr ? m_Inner->GetETA() : 0.0;
}

float WWWCached::GetProgress()
{
    if (m_LoadedAfterDownload || CacheOperationHasBundle())
        return 1.0f;
    return m_Inner != nullptr ? m_Inner->GetProgress() : 0.0f;
}

const char* WWWCached::GetError()
{
    // An error kept here comes first, as it outlives the inner request it came from.
    if (const char* own = WWW::GetError())
        return own;
    return m_Inner != nullptr ? m_Inner->GetError() : nullptr;
}

bool WWWCached::IsDownloadingDone()
{
    if (const char* error = GetError()) {
        ErrorString(PrintfToString("You are trying to load data from a www stream which had the following error when "
                                   "downloading.\n%s",
                                   error)
                        .c_str());
        return false;
    }
    // Without an inner request this is true even while the cache entry is still being opened; the
    // wait for that happens in BlockUntilDone.
    return m_Inner != nullptr ? m_Inner->IsDownloadingDone() : true;
}

void WWWCached::SetThreadPriority(int priority)
{
    if (m_Inner != nullptr)
        m_Inner->SetThreadPriority(priority);
}

void WWWCached::Cancel()
{
    if (m_Inner != nullptr)
        m_Inner->Cancel();
    // A bundle already handed out belongs to its user and is left loaded.
    if (m_Operation != nullptr && !m_BundleHandedOut) {
        while (!m_Operation->IsDone()) {
            // The operation is completed by the preload queue, which has to be pumped here because
            // the frame does not run during this wait.
            PreloadManagerInstance().UpdatePerFrame();
            std::this_thread::sleep_for(std::chrono::duration<double>(kWaitStepSeconds));
        }
        if (m_Operation->GetBundleID() != 0)
            UnloadAssetBundle(PPtr<AssetBundle>(m_Operation->GetBundleID()).Resolve(), true);
        DropOperation();
    }
    // Later polls stop at this flag and so start no further download.
    m_Finished = true;
}

void WWWCached::BlockUntilDone()
{
    // One wait is not enough: the poll itself may swap a finished download for a cache operation,
    // or a failed one for another download.
    while (!HasFinished()) {
        if (m_Inner != nullptr)
            m_Inner->BlockUntilDone();
        if (m_Operation != nullptr)
            PreloadManagerInstance().UpdatePerFrame();
        // A download started meanwhile gets its data from the connections,
        // which the frame would otherwise run.
        WaitForWWWConnections(kWaitStepSeconds);
        IntegrateWebFileStreams();
    }
}

AssetBundle* WWWCached::GetAssetBundle()
{
    BlockUntilDone();
    // An uncached inner request holds the bundle itself; otherwise it comes from the cache
    // operation.
    if (m_Inner != nullptr && !m_Inner->IsCached())
        return m_Inner->GetAssetBundle();
    if (m_Operation == nullptr)
        return nullptr;
    // Keeps a later Cancel from unloading the bundle.
    m_BundleHandedOut = true;
    return PPtr<AssetBundle>(m_Operation->GetBundleID()).Resolve();
}

bool WWWCached::IsRequestDone()
{
    if (m_Finished)
        return true;
    if (m_Inner != nullptr) {
        if (!m_Inner->HasFinished())
            return false;
        const char* innerError = m_Inner->GetError();
        // Copied because DropInner may destroy the request that owns the text.
        const std::string error = innerError != nullptr ? innerError : "";
        if (!m_Inner->IsCached()) {
            if (innerError == nullptr)
                return true;
            SetError(error);
            // This poll still answers false; the next one sees the flag and answers true. The
            // other error paths below do the same.
            m_Finished = true;
            DropInner();
            return false;
        }
        if (innerError == nullptr) {
            // The body is in the cache now. The flag records that, so if opening it finds nothing,
            // the next download stays in memory rather than going round again.
            m_LoadedAfterDownload = true;
            ConsolePrint("loading from cache: %s\n", URLForDisplay(m_URL).c_str());
            DropOperation();
            m_Operation = OpenCachedAssetBundle(m_URL, m_Version, m_CRC);
            DropInner();
            return false;
        }
        WebFileStream* stream = m_Inner->GetWebStream();
        // The stream failed rather than the connection, so the download is repeated without the
        // cache. Without a stream error the failure is final.
        if (stream != nullptr && stream->HasError()) {
            StartDownload(false);
            return false;
        }
        SetError(error);
        m_Finished = true;
        DropInner();
        return false;
    }
    if (m_Operation != nullptr) {
        if (!m_Operation->IsDone())
            return false;
        if (m_Operation->GetBundleID() != 0) {
            AssetBundle* bundle = PPtr<AssetBundle>(m_Operation->GetBundleID()).Resolve();
            // The bundle was opened but no longer exists, so there is nothing to check or wait
            // for.
            if (bundle == nullptr)
                return true;
            CoreString error;
            if (bundle->CheckCompatibility(m_URL, error))
                return true;
            SetError(error.c_str());
            m_Finished = true;
            return false;
        }
        if (m_Operation->WasRefused()) {
            SetError(m_Operation->GetError());
            m_Finished = true;
        } else {
            // A first miss downloads into the cache if that is ready. A miss after such a download
            // goes to memory, which bounds the chain: open, download, open, download.
            StartDownload(m_LoadedAfterDownload ? false : GetCachingManager().GetCache().IsReady());
        }
        DropOperation();
        return false;
    }
    return false;
}
