// The script-callable functions behind the script-side WWW, a pointer-holder
// wrapper: its first field holds the script object's one reference to the
// engine's web request, taken by InitWWW or the cached constructor and given
// back by DestroyWWW. Every function that works on the request raises
// "WWW class has already been disposed." once the field is empty.
#include <cstring>
#include <string>

#include "Runtime/bundles/AssetBundle.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/bundles/WWWCached.h"
#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/IAudio.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptString.h"

namespace {

// Connects the script's web request object to the engine's counted request. InitWWW or the cached
// constructor converts the script's arguments and stores a new request in the holder field; the
// other members reach it through that field until DestroyWWW empties it and drops the reference.
// Bytes, images and Ogg clips are refused for cached requests and read from the buffer only once
// the download is done. A missing access policy raises an exception for bytes and text, while
// textures are still delivered but made unreadable. GetURL stands apart: it makes a request of its
// own and releases it before returning.
constexpr const char* kDisposed = "WWW class has already been disposed.";
constexpr const char* kNoCrossDomainPolicy = "No valid crossdomain policy available to allow access";
constexpr const char* kCachedDataRefused = "WWWCached data can only be accessed using the assetBundle property!";
constexpr const char* kOggStreamingUnsupported = "Streaming of 'ogg' on this platform is not supported";
constexpr const char* kHeaderLineBreak = "A request header name or value may not hold a CR or LF character.";
// The only policy value that counts as access; whatever else a request reports is treated as a
// refusal.
constexpr int kSecurityPolicyGranted = 1;
constexpr int32_t kWWWTextureAwakeMode = 4;

// Borrows the script object's reference without adding one, so the result is good only until
// DestroyWWW runs on the same object.
WWW& Request(ScriptObject* self) { return *static_cast<WWW*>(PointerHolderGetRef(self, kDisposed)); }

// Gives the slot itself and makes no disposed test, because the constructors have to fill an empty
// field and DestroyWWW has to accept one. Self is checked before the address is computed, as an
// offset from null would no longer look like null.
WWW*& RequestField(ScriptObject* self)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(ScriptApi::CheckNotNull(self)) + sizeof(ScriptObject));
}

void RequireAccess(WWW& request)
{
    // The raise does not come back, so callers go on to the data without testing a result. The
    // message is passed as an argument to "%s", not as the format itself.
    if (request.GetSecurityPolicy() != kSecurityPolicyGranted)
        ScriptApi::RaiseSecurityException("%s", kNoCrossDomainPolicy);
}

// Cached requests serve their asset bundle only.
bool RefusesData(WWW& request)
{
    if (request.GetType() != WWW::kCachedRequest)
        return false;
    // Logged, not raised: the callers then return null or do nothing, and the script runs on.
    ErrorString(kCachedDataRefused);
    return true;
}

// Null stays null and does not become "", so a script can tell "no error" from an empty text.
ScriptString* NewScriptText(const char* text) { return text != nullptr ? ScriptString::NewUtf8(text) : nullptr; }

ScriptArray* NewByteArray(const uint8_t* bytes, size_t size)
{
    const CommonScriptClasses* classes = FindCommonScriptClasses();
    // One check covers both a missing class table and a table without the byte class.
    ScriptClass* byteClass = ScriptApi::CheckNotNull(classes != nullptr ? classes->byte : nullptr);
    ScriptArray* array = ScriptApi::NewArray(byteClass, 1, static_cast<intptr_t>(size));
    // Keeps memcpy away from a null source. Callers pass size 0 when they have no data, which
    // yields an empty array, not null.
    if (bytes != nullptr && size > 0)
        std::memcpy(array->Data(), bytes, size);
    return array;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// Name/value pairs of the flattened array (a trailing name alone is left
// out); a line break in either would split the request's header block.
WWWHeaderMap HeaderMapOf(ScriptArray* headers)
{
    WWWHeaderMap map;
    const int length = ScriptApi::ArrayLength(headers);
    // Stops where a name has no partner: five elements give the pairs (0, 1) and (2, 3) and leave
    // out index 4. An empty array makes the bound -1 and the loop does not run.
    for (int i = 0; i < length - 1; i += 2) {
        const std::string name =
            ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::GetArrayElementObject(headers, i)));
        const std::string value =
            ScriptStringToUtf8(static_cast<ScriptString*>(ScriptApi::GetArrayElementObject(headers, i + 1)));
        // Both halves are tested before the pair is stored, and the map is built before any
        // request exists, so a bad header means that nothing is sent.
        if (HasLineBreak(name) || HasLineBreak(value))
            ScriptApi::RaiseArgumentException("%s", kHeaderLineBreak);
        // A repeated name keeps its last value.
        map[name] = value;
    }
    return map;
}

void WWW_InitWWW(ScriptObject* self, ScriptString* url, ScriptArray* postData, ScriptArray* headers)
{
    ScriptApi::CheckNotNull(self);
    const std::string address = ScriptStringToUtf8(url);
    const WWWHeaderMap map = HeaderMapOf(headers);
    const void* data = postData != nullptr ? postData->Data() : nullptr;
    // Tells "no body" from "empty body": a null array gives -1, an array without elements gives 0.
    // GetURL passes the same null and -1.
    const int length = postData != nullptr ? ScriptApi::ArrayLength(postData) : -1;
    // Stored last, once the address and headers have been converted, so a raise on the way leaves
    // the field as it was.
    RequestField(self) = MakeWWWRequest(address.c_str(), data, length, map, false, 0, 0);
}

