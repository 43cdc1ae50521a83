#pragma once

// A video-ads service that answers as a test says: supported or not, a video
// ready or not; it records its initialisation and keeps each showing's
// options so that the test reports the result when it likes.

#include <string>
#include <utility>
#include <vector>

#include "Scripts/FrontEnd/VideoAdService.h"

namespace FakeVideoAdServiceSupport {

class FakeVideoAdService : public FrontEnd::VideoAdService {
public:
    bool IsSupported() override { return supported; }
    void SetOption(bool on) override { calls.push_back(on ? "option on" : "option off"); }
    void Initialize(const std::string& gameId, bool testMode) override
    {
        calls.push_back("initialise " + gameId + (testMode ? " test" : ""));
    }
    bool IsReady() override { return ready; }
    void Show(FrontEnd::VideoShowOptions options) override { shown.push_back(std::move(options)); }

    // Reports how the latest showing ended (its callback kept for another report).
    void Finish(FrontEnd::ShowResult result) { shown.back().resultCallback(result); }

    bool supported = true;
    bool ready = true;
    std::vector<std::string> calls;
    std::vector<FrontEnd::VideoShowOptions> shown;
};

}  // namespace FakeVideoAdServiceSupport
