// orvane-test: own-program
// orvane-test: engine-api
// The script-side web request, its forms and URL escaping, and the engine
// functions behind them, against a cpp-httplib server the tests start on
// 127.0.0.1.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Foundation/WWWConnection.h"
#include "Platform/System/ApplicationFolders.h"
#include "Runtime/bundles/WWW.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/core/objects/EngineModules.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/PreloadManager.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBindingFrame.h"
#include "Runtime/scripthost/ScriptCallable.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/bindings/RandomGenerator.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "ScriptRuntime/Dictionary.h"
#include "ScriptRuntime/Hashtable.h"
#include "Scripts/EngineApi/WWW.h"
#include "Scripts/EngineApi/WebForm.h"
#include "Scripts/EngineApi/WebTranscoder.h"
#include "TemporaryFolder.h"
#include "core/memory/LogCapture.h"
#include "devices/RecordingGfxDevice.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace WebRequestScriptTests {

using OrvaneEngine::WebForm;
using OrvaneEngine::WebTranscoder;
using ScriptWWW = OrvaneEngine::WWW;
using Headers = ScriptWWW::HeaderDictionary;
using Clock = std::chrono::steady_clock;

// RaisedBy gives the exception's type name, a colon and its message, so the tests compare the
// whole string; an exception without a message shows as "(null)" after the colon.
constexpr const char* kDisposed = "System.NullReferenceException:WWW class has already been disposed.";
// This refusal is logged and not raised: the getters return null and leave this line on the
// console, where Logged finds it as a substring.
constexpr const char* kCachedRefusal = "WWWCached data can only be accessed using the assetBundle property!";

ScriptString* Text(const std::string& utf8) { return ScriptString::NewUtf8(utf8.data(), utf8.size()); }
std::string Utf8(ScriptString* text) { return ScriptString::ToUtf8(text); }
// A null array turns into "(null)" and an empty one into "", so an expectation of "" also proves
// that an array was returned.
std::string BytesText(Array<uint8_t>* bytes)
{
    return bytes == nullptr ? "(null)" : std::string(bytes->Elements(), bytes->Elements() + bytes->Length());
}

Array<uint8_t>* Bytes(const std::string& bytes)
{
    Array<uint8_t>* array = Array<uint8_t>::New(static_cast<intptr_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Elements());
    return array;
}

// Borrows the engine object without taking a reference. m_Ptr must still be set, and Dispose and
// Finalize both clear it, so a test that goes on using the engine side calls this first and adds a
// reference of its own.
WWW& EngineRequest(ScriptWWW* request) { return *static_cast<WWW*>(request->m_Ptr); }

// Runs the request side's frames until the condition holds (20 s at most).
// The loading thread's results (cached requests) are taken up as frames do.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto limit = Clock::now() + std::chrono::seconds(20);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. The limit is looked at only between rounds.
    while (!condition()) {
        if (Clock::now() > limit)
            return false;
        WaitForWWWConnections(0.02);
        IntegrateWebFileStreams();
        PreloadManagerInstance().UpdatePerFrame();
    }
    return true;
}

// The request must not be disposed: get_isDone would then raise inside the pump instead of
// returning false.
bool PumpUntilDone(ScriptWWW* request)
{
    return PumpUntil([request] { return request->get_isDone(); });
}

// cpp-httplib's server on 127.0.0.1, recording what it was sent. "/slow"
// sends half of its 128 bytes, then waits until released.
class LocalServer {
public:
    // Holds copies of the request's parts, because httplib's own request object does not outlive
    // the handling of the connection.
    struct Seen {
        std::string method;
        std::string path;
        httplib::Headers headers;
        std::string body;
    };

