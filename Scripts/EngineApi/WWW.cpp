/*
 * Wraps the engine's web request object for scripts. The factories allocate the object and start
 * it through one of two engine entry points, with header tables flattened into a string array
 * first. Once the engine reports the request done, the response headers are parsed from raw text
 * into a dictionary, and the text getter uses its content type to choose how the bytes are
 * decoded. Escaping, header parsing and charset choice are done here; transfer state, bytes,
 * textures, audio and bundles come from engine calls that each method binds on first use.
 */
#include "Scripts/EngineApi/WWW.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/WebForm.h"
#include "Scripts/EngineApi/WebTranscoder.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kHeaderTextMissing = "The header text is missing.";
constexpr const char* kTextNotFinished = "WWW is not finished downloading yet";
constexpr const char* kHeadersNotFinished = "WWW is not ready downloading yet";
constexpr std::u16string_view kStatusLinePrefix = u"HTTP/";
// This key and the content type key are in capitals because the header parser converts names to
// upper case before storing them.
constexpr const char* kStatusKey = "STATUS";
// The space is part of the separator, so a colon alone doesn't end a header name.
constexpr std::u16string_view kHeaderSeparator = u": ";
constexpr const char* kContentTypeKey = "CONTENT-TYPE";
constexpr std::u16string_view kCharsetKey = u"charset";
constexpr const char* kUnknownCharsetPrefix = "Unsupported encoding: '";
constexpr const char* kUnknownCharsetSuffix = "'; the text is decoded as UTF-8.";

using HeaderDictionary = WWW::HeaderDictionary;

// Converts one UTF-16 unit without regard to locale, covering ASCII and the Latin-1 letters; other
// units come back unchanged.
char16_t UpperCase(char16_t c)
{
    // In both ranges the capital lies 0x20 lower, so 0xE9 (é) becomes 0xC9 (É). 0xF7 is the
    // division sign, not a letter, and is left out.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<char16_t>(c - 0x20);
    // The capital of ÿ lies outside Latin-1, so subtracting 0x20 would give ß instead.
    if (c == 0xFF)
        return 0x178;
    return c;
}

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; }

// Besides the space this takes tab to carriage return, the no-break space (0xA0) and the next-line
// control (0x85).
bool IsWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0 || c == 0x85; }

