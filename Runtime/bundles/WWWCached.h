#pragma once

#include <cstdint>
#include <string>

#include "Runtime/bundles/WWW.h"

class AssetBundle;
class AsyncCachedOrvaneWebStream;

// The request behind loading an asset bundle from the download cache or,
// when it is not there, downloading it (type 2). It first opens the cache
// entry of the URL and version on the loading thread; without one it
// downloads the URL through an inner request whose body goes into the cache,
// then opens what was cached. When writing the cache fails the download is
// repeated, kept in memory. Only the bundle may be read from it: the data
// accessors log an error and give nothing.
//
// Its state advances whenever its completion is polled (IsRequestDone,
// through WWW::HasFinished). Main thread only.
class WWWCached : public WWW {
public:
    WWWCached(const char* url, int version, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    double GetETA() override;
    void LockPartialData() override {}
    void UnlockPartialData() override {}
    // Cancels the download; a bundle being opened from the cache is waited
    // for and unloaded with its objects unless it was handed out.
    void Cancel() override;
    float GetProgress() override;
    float GetUploadProgress() override { return 0.0f; }
    const char* GetError() override;
    const char* GetUrl() override { return m_URL.c_str(); }
    bool IsDownloadingDone() override;
    // Drives the request (pumping the connections and the preload queue)
    // until it has finished.
    void BlockUntilDone() override;
    int GetType() override { return kCachedRequest; }
    void SetThreadPriority(int priority) override;
    bool IsRequestDone() override;

    // After BlockUntilDone: the bundle of a plain fallback download, or the
    // one opened from the cache (marked handed out); null otherwise.
    AssetBundle* GetAssetBundle();

protected:
    ~WWWCached() override;

private:
    void StartDownload(bool intoCache);
    void DropInner();
    void DropOperation();
    bool CacheOperationHasBundle() const;

    std::string m_URL;
    int m_Version;
    uint32_t m_CRC;
    bool m_LoadedAfterDownload = false;
    bool m_Finished = false;
    WWW* m_Inner = nullptr;
    AsyncCachedOrvaneWebStream* m_Operation = nullptr;
    bool m_BundleHandedOut = false;
};