    // Handlers and logger are set first, then the port is bound, and the listening thread starts
    // last, so no request can meet a half-configured server.
    LocalServer()
    {
        // One request a connection: stopping waits for no idle connection.
        m_Server.set_keep_alive_max_count(1);
        // Runs on a server thread while the test's thread may be reading, hence the lock. A client
        // can have its whole answer before this entry exists, which is why tests read the list
        // through Requests and not directly.
        m_Server.set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Seen.push_back({request.method, request.path, request.headers, request.body});
            m_Logged.notify_all();
        });
        // The body is "café" with é as the single byte 0xE9, which is not valid UTF-8 on its own.
        // It reads correctly only if the charset is taken without its quotes and without the
        // parameter that follows it.
        m_Server.Get("/latin1", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("caf\xE9", "text/plain; charset='iso-8859-1'; x=1");
        });
        // The body is valid UTF-8 under a charset name that no decoder knows, so the fallback to
        // UTF-8 still gives the right text.
        m_Server.Get("/unknown-charset", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("caf\xC3\xA9", "text/plain; charset=x-no-such-set");
        });
        m_Server.Get("/hello", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Served", "yes");
            response.set_content("hello", "text/plain");
        });
        m_Server.Post("/form", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("posted " + request.body, "text/plain");
        });
        m_Server.Get("/slow", [this](const httplib::Request&, httplib::Response& response) {
            // httplib calls the provider again with a growing offset until 128 bytes are out. The
            // call at offset 0 writes 64 'a'; the call at offset 64 blocks until the release and
            // then writes 64 'b'.
            response.set_content_provider(128, "application/octet-stream",
                                          [this](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= 64) {
                                                  std::unique_lock<std::mutex> lock(m_Mutex);
                                                  // The wait tests the flag, not just the signal, so a
                                                  // Release that came before the provider got here is
                                                  // not lost.
                                                  m_Released.wait(lock, [this] { return m_Release; });
                                              }
                                              const std::string half(64, offset >= 64 ? 'b' : 'a');
                                              sink.write(half.data(), half.size());
                                              return true;
                                          });
        });
        // Binding happens on the constructing thread, so m_Port is final before the listening
        // thread starts and before URL can be called.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    }
    // The order matters. A "/slow" handler still waiting would keep a server thread busy, and the
    // join would then hang, so the release comes first. This also covers a test that left early on
    // a failed ASSERT.
    ~LocalServer()
    {
        Release();
        m_Server.stop();
        m_Thread.join();
    }

    std::string URL(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_Port) + path; }
    // The release is one-way: the flag is never set back, so later "/slow" requests to the same
    // server run straight through.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Release = true;
        m_Released.notify_all();
    }
    // What the server was sent, once it has logged `count` requests (it
    // logs after answering) or 5 s have passed.
    std::vector<Seen> Requests(size_t count)
    {
        // Returns a copy taken under the lock. After a timeout the list is shorter than `count`,
        // so callers check its size before indexing, and it may also hold more than `count`
        // entries.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Logged.wait_for(lock, std::chrono::seconds(5), [&] { return m_Seen.size() >= count; });
        return m_Seen;
    }

private:
    httplib::Server m_Server;
    // Guards m_Seen and m_Release, and serves both condition variables. Waiting gives the lock up,
    // so a blocked "/slow" handler does not stop the logger.
    std::mutex m_Mutex;
    std::condition_variable m_Released;
    std::condition_variable m_Logged;
    bool m_Release = false;
    std::vector<Seen> m_Seen;
    int m_Port = 0;
    std::thread m_Thread;
};

// Gives each test started script bindings, a recording graphics device and a fresh console
// capture. The device is a plain member and so exists before SetUp starts the bindings.
class WebRequestScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A proxy taken from the environment would stand between the requests and the server on
        // 127.0.0.1. The variables are removed for the whole process and not put back.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        StartScriptBindings();
        log.emplace();  // after the start-up, which swaps the console hook
    }

    // Whether a console line holds the text, and how many do.
    static int Logged(const std::string& text)
    {
        // Counts lines, not occurrences: a line that holds the text twice counts once. The count
        // runs over everything captured so far, so a test that needs a fresh start clears the
        // console first.
        const auto& lines = LogCapture::Console();
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    RecordingGfxDevice device;
    // Optional so that the capture can begin inside SetUp and not when the fixture is constructed.
    // As the later member it is destroyed before the device.
    std::optional<LogCapture> log;
};

}  // namespace WebRequestScriptTests

using namespace WebRequestScriptTests;

// ---- Response headers and text ----