void WWW_CachedConstructor(ScriptObject* self, ScriptString* url, int32_t version, uint32_t crc)
{
    ScriptApi::CheckNotNull(self);
    const std::string address = ScriptStringToUtf8(url);
    // The new object's first reference belongs to the script object from here on; DestroyWWW gives
    // it back.
    RequestField(self) = new WWWCached(address.c_str(), version, crc);
}

void WWW_DestroyWWW(ScriptObject* self, int32_t cancel)
{
    WWW* request = RequestField(self);
    // Emptied before the request is cancelled or released, so the field never points at a request
    // that may be gone. A second call finds null and returns.
    RequestField(self) = nullptr;
    if (request == nullptr)
        return;
    // Cancelling has to come before the reference is dropped, since that may have been the last
    // one.
    if (cancel != 0)
        request->Cancel();
    request->DropReference();
}

// A constant answer; the access tests here ask each request for its policy and do not consult it.
int32_t WWW_enforceWebSecurityRestrictions() { return 0; }

int32_t WWW_get_isDone(ScriptObject* self) { return Request(self).HasFinished() ? 1 : 0; }

float WWW_get_progress(ScriptObject* self) { return Request(self).GetProgress(); }

float WWW_get_uploadProgress(ScriptObject* self) { return Request(self).GetUploadProgress(); }

int32_t WWW_get_bytesDownloaded(ScriptObject* self) { return static_cast<int32_t>(Request(self).GetPartialSize()); }

int32_t WWW_get_size(ScriptObject* self)
{
    WWW& request = Request(self);
    // Reports 0 until the download is done, unlike bytesDownloaded: with 300 of 1000 bytes in,
    // that one gives 300 and this one 0.
    return request.IsDownloadingDone() ? static_cast<int32_t>(request.GetSize()) : 0;
}

ScriptString* WWW_get_url(ScriptObject* self) { return NewScriptText(Request(self).GetUrl()); }

ScriptString* WWW_get_error(ScriptObject* self)
{
    return NewScriptText(Request(self).GetError());
}

ScriptString* WWW_get_responseHeadersString(ScriptObject* self)
{
    const std::string headers = Request(self).GetResponseHeaders();
    return ScriptString::NewUtf8(headers.data(), headers.size());
}

int32_t WWW_get_threadPriority(ScriptObject* self) { return Request(self).GetThreadPriority(); }

void WWW_set_threadPriority(ScriptObject* self, int32_t priority) { Request(self).SetThreadPriority(priority); }

ScriptArray* WWW_get_bytes(ScriptObject* self)
{
    WWW& request = Request(self);
    if (RefusesData(request))
        return nullptr;
    // Comes before the test for completion, so a request without access raises even while it is
    // still running, instead of answering with an empty array.
    RequireAccess(request);
    if (!request.IsDownloadingDone())
        return NewByteArray(nullptr, 0);
    return NewByteArray(request.GetData(), request.GetData() != nullptr ? request.GetSize() : 0);
}

// Without a granted policy the texture may not be read back, nor the screen
// from then on.
void ApplySecurityPolicy(WWW& request, Texture2D& texture)
{
    if (request.GetSecurityPolicy() == kSecurityPolicyGranted)
        return;
    texture.SetIsReadable(false);
    // Reaches beyond this texture: once drawn, its pixels could be read back off the screen.
    // Nothing here switches screen reading on again.
    SetScreenReadAllowed(false);
}

ScriptObject* WWW_GetTexture(ScriptObject* self, int32_t markNonReadable)
{
    WWW& request = Request(self);
    if (RefusesData(request))
        return nullptr;
    // Created only after the refusal test, so a refused request leaves no unused texture behind.
    Texture2D* texture = CreateTexture2DObject(kWWWTextureAwakeMode, MemoryLabel::Texture);
    if (!request.IsDownloadingDone()) {
        // An unfinished download still yields a texture object, loaded from no data. The policy is
        // not applied, as no downloaded pixels are in it.
        texture->LoadEncodedImage(nullptr, 0, false, false);
        return ObjectToScriptWrapper(texture);
    }
    texture->LoadEncodedImage(request.GetData(), request.GetData() != nullptr ? request.GetSize() : 0, false,
                              markNonReadable != 0);
    ApplySecurityPolicy(request, *texture);
    return ObjectToScriptWrapper(texture);
}

