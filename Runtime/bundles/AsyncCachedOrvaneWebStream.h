#pragma once

#include <cstdint>
#include <string>

#include "Runtime/bundles/PreloadManagerOperation.h"
#include "Runtime/core/objects/InstanceID.h"

class AssetBundle;

// Opens the download-cache entry of a URL and version as an asset bundle, on
// the preload manager's loading thread: reads the entry record, renews the
// entry's last use, checks the files' CRC when one is given, registers the
// files with the persistent manager as files on disk and finds the bundle
// in the first file (or makes an empty one, which is compatible with this
// run time). The main-thread half gives a bundle made here its instance id.
//
// The outcome, read once IsDone: the bundle's instance id (0 when opening
// failed), the error text, and whether the open was refused because a file
// of the entry is loaded from another bundle already (then no download
// should be tried). Logs nothing itself.
class AsyncCachedOrvaneWebStream : public PreloadManagerOperation {
public:
    AsyncCachedOrvaneWebStream(const std::string& url, int version, uint32_t crc);

    bool GetAllowSceneActivation() const override { return true; }
    void SetAllowSceneActivation(bool) override {}
    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return true; }
    bool MustCompleteNextFrame() const override { return false; }

    InstanceID GetBundleID() const { return m_Bundle; }
    const std::string& GetError() const { return m_Error; }
    bool WasRefused() const { return m_Refused; }

private:
    ~AsyncCachedOrvaneWebStream() override = default;
    void LoadFromCache();

    InstanceID m_Bundle = 0;
    AssetBundle* m_PendingBundle = nullptr;
    std::string m_URL;
    std::string m_Error;
    int m_Version;
    uint32_t m_CRC;
    bool m_Refused = false;
};

// A new open of the cached bundle (reference count 1, the caller's), queued
// on the preload manager (which takes its own reference).
AsyncCachedOrvaneWebStream* OpenCachedAssetBundle(const std::string& url, int version, uint32_t crc);
