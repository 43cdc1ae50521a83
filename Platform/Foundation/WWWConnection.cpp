/*
 * Runs web and file transfers for engine requests through one libcurl multi handle and reports
 * their progress as WWWConnection events. Start builds a connection and hands it to the pump;
 * events come only later, while PerformWWWConnections or WaitForWWWConnections runs the pump.
 * There libcurl calls OnHeader, OnData and OnProgress, and FinishDoneTransfers reports how each
 * finished transfer ended. An event handler may start or destroy connections, so the pump puts off
 * adding and freeing until libcurl has returned. The pump takes no lock, so these calls belong to
 * one thread; only the received data has a lock for readers elsewhere.
 */
#include "Platform/Foundation/WWWConnection.h"

#include <strings.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/Foundation/CurlLibrary.h"

// The state of one transfer. libcurl holds its address and pointers into it, so it must neither
// move nor be freed before its easy handle is cleaned up.
struct WWWConnection {
    // The engine request; null once the handle was destroyed.
    void* request = nullptr;
    // Stays null when libcurl could not be loaded.
    CURL* easy = nullptr;
    // libcurl uses this list in place, so it is freed only after the easy handle.
    curl_slist* headers = nullptr;
    std::string url;
    std::string user;
    std::string password;
    // The bytes to post. libcurl reads them in place without a copy, so they must not change while
    // the transfer runs.
    std::vector<uint8_t> body;
    // The body received so far. Growing may move it, which ends the life of pointers handed out
    // earlier.
    std::vector<uint8_t> data;
    // Held while data grows on the main thread and while another thread (an
    // audio stream reading a web clip) reads it.
    std::mutex dataLock;
    // The header text of the response being read.
    std::string responseHeaders;
    // Why the transfer was refused before anything was sent.
    std::string refusal;
    // Zero when the server announced no length.
    uint64_t expectedLength = 0;
    // The last upload count reported. It starts at -1 so that a first count of 0 is reported too.
    curl_off_t uploaded = -1;
    // Counts password challenges over the whole transfer; a new status line does not reset it, so
    // a second challenge shows that the credentials were turned down.
    int challenges = 0;
    // Looked at by OnData after each data event, so an abort takes effect when the next block of
    // the body has arrived.
    bool shouldAbort = false;
    // Set once the request got its response; header lines after that are trailers.
    bool responded = false;
    // No event follows: ended by an HTTP error, a failure, an abort or the end.
    bool ended = false;
    // The response being read carries a redirect or a password challenge.
    bool hasLocation = false;
    bool hasChallenge = false;
    // A challenge names Basic or Digest, the two methods ConfigureTransfer enables.
    bool challengeAnswerable = false;
    // libcurl writes its detailed error here; it stays empty when there is none, and the general
    // text for the code is used instead.
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

constexpr long kMaxRedirects = 10;
// Limits only the first reservation; a longer body still grows past it.
constexpr uint64_t kMaxReserve = 64u << 20;
constexpr const char* kLoginDenied = "Login denied";

// The one multi handle all transfers run in, with the work a callback asked
// for that may only be done outside libcurl's calls.
class ConnectionPump {
public:
    ConnectionPump()
    {
        const CurlLibrary& curl = CurlLibrary::Shared();
        if (curl.IsLoaded())
            m_Multi = curl.multiInit();
    }
    ConnectionPump(const ConnectionPump&) = delete;
    ConnectionPump& operator=(const ConnectionPump&) = delete;

    void Add(WWWConnection* connection);
    void Remove(WWWConnection* connection);
    void Perform();
    void Wait(double seconds);

    // Read when a transfer is configured, so a change affects only transfers started later.
    std::string certificateAuthorityFile;

private:
    void DeliverRefusals();
    void FinishDoneTransfers();
    void FreeDestroyed();

