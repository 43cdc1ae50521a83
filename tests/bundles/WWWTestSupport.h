#pragma once

// Web requests in tests: a request held for the test's scope and a bounded
// pump of the request side.
#include <chrono>
#include <functional>
#include <string>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/bundles/iPhoneWWW.h"

namespace www_test {

using Clock = std::chrono::steady_clock;
constexpr auto kWaitLimit = std::chrono::seconds(20);

// A request as the script API makes it, dropped with the test's scope.
struct Request {
    explicit Request(const std::string& url, const WWWHeaderMap& headers = {}, const char* post = nullptr,
                     int postLength = -1)
        : www(MakeWWWRequest(url.c_str(), post, postLength, headers, false, 0, 0))
    {
    }
    ~Request() { www->DropReference(); }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    iPhoneWWW* operator->() const { return static_cast<iPhoneWWW*>(www); }
    std::string Error() const { return www->GetError() != nullptr ? www->GetError() : ""; }
    std::string Body() const
    {
        const uint8_t* bytes = www->GetData();
        return bytes != nullptr ? std::string(bytes, bytes + www->GetSize()) : std::string();
    }

    WWW* www;
};

// Runs frames of the request side (transfers, then web files) until the
// condition holds or the bounded wait is over.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    const auto limit = Clock::now() + kWaitLimit;
    while (!condition()) {
        if (Clock::now() > limit)
            return false;
        WaitForWWWConnections(0.02);
        IntegrateWebFileStreams();
    }
    return true;
}

inline bool PumpUntilDone(const Request& request)
{
    return PumpUntil([&] { return request.www->IsDownloadingDone(); });
}

}  // namespace www_test
