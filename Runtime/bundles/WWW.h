#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Platform/Foundation/WWWConnection.h"

class AssetBundle;
class AudioClip;
class Object;
class WebFileStream;

// A web request: one reference-counted object per HTTP or HTTPS request,
// made by the script API, audio clips loaded from a URL and the cached
// request. The base holds what every request shares: the reference count,
// the error text, the cache settings handed to a web-file download, the
// worker priority, and the web-file decision: when the first bytes that
// arrive make a whole web-file container header, a WebFileStream is created
// and gets every byte of the download, in order and once. The network work is
// the subclass's (iPhoneWWW over the platform connection).
//
// Created, fed and read on the main thread; only the reference count may be
// changed from any thread.
class WWW {
public:
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    // 1: a plain request; 2: a cached one.
    enum Type : int { kPlainRequest = 1, kCachedRequest = 2 };

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Estimated seconds until the download completes.
    virtual double GetETA() = 0;
    // Bracket every read of the partial data.
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The error text, or the failed web stream's text with " URL: " and the
    // URL (kept from then on); null without an error.
    virtual const char* GetError();
    virtual void SetError(const std::string& text);
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    // The download is over and its results may be read.
    virtual bool IsDownloadingDone() = 0;
    // Waits until the web stream's work is complete.
    virtual void BlockUntilDone() = 0;
    // 1: the downloaded data may be accessed.
    virtual int GetSecurityPolicy();
    virtual int GetType() = 0;
    virtual WebFileStream* GetWebStream();
    // With a web stream: whether it writes into the download cache.
    virtual bool IsCached();
    // Stores the priority and applies it to the web stream's worker.
    virtual void SetThreadPriority(int priority);
    // The request's own completion state.
    virtual bool IsRequestDone() = 0;

    // The asset bundle of the download once it is done (waiting for the web
    // stream's work); null while it is not, or when the data makes no bundle.
    AssetBundle* GetAssetBundle();

    void AddReference();
    // Destroys the request when this was the last reference.
    void DropReference();
    int GetReferenceCount() const { return m_ReferenceCount.load(); }
    // The script's "isDone": the web stream's when there is one.
    bool HasFinished();
    int GetThreadPriority() const { return m_ThreadPriority; }
    // The audio clip made from the request, which clears it when destroyed.
    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }

protected:
    // Reference count 1, owned by the creator.
    WWW(bool cached, int cacheVersion, uint32_t crc);
    // Releases the web stream.
    virtual ~WWW();

    // On every data arrival (false) and once at the end or failure (true):
    // decides whether the download is a web file, then feeds the stream the
    // bytes it has not had yet.
    void FeedWebStream(bool allReceived);

private:
    void DecideWebFile();

    WebFileStream* m_WebStream = nullptr;
    bool m_WebFileDecided = false;
    size_t m_BytesFed = 0;
    std::string m_Error;
    bool m_Cached;
    int m_CacheVersion;
    uint32_t m_CRC;
    int m_ThreadPriority = 2;
    // Whether the web stream was given a cache URL.
    bool m_WebStreamCached = false;
    std::string m_ResponseHeaders;
    std::atomic<int32_t> m_ReferenceCount{1};
    AudioClip* m_AudioClip = nullptr;
};

// A new request (reference count 1, the caller's). A URL that begins with
// "http" (case-sensitive, so https too) carries "X-Orvane-Version" with the
// engine's version, in place of any value the caller gave under that name.
// Post data that is null or shorter than 1 byte makes a GET.
WWW* MakeWWWRequest(const char* url, const void* postData, int postLength, const WWWHeaderMap& headers,
                    bool cached, int cacheVersion, uint32_t crc);

// Runs continuation(object, userData) once the request has finished, from
// the delayed-call passes of the Update stage (not before the next frame).
// The request is held until then; cleanup(userData), when given, runs when
// the wait ends, continued or cancelled. Without an object nothing runs but
// the cleanup.
using WWWContinuation = void (*)(Object* object, void* userData);
using WWWCleanup = void (*)(void* userData);
void CallWhenWWWDone(WWW* request, WWWContinuation continuation, Object* object, void* userData,
                     WWWCleanup cleanup);
// The delayed call that checks a waited-for request; stopping all of a
// component's coroutines cancels it with their resumes.
void CheckWWWDone(Object* object, void* wait);
