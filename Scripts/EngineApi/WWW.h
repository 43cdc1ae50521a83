#pragma once

#include <cstdint>

#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/Dictionary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/Encoding.h"
#include "ScriptRuntime/Hashtable.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioType.h"
#include "Scripts/EngineApi/Texture2D.h"
#include "Scripts/EngineApi/ThreadPriority.h"

namespace OrvaneEngine {

class WebForm;

// A web request from scripts: made for a URL (a GET, or a POST with data,
// headers or a form), it runs on its own while the frames go on; a coroutine
// may yield it to wait for it. Once done its response is read as bytes, text,
// a texture, an audio clip or an asset bundle, with the parsed response
// headers. Everything but the handle lives in the engine's request; after
// Dispose every engine-backed member raises "System"."NullReferenceException"
// "WWW class has already been disposed.". Main thread.
class WWW : public ScriptObject {
public:
    using HeaderDictionary = System::Collections::Generic::Dictionary<ScriptString*, ScriptString*>;

    // The engine's request; null after disposal.
    void* m_Ptr;

    // ---- Making a request ----
    static WWW* New(ScriptString* url);
    static WWW* New(ScriptString* url, Array<uint8_t>* postData);
    static WWW* New(ScriptString* url, Array<uint8_t>* postData, HeaderDictionary* headers);
    // Deprecated: "This overload is deprecated. Use the one with Dictionary argument."
    static WWW* New(ScriptString* url, Array<uint8_t>* postData, System::Collections::Hashtable* headers);
    // A POST of the form's body with its headers; a null form raises
    // "System"."NullReferenceException".
    static WWW* New(ScriptString* url, WebForm* form);
    // A download kept in the download cache under the version, checked
    // against the checksum (0: not checked). Only its asset bundle is read.
    static WWW* New(ScriptString* url, int32_t version, uint32_t crc);
    static WWW* LoadCachedOrDownload(ScriptString* url, int32_t version, uint32_t crc);
    static WWW* LoadCachedOrDownload(ScriptString* url, int32_t version);

    // Cancels and releases the request; a second call does nothing.
    void Dispose();
    // Releases the request without cancelling it (the collector's call).
    void Finalize();

    // ---- The response ----
    bool get_isDone();
    // Empty (and 0) before completion.
    Array<uint8_t>* get_bytes();
    int32_t get_size();
    // The bytes decoded by the response's charset (UTF-8 when it names none
    // or one the runtime does not know, which is logged); before completion
    // raises OrvaneEngine.OrvaneException.
    ScriptString* get_text();
    // Deprecated: "Please use WWW.text instead"
    ScriptString* get_textAlias() { return get_text(); }
    // A new dictionary of the response headers by upper-cased name, plus
    // "STATUS" with the status line; before completion raises
    // OrvaneEngine.OrvaneException.
    HeaderDictionary* get_responseHeaders();
    ScriptString* get_responseHeadersString();
    // Null when there is none.
    ScriptString* get_error();
    ScriptString* get_url();
    float get_progress();
    float get_uploadProgress();
    int32_t get_bytesDownloaded();
    ThreadPriority get_threadPriority();
    void set_threadPriority(ThreadPriority priority);

    // A new texture of the received image (the error image before completion).
    Texture2D* get_texture() { return GetTexture(false); }
    Texture2D* get_textureNonReadable() { return GetTexture(true); }
    void LoadImageIntoTexture(Texture2D* texture);
    AudioClip* get_audioClip() { return GetAudioClipInternal(true, false, false, AudioType::UNKNOWN); }
    AudioClip* GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
    AudioClip* GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType::UNKNOWN); }
    AudioClip* GetAudioClip(bool threeD, bool stream, AudioType audioType)
    {
        return GetAudioClipInternal(threeD, stream, false, audioType);
    }
    AudioClip* get_audioClipCompressed() { return GetAudioClipInternal(true, false, true, AudioType::UNKNOWN); }
    AudioClip* GetAudioClipCompressed(bool threeD) { return GetAudioClipCompressed(threeD, AudioType::UNKNOWN); }
    AudioClip* GetAudioClipCompressed(bool threeD, AudioType audioType)
    {
        return GetAudioClipInternal(threeD, false, true, audioType);
    }
    // Deprecated: ".oggVorbis accessor is deprecated, use .audioClip or GetAudioClip() instead."
    AudioClip* get_oggVorbis();
    // The asset bundle of the download; null until it is done.
    Object* get_assetBundle();
    // Logs that web files load in the web player only.
    void LoadOrvaneWeb();
    // False on this platform.
    static bool enforceWebSecurityRestrictions();

    // Deprecated, as every blocking call, with the note
    // "All blocking WWW functions have been deprecated, please use one of the asynchronous functions instead."
    // The text of a request for the URL if it is already there, else "".
    static ScriptString* GetURL(ScriptString* url);
    // The texture of a new request, read at once.
    static Texture2D* TextureFromURL(ScriptString* url);

    // ---- Escaping for URLs and form bodies ----
    static ScriptString* EscapeText(ScriptString* s);
    // Null for a null text or encoding, "" for "".
    static ScriptString* EscapeText(ScriptString* s, System::Text::Encoding* encoding);
    static ScriptString* UnescapeText(ScriptString* s);
    // The text itself when it is null or holds neither '%' nor '+'.
    static ScriptString* UnescapeText(ScriptString* s, System::Text::Encoding* encoding);
    // ASCII.
    static System::Text::Encoding* get_defaultEncoding();

    // ---- Script-side helpers ----
    // Name 0, value 0, name 1, ... in the table's order; null for null. A
    // null key or value raises "System"."NullReferenceException".
    static Array<ScriptString*>* FlattenHeaders(HeaderDictionary* headers);
    static Array<ScriptString*>* FlattenHeaders(System::Collections::Hashtable* headers);
    // Lines ended by CR, LF or CR LF. A first line beginning "HTTP/" is kept
    // whole under "STATUS"; every other line with ": " in it gives an entry
    // of its upper-cased name and the text after the ": " (the last of a
    // repeated name wins); lines without it are skipped. A null text raises
    // "System"."ArgumentException".
    static HeaderDictionary* ParseHeaderText(ScriptString* text);

    // ---- The engine calls the members above go through ----
    void InitWWW(ScriptString* url, Array<uint8_t>* postData, Array<ScriptString*>* headers);
    void DestroyWWW(bool cancel);
    Texture2D* GetTexture(bool markNonReadable);
    AudioClip* GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType);

private:
    ORVANE_SCRIPT_ACCESS;

    // The encoding the content type's charset names.
    System::Text::Encoding* ChooseTextEncoding();
};

}  // namespace OrvaneEngine