TEST_F(WebRequestScript, HeaderTextParsesToUpperCasedNamesWithTheStatusLineWhole)
{
    // The lines end in CRLF, a lone LF and a lone CR in turn, and each counts as a line break. The
    // line without a colon is dropped. "x-a: 2" has the same upper-cased name as "X-A: 1", so it
    // replaces the value and keeps the place, which leaves four entries from six lines.
    Headers* headers = ScriptWWW::ParseHeaderText(Text("HTTP/1.1 200 OK\r\n"
                                                       "Content-Type: text/plain; charset='iso-8859-1'; x=1\n"
                                                       "X-A: 1\r"
                                                       "no separator here\r\n"
                                                       "x-a: 2\r\n"
                                                       "Empty: \r\n"));
    ASSERT_EQ(headers->get_Count(), 4);
    const std::pair<const char*, const char*> expected[] = {{"STATUS", "HTTP/1.1 200 OK"},
                                                            {"CONTENT-TYPE", "text/plain; charset='iso-8859-1'; x=1"},
                                                            {"X-A", "2"},
                                                            {"EMPTY", ""}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Utf8(headers->KeyAt(i)), expected[i].first);
        EXPECT_EQ(Utf8(headers->ValueAt(i)), expected[i].second);
    }
    // A first line that is no status line is read as any other.
    Headers* plain = ScriptWWW::ParseHeaderText(Text("Server: x\n\nHTTP/1.1 200 OK"));
    // The blank line adds nothing, and the status line is not first here, so it is treated as a
    // line without a separator and dropped. Only SERVER remains.
    ASSERT_EQ(plain->get_Count(), 1);
    EXPECT_EQ(Utf8(plain->KeyAt(0)), "SERVER");
    EXPECT_EQ(RaisedBy([] { ScriptWWW::ParseHeaderText(nullptr); }),
              "System.ArgumentException:The header text is missing.");
}

TEST_F(WebRequestScript, AMegabyteBlockOfDistinctNamesParsesWhole)
{
    std::string block = "HTTP/1.1 200 OK\r\n";
    int lines = 0;
    // The loop also counts the headers it writes, and they are numbered from 0, so the last one is
    // lines - 1.
    for (; block.size() < (1u << 20); ++lines)
        block += "X-Header-" + std::to_string(lines) + ": " + std::to_string(lines) + "\r\n";
    Headers* headers = ScriptWWW::ParseHeaderText(Text(block));
    // The status line takes index 0, which shifts header n to index n + 1. The total is therefore
    // lines + 1, and the last header sits at index `lines`.
    ASSERT_EQ(headers->get_Count(), lines + 1);
    EXPECT_EQ(Utf8(headers->KeyAt(lines)), "X-HEADER-" + std::to_string(lines - 1));
    EXPECT_EQ(Utf8(headers->ValueAt(lines)), std::to_string(lines - 1));
}

TEST_F(WebRequestScript, TextDecodesByTheQuotedCharsetAndFallsBackToUtf8WithALogPerRead)
{
    LocalServer server;
    ScriptWWW* latin1 = ScriptWWW::New(Text(server.URL("/latin1")));
    ScriptWWW* unknown = ScriptWWW::New(Text(server.URL("/unknown-charset")));
    ASSERT_TRUE(PumpUntilDone(latin1));
    ASSERT_TRUE(PumpUntilDone(unknown));

    // The single byte 0xE9 was decoded as Latin-1 and shows here as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(Utf8(latin1->get_text()), "caf\xC3\xA9");
    // Has to come before the unknown charset is read, since the count covers the whole console.
    EXPECT_EQ(Logged("Unsupported encoding"), 0);
    EXPECT_EQ(Utf8(unknown->get_text()), "caf\xC3\xA9");
    EXPECT_EQ(Utf8(unknown->get_textAlias()), "caf\xC3\xA9");
    // Two reads, one through get_text and one through get_textAlias, leave two lines: the decoded
    // text is not kept from one read to the next without logging again.
    EXPECT_EQ(Logged("Unsupported encoding: 'x-no-such-set'"), 2);
}

// ---- Before completion, disposal and finalisation ----

