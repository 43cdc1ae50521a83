#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace FrontEnd {

// How a showing of a video ended, as the service reports it. The service may
// report a value outside these three.
enum class ShowResult : int32_t { Failed = 0, Skipped = 1, Finished = 2 };

// The name of a result ("Failed", "Skipped", "Finished"), "Unknown" for
// another value.
const char* ShowResultName(ShowResult result);

// What a showing asks of the service: whether the service pauses the game
// (time scale 0, audio paused and silent) while the video plays, and whom it
// tells how the showing ended (once, on the main thread).
struct VideoShowOptions {
    bool pause = false;
    std::function<void(ShowResult)> resultCallback;
};

// The second video-ads service as the game reaches it: full-screen videos
// from the service's default placement. This host has no such service: the
// one in use is a device without it, which reports itself unsupported, has
// no video ready and never shows one. A test installs a service of its own.
// Main thread only.
class VideoAdService {
public:
    virtual ~VideoAdService() = default;

    virtual bool IsSupported() = 0;
    // The service's option switch, set once before it is initialised.
    virtual void SetOption(bool on) = 0;
    virtual void Initialize(const std::string& gameId, bool testMode) = 0;
    // Whether a video of the default placement is ready.
    virtual bool IsReady() = 0;
    // Shows a video of the default placement.
    virtual void Show(VideoShowOptions options) = 0;
};

// The service the game calls: the installed one, else the device without
// it. Never null.
VideoAdService& VideoAdServiceInUse();
// Installs a service (null: back to the device without it).
void InstallVideoAdService(std::shared_ptr<VideoAdService> service);

}  // namespace FrontEnd
