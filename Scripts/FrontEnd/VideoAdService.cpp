/*
 * Holds the one installed video service and hands out either it or a built-in one that does
 * nothing. VideoAdServiceInUse reads the slot on each call, so an install or a reset to null takes
 * effect at the next call.
 */
#include "Scripts/FrontEnd/VideoAdService.h"

#include <utility>

namespace FrontEnd {

namespace VideoAdServiceSupport {

// A device without the service: unsupported, never a video ready.
class AbsentVideoAdService final : public VideoAdService {
public:
    bool IsSupported() override { return false; }
    void SetOption(bool) override {}
    void Initialize(const std::string&, bool) override {}
    bool IsReady() override { return false; }
    // The options are dropped, so resultCallback is never called; a caller must not wait for it.
    void Show(VideoShowOptions) override {}
};

std::shared_ptr<VideoAdService>& InstalledService()
{
    static std::shared_ptr<VideoAdService> installed;
    return installed;
}

}  // namespace VideoAdServiceSupport

const char* ShowResultName(ShowResult result)
{
    switch (result)
    {
    case ShowResult::Failed:
        return "Failed";
    case ShowResult::Skipped:
        return "Skipped";
    case ShowResult::Finished:
        return "Finished";
    }
    return "Unknown";
}

VideoAdService& VideoAdServiceInUse()
{
    static VideoAdServiceSupport::AbsentVideoAdService absent;
    // The reference shares no ownership: replacing the service can destroy it, so it must not be
    // kept across an install.
    if (VideoAdService* service = VideoAdServiceSupport::InstalledService().get())
        return *service;
    return absent;
}

void InstallVideoAdService(std::shared_ptr<VideoAdService> service) { VideoAdServiceSupport::InstalledService() = std::move(service); }

}  // namespace FrontEnd