    // Null when libcurl could not be loaded: every transfer is refused then.
    CURLM* m_Multi = nullptr;
    // Transfers not yet finished, including those still waiting in m_Pending.
    std::vector<WWWConnection*> m_Running;
    std::vector<WWWConnection*> m_Refused;
    // Destroyed during Perform: their request is already null, but the memory must outlast the
    // calls still using it.
    std::vector<WWWConnection*> m_Destroyed;
    // Started from a callback: added once libcurl's call has returned.
    std::vector<WWWConnection*> m_Pending;
    // True while libcurl or an event handler may be on the stack; Add and Remove then queue their
    // work, and Perform and Wait return at once.
    bool m_Performing = false;
};

// Made by the first transfer: a process that never makes a request never
// loads libcurl.
ConnectionPump*& PumpSlot()
{
    // Kept apart from Pump() so that performing and waiting can see that there is no pump without
    // making one.
    static ConnectionPump* pump = nullptr;
    return pump;
}

ConnectionPump& Pump()
{
    ConnectionPump*& pump = PumpSlot();
    if (pump == nullptr)
        pump = new ConnectionPump;
    return *pump;
}

const CurlLibrary& Curl() { return CurlLibrary::Shared(); }

// A line break inside a header would end its line and turn the rest into a header of its own.
bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size test comes first because a view has no terminating zero to stop the comparison.
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The result points into the given text. A line of only "\r\n" becomes empty, which is how
// OnHeader finds the end of the header fields.
std::string_view Trim(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The text of an HTTP status, as the platform words it.
const char* StatusText(int status)
{
    static const std::pair<int, const char*> kTexts[] = {
        {300, "multiple choices"}, {301, "moved permanently"}, {302, "found"}, {303, "see other"},
        {304, "not modified"}, {305, "needs proxy"}, {307, "temporarily redirected"}, {308, "permanently redirected"},
        {400, "bad request"}, {401, "unauthorized"}, {402, "payment required"}, {403, "forbidden"},
        {404, "not found"}, {405, "method not allowed"}, {406, "unacceptable"}, {407, "proxy authentication required"},
        {408, "request timed out"}, {409, "conflict"}, {410, "no longer exists"}, {411, "length required"},
        {412, "precondition failed"}, {413, "request too large"}, {414, "requested URL too long"},
        {415, "unsupported media type"}, {416, "requested range not satisfiable"}, {417, "expectation failed"},
        {429, "too many requests"}, {500, "internal server error"}, {501, "unimplemented"}, {502, "bad gateway"},
        {503, "service unavailable"}, {504, "gateway timed out"}, {505, "unsupported version"},
    };
    // Exact codes win over their class: 404 gives "not found", while 418 is not in the table and
    // falls through to "client error".
    for (const auto& [code, text] : kTexts)
        if (code == status)
            return text;
    if (status >= 100 && status < 200)
        return "informational";
    if (status >= 300 && status < 400)
        return "redirected";
    if (status >= 400 && status < 500)
        return "client error";
    if (status >= 500 && status < 600)
        return "server error";
    return "no error";
}

// Takes the user name and password out of the URL with curl's own parser.
// A URL without them, or one the parser refuses, stays as it is (the
// transfer then fails with curl's own text).
void SplitCredentials(WWWConnection& connection, const char* url)
{
    const CurlLibrary& curl = Curl();
    connection.url = url;
    CURLU* parsed = curl.url();
    // The flag lets the parser accept schemes libcurl cannot transfer; those are refused later by
    // the protocol list.
    if (curl.urlSet(parsed, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        curl.urlCleanup(parsed);
        return;
    }
    char* user = nullptr;
    char* password = nullptr;
    // Decoding matters because the login is passed on as plain text: "u:p%40q" gives the user "u"
    // and the password "p@q".
    const bool hasUser = curl.urlGet(parsed, CURLUPART_USER, &user, CURLU_URLDECODE) == CURLUE_OK;
    const bool hasPassword = curl.urlGet(parsed, CURLUPART_PASSWORD, &password, CURLU_URLDECODE) == CURLUE_OK;
    // One of the two is enough to strip the URL. The other becomes empty, and ConfigureTransfer
    // then sets no login at all.
    if (hasUser || hasPassword) {
        connection.user = user != nullptr ? user : "";
        connection.password = password != nullptr ? password : "";
        curl.urlSet(parsed, CURLUPART_USER, nullptr, 0);
        curl.urlSet(parsed, CURLUPART_PASSWORD, nullptr, 0);
        curl.urlSet(parsed, CURLUPART_OPTIONS, nullptr, 0);
        // If the URL cannot be put together again, it is emptied rather than left with the
        // credentials in it.
        char* bare = nullptr;
        if (curl.urlGet(parsed, CURLUPART_URL, &bare, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK)
            connection.url = bare;
        else
            connection.url.clear();
        // Texts from the URL parser must go back through libcurl's own free, which accepts null.
        curl.free(bare);
    }
    curl.free(user);
    curl.free(password);
    curl.urlCleanup(parsed);
}

// The request's header lines; false when one would break a line.
bool BuildHeaderList(WWWConnection& connection, const WWWHeaderMap& headers, const uint32_t* postLength)
{
    const CurlLibrary& curl = Curl();
    bool hasExpect = false;
    for (const auto& [name, value] : headers) {
        if (HasLineBreak(name) || HasLineBreak(value))
            return false;
        // The caller's own length is dropped, since the one computed from the body is added below
        // and must not appear twice.
        if (postLength != nullptr && strcasecmp(name.c_str(), "Content-Length") == 0)
            continue;
        hasExpect = hasExpect || strcasecmp(name.c_str(), "Expect") == 0;
        // "Name;" is curl's way of sending a header with an empty value.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        // libcurl copies the line, so the local string may go.
        connection.headers = curl.slistAppend(connection.headers, line.c_str());
    }
    if (postLength != nullptr) {
        const std::string length = "Content-Length: " + std::to_string(static_cast<int32_t>(*postLength));
        connection.headers = curl.slistAppend(connection.headers, length.c_str());
        // The body goes at once, without waiting for a "100 Continue".
        if (!hasExpect)
            connection.headers = curl.slistAppend(connection.headers, "Expect:");
    }
    return true;
}

// Scheme, host and port of a URL, as one text; empty when it does not parse.
std::string Origin(const char* url)
{
    const CurlLibrary& curl = Curl();
    std::string origin;
    CURLU* parsed = curl.url();
    if (curl.urlSet(parsed, CURLUPART_URL, url, CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        // The default port is filled in, so an https URL without a port and one with 443 give the
        // same text. A slash follows even a missing part, so neighbouring parts cannot run
        // together.
        for (CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
            char* text = nullptr;
            if (curl.urlGet(parsed, part, &text, CURLU_DEFAULT_PORT) == CURLUE_OK)
                origin.append(text);
            origin.append("/");
            curl.free(text);
        }
    }
    curl.urlCleanup(parsed);
    return origin;
}

// Whether the response being read comes from the URL's own server (and not
// from one a redirect led to).
bool FromRequestedServer(WWWConnection& connection)
{
    // The text belongs to the easy handle and must not be freed. It is the URL last used, after
    // any redirects.
    char* effective = nullptr;
    Curl().easyGetinfo(connection.easy, CURLINFO_EFFECTIVE_URL, &effective);
    return effective != nullptr && Origin(effective) == Origin(connection.url.c_str());
}

bool IsHTTP(WWWConnection& connection)
{
    const char* scheme = nullptr;
    Curl().easyGetinfo(connection.easy, CURLINFO_SCHEME, &scheme);
    // The prefix covers https as well, and the comparison ignores case because libcurl may give
    // the scheme in capitals.
    return scheme != nullptr && StartsWithNoCase(scheme, "http");
}

// Runs once per transfer: at the end of the headers, or from OnData or FinishDoneTransfers when
// nothing was reported by then.
void DeliverResponse(WWWConnection& connection)
{
    connection.responded = true;
    const bool http = IsHTTP(connection);
    // Other schemes have no status code; they count as 200 so that a file does not end as an HTTP
    // error.
    long status = 200;
    if (http)
        Curl().easyGetinfo(connection.easy, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    Curl().easyGetinfo(connection.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    connection.expectedLength = length > 0 ? static_cast<uint64_t>(length) : 0;
    const int code = static_cast<int>(status);
    // The error event comes first and the response event still follows, unless the error handler
    // destroyed the connection. Body and finish events are then held back by ended.
    if (code < 200 || code >= 300) {
        connection.ended = true;
        WWWConnectionHTTPError(connection.request, code, StatusText(code));
    }
    if (connection.request != nullptr)
        WWWConnectionDidReceiveResponse(connection.request, code, connection.expectedLength,
                                        http ? connection.responseHeaders.c_str() : nullptr);
}

// Called only while the pump performs, so the connection and a text stored in it outlive a handler
// that destroys the connection.
void Fail(WWWConnection& connection, const char* text)
{
    connection.ended = true;
    WWWConnectionDidFail(connection.request, text);
}

// The blank line after a response's header fields: either curl goes on to
// another response (an interim one, a redirect, an answered challenge) or
// this is the response the request gets.
void EndOfHeaders(WWWConnection& connection)
{
    long status = 0;
    Curl().easyGetinfo(connection.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200)
        return;
    // A 3xx without a Location, such as 304, is not followed and goes to the request as its
    // response.
    if (status >= 300 && status < 400 && connection.hasLocation)
        return;
    if (status == 401 && connection.hasChallenge) {
        ++connection.challenges;
        // With a full login, the first 401 from the URL's own server is left to libcurl, which
        // repeats the request with credentials. If that brings another 401, challenges is 2 and
        // the transfer fails as "Login denied".
        const bool answered = connection.challenges == 1 && !connection.user.empty() &&
                              !connection.password.empty() && connection.challengeAnswerable &&
                              FromRequestedServer(connection);
        if (!answered)
            Fail(connection, kLoginDenied);
        return;
    }
    DeliverResponse(connection);
}

size_t OnHeader(char* text, size_t size, size_t count, void* userData)
{
    auto& connection = *static_cast<WWWConnection*>(userData);
    const size_t length = size * count;
    // Returning anything but the full length makes libcurl stop the transfer.
    if (connection.ended || connection.request == nullptr)
        return 0;
    // Trailers of a chunked body.
    if (connection.responded)
        return length;
    const std::string_view line(text, length);
    // Every response in a chain starts with a status line, so after a redirect the request sees
    // only the final response's headers.
    if (StartsWithNoCase(line, "HTTP/")) {
        connection.responseHeaders.clear();
        connection.hasLocation = connection.hasChallenge = connection.challengeAnswerable = false;
        return length;
    }
    const std::string_view field = Trim(line);
    if (field.empty()) {
        EndOfHeaders(connection);
        return connection.ended ? 0 : length;
    }
    // The first colon splits the field, so a value such as "a:b" keeps its own.
    const size_t colon = field.find(':');
    if (colon == std::string_view::npos)
        return length;
    const std::string_view name = Trim(field.substr(0, colon));
    const std::string_view value = Trim(field.substr(colon + 1));
    connection.responseHeaders.append(name).append(": ").append(value).append("\n");
    // The exact size turns the prefix test into a full match, so "Location-Id" does not count.
    if (name.size() == 8 && StartsWithNoCase(name, "Location"))
        connection.hasLocation = true;
    if (name.size() == 16 && StartsWithNoCase(name, "WWW-Authenticate")) {
        // The header may come several times; one method that can be answered is enough.
        connection.hasChallenge = true;
        if (StartsWithNoCase(value, "Basic") || StartsWithNoCase(value, "Digest"))
            connection.challengeAnswerable = true;
    }
    return length;
}

size_t OnData(char* bytes, size_t size, size_t count, void* userData)
{
    auto& connection = *static_cast<WWWConnection*>(userData);
    const size_t length = size * count;
    if (connection.ended || connection.request == nullptr)
        return 0;
    // The response event must come before the first data event.
    if (!connection.responded) {
        DeliverResponse(connection);
        if (connection.ended || connection.request == nullptr)
            return 0;
    }
    // Room for the announced length, within reason: the server says how long.
    {
        std::lock_guard<std::mutex> lock(connection.dataLock);
        // An announced 10 MB is reserved whole, an announced 1 GB only up to kMaxReserve, and an
        // unknown length starts with 1024 bytes.
        if (connection.data.empty())
            connection.data.reserve(connection.expectedLength > 0 ? std::min(connection.expectedLength, kMaxReserve)
                                                                  : 1024);
        connection.data.insert(connection.data.end(), bytes, bytes + length);
    }
    // Sent after the lock is released, because a handler that takes the lock on this thread would
    // otherwise deadlock.
    WWWConnectionDidReceiveData(connection.request, connection.data.size(), connection.expectedLength);
    // Setting ended keeps FinishDoneTransfers from reporting the stop as a failure, so an aborted
    // request gets no further event.
    if (connection.request == nullptr || connection.shouldAbort) {
        connection.ended = true;
        return 0;
    }
    return length;
}

int OnProgress(void* userData, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto& connection = *static_cast<WWWConnection*>(userData);
    // libcurl calls this often, also without progress; only a changed count of a transfer that
    // uploads something is passed on.
    if (connection.ended || connection.request == nullptr || uploadTotal <= 0 || uploaded == connection.uploaded)
        return 0;
    connection.uploaded = uploaded;
    WWWConnectionDidSendBodyData(connection.request, static_cast<uint64_t>(uploaded),
                                 static_cast<uint64_t>(uploadTotal));
    return 0;
}

void ConfigureTransfer(WWWConnection& connection)
{
    const CurlLibrary& curl = Curl();
    CURL* easy = connection.easy;
    curl.easySetopt(easy, CURLOPT_URL, connection.url.c_str());
    // Lets FinishDoneTransfers get from an easy handle back to its connection.
    curl.easySetopt(easy, CURLOPT_PRIVATE, &connection);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, connection.errorText);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    // Narrower than the list above: a file URL may be requested directly, but a redirect cannot
    // lead to a local file.
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Credentials go to the URL's own host only, never after a redirect elsewhere.
    curl.easySetopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being contacted.
    curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!Pump().certificateAuthorityFile.empty())
        curl.easySetopt(easy, CURLOPT_CAINFO, Pump().certificateAuthorityFile.c_str());
    if (!connection.user.empty() && !connection.password.empty()) {
        curl.easySetopt(easy, CURLOPT_USERNAME, connection.user.c_str());
        curl.easySetopt(easy, CURLOPT_PASSWORD, connection.password.c_str());
        // More than one method: curl waits for the server's challenge.
        curl.easySetopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, connection.headers);
    // A proxy's answer to a tunnel request is no response of the server's.
    curl.easySetopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl.easySetopt(easy, CURLOPT_HEADERDATA, &connection);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &connection);
    curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl.easySetopt(easy, CURLOPT_XFERINFODATA, &connection);
    // Without this libcurl never calls OnProgress.
    curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    if (!connection.body.empty()) {
        // The explicit size lets the body hold zero bytes; otherwise libcurl would measure it as a
        // text.
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(connection.body.size()));
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, connection.body.data());
    }
}

// Returns a connection even when the transfer is refused. The refusal is reported by a later
// Perform, so the caller has its handle before any event arrives.
WWWConnection* Start(void* request, const WWWHeaderMap& headers, const char* url, const void* body,
                     const uint32_t* postLength)
{
    auto* connection = new WWWConnection;
    connection->request = request;
    const CurlLibrary& curl = Curl();
    if (!curl.IsLoaded()) {
        connection->url = url;
        connection->refusal = curl.GetError();
        Pump().Add(connection);
        return connection;
    }
    // Must come before ConfigureTransfer, which reads the stripped URL and the login.
    SplitCredentials(*connection, url);
    if (postLength != nullptr) {
        const auto* bytes = static_cast<const uint8_t*>(body);
        // Copied, so the caller's buffer need not outlive this call.
        connection->body.assign(bytes, bytes + *postLength);
    }
    connection->easy = curl.easyInit();
    if (!BuildHeaderList(*connection, headers, postLength))
        connection->refusal = "A request header name or value holds a line break";
    else
        ConfigureTransfer(*connection);
    Pump().Add(connection);
    return connection;
}

// ---- The pump ----

void ConnectionPump::Add(WWWConnection* connection)
{
    if (!connection->refusal.empty()) {
        m_Refused.push_back(connection);
        return;
    }
    // Listed even when adding is put off, so Remove treats both cases alike.
    m_Running.push_back(connection);
    // libcurl takes no new transfer from inside its own call.
    if (m_Performing)
        m_Pending.push_back(connection);
    else
        Curl().multiAddHandle(m_Multi, connection->easy);
}

void ConnectionPump::Remove(WWWConnection* connection)
{
    // Cleared first: a null request silences every callback and delivery loop that still meets
    // this connection.
    connection->request = nullptr;
    std::erase(m_Refused, connection);
    // Keeps Perform from handing a destroyed transfer to libcurl.
    std::erase(m_Pending, connection);
    // Inside libcurl's call or the delivery of events: freed once they returned.
    if (m_Performing) {
        m_Destroyed.push_back(connection);
        return;
    }
    const CurlLibrary& curl = Curl();
    // A finished transfer has already left the list and the multi handle, so only an unfinished
    // one is taken out here.
    if (std::erase(m_Running, connection) > 0)
        curl.multiRemoveHandle(m_Multi, connection->easy);
    // Without libcurl a transfer has no handles.
    if (curl.IsLoaded()) {
        // The easy handle goes first because it points to the header list and into the connection.
        curl.easyCleanup(connection->easy);
        curl.slistFreeAll(connection->headers);
    }
    delete connection;
}

void ConnectionPump::Perform()
{
    // An event handler may call this; libcurl must not be entered again from its own callback.
    if (m_Performing)
        return;
    m_Performing = true;
    DeliverRefusals();
    if (m_Multi != nullptr) {
        int running = 0;
        Curl().multiPerform(m_Multi, &running);
        FinishDoneTransfers();
    }
    // Cleared before the queued work, as Remove would otherwise put the destroyed connections back
    // in the queue instead of freeing them.
    m_Performing = false;
    for (WWWConnection* connection : std::exchange(m_Pending, {}))
        Curl().multiAddHandle(m_Multi, connection->easy);
    FreeDestroyed();
}

void ConnectionPump::Wait(double seconds)
{
    if (m_Performing)
        return;
    // Waiting refusals are delivered without delay, and with nothing running there is nothing to
    // wait for. Otherwise 0.25 seconds polls for up to 250 ms, less if a transfer becomes active,
    // and a negative time counts as 0.
    if (m_Refused.empty() && !m_Running.empty())
        Curl().multiPoll(m_Multi, nullptr, 0, static_cast<int>(std::max(0.0, seconds) * 1000.0), nullptr);
    Perform();
}

void ConnectionPump::DeliverRefusals()
{
    // The list is taken out first, so a refusal caused by a handler waits for the next Perform
    // instead of changing the list being walked.
    const std::vector<WWWConnection*> refused = std::exchange(m_Refused, {});
    for (WWWConnection* connection : refused)
        if (connection->request != nullptr)
            Fail(*connection, connection->refusal.c_str());
}

void ConnectionPump::FinishDoneTransfers()
{
    // Results are copied before any handle is removed, because removing one invalidates the
    // message libcurl returned for it.
    std::vector<std::pair<WWWConnection*, CURLcode>> done;
    int left = 0;
    while (CURLMsg* message = Curl().multiInfoRead(m_Multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        WWWConnection* connection = nullptr;
        Curl().easyGetinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
        done.emplace_back(connection, message->data.result);
    }
    for (auto& [connection, result] : done) {
        Curl().multiRemoveHandle(m_Multi, connection->easy);
        std::erase(m_Running, connection);
        if (connection->ended || connection->request == nullptr)
            continue;
        if (result != CURLE_OK) {
            Fail(*connection, connection->errorText[0] != '\0' ? connection->errorText : Curl().easyStrerror(result));
            continue;
        }
        // A response can end without any body, so its event may still be due here.
        if (!connection->responded)
            DeliverResponse(*connection);
        // DeliverResponse may have ended the transfer with an HTTP error, or its handler may have
        // destroyed the connection.
        if (connection->ended || connection->request == nullptr)
            continue;
        connection->ended = true;
        WWWConnectionDidFinishLoading(connection->request);
    }
}

// Needs m_Performing to be false, so that Remove frees each connection. A connection must be
// destroyed only once, or it would be freed twice.
void ConnectionPump::FreeDestroyed()
{
    const std::vector<WWWConnection*> destroyed = std::exchange(m_Destroyed, {});
    for (WWWConnection* connection : destroyed)
        Remove(connection);
}

}  // namespace

WWWConnection* StartWWWConnectionGet(void* request, const WWWHeaderMap& headers, const char* url)
{
    return Start(request, headers, url, nullptr, nullptr);
}

WWWConnection* StartWWWConnectionPost(void* request, const WWWHeaderMap& headers, const char* url,
                                      const void* body, uint32_t length)
{
    // Start reads the length only during the call, so the address of the parameter is enough.
    return Start(request, headers, url, body, &length);
}

void DestroyWWWConnection(WWWConnection* connection)
{
    if (connection != nullptr)
        Pump().Remove(connection);
}

// The pointer holds until more data arrives or the connection is destroyed; another thread must
// keep the data locked while it uses it.
const uint8_t* GetWWWConnectionDataBytes(WWWConnection* connection)
{
    return connection->data.empty() ? nullptr : connection->data.data();
}

size_t GetWWWConnectionDataLength(WWWConnection* connection) { return connection->data.size(); }

// The lock is not recursive: holding it on the pump's thread while performing would block OnData
// for good.
void LockWWWConnectionData(WWWConnection* connection) { connection->dataLock.lock(); }

void UnlockWWWConnectionData(WWWConnection* connection) { connection->dataLock.unlock(); }

const char* GetWWWConnectionURL(WWWConnection* connection) { return connection->url.c_str(); }

void AbortWWWConnection(WWWConnection* connection) { connection->shouldAbort = true; }

void PerformWWWConnections()
{
    if (PumpSlot() != nullptr)
        PumpSlot()->Perform();
}

void WaitForWWWConnections(double seconds)
{
    if (PumpSlot() != nullptr)
        PumpSlot()->Wait(seconds);
}

// Makes the pump if there is none yet, which also loads libcurl.
void SetWWWCertificateAuthorityFile(const std::string& path) { Pump().certificateAuthorityFile = path; }
