/*
 * Forwards a request's calls to its platform connection and turns the connection's callbacks into
 * the state that the getters report. The constructor hands over this object as an untyped pointer,
 * and the callback functions cast it back to update the fields. The data, failure and finish
 * callbacks also pass the news on to the web stream.
 */
#include "Runtime/bundles/iPhoneWWW.h"

#include <algorithm>

#include "Platform/System/MonotonicClock.h"
#include "Runtime/bundles/WebFileStream.h"

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers,
                     bool cached, int cacheVersion, uint32_t crc)
    : WWW(cached, cacheVersion, crc), m_StartTime(MonotonicSecondsSinceStart())
{
    if (postData != nullptr && postLength >= 1)
        m_Connection = StartWWWConnectionPost(this, headers, url, postData, static_cast<uint32_t>(postLength));
    else
        m_Connection = StartWWWConnectionGet(this, headers, url);
}

// The connection holds a pointer to this object for its callbacks, so it must not outlive it.
iPhoneWWW::~iPhoneWWW() { DestroyWWWConnection(m_Connection); }

const uint8_t* iPhoneWWW::GetData() { return GetWWWConnectionDataBytes(m_Connection); }

const uint8_t* iPhoneWWW::GetPartialData() { return GetWWWConnectionDataBytes(m_Connection); }

size_t iPhoneWWW::GetSize() { return GetWWWConnectionDataLength(m_Connection); }

size_t iPhoneWWW::GetPartialSize() { return GetWWWConnectionDataLength(m_Connection); }

void iPhoneWWW::LockPartialData() { LockWWWConnectionData(m_Connection); }

void iPhoneWWW::UnlockPartialData() { UnlockWWWConnectionData(m_Connection); }

double iPhoneWWW::GetETA() { return m_Done ? 0.0 : m_TimeLeft; }

void iPhoneWWW::Cancel()
{
    if (!m_Done)
        AbortWWWConnection(m_Connection);
}

float iPhoneWWW::GetProgress()
{
    if (m_Done)
        return 1.0f;
    // An unknown length would otherwise be a division by zero. With 300 of 1200 bytes received the
    // result is 0.25.
    if (m_ExpectedLength == 0)
        return 0.0f;
    return static_cast<float>(static_cast<int32_t>(GetPartialSize())) / static_cast<float>(m_ExpectedLength);
}

float iPhoneWWW::GetUploadProgress()
{
    return m_ResponseReceived ? 1.0f : static_cast<float>(m_UploadProgress);
}

// The connection's own error text goes first; the base class is asked only when there is none.
const char* iPhoneWWW::GetError() { return !m_Error.empty() ? m_Error.c_str() : WWW::GetError(); }

const char* iPhoneWWW::GetUrl() { return GetWWWConnectionURL(m_Connection); }

std::string iPhoneWWW::GetResponseHeaders() { return m_ResponseHeaders; }

void iPhoneWWW::BlockUntilDone()
{
    if (WebFileStream* stream = GetWebStream())
        stream->WaitAndIntegrate();
}

uint64_t iPhoneWWW::GetTotalSize()
{
    if (m_ExpectedLength != 0)
        return m_ExpectedLength;
    WebFileStream* stream = GetWebStream();
    if (stream != nullptr && stream->IsHeaderParsed())
        return stream->GetHeader().completeFileSize;
    return 0;
}

double EstimateTimeLeft(uint64_t received, uint64_t expected, double startTime)
{
    const double elapsed = std::max(MonotonicSecondsSinceStart() - startTime, 0.1);
    const double speed = static_cast<double>(received) / elapsed;
    // With 500 of 2000 bytes after 5 s, the speed is 100 bytes per second and the 1500 left take
    // 15 s. When 500 bytes came and the expected length is 0, the difference becomes -500 in the
    // cast and is raised to 0.
    const int32_t remaining = std::max(static_cast<int32_t>(expected - received), 0);
    return remaining == 0 ? 0.0 : remaining / speed;
}

// ---- The connection's events ----

void WWWConnectionHTTPError(void* request, int status, const char* text)
{
    // The cast is exact because the constructor passed its own this pointer, not one to the base
    // class.
    auto& www = *static_cast<iPhoneWWW*>(request);
    www.m_Done = true;
    // Status 404 with the text "Not Found" becomes "404: Not Found".
    www.m_Error = std::to_string(status) + ": " + text;
}

void WWWConnectionDidReceiveResponse(void* request, int, uint64_t expectedLength, const char* headers)
{
    auto& www = *static_cast<iPhoneWWW*>(request);
    // From here on the upload progress reads 1, whatever was last reported for the body.
    www.m_ResponseReceived = true;
    www.m_ExpectedLength = expectedLength;
    if (headers != nullptr)
        www.m_ResponseHeaders = headers;
}

void WWWConnectionDidReceiveData(void* request, uint64_t received, uint64_t expectedLength)
{
    auto& www = *static_cast<iPhoneWWW*>(request);
    www.m_TimeLeft = EstimateTimeLeft(received, expectedLength, www.m_StartTime);
    www.FeedWebStream(false);
}

void WWWConnectionDidFail(void* request, const char* text)
{
    auto& www = *static_cast<iPhoneWWW*>(request);
    www.m_Done = true;
    www.m_Error = text;
    // A failed transfer brings no more bytes either, so the end is announced here just as after a
    // success.
    www.FeedWebStream(true);
}

void WWWConnectionDidFinishLoading(void* request)
{
    auto& www = *static_cast<iPhoneWWW*>(request);
    www.m_Done = true;
    www.FeedWebStream(true);
}

void WWWConnectionDidSendBodyData(void* request, uint64_t written, uint64_t expected)
{
    auto& www = *static_cast<iPhoneWWW*>(request);
    // 256 of 1024 bytes sent give 0.25.
    www.m_UploadProgress = static_cast<float>(static_cast<uint32_t>(written)) /
                           static_cast<float>(static_cast<uint32_t>(expected));
}
