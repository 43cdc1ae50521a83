#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/WWW.h"

// The plain web request: a WWW whose transfer is a platform connection,
// started when the request is made. The connection's events become the
// request's state (done, error, expected length, response headers, time
// estimate, upload progress), and every arrival goes to the web-file check
// and stream. Made by MakeWWWRequest only. Main thread.
class iPhoneWWW : public WWW {
public:
    // A POST when the post data is not null and at least 1 byte long, else a GET.
    iPhoneWWW(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers, bool cached,
              int cacheVersion, uint32_t crc);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() override;
    size_t GetSize() override;
    size_t GetPartialSize() override;
    // 0 once done; else the estimate of the last arrival.
    double GetETA() override;
    // The partial bytes grow on the main thread; a reader on another thread
    // (an audio stream) holds this lock around each read.
    void LockPartialData() override;
    void UnlockPartialData() override;
    // The transfer stops at its next arrival; the request is not done then.
    void Cancel() override;
    // 1 once done; 0 while the length is unknown; else received over
    // expected, which may pass 1.
    float GetProgress() override;
    // 1 once the response came.
    float GetUploadProgress() override;
    const char* GetError() override;
    const char* GetUrl() override;
    std::string GetResponseHeaders() override;
    bool IsDownloadingDone() override { return m_Done; }
    void BlockUntilDone() override;
    int GetType() override { return kPlainRequest; }
    bool IsRequestDone() override { return m_Done; }

    using WWW::FeedWebStream;
    // The response's length; else, once the web stream parsed its header,
    // the container's whole size; else 0.
    virtual uint64_t GetTotalSize();

protected:
    ~iPhoneWWW() override;

private:
    friend void WWWConnectionHTTPError(void* request, int status, const char* text);
    friend void WWWConnectionDidReceiveResponse(void* request, int status, uint64_t expectedLength,
                                                const char* headers);
    friend void WWWConnectionDidReceiveData(void* request, uint64_t received, uint64_t expectedLength);
    friend void WWWConnectionDidFail(void* request, const char* text);
    friend void WWWConnectionDidFinishLoading(void* request);
    friend void WWWConnectionDidSendBodyData(void* request, uint64_t written, uint64_t expected);

    WWWConnection* m_Connection = nullptr;
    std::string m_ResponseHeaders;
    std::string m_Error;
    double m_StartTime;
    double m_TimeLeft = 0.0;
    double m_UploadProgress = 0.0;
    uint64_t m_ExpectedLength = 0;
    bool m_Done = false;
    bool m_ResponseReceived = false;
};

// Seconds left at the speed so far: at least 0.1 s count as elapsed; an
// unknown length (0) or one already reached gives 0.
double EstimateTimeLeft(uint64_t received, uint64_t expected, double startTime);