void WWW_LoadImageIntoTexture(ScriptObject* self, ScriptObject* textureWrapper)
{
    WWW& request = Request(self);
    // Until the download is done the call leaves the texture alone and does not even look at the
    // wrapper, so a wrong texture argument shows up only afterwards.
    if (RefusesData(request) || !request.IsDownloadingDone())
        return;
    auto& texture = *static_cast<Texture2D*>(ScriptWrapperToObjectChecked(textureWrapper, ClassIDs::Texture2D));
    // Read before the load, which may change it: the format the texture has now decides whether
    // the loader is asked to compress the new image.
    const int32_t format = texture.GetTextureFormat();
    const bool compress = format == 10 || format == 11 || format == 12;
    texture.LoadEncodedImage(request.GetData(), request.GetData() != nullptr ? request.GetSize() : 0, compress, false);
    // Applies to the script's existing texture too, which can therefore lose its readability
    // through this call.
    ApplySecurityPolicy(request, texture);
}

ScriptObject* WWW_GetAudioClipInternal(ScriptObject* self, int32_t threeD, int32_t stream, int32_t compressed,
                                       int32_t audioType)
{
    // Resolved before the audio module is looked up, so a disposed object raises even where there
    // is no audio.
    WWW& request = Request(self);
    IAudio* audio = AudioInterface();
    if (audio == nullptr || RefusesData(request))
        return nullptr;
    // There is no completion test on this path, unlike the Ogg one, so a clip can be requested
    // while data is still arriving.
    AudioClip* clip = audio->CreateAudioClipFromWWW(request, threeD != 0, stream != 0, compressed != 0, audioType);
    return clip != nullptr ? ObjectToScriptWrapper(clip) : nullptr;
}

ScriptObject* WWW_get_oggVorbis(ScriptObject* self)
{
    WWW& request = Request(self);
    IAudio* audio = AudioInterface();
    if (audio == nullptr)
        return nullptr;
    // The audio module answers true for the formats it streams itself, which
    // Ogg Vorbis clips of a download are not.
    if (audio->IsFormatSupported("ogg")) {
        // This test precedes the one for cached requests, so only this message is logged when both
        // apply.
        ErrorString(kOggStreamingUnsupported);
        return nullptr;
    }
    if (RefusesData(request) || !request.IsDownloadingDone())
        return nullptr;
    AudioClip* clip = audio->CreateOggClipFromWWW(request);
    return clip != nullptr ? ObjectToScriptWrapper(clip) : nullptr;
}

ScriptObject* WWW_get_assetBundle(ScriptObject* self)
{
    // The one data getter open to cached requests; it tests neither completion nor policy here and
    // passes a missing bundle on as null.
    AssetBundle* bundle = Request(self).GetAssetBundle();
    return bundle != nullptr ? ObjectToScriptWrapper(bundle) : nullptr;
}

void WWW_LoadOrvaneWeb(ScriptObject* self)
{
    WWW& request = Request(self);
    if (!request.IsDownloadingDone())
        return;
    RequireAccess(request);
    // A null address is replaced by "", since std::string cannot be built from null. The address
    // goes through URLForDisplay before it reaches the log, and logging is all this call does with
    // it.
    const std::string url = URLForDisplay(request.GetUrl() != nullptr ? request.GetUrl() : "");
    const std::string message =
        "Requested loading orvane web file " + url + ". This will only be loaded in the web player.";
    LogString(message.c_str());
}

ScriptString* WWW_GetURL(ScriptString* url)
{
    const std::string address = ScriptStringToUtf8(url);
    WWW* request = MakeWWWRequest(address.c_str(), nullptr, -1, WWWHeaderMap(), false, 0, 0);
    // Gives the reference back on both returns below, after the script string has been built from
    // the request's buffer.
    struct Drop {
        WWW* request;
        ~Drop() { request->DropReference(); }
    } drop{request};
    RequireAccess(*request);
    if (!request->IsDownloadingDone())
        return ScriptString::NewUtf8("");
    const uint8_t* data = request->GetData();
    // The length is passed along, so the buffer needs no closing zero; without data it is 0 and
    // the result is empty.
    return ScriptString::NewUtf8(reinterpret_cast<const char*>(data), data != nullptr ? request->GetSize() : 0);
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::InitWWW", &WWW_InitWWW);
// The cached form is bound to the script constructor itself, while the ordinary one goes through
// InitWWW.
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::.ctor", &WWW_CachedConstructor);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::DestroyWWW", &WWW_DestroyWWW);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::enforceWebSecurityRestrictions", &WWW_enforceWebSecurityRestrictions);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_isDone", &WWW_get_isDone);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_progress", &WWW_get_progress);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_uploadProgress", &WWW_get_uploadProgress);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_bytesDownloaded", &WWW_get_bytesDownloaded);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_size", &WWW_get_size);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_url", &WWW_get_url);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_error", &WWW_get_error);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_responseHeadersString", &WWW_get_responseHeadersString);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_threadPriority", &WWW_get_threadPriority);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::set_threadPriority", &WWW_set_threadPriority);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_bytes", &WWW_get_bytes);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::GetTexture", &WWW_GetTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::LoadImageIntoTexture", &WWW_LoadImageIntoTexture);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::GetAudioClipInternal", &WWW_GetAudioClipInternal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_oggVorbis", &WWW_get_oggVorbis);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::get_assetBundle", &WWW_get_assetBundle);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::LoadOrvaneWeb", &WWW_LoadOrvaneWeb);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.WWW::GetURL", &WWW_GetURL);