// Only narrows the view, so the result still points into the caller's text and must not outlive
// it. Text made up entirely of dropped characters ends empty.
std::u16string_view Trim(std::u16string_view text, bool (*drop)(char16_t))
{
    while (!text.empty() && drop(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && drop(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsQuote(char16_t c) { return c == u'\'' || c == u'"'; }

// The position of `key` in `text`, ASCII letters compared without case.
size_t FindIgnoringCase(std::u16string_view text, std::u16string_view key)
{
    if (key.size() > text.size())
        return std::u16string_view::npos;
    // The bound keeps text[at + i] inside the text for every i below the key's length. The first
    // match wins.
    for (size_t at = 0; at + key.size() <= text.size(); ++at) {
        size_t i = 0;
        while (i < key.size() && LowerAscii(text[at + i]) == LowerAscii(key[i]))
            ++i;
        if (i == key.size())
            return at;
    }
    return std::u16string_view::npos;
}

// The position of the first `a` or `b` at or after `from`; the length when
// there is none. Eight units at a time.
size_t FindEither(std::u16string_view text, size_t from, char16_t a, char16_t b)
{
    using Units = uint16_t __attribute__((vector_size(16)));
    // Adding a scalar to a zero vector copies it into all eight lanes, so one comparison tests
    // eight units.
    const Units first = Units{} + static_cast<uint16_t>(a);
    const Units second = Units{} + static_cast<uint16_t>(b);
    const size_t length = text.size();
    size_t i = from;
    // Runs only while eight whole units remain, so the load never reads past the end; memcpy
    // allows any alignment.
    for (; i + 8 <= length; i += 8) {
        Units units;
        std::memcpy(&units, text.data() + i, sizeof(units));
        // A matching lane becomes 0xFFFF and the others 0, which lets the result be searched as
        // two 64-bit halves.
        const auto found = (units == first) | (units == second);
        uint64_t low;
        uint64_t high;
        std::memcpy(&low, &found, sizeof(low));
        std::memcpy(&high, reinterpret_cast<const char*>(&found) + sizeof(low), sizeof(high));
        // The lowest set bit marks the earliest match, and each lane is 16 bits wide, counted in
        // little-endian order. A match in lane 2 leaves 32 trailing zeros in the low half, giving
        // 32 / 16 = 2; one in lane 5 leaves the low half 0 and 16 trailing zeros in the high half,
        // giving 4 + 1 = 5.
        if ((low | high) != 0)
            return i + (low != 0 ? std::countr_zero(low) / 16 : 4 + std::countr_zero(high) / 16);
    }
    // Checks the last units, fewer than eight, one by one.
    for (; i < length; ++i)
        if (text[i] == a || text[i] == b)
            return i;
    return length;
}

// The first ": " of the line.
size_t FindHeaderSeparator(std::u16string_view line)
{
    // Passing the colon twice turns the two-character search into a search for one. In "a:b: c"
    // the colon at 1 is followed by b and passed over, and the one at 3 is returned. A colon that
    // ends the line stops the loop, since no unit follows it to compare.
    for (size_t at = FindEither(line, 0, kHeaderSeparator[0], kHeaderSeparator[0]); at + 1 < line.size();
         at = FindEither(line, at + 1, kHeaderSeparator[0], kHeaderSeparator[0]))
        if (line[at + 1] == kHeaderSeparator[1])
            return at;
    return std::u16string_view::npos;
}

ScriptString* NewHeaderString(std::u16string_view text)
{
    return ScriptString::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
}

// The text form of a header table's key or value.
ScriptString* HeaderText(ScriptObject* object)
{
    ScriptApi::CheckNotNull(object);
    // A string is used as it is. Any other object contributes only its class name, such as
    // "System.Int32", not its value.
    if (object->GetClass() == ScriptClassOf<ScriptString*>())
        return static_cast<ScriptString*>(object);
    ScriptClass* klass = object->GetClass();
    std::string name = ScriptApi::ClassNamespace(klass);
    // The dot is added only when there is a namespace, so a class without one keeps its bare name.
    name += name.empty() ? "" : ".";
    name += ScriptApi::ClassName(klass);
    return ScriptString::NewUtf8(name.c_str());
}

// Turns a table into the alternating key and value array InitWWW takes: header i fills slots 2i
// and 2i + 1, so three headers make six entries. It serves both table types, as each offers a
// count and access by position. A null table stays null, which is how a request without headers is
// passed on.
template <class Table>
Array<ScriptString*>* Flatten(Table* headers)
{
    if (headers == nullptr)
        return nullptr;
    const int32_t count = headers->get_Count();
    Array<ScriptString*>* flat = Array<ScriptString*>::New(static_cast<intptr_t>(count) * 2);
    for (int32_t i = 0; i < count; ++i) {
        (*flat)[static_cast<uintptr_t>(2 * i)] = HeaderText(headers->KeyAt(i));
        (*flat)[static_cast<uintptr_t>(2 * i + 1)] = HeaderText(headers->ValueAt(i));
    }
    return flat;
}

// Allocates the object first and then has the engine initialise it; null post data or headers go
// through unchanged.
WWW* NewRequest(ScriptString* url, Array<uint8_t>* postData, Array<ScriptString*>* headers)
{
    WWW* request = NewScriptObject<WWW>();
    request->InitWWW(url, postData, headers);
    return request;
}

// Classes derived from ArgumentException count as well, so a more specific argument error is
// treated the same way.
bool IsArgumentException(ScriptObject* raised)
{
    ScriptClass* argument = ScriptClassOf<System::ArgumentException*>();
    ScriptClass* klass = ScriptApi::ObjectClass(raised);
    return klass == argument || ScriptApi::ClassIsSubclassOf(klass, argument);
}

}  // namespace

// ---- Making a request ----

WWW* WWW::New(ScriptString* url) { return NewRequest(url, nullptr, nullptr); }

WWW* WWW::New(ScriptString* url, Array<uint8_t>* postData) { return NewRequest(url, postData, nullptr); }

WWW* WWW::New(ScriptString* url, Array<uint8_t>* postData, HeaderDictionary* headers)
{
    return NewRequest(url, postData, FlattenHeaders(headers));
}

WWW* WWW::New(ScriptString* url, Array<uint8_t>* postData, System::Collections::Hashtable* headers)
{
    return NewRequest(url, postData, FlattenHeaders(headers));
}

WWW* WWW::New(ScriptString* url, WebForm* form)
{
    // The form is used on the next line, so it is checked first. Its headers then take the same
    // flattening path as those a caller supplies.
    ScriptApi::CheckNotNull(form);
    Array<ScriptString*>* headers = FlattenHeaders(form->get_headers());
    return NewRequest(url, form->get_data(), headers);
}

WWW* WWW::New(ScriptString* url, int32_t version, uint32_t crc)
{
    // This form doesn't go through InitWWW: it runs the engine's own three-argument constructor on
    // the new object, and takes no post data or headers.
    static ScriptCallable<void(ScriptObject*, ScriptString*, int32_t, uint32_t)> call(
        "OrvaneEngine.WWW::.ctor(System.String,System.Int32,System.UInt32)");
    WWW* request = NewScriptObject<WWW>();
    call(request, url, version, crc);
    return request;
}

WWW* WWW::LoadCachedOrDownload(ScriptString* url, int32_t version, uint32_t crc) { return New(url, version, crc); }

// Without a checksum argument, 0 is passed to the engine as the crc.
WWW* WWW::LoadCachedOrDownload(ScriptString* url, int32_t version) { return New(url, version, 0u); }

// Passes true for cancel, where the finalizer passes false.
void WWW::Dispose() { DestroyWWW(true); }

void WWW::Finalize()
{
    // Nothing may leave a finalizer: it runs inside a collection.
    try
    {
        DestroyWWW(false);
    }
    catch (const ScriptException&)
    {
    }
}

// ---- The response ----

ScriptString* WWW::get_text()
{
    // The bytes and headers are read only after the engine reports completion; before that the
    // call raises instead of returning partial text.
    if (!get_isDone())
        ScriptApi::RaiseOrvaneException("%s", kTextNotFinished);
    Array<uint8_t>* bytes = get_bytes();
    // The headers are parsed again on each call, as neither the encoding nor the decoded text is
    // kept. Code that needs the text repeatedly should hold on to the result.
    System::Text::Encoding* encoding = ChooseTextEncoding();
    // A missing body is decoded as zero bytes, so GetString never receives a null array.
    return bytes == nullptr ? encoding->Decode(nullptr, 0) : encoding->GetString(bytes);
}

// Builds a new dictionary on each call, so changes a caller makes to one don't show up in the
// next. If the engine hands back null header text, the parser raises an argument exception.
HeaderDictionary* WWW::get_responseHeaders()
{
    if (!get_isDone())
        ScriptApi::RaiseOrvaneException("%s", kHeadersNotFinished);
    return ParseHeaderText(get_responseHeadersString());
}

// Picks the encoding from the charset in the content type. UTF-8 is the answer when the header,
// the charset or its equals sign is absent, and when the name isn't recognised. For text/html;
// charset="iso-8859-1"; a=b the name looked up is iso-8859-1.
System::Text::Encoding* WWW::ChooseTextEncoding()
{
    ScriptString* contentType = nullptr;
    if (!get_responseHeaders()->TryGetValue(ScriptString::NewUtf8(kContentTypeKey), contentType))
        return System::Text::Encoding::get_UTF8();
    const std::u16string_view value = contentType->View();
    const size_t charset = FindIgnoringCase(value, kCharsetKey);
    if (charset == std::u16string_view::npos)
        return System::Text::Encoding::get_UTF8();
    // The search starts after the word itself, so spaces between charset and the equals sign do no
    // harm.
    const size_t equals = value.find(u'=', charset + kCharsetKey.size());
    if (equals == std::u16string_view::npos)
        return System::Text::Encoding::get_UTF8();
    // What follows the name belongs to the next parameter: cut it off before
    // the quotes are trimmed, so that a quoted name followed by another
    // parameter loses both of its quotes.
    std::u16string_view name = value.substr(equals + 1);
    name = name.substr(0, name.find(u';'));
    // The order matters: the outer spaces must go before the quotes are at the ends, and removing
    // the quotes can expose more spaces. The value ' " utf-8 " ' needs all three passes to become
    // utf-8.
    name = Trim(Trim(Trim(name, &IsWhiteSpace), &IsQuote), &IsWhiteSpace);
    ScriptString* nameText = NewHeaderString(name);
    try
    {
        return System::Text::Encoding::GetEncoding(nameText);
    }
    catch (const ScriptException& error)
    {
        // Only an argument error is taken to mean an unknown name, which is logged before falling
        // back to UTF-8. Other exceptions go on to the caller unchanged.
        if (!IsArgumentException(error.Object()))
            throw;
    }
    const std::string message = kUnknownCharsetPrefix + ScriptString::ToUtf8(nameText) + kUnknownCharsetSuffix;
    Debug::LogMessage(ScriptString::NewUtf8(message.c_str()));
    return System::Text::Encoding::get_UTF8();
}

// Splits the raw text into lines ended by CR, LF or both, and stores each "name: value" line under
// its name in capitals. A name that occurs again replaces the earlier value. Null text raises an
// argument exception, while empty text gives an empty dictionary.
HeaderDictionary* WWW::ParseHeaderText(ScriptString* text)
{
    if (text == nullptr)
        ScriptApi::RaiseArgumentException("%s", kHeaderTextMissing);
    HeaderDictionary* headers = HeaderDictionary::New();
    const std::u16string_view all = text->View();
    // Declared outside the loop so its buffer can be reused from line to line.
    std::u16string name;
    bool firstLine = true;
    const size_t length = all.size();
    for (size_t start = 0; start < length;) {
        const size_t end = FindEither(all, start, u'\r', u'\n');
        const std::u16string_view line = all.substr(start, end - start);
        // Steps over the line break, counting CR LF as one. In "A: 1\r\nB: 2" the first line ends
        // at 4 and the next starts at 6; the last ends at 10, the length, so start becomes 11 and
        // the loop stops. Testing end + 1 first keeps both lookups inside the text.
        start = end + (end + 1 < length && all[end] == u'\r' && all[end + 1] == u'\n' ? 2 : 1);
        // Only the very first line can be the status line, which is stored whole under STATUS. A
        // first line without the prefix is treated as an ordinary header.
        if (firstLine) {
            firstLine = false;
            if (line.starts_with(kStatusLinePrefix)) {
                headers->set_Item(ScriptString::NewUtf8(kStatusKey), NewHeaderString(line));
                continue;
            }
        }
        const size_t separator = FindHeaderSeparator(line);
        // Blank lines and lines without a colon and space are skipped without an error.
        if (separator == std::u16string_view::npos)
            continue;
        name.assign(line.substr(0, separator));
        for (char16_t& c : name)
            c = UpperCase(c);
        // For "Content-Type: text/html" the separator is at 12, so the key is CONTENT-TYPE and the
        // value starts at 14. The value keeps its case and any further spaces.
        headers->set_Item(NewHeaderString(name), NewHeaderString(line.substr(separator + kHeaderSeparator.size())));
    }
    return headers;
}

Array<ScriptString*>* WWW::FlattenHeaders(HeaderDictionary* headers) { return Flatten(headers); }

Array<ScriptString*>* WWW::FlattenHeaders(System::Collections::Hashtable* headers) { return Flatten(headers); }

// ---- Escaping ----

ScriptString* WWW::EscapeText(ScriptString* s) { return EscapeText(s, System::Text::Encoding::get_UTF8()); }

ScriptString* WWW::EscapeText(ScriptString* s, System::Text::Encoding* encoding)
{
    if (s == nullptr)
        return nullptr;
    // Tested before the encoding, so an empty string is returned as it is even when the encoding
    // is null; other text with a null encoding gives null.
    if (s->Length() == 0)
        return s;
    if (encoding == nullptr)
        return nullptr;
    return WebTranscoder::UrlEncode(s, encoding);
}

ScriptString* WWW::UnescapeText(ScriptString* s) { return UnescapeText(s, System::Text::Encoding::get_UTF8()); }

ScriptString* WWW::UnescapeText(ScriptString* s, System::Text::Encoding* encoding)
{
    // Only % and + can mark something to decode, so text with neither comes back as the same
    // object, with no new string made. The null test must come first because View reads the
    // string.
    if (s == nullptr || s->View().find_first_of(u"%+") == std::u16string_view::npos)
        return s;
    return WebTranscoder::UrlDecode(s, encoding);
}

// This is ASCII, whereas the escape and unescape forms without an encoding argument use UTF-8.
System::Text::Encoding* WWW::get_defaultEncoding() { return System::Text::Encoding::get_ASCII(); }

// ---- Engine calls ----

void WWW::InitWWW(ScriptString* url, Array<uint8_t>* postData, Array<ScriptString*>* headers)
{
    // The pattern the engine calls below follow: a static callable is bound by its full signature
    // text on first use and then shared by all requests. Instance methods pass the object itself
    // as the first argument, which the text doesn't list.
    static ScriptCallable<void(ScriptObject*, ScriptString*, ScriptArray*, ScriptArray*)> call(
        "OrvaneEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
    call(this, url, postData, headers);
}

void WWW::DestroyWWW(bool cancel)
{
    // Booleans cross to the engine as 32-bit integers, 1 or 0, and come back tested against 0.
    static ScriptCallable<void(ScriptObject*, int32_t)> call("OrvaneEngine.WWW::DestroyWWW(System.Boolean)");
    call(this, cancel ? 1 : 0);
}

bool WWW::enforceWebSecurityRestrictions()
{
    static ScriptCallable<int32_t()> call("OrvaneEngine.WWW::enforceWebSecurityRestrictions()");
    return call() != 0;
}

ScriptString* WWW::get_responseHeadersString()
{
    static ScriptCallable<ScriptString*(ScriptObject*)> call("OrvaneEngine.WWW::get_responseHeadersString()");
    return call(this);
}

Array<uint8_t>* WWW::get_bytes()
{
    static ScriptCallable<ScriptArray*(ScriptObject*)> call("OrvaneEngine.WWW::get_bytes()");
    // The engine call returns an untyped array; the cast relies on the bound method returning
    // bytes.
    return static_cast<Array<uint8_t>*>(call(this));
}

int32_t WWW::get_size()
{
    static ScriptCallable<int32_t(ScriptObject*)> call("OrvaneEngine.WWW::get_size()");
    return call(this);
}

ScriptString* WWW::get_error()
{
    static ScriptCallable<ScriptString*(ScriptObject*)> call("OrvaneEngine.WWW::get_error()");
    return call(this);
}

Texture2D* WWW::GetTexture(bool markNonReadable)
{
    static ScriptCallable<ScriptObject*(ScriptObject*, int32_t)> call("OrvaneEngine.WWW::GetTexture(System.Boolean)");
    return static_cast<Texture2D*>(call(this, markNonReadable ? 1 : 0));
}

AudioClip* WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType)
{
    // The three flags share one C++ type, so the compiler can't catch a swap; their order must
    // match the signature text.
    static ScriptCallable<ScriptObject*(ScriptObject*, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,OrvaneEngine.AudioType)");
    return static_cast<AudioClip*>(
        call(this, threeD ? 1 : 0, stream ? 1 : 0, compressed ? 1 : 0, static_cast<int32_t>(audioType)));
}

void WWW::LoadImageIntoTexture(Texture2D* texture)
{
    static ScriptCallable<void(ScriptObject*, ScriptObject*)> call(
        "OrvaneEngine.WWW::LoadImageIntoTexture(OrvaneEngine.Texture2D)");
    call(this, texture);
}

// The getters for text and parsed headers depend on this; the other engine calls here don't check
// it themselves.
bool WWW::get_isDone()
{
    static ScriptCallable<int32_t(ScriptObject*)> call("OrvaneEngine.WWW::get_isDone()");
    return call(this) != 0;
}

ScriptString* WWW::GetURL(ScriptString* url)
{
    static ScriptCallable<ScriptString*(ScriptString*)> call("OrvaneEngine.WWW::GetURL(System.String)");
    return call(url);
}

// Asks for the texture right after creating the request, without checking get_isDone, and passes
// false for markNonReadable.
Texture2D* WWW::TextureFromURL(ScriptString* url) { return New(url)->GetTexture(false); }

float WWW::get_progress()
{
    static ScriptCallable<float(ScriptObject*)> call("OrvaneEngine.WWW::get_progress()");
    return call(this);
}

float WWW::get_uploadProgress()
{
    static ScriptCallable<float(ScriptObject*)> call("OrvaneEngine.WWW::get_uploadProgress()");
    return call(this);
}

int32_t WWW::get_bytesDownloaded()
{
    static ScriptCallable<int32_t(ScriptObject*)> call("OrvaneEngine.WWW::get_bytesDownloaded()");
    return call(this);
}

void WWW::LoadOrvaneWeb()
{
    static ScriptCallable<void(ScriptObject*)> call("OrvaneEngine.WWW::LoadOrvaneWeb()");
    call(this);
}

AudioClip* WWW::get_oggVorbis()
{
    static ScriptCallable<ScriptObject*(ScriptObject*)> call("OrvaneEngine.WWW::get_oggVorbis()");
    return static_cast<AudioClip*>(call(this));
}

ScriptString* WWW::get_url()
{
    static ScriptCallable<ScriptString*(ScriptObject*)> call("OrvaneEngine.WWW::get_url()");
    return call(this);
}

Object* WWW::get_assetBundle()
{
    static ScriptCallable<ScriptObject*(ScriptObject*)> call("OrvaneEngine.WWW::get_assetBundle()");
    return static_cast<Object*>(call(this));
}

ThreadPriority WWW::get_threadPriority()
{
    static ScriptCallable<int32_t(ScriptObject*)> call("OrvaneEngine.WWW::get_threadPriority()");
    // The priority travels as an integer in both directions and is cast without a range check.
    return static_cast<ThreadPriority>(call(this));
}

void WWW::set_threadPriority(ThreadPriority priority)
{
    static ScriptCallable<void(ScriptObject*, int32_t)> call(
        "OrvaneEngine.WWW::set_threadPriority(OrvaneEngine.ThreadPriority)");
    call(this, static_cast<int32_t>(priority));
}

}  // namespace OrvaneEngine

namespace {
using W = OrvaneEngine::WWW;
using Dict = W::HeaderDictionary;
using EscapeUtf8 = ScriptString*(ScriptString*);
using EscapeEncoded = ScriptString*(ScriptString*, System::Text::Encoding*);
using FlattenDictionary = Array<ScriptString*>*(Dict*);
using FlattenTable = Array<ScriptString*>*(System::Collections::Hashtable*);
using LoadVersioned = W*(ScriptString*, int32_t, uint32_t);
using LoadLatest = W*(ScriptString*, int32_t);
using AudioOf3D = OrvaneEngine::AudioClip*(bool);
using AudioStreamed = OrvaneEngine::AudioClip*(bool, bool);
using AudioTyped = OrvaneEngine::AudioClip*(bool, bool, OrvaneEngine::AudioType);
using CompressedOf3D = OrvaneEngine::AudioClip*(bool);
using CompressedTyped = OrvaneEngine::AudioClip*(bool, OrvaneEngine::AudioType);
}  // namespace

// Overloaded methods are listed with a signature alias, since a name alone wouldn't say which
// overload is meant. The escape and unescape pairs share the same two aliases because their
// parameters match. A new overload needs its own alias and entry here.
ORVANE_SCRIPT_CLASS(OrvaneEngine::WWW, System::Object, CLASS_FLAGS(kClassSealed), IMPLEMENTS(System::IDisposable),
                    PRIVATE_FIELD(m_Ptr), METHOD(Dispose), METHOD(get_isDone), METHOD(get_bytes), METHOD(get_size),
                    METHOD(get_text), METHOD(get_textAlias), METHOD(get_responseHeaders),
                    METHOD(get_responseHeadersString), METHOD(get_error), METHOD(get_url), METHOD(get_progress),
                    METHOD(get_uploadProgress), METHOD(get_bytesDownloaded), METHOD(get_threadPriority),
                    METHOD(set_threadPriority), METHOD(get_texture), METHOD(get_textureNonReadable),
                    METHOD(LoadImageIntoTexture), METHOD(get_audioClip), METHOD_SIG(GetAudioClip, AudioOf3D),
                    METHOD_SIG(GetAudioClip, AudioStreamed), METHOD_SIG(GetAudioClip, AudioTyped),
                    METHOD(get_audioClipCompressed), METHOD_SIG(GetAudioClipCompressed, CompressedOf3D),
                    METHOD_SIG(GetAudioClipCompressed, CompressedTyped), METHOD(get_oggVorbis),
                    METHOD(get_assetBundle), METHOD(LoadOrvaneWeb), METHOD(enforceWebSecurityRestrictions),
                    METHOD(GetURL), METHOD(TextureFromURL), STATIC_METHOD_SIG(EscapeText, EscapeUtf8),
                    STATIC_METHOD_SIG(EscapeText, EscapeEncoded), STATIC_METHOD_SIG(UnescapeText, EscapeUtf8),
                    STATIC_METHOD_SIG(UnescapeText, EscapeEncoded), METHOD(get_defaultEncoding),
                    STATIC_METHOD_SIG(FlattenHeaders, FlattenDictionary),
                    STATIC_METHOD_SIG(FlattenHeaders, FlattenTable), METHOD(ParseHeaderText),
                    STATIC_METHOD_SIG(LoadCachedOrDownload, LoadVersioned),
                    STATIC_METHOD_SIG(LoadCachedOrDownload, LoadLatest), METHOD(InitWWW), METHOD(DestroyWWW),
                    METHOD(GetTexture), METHOD(GetAudioClipInternal));