TEST_F(WebRequestScript, BeforeCompletionTextAndHeadersRaiseWhileBytesAreEmptyAndProgressCounts)
{
    LocalServer server;
    ScriptWWW* request = ScriptWWW::New(Text(server.URL("/slow")));
    // Waiting for the first bytes puts the request in a known middle state: the server has sent
    // its first half and holds the second until Release.
    ASSERT_TRUE(PumpUntil([request] { return request->get_bytesDownloaded() > 0; }));
    EXPECT_FALSE(request->get_isDone());
    // Text and headers use different wordings, "finished" and "ready", so the two expected strings
    // are not interchangeable.
    EXPECT_EQ(RaisedBy([request] { request->get_text(); }),
              "OrvaneEngine.OrvaneException:WWW is not finished downloading yet");
    EXPECT_EQ(RaisedBy([request] { request->get_responseHeaders(); }),
              "OrvaneEngine.OrvaneException:WWW is not ready downloading yet");
    // An empty array and not null, which BytesText would show as "(null)". The size is 0 as well,
    // although 64 bytes have already arrived; only get_bytesDownloaded tells of them.
    EXPECT_EQ(BytesText(request->get_bytes()), "");
    EXPECT_EQ(request->get_size(), 0);
    EXPECT_EQ(request->get_bytesDownloaded(), 64);

    // Before completion the texture holds the error image.
    auto* texture = static_cast<Texture2D*>(ScriptWrapperToObject(request->get_texture(), ClassIDs::Texture2D));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), TextureFormat::RGB24);

    server.Release();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request->get_size(), 128);
    EXPECT_EQ(BytesText(request->get_bytes()), std::string(64, 'a') + std::string(64, 'b'));
}

TEST_F(WebRequestScript, DisposingTwiceIsHarmlessAndEveryEngineGetterThenRaises)
{
    LocalServer server;
    ScriptWWW* request = ScriptWWW::New(Text(server.URL("/hello")));
    request->Dispose();
    request->Dispose();
    EXPECT_EQ(request->m_Ptr, nullptr);
    // The list also holds a setter and two methods that take action. LoadImageIntoTexture gets a
    // null texture and must still raise the disposal message, so the check for disposal has to
    // come before any use of the argument.
    const std::function<void()> getters[] = {
        [&] { request->get_isDone(); },          [&] { request->get_bytes(); },
        [&] { request->get_size(); },            [&] { request->get_error(); },
        [&] { request->get_url(); },             [&] { request->get_progress(); },
        [&] { request->get_uploadProgress(); },  [&] { request->get_bytesDownloaded(); },
        [&] { request->get_responseHeadersString(); }, [&] { request->get_texture(); },
        [&] { request->get_audioClip(); },       [&] { request->get_oggVorbis(); },
        [&] { request->get_assetBundle(); },     [&] { request->get_threadPriority(); },
        [&] { request->set_threadPriority(OrvaneEngine::ThreadPriority::High); },
        [&] { request->LoadOrvaneWeb(); },       [&] { request->LoadImageIntoTexture(nullptr); },
        [&] { request->get_text(); },
    };
    for (const auto& getter : getters)
        EXPECT_EQ(RaisedBy(getter), kDisposed);
}

TEST_F(WebRequestScript, TheFinaliserReleasesTheRequestWithoutCancellingIt)
{
    LocalServer server;
    ScriptWWW* request = ScriptWWW::New(Text(server.URL("/slow")));
    // Fetched while m_Ptr is still set. The added reference keeps the engine object alive once
    // Finalize has dropped the script's own.
    WWW& engine = EngineRequest(request);
    engine.AddReference();  // the test's own, to watch the request go on
    ASSERT_TRUE(PumpUntil([&] { return engine.GetPartialSize() > 0; }));
    request->Finalize();
    EXPECT_EQ(request->m_Ptr, nullptr);
    // One reference is left, the test's, so Finalize gave back exactly the one the script object
    // held.
    EXPECT_EQ(engine.GetReferenceCount(), 1);
    server.Release();
    // A cancelled transfer would never finish.
    EXPECT_TRUE(PumpUntil([&] { return engine.IsDownloadingDone(); }));
    EXPECT_EQ(engine.GetSize(), 128u);
    // Balances AddReference and has to be the last use of `engine`, since nothing else is known to
    // keep the object alive.
    engine.DropReference();
}

// ---- Header tables, cached requests, escaping ----

