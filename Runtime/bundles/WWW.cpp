/*
 * Ties a download to its web-file stream and lets callers wait for a request's end. Subclasses
 * report arriving data through FeedWebStream, which first settles whether the bytes are a web file
 * and, if so, hands the stream what it has not had yet. From then on the stream's state, not the
 * request's, answers whether the work is finished. CallWhenWWWDone polls that state from a delayed
 * call and holds a reference to the request for as long as the wait lasts.
 */
#include "Runtime/bundles/WWW.h"

#include <strings.h>

#include <cstring>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/WWWCached.h"
#include "Runtime/bundles/WebFile.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/bundles/iPhoneWWW.h"
#include "Runtime/core/objects/Object.h"
#include "Runtime/player/PlayerRuntime.h"
#include "Runtime/scene/DelayedCallManager.h"

namespace {

constexpr const char* kVersionHeader = "X-Orvane-Version";

// A coroutine's wait for a request, owned by its delayed call.
struct WWWWait {
    WWW* request;
    WWWContinuation continuation;
    InstanceID object;
    void* userData;
    WWWCleanup cleanup;
    // The continuation is running: a release meanwhile leaves the freeing to it.
    bool continuing = false;
    bool released = false;
};

// Picks out one wait, since several can share the same object and callback.
bool IsWait(void* userData, void* wait) { return userData == wait; }

// The delayed call's cleanup: the wait's end, continued or cancelled.
void ReleaseWait(void* userData)
{
    auto* wait = static_cast<WWWWait*>(userData);
    wait->request->DropReference();
    if (wait->cleanup != nullptr)
        wait->cleanup(wait->userData);
    // CheckWWWDone still uses the wait while its continuation runs, so it is only marked here and
    // deleted there.
    if (wait->continuing)
        wait->released = true;
    else
        delete wait;
}

}  // namespace

WWW::WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

WWW::~WWW()
{
    if (m_WebStream != nullptr)
        m_WebStream->Release();
}

void WWW::AddReference() { m_ReferenceCount.fetch_add(1, std::memory_order_acq_rel); }

