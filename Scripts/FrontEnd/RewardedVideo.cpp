/*
 * Carries one rewarded showing from the Show call to its result callback. Start hands the service
 * its game id, while Show packs the three callbacks into a ShowRequest, turns the menu input off
 * and gives the service a lambda that holds the request by handle. When the service reports, the
 * lambda takes the request out and OnShowResult runs the matching callback, then restores input
 * and music. Show tests readiness before it touches the input, so a refused showing leaves nothing
 * to restore.
 */
#include "Scripts/FrontEnd/RewardedVideo.h"

#include <memory>
#include <string>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/GameUIManager.h"
#include "Scripts/FrontEnd/SoundManager.h"
#include "Scripts/FrontEnd/StorePlatform.h"

namespace FrontEnd {

namespace RewardedVideoSupport {

using Request = RewardedVideo::ShowRequest;

std::string TextOf(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

void LogLine(const std::string& line) { OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line.c_str())); }

void Warn(const std::string& line) { OrvaneEngine::Debug::LogWarningMessage(ScriptString::NewUtf8(line.c_str())); }

// The menu input on or off; without a UI manager in the scene it stays as
// it is.
void SetMenuInput(bool enabled)
{
    GameUIManager* manager = GameUIManager::get_Instance();
    if (!OrvaneEngine::Object::op_Implicit(manager)) {
        Warn(RewardedVideo::kNoUIManager);
        return;
    }
    manager->SetInputEnabled(enabled);
}

// Menu input on; the sound manager made when missing, then the music
// item as music.
void RestoreMenuAndMusic()
{
    SetMenuInput(true);
    SoundManager::get_Instance();
    SoundManager::PlayMusic();
}

// Keeps the request from the collector until the service reports its
// result; the first report releases it, a later one finds nothing.
class HeldRequest {
public:
    explicit HeldRequest(Request* request) : m_Handle(ScriptApi::NewStrongHandle(request)) {}
    ~HeldRequest() { ScriptApi::FreeHandle(m_Handle); }
    // Copying is deleted because two copies would free the same handle; the result lambda shares
    // one object through a shared_ptr instead.
    HeldRequest(const HeldRequest&) = delete;
    HeldRequest& operator=(const HeldRequest&) = delete;

    Request* Take()
    {
        auto* request = static_cast<Request*>(ScriptApi::HandleTarget(m_Handle));
        ScriptApi::FreeHandle(m_Handle);
        // With the handle zeroed, a second Take no longer looks up the released handle, and the
        // destructor does not free it again.
        m_Handle = 0;
        return request;
    }

private:
    uint32_t m_Handle;
};

}  // namespace RewardedVideoSupport

RewardedVideo::ShowRequest* RewardedVideo::ShowRequest::New(Callback* onFinished, Callback* onSkipped,
                                                            Callback* onFailed)
{
    auto* request = NewScriptObject<ShowRequest>();
    request->onFinished = onFinished;
    request->onSkipped = onSkipped;
    request->onFailed = onFailed;
    return request;
}

void RewardedVideo::ShowRequest::OnShowResult(ShowResult result)
{
    RewardedVideoSupport::LogLine(std::string(kResultLog) + ShowResultName(result));
    // A callback that raises still leaves input and music restored.
    try {
        RunCallbackOf(result);
    } catch (...) {
        // The restore stands here as well because the rethrow skips the one after the try block.
        RewardedVideoSupport::RestoreMenuAndMusic();
        throw;
    }
    RewardedVideoSupport::RestoreMenuAndMusic();
}

void RewardedVideo::ShowRequest::RunCallbackOf(ShowResult result)
{
    switch (result)
    {
    case ShowResult::Finished:
        RunWhenSet(onFinished);
        return;
    case ShowResult::Skipped:
        RunWhenSet(onSkipped);
        return;
    case ShowResult::Failed:
        RunWhenSet(onFailed);
        return;
    }
    // Each known case returns, so only a value outside the enum's three gets here; a result of 7
    // is logged by its number.
    RewardedVideoSupport::Warn(kUnknownResult + std::to_string(static_cast<int32_t>(result)));
}

ScriptString* RewardedVideo::GameIdFor(int32_t storePlatform)
{
    // Platforms 0 and 1 pick their own field, while 2 or -1 falls through to gameId.
    if (storePlatform == 0)
        return gameIdPlatform0;
    if (storePlatform == 1)
        return gameIdPlatform1;
    return gameId;
}

void RewardedVideo::Start()
{
    if (started)
        return;
    // Set before the support check, so on a device without the service a later Start also returns
    // at once. Initialize calls this method too, and the flag turns a repeated call into a no-op.
    started = true;
    ScriptString* id = GameIdFor(kStorePlatform);
    VideoAdService& service = VideoAdServiceInUse();
    if (!service.IsSupported())
        return;
    service.SetOption(false);
    service.Initialize(RewardedVideoSupport::TextOf(id), testMode);
}

bool RewardedVideo::IsReady() { return VideoAdServiceInUse().IsReady(); }

void RewardedVideo::Show(Callback* onFinished, Callback* onSkipped, Callback* onFailed)
{
    ShowRequest* request = ShowRequest::New(onFinished, onSkipped, onFailed);
    VideoAdService& service = VideoAdServiceInUse();
    if (!service.IsReady())
        return;
    // Input goes off before the service is called, so a result reported from inside service.Show
    // would still turn it on last.
    RewardedVideoSupport::SetMenuInput(false);
    // Copies of the lambda share this one holder, so the first report takes the request whichever
    // copy delivers it. If no report ever comes, the handle is freed together with the last copy.
    auto held = std::make_shared<RewardedVideoSupport::HeldRequest>(request);
    VideoShowOptions options;
    options.pause = true;
    options.resultCallback = [held](ShowResult result) {
        if (RewardedVideoSupport::Request* taken = held->Take())
            taken->OnShowResult(result);
    };
    service.Show(std::move(options));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_ENUM(FrontEnd::ShowResult);
ORVANE_SCRIPT_CLASS(FrontEnd::RewardedVideo::ShowRequest, System::Object, FIELD(onFinished), FIELD(onSkipped),
                    FIELD(onFailed), METHOD(OnShowResult));
ORVANE_SCRIPT_CLASS(FrontEnd::RewardedVideo, OrvaneEngine::ScriptBehaviour, FIELD(testMode), FIELD(gameId),
                    FIELD(gameIdPlatform0), FIELD(gameIdPlatform1), FIELD(started, System::NonSerializedAttribute),
                    METHOD(Awake), METHOD(OnDestroy), METHOD(get_Instance), METHOD(Initialize), METHOD(Start),
                    METHOD(IsReady), METHOD(Show), METHOD(GameIdFor));