TEST_F(WebRequestScript, HeaderTablesFlattenInTheirOrderAndAnUnpairedNameIsNotSent)
{
    Headers* dictionary = Headers::New();
    dictionary->Add(Text("X-Second"), Text("2"));
    dictionary->Add(Text("X-First"), Text("1"));
    // The result alternates name and value, so two headers give four entries. X-Second was added
    // first and comes out first: the order is that of insertion, not of sorting.
    Array<ScriptString*>* flat = ScriptWWW::FlattenHeaders(dictionary);
    ASSERT_EQ(flat->Count(), 4);
    const char* expected[] = {"X-Second", "2", "X-First", "1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8((*flat)[static_cast<uintptr_t>(i)]), expected[i]);
    // No table gives no array, not an empty one. The cast picks the overload, because a bare
    // nullptr would fit both the dictionary and the Hashtable version.
    EXPECT_EQ(ScriptWWW::FlattenHeaders(static_cast<Headers*>(nullptr)), nullptr);
    System::Collections::Hashtable* table = System::Collections::Hashtable::New();
    table->Add(Text("X-Null"), nullptr);
    // A null value raises while flattening, so it never turns into a header with an empty value.
    EXPECT_EQ(RaisedBy([table] { ScriptWWW::FlattenHeaders(table); }), "System.NullReferenceException:(null)");

    LocalServer server;
    // InitWWW is called directly because it takes the flat array itself; a dictionary could not
    // produce an odd number of entries.
    ScriptWWW* request = NewScriptObject<ScriptWWW>();
    Array<ScriptString*>* three = Array<ScriptString*>::New(3);
    (*three)[0] = Text("X-One");
    (*three)[1] = Text("1");
    (*three)[2] = Text("X-Two");
    // X-One at index 0 pairs with "1" at index 1. X-Two at index 2 has no index 3 to pair with, so
    // it is left out and the request still goes through.
    request->InitWWW(Text(server.URL("/hello")), nullptr, three);
    ASSERT_TRUE(PumpUntilDone(request));
    const auto seen = server.Requests(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].headers.count("X-One"), 1u);
    EXPECT_EQ(seen[0].headers.count("X-Two"), 0u);
}

TEST_F(WebRequestScript, LineBreaksInHeaderNamesOrValuesRaiseBeforeAnyRequest)
{
    LocalServer server;
    const std::pair<const char*, const char*> rows[] = {
        {"X-Fine", "1\r\nX-Injected: 2"}, {"X-Fine\n", "1"}, {"X-Fine", "1\r"}};
    // The rows cover CRLF in a value, a lone LF in a name and a lone CR at the end of a value. One
    // break character in either half of a header is enough to raise.
    for (const auto& [name, value] : rows) {
        SCOPED_TRACE(name + std::string("|") + value);
        Headers* headers = Headers::New();
        headers->Add(Text(name), Text(value));
        EXPECT_EQ(RaisedBy([&] { ScriptWWW::New(Text(server.URL("/hello")), nullptr, headers); }),
                  "System.ArgumentException:A request header name or value may not hold a CR or LF character.");
    }
    ScriptWWW* fine = ScriptWWW::New(Text(server.URL("/hello")));
    ASSERT_TRUE(PumpUntilDone(fine));
    // The server has logged just this request, so none of the three refused ones was sent.
    EXPECT_EQ(server.Requests(1).size(), 1u);
}

TEST_F(WebRequestScript, ACachedRequestServesOnlyItsAssetBundle)
{
    TemporaryFolder caches;
    SetCachesFolder(caches.Path().c_str());
    // The manager lives on this test's stack while the engine holds a plain pointer to it, so the
    // pointer has to be cleared before the test returns.
    PathNamePersistentManager manager;
    SetPersistentManagerInstance(&manager);
    LocalServer server;
    // The server has no handler for this path and answers 404, so the request completes without a
    // bundle.
    ScriptWWW* request = ScriptWWW::LoadCachedOrDownload(Text(server.URL("/missing")), 1);
    ASSERT_TRUE(PumpUntilDone(request));
    ASSERT_NE(AudioInterface(), nullptr);  // the engine's audio module, made at start-up
    // Start-up and the failed download may have logged lines of their own; clearing makes the
    // counts below cover the getters alone.
    LogCapture::Console().clear();
    EXPECT_EQ(request->get_bytes(), nullptr);
    EXPECT_EQ(request->get_texture(), nullptr);
    EXPECT_EQ(request->get_audioClip(), nullptr);
    // Each of the three getters returned null and logged one refusal.
    EXPECT_EQ(Logged(kCachedRefusal), 3);
    // The bundle is asked for without a refusal (the answer was no bundle).
    EXPECT_EQ(RaisedBy([request] { EXPECT_EQ(request->get_assetBundle(), nullptr); }), "");
    EXPECT_EQ(Logged(kCachedRefusal), 3);
    request->Dispose();
    // Loading work still under way is completed and taken up while the persistent manager is in
    // place; only then is the manager withdrawn.
    PreloadManagerInstance().WaitForAllToComplete();
    PreloadManagerInstance().UpdatePerFrame();
    SetPersistentManagerInstance(nullptr);
    SetCachesFolder("");
}