void WWW::DropReference()
{
    // fetch_sub gives the count before the decrement, so 1 means this was the last reference.
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

AssetBundle* WWW::GetAssetBundle()
{
    if (!IsDownloadingDone())
        return nullptr;
    BlockUntilDone();
    // GetAssetBundle is not virtual, so the cached request's own version has to be chosen by type.
    if (GetType() == kCachedRequest)
        return static_cast<WWWCached*>(this)->GetAssetBundle();
    return ExtractAssetBundle(GetWebStream(), GetUrl());
}

bool WWW::HasFinished() { return m_WebStream != nullptr ? m_WebStream->IsDone() : IsRequestDone(); }

const char* WWW::GetError()
{
    if (!m_Error.empty())
        return m_Error.c_str();
    if (m_WebStream != nullptr && m_WebStream->HasError()) {
        // Stored in the member so that the returned pointer outlives this call.
        m_Error = m_WebStream->GetErrorText() + " URL: " + URLForDisplay(GetUrl());
        return m_Error.c_str();
    }
    return nullptr;
}

void WWW::SetError(const std::string& text) { m_Error = text; }

std::string WWW::GetResponseHeaders() { return m_ResponseHeaders; }

int WWW::GetSecurityPolicy() { return 1; }

WebFileStream* WWW::GetWebStream() { return m_WebStream; }

bool WWW::IsCached() { return m_WebStream != nullptr ? m_WebStreamCached && m_WebStream->IsCaching() : m_Cached; }

void WWW::SetThreadPriority(int priority)
{
    m_ThreadPriority = priority;
    if (m_WebStream != nullptr)
        m_WebStream->GetWorker().ChangePriority(priority);
}

void WWW::FeedWebStream(bool allReceived)
{
    if (!m_WebFileDecided)
        DecideWebFile();
    // Either no web file or too few bytes to tell. m_BytesFed stays 0, so a stream created later
    // still gets the download from its first byte.
    if (m_WebStream == nullptr)
        return;
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    const size_t size = GetPartialSize();
    // The partial data holds the download from its start: with 3000 bytes fed and 5000 present,
    // the last 2000 go out. The lock is held across the call because the stream reads straight
    // from that buffer.
    m_WebStream->Feed(bytes + m_BytesFed, size - m_BytesFed, allReceived);
    m_BytesFed = size;
    UnlockPartialData();
}

void WWW::DecideWebFile()
{
    LockPartialData();
    const uint8_t* bytes = GetPartialData();
    const size_t size = GetPartialSize();
    // Nothing arrived yet (a failure before the first byte): nothing to decide.
    if (bytes == nullptr || size == 0) {
        UnlockPartialData();
        return;
    }
    WebFileHeader header;
    const WebFileHeaderResult result = ParseWebFileHeader(header, bytes, bytes + size);
    UnlockPartialData();
    if (result == WebFileHeaderResult::kNotAWebFile) {
        m_WebFileDecided = true;
        return;
    }
    // The header is still incomplete. The decision stays open, and the next arrival parses again
    // from the first byte.
    if (result != WebFileHeaderResult::kParsed)
        return;
    // A cached request with an empty URL still gets a stream, but IsCached will then report false.
    m_WebStreamCached = m_Cached && GetUrl()[0] != '\0';
    m_WebStream = m_Cached ? new WebFileStream(GetUrl(), m_CacheVersion, m_CRC) : new WebFileStream(nullptr, 0, m_CRC);
    m_WebStream->GetWorker().ChangePriority(m_ThreadPriority);
    m_WebStream->AddReference();
    m_WebFileDecided = true;
}

WWW* MakeWWWRequest(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers,
                    bool cached, int cacheVersion, uint32_t crc)
{
    WWWHeaderMap sent = headers;
    if (std::strlen(url) >= 4 && std::strncmp(url, "http", 4) == 0) {
        // Header names are compared without case on the wire: no other
        // spelling of the name may go out beside the engine's.
        std::erase_if(sent, [](const auto& entry) { return strcasecmp(entry.first.c_str(), kVersionHeader) == 0; });
        sent[kVersionHeader] = EngineVersionString();
    }
    return new iPhoneWWW(url, postData, postLength, sent, cached, cacheVersion, crc);
}

void CallWhenWWWDone(WWW* request, WWWContinuation continuation, Object* object, void* userData,
                     WWWCleanup cleanup)
{
    // Taken before scheduling and dropped in ReleaseWait, so the caller may drop its own reference
    // meanwhile.
    request->AddReference();
    auto* wait = new WWWWait{request, continuation, object != nullptr ? object->GetInstanceID() : 0, userData, cleanup};
    DelayedCallManagerInstance().ScheduleCall(&CheckWWWDone, wait->object, wait, &ReleaseWait,
                                              kDelayedCallUpdate | kDelayedCallNotBeforeNextFrame, 0.0f, -1.0f);
}

void CheckWWWDone(Object* object, void* userData)
{
    auto* wait = static_cast<WWWWait*>(userData);
    WebFileStream* stream = wait->request->GetWebStream();
    // A cached request has no web stream of its own, so this poll of IsRequestDone is also what
    // moves it from one stage to the next.
    if (stream != nullptr ? !stream->IsDone() : !wait->request->IsRequestDone())
        return;
    wait->continuing = true;
    wait->continuation(object, wait->userData);
    wait->continuing = false;
    // Cancelled while it ran (its coroutines were stopped): already released.
    if (wait->released) {
        delete wait;
        return;
    }
    // Ends the polling. The continuing flag must be cleared by now, or ReleaseWait would leave the
    // wait undeleted.
    DelayedCallManagerInstance().CancelCalls(wait->object, &CheckWWWDone, &IsWait, wait);
}