TEST_F(WebRequestScript, EscapingKeepsEmptyAndUntouchedTextsAsTheyAre)
{
    EXPECT_EQ(Utf8(ScriptWWW::EscapeText(Text(""))), "");
    // A null text gives null, and so does a null encoding on the next line. Neither raises, unlike
    // a null encoding given to UrlDecode or to a form field.
    EXPECT_EQ(ScriptWWW::EscapeText(nullptr), nullptr);
    EXPECT_EQ(ScriptWWW::EscapeText(Text("a"), nullptr), nullptr);
    // The space becomes '+', the reserved characters become %XX, and the euro sign gives three
    // escapes, one for each of its UTF-8 bytes.
    EXPECT_EQ(Utf8(ScriptWWW::EscapeText(Text("a b&c=d%\xE2\x82\xAC"))), "a+b%26c%3Dd%25%E2%82%AC");
    ScriptString* plain = Text("no escapes");
    // Compares pointers: a text with nothing to unescape comes back as the same object and not as
    // a copy.
    EXPECT_EQ(ScriptWWW::UnescapeText(plain), plain);
    EXPECT_EQ(ScriptWWW::UnescapeText(nullptr), nullptr);
    EXPECT_EQ(Utf8(ScriptWWW::UnescapeText(Text("a+b%26c%3Dd%25%E2%82%AC"))), "a b&c=d%\xE2\x82\xAC");
    // The default encoding reports ASCII, yet EscapeText without an encoding wrote the euro sign
    // as UTF-8 above, so the two must not be taken for the same setting.
    EXPECT_EQ(Utf8(ScriptWWW::get_defaultEncoding()->get_WebName()), "us-ascii");
}

// ---- Forms and the transcoder ----

TEST_F(WebRequestScript, FormBodiesAreUrlEncodedPairsInTheirOrder)
{
    WebForm* form = WebForm::New();
    EXPECT_EQ(BytesText(form->get_data()), "");
    form->AddField(Text("a"), Text("1"));
    form->AddField(Text("b"), Text("two words"));
    // Reading the data does not close the form: more fields are added below and the next read
    // holds old and new ones together.
    EXPECT_EQ(BytesText(form->get_data()), "a=1&b=two+words");
    form->AddField(Text("price \xE2\x82\xAC"), Text("\xE2\x82\xAC"));
    // The encoding applies to this field alone. In Latin-1 é is the one byte E9, so it is written
    // %E9, where UTF-8 would give %C3%A9.
    form->AddField(Text("latin"), Text("\xC3\xA9"), System::Text::Encoding::GetEncoding(Text("iso-8859-1")));
    EXPECT_EQ(BytesText(form->get_data()), "a=1&b=two+words&price+%E2%82%AC=%E2%82%AC&latin=%E9");

    System::Collections::Hashtable* headers = form->get_headers();
    ASSERT_EQ(headers->get_Count(), 1);
    EXPECT_EQ(Utf8(static_cast<ScriptString*>(headers->KeyAt(0))), "Content-Type");
    EXPECT_EQ(Utf8(static_cast<ScriptString*>(headers->ValueAt(0))), "application/x-www-form-urlencoded");

    // Both calls fail, one for the null encoding and one for the null value. The last check then
    // makes sure that neither left a name in the form without its data, because the two lists are
    // matched by index.
    EXPECT_EQ(RaisedBy([form] { form->AddField(Text("x"), Text("y"), nullptr); }), "System.NullReferenceException:(null)");
    EXPECT_EQ(RaisedBy([form] { form->AddField(Text("x"), nullptr); }), "System.ArgumentNullException:s");
    EXPECT_EQ(form->fieldNames->get_Count(), form->formData->get_Count());
}

// The escaping loops work sixteen bytes (or eight units) at a time with the
// last few bytes written again or one at a time: every byte value, at the
// start, the middle and the end of inputs of every tail length, after a
// clean step or one with escapes, comes out as the plain byte loop writes it.
TEST_F(WebRequestScript, UrlEscapingMatchesTheByteLoopAtEveryLaneAndLength)
{
    // These two tables go to EscapeBytes, the plain loop that supplies the expected text;
    // UrlEncode is called without them and has to agree byte for byte.
    Array<uint8_t>* forbidden = Bytes("%+&=#?");
    Array<uint8_t>* hex = Bytes("0123456789ABCDEF");
    const std::string clean = "Lap 12 of the mountain circuit, best time 1:23.45 (dry) ";
    const std::string escapes = "a%b&c\xE2\x82\xAC d=e#f?g+h\x7F\x01i\xFFj and more plain text here";
    for (const std::string& pattern : {clean, escapes}) {
        for (size_t length : {1, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 47, 50}) {
            for (int b = 0; b < 256; ++b) {
                // The fourth position lies 17 from the end, just outside the last sixteen bytes.
                // For length 33 the positions are 0, 16, 32 and 16 again. Shorter inputs use 0
                // instead, because length - 17 would wrap round as an unsigned value.
                for (size_t at : {size_t{0}, length / 2, length - 1, length > 17 ? length - 17 : 0}) {
                    std::string input = pattern.substr(0, length);
                    input[at] = static_cast<char>(b);
                    Array<uint8_t>* bytes = Bytes(input);
                    const std::string expected = BytesText(WebTranscoder::EscapeBytes(bytes, '%', '+', forbidden, hex));
                    ASSERT_EQ(BytesText(WebTranscoder::UrlEncode(bytes)), expected) << length << " " << b << " " << at;
                }
            }
        }
    }
    // Names go out as UTF-8 straight from their units: ASCII runs of every
    // tail length, a surrogate pair, unpaired surrogates, units from 0x7F on.
    const std::u16string names[] = {
        u"n",           u"field_7",        u"field_10",     u"field_name_x",      u"a long field name, ok",
        u"a&b=c%d+e f", u"x\U0001F600y",    u"\xD800",       u"ab\xDC00" u"cdefghij", u"\xD800\xD800\xDC00",
        u"\x7F\x80\xFF\x100 \x20AC", u"12345678\xE9",
    };
    // One name in the table is written as two adjacent literals because a \x escape takes in all
    // hex digits after it: without the split, the "cdef" that follows \xDC00 would become part of
    // the number.
    for (const std::u16string& name : names) {
        WebForm* form = WebForm::New();
        form->AddField(ScriptString::NewUtf16(name.data(), static_cast<int32_t>(name.size())), Text("v"));
        // One UTF-16 unit needs at most three UTF-8 bytes: the euro sign is one unit and three
        // bytes, a surrogate pair two units and four bytes. The buffer is then cut to the length
        // the encoder returns.
        std::vector<uint8_t> utf8(3 * name.size());
        utf8.resize(ScriptString::EncodeUtf8(name.data(), name.size(), utf8.data()));
        std::vector<uint8_t> expected;
        // The expected name takes the long way, encoding to UTF-8 first and escaping afterwards,
        // while the form goes straight from the units. Both must give the same bytes.
        WebTranscoder::AppendUrlEscaped(utf8, expected);
        EXPECT_EQ(BytesText(form->get_data()), std::string(expected.begin(), expected.end()) + "=v");
    }
}

TEST_F(WebRequestScript, UnescapingDecodesHexPairsAndCopiesWhatIsNoEscape)
{
    const std::pair<const char*, const char*> rows[] = {
        {"%41", "A"},   {"%4a%4A", "JJ"}, {"%ZZ", "?"},     {"%G0", "?"}, {"x%4", "x%4"},
        {"%", "%"},     {"a+b", "a b"},   {"%2B+", "+ "}, {"%E2%82%AC", "\xE2\x82\xAC"},
    };
    // A pair with a character that is no hex digit is consumed whole and gives one '?'. An escape
    // cut short by the end of the text, as in "x%4", is copied unchanged. "%2B+" gives "+ ":
    // decoding is a single pass, so a plus that came from an escape is not turned into a space.
    for (const auto& [escaped, text] : rows) {
        SCOPED_TRACE(escaped);
        EXPECT_EQ(Utf8(WebTranscoder::UrlDecode(Text(escaped), System::Text::Encoding::get_UTF8())), text);
    }
    EXPECT_EQ(RaisedBy([] { WebTranscoder::UrlDecode(Text("a"), nullptr); }), "System.NullReferenceException:(null)");
    // A control byte below 16 counts as its own value.
    Array<uint8_t>* pair = Array<uint8_t>::New(2);
    (*pair)[0] = 0x01;
    (*pair)[1] = '0';
    // The first byte counts as 1 and the character '0' as 0, so the pair gives 1 * 16 + 0 = 16.
    EXPECT_EQ(WebTranscoder::HexPairToByte(pair, 0), 0x10);
}

TEST_F(WebRequestScript, EachFormDrawsFortyScriptRandomNumbers)
{
    // A copy, so drawing from it below leaves the engine's own generator where it was.
    RandomGenerator expected = EngineRandomGenerator();
    // Eighty draws stand for two forms of forty. The range spans 110 - 48 = 62 values, as many as
    // there are digits and letters, which are the characters checked below.
    for (int i = 0; i < 80; ++i)
        expected.RangeInt(48, 110);
    WebForm* first = WebForm::New();
    // This form is not kept; only its draws count. Equal states afterwards show that a form draws
    // neither more nor fewer numbers, so scripts that share the generator see the same sequence.
    WebForm::New();
    EXPECT_EQ(EngineRandomGenerator().GetState(), expected.GetState());
    ASSERT_EQ(first->boundary->Count(), 40);
    for (int i = 0; i < 40; ++i) {
        const char c = static_cast<char>((*first->boundary)[static_cast<uintptr_t>(i)]);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << c;
    }
}

// ---- End to end ----

TEST_F(WebRequestScript, AGetAndAFormPostAnswerBytesTextAndHeaders)
{
    LocalServer server;
    ScriptWWW* get = ScriptWWW::New(Text(server.URL("/hello")));
    WebForm* form = WebForm::New();
    form->AddField(Text("name"), Text("Ann Lee"));
    // Passing a form makes the request a POST, with the form's data as its body and the form's
    // headers sent along.
    ScriptWWW* post = ScriptWWW::New(Text(server.URL("/form")), form);
    ASSERT_TRUE(PumpUntilDone(get));
    ASSERT_TRUE(PumpUntilDone(post));

    EXPECT_EQ(BytesText(get->get_bytes()), "hello");
    EXPECT_EQ(Utf8(get->get_text()), "hello");
    // Success is a null error, not an empty string.
    EXPECT_EQ(get->get_error(), nullptr);
    EXPECT_EQ(Utf8(get->get_url()), server.URL("/hello"));
    ScriptString* served = nullptr;
    // The server sent "X-Served", but parsing upper-cases the names, so the lookup has to use the
    // upper-case form.
    EXPECT_TRUE(get->get_responseHeaders()->TryGetValue(Text("X-SERVED"), served));
    EXPECT_EQ(Utf8(served), "yes");
    EXPECT_EQ(Utf8(post->get_text()), "posted name=Ann+Lee");

    const auto seen = server.Requests(2);
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& request : seen) {
        SCOPED_TRACE(request.path);
        EXPECT_EQ(request.headers.count("X-Orvane-Version"), 1u);
    }
    // The two requests run side by side and may be logged in either order, so the POST is found by
    // its method and not by its position.
    const auto& posted = seen[0].method == "POST" ? seen[0] : seen[1];
    EXPECT_EQ(posted.method, "POST");
    EXPECT_EQ(posted.body, "name=Ann+Lee");
    EXPECT_EQ(posted.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
}

TEST_F(WebRequestScript, ALoggedUrlCarriesNoUserInformation)
{
    LocalServer server;
    const std::string url = "http://ann:secret@" + server.URL("/nowhere").substr(7);
    ScriptWWW* request = ScriptWWW::New(Text(url));
    ASSERT_TRUE(PumpUntilDone(request));
    request->LoadOrvaneWeb();
    // The expected line holds the plain URL, so the part before the '@' was removed while host,
    // port and path were kept. In this build the call only logs.
    EXPECT_EQ(Logged("Requested loading orvane web file " + server.URL("/nowhere") +
                     ". This will only be loaded in the web player."),
              1);
    // Looks through everything captured since SetUp, so lines logged during the transfer are
    // covered as well.
    EXPECT_EQ(Logged("secret"), 0);
}

TEST_F(WebRequestScript, StartUpFindsTheWebRequestClass)
{
    const CommonScriptClasses* classes = FindCommonScriptClasses();
    ASSERT_NE(classes, nullptr);
    // Compares class identity: the class found at start-up must be the very one the bindings use
    // for this type, not merely one of the same name.
    EXPECT_EQ(classes->www, ScriptClassOf<ScriptWWW*>());
    EXPECT_FALSE(ScriptWWW::enforceWebSecurityRestrictions());
}
