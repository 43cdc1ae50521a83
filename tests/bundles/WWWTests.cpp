// orvane-test: own-program
// Web requests against servers the tests start on 127.0.0.1: cpp-httplib's
// HTTP and HTTPS servers, and a small one of our own for bodies without a
// length, slow bodies and counting connections.
#include "Runtime/bundles/WWW.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/Foundation/WWWConnection.h"
#include "Platform/System/MonotonicClock.h"
#include "Runtime/bundles/WebFileStream.h"
#include "Runtime/bundles/iPhoneWWW.h"
#include "Runtime/player/PlayerRuntime.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/WebFileWriter.h"
#include "bundles/WWWTestSupport.h"

namespace {

using namespace www_test;

// What a server saw of one request.
struct SeenRequest {
    std::string method;
    std::string target;
    httplib::Headers headers;

    // Header names compare without regard to case, and a name sent twice has two entries, of which
    // this gives one; a test that cares about duplicates asks headers.count as well. The "(none)"
    // keeps a missing header apart from one sent empty.
    std::string Header(const std::string& name) const
    {
        auto found = headers.find(name);
        return found == headers.end() ? std::string("(none)") : found->second;
    }
};

// cpp-httplib's server (plain or TLS) on 127.0.0.1, recording every request.
template <class ServerType>
class RecordingServer {
public:
    // Passes its arguments on to the server type: nothing for plain HTTP, a certificate and key
    // for TLS. The handlers run on the server's threads while the test reads, so m_Seen and m_File
    // are touched under m_Mutex only.
    template <class... Args>
    explicit RecordingServer(Args&&... args) : m_Server(std::forward<Args>(args)...)
    {
        // One request a connection: stopping never waits for an idle one.
        m_Server.set_keep_alive_max_count(1);
        // Recorded before the answer goes out, so the client never finishes first.
        m_Server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Seen.push_back({request.method, request.target, request.headers});
            // Unhandled lets the routes below answer as usual; this handler just takes notes, so a
            // request for an unknown path is recorded too.
            return httplib::Server::HandlerResponse::Unhandled;
        });
        auto echo = [](const httplib::Request& request, httplib::Response& response) {
            response.set_content("ok:" + request.body, "text/plain");
        };
        m_Server.Get("/echo", echo);
        m_Server.Post("/echo", echo);
        m_Server.Get("/a", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("plain", "text/plain");
        });
        // Answers with whatever status the path names, /status/404 with 404. The body is 12 bytes
        // long, a length ErrorStatusEndsTheRequestWithoutItsBody looks for in the headers.
        m_Server.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            response.status = std::stoi(request.matches[1]);
            response.set_content("refused body", "text/plain");
        });
        // Basic "u" / "p", challenged again on every other answer.
        m_Server.Get("/auth", [](const httplib::Request& request, httplib::Response& response) {
            if (request.get_header_value("Authorization") == "Basic dTpw") {
                response.set_content("secret", "text/plain");
                return;
            }
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            response.set_content("challenge", "text/plain");
        });
        m_Server.Get("/file", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            response.set_content(std::string(m_File.begin(), m_File.end()), "application/octet-stream");
        });
        // Bound here and not on the thread, so m_Port is known and URL works as soon as the
        // constructor returns.
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    }
    ~RecordingServer()
    {
        // stop makes listen_after_bind return, which lets the join end. The join has to happen
        // here, before the members go, because handlers still running use m_Mutex, m_Seen and
        // m_File.
        m_Server.stop();
        m_Thread.join();
    }

    // Lets a test add routes of its own; the tests do so before they send their first request.
    ServerType& Server() { return m_Server; }
    std::string URL(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    std::string URL(const std::string& path) const { return URL("http", path); }
    int Port() const { return m_Port; }
    // A copy made under the lock, so the caller can index it while the server goes on recording.
    std::vector<SeenRequest> Seen()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Seen;
    }
    // Sets the bytes /file answers with from now on.
    void Serve(std::vector<uint8_t> file)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_File = std::move(file);
    }

private:
    ServerType m_Server;
    int m_Port = 0;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<SeenRequest> m_Seen;
    std::vector<uint8_t> m_File;
};

using HttpServer = RecordingServer<httplib::Server>;

// A server of our own: it counts connections, reads each request's head and
// answers with the script the test gives, which may wait for Release.
class RawServer {
public:
    using Script = std::function<void(RawServer& server, int socket)>;

    // Binds to port 0, which makes the system pick a free port. The socket already listens when
    // the thread starts, so a client that connects early waits in the backlog and is not refused.
    explicit RawServer(Script script) : m_Script(std::move(script))
    {
        m_Listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(m_Listener, 8);
        socklen_t length = sizeof(address);
        // Reads back the port the system chose; address held 0 until now.
        getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Run(); });
    }
    ~RawServer()
    {
        // The order matters: m_Stop ends the loop in Run, Release wakes a script still in
        // WaitForRelease, and only then can the join finish. The listener is closed last since Run
        // polls it. A script in WaitForClientClose is not woken and may hold the join up to its
        // limit.
        m_Stop = true;
        Release();
        m_Thread.join();
        close(m_Listener);
    }

    std::string URL(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_Port) + path;
    }
    int Port() const { return m_Port; }
    // Counts accepted connections, whether or not a request came over them.
    int Connections() const { return m_Connections.load(); }
    // Lets a script waiting in WaitForRelease go on.
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Stays set for the server's whole life: a Release that comes before the wait is not lost,
        // and later waits return at once.
        m_Released = true;
        m_Wake.notify_all();
    }
    void WaitForRelease()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Bounded, so a test that fails before its Release cannot hang; the script goes on after
        // the limit just the same.
        m_Wake.wait_for(lock, kWaitLimit, [this] { return m_Released; });
    }
    // MSG_NOSIGNAL keeps a client that has already closed from ending the test program with
    // SIGPIPE. The result is ignored, as a cancelled transfer may well refuse the rest.
    static void Send(int socket, const std::string& text) { send(socket, text.data(), text.size(), MSG_NOSIGNAL); }
    // Waits (bounded) until the client closes the connection, and says so.
    void WaitForClientClose(int socket)
    {
        const auto limit = Clock::now() + kWaitLimit;
        char byte = 0;
        while (Clock::now() < limit) {
            pollfd waiting{socket, POLLIN, 0};
            // recv gives 0 for an orderly close and -1 for a reset, and both count as closed.
            // Bytes that still arrive are read one at a time and dropped.
            if (poll(&waiting, 1, 50) > 0 && recv(socket, &byte, 1, 0) <= 0) {
                m_ClientClosed = true;
                return;
            }
        }
    }
    bool ClientClosed() const { return m_ClientClosed.load(); }

private:
    // Serves one connection at a time: the next is not accepted before the script has returned.
    void Run()
    {
        while (!m_Stop) {
            pollfd waiting{m_Listener, POLLIN, 0};
            // Wakes every 50 ms even without a client, so m_Stop is noticed soon after the
            // destructor sets it.
            if (poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = accept(m_Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++m_Connections;
            ReadHead(client);
            m_Script(*this, client);
            // Closed after the script returns, which is what marks the end of a body sent without
            // a length.
            close(client);
        }
    }
    static void ReadHead(int socket)
    {
        std::string head;
        char byte = 0;
        // Reads byte by byte to stop right at the blank line that ends the head, or earlier when
        // the client closes. A request body would stay unread.
        while (head.find("\r\n\r\n") == std::string::npos && recv(socket, &byte, 1, 0) == 1)
            head += byte;
    }

    Script m_Script;
    int m_Listener = -1;
    int m_Port = 0;
    // The atomics are written on one thread and read on the other without the lock; m_Released is
    // guarded by m_Mutex, as the condition variable requires.
    std::atomic<int> m_Connections{0};
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_ClientClosed{false};
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Released = false;
    std::thread m_Thread;
};


class WWWTest : public ::testing::Test {
protected:
    // Runs before each test, ahead of any request; the variables are removed for the whole process
    // and not put back.
    void SetUp() override
    {
        // Nothing may take a request elsewhere than the servers here.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
    }
};

// With "http" the engine's value replaces both of the caller's spellings, leaving one header. With
// "HTTP" nothing is replaced, and the caller's two headers arrive as they were given.
TEST_F(WWWTest, VersionHeaderGoesWithLowerCaseHttpSchemesOnly)
{
    HttpServer server;
    const WWWHeaderMap headers{{"X-Orvane-Version", "caller's"}, {"x-orvane-version", "caller's too"}};
    struct Case {
        std::string url;
        std::string expected;
    };
    const Case cases[] = {
        {server.URL("http", "/echo"), EngineVersionString()},
        {server.URL("HTTP", "/echo"), "caller's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The server is shared by the cases, so each is checked against the count from before it:
        // exactly one more request.
        const size_t before = server.Seen().size();
        Request request(c.url, headers);
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.Error(), "");
        ASSERT_EQ(server.Seen().size(), before + 1);
        const SeenRequest seen = server.Seen().back();
        // The count ignores case, so both spellings fall under one name: 1 when the engine's value
        // replaced them, 2 when they went out untouched.
        EXPECT_EQ(seen.headers.count("X-Orvane-Version"), c.expected == EngineVersionString() ? 1u : 2u);
        EXPECT_EQ(seen.Header("X-Orvane-Version"), c.expected);
    }
}

// The length decides, not the pointer: "abc" with length 0 goes out as GET just like a null
// pointer with -1. The echo then has nothing to add after "ok:".
TEST_F(WWWTest, PostSendsItsBodyAndLengthAndAnEmptyBodyGoesAsGet)
{
    HttpServer server;
    struct Case {
        const char* post;
        int length;
        const char* method;
        const char* contentLength;
        const char* body;
    };
    const Case cases[] = {
        {"abc", 3, "POST", "3", "ok:abc"},
        {"abc", 0, "GET", "(none)", "ok:"},
        {nullptr, -1, "GET", "(none)", "ok:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // The caller's Content-Length of 99 is wrong on purpose: for the three bytes of "abc" the
        // server has to see 3.
        Request request(server.URL("/echo"), {{"Content-Length", "99"}}, c.post, c.length);
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.Error(), "");
        EXPECT_EQ(request.Body(), c.body);
        const SeenRequest seen = server.Seen().back();
        EXPECT_EQ(seen.method, c.method);
        if (c.post != nullptr && c.length > 0)
            EXPECT_EQ(seen.Header("Content-Length"), c.contentLength);
        // Reaches 1 for the GET cases too, though they had no body to upload.
        EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    }
}

// Two cases have a scheme that is not accepted, two a line break in a header. Sent as it stands,
// the value "A\r\nB: x" would end its line and add a header B of its own, so such a request has to
// fail before it connects.
TEST_F(WWWTest, RefusedRequestsFailAndSendNothing)
{
    RawServer server([](RawServer&, int socket) { RawServer::Send(socket, "HTTP/1.1 200 OK\r\n\r\n"); });
    struct Case {
        std::string url;
        WWWHeaderMap headers;
    };
    const Case cases[] = {
        {server.URL("ftp", "/file"), {}},
        {server.URL("http", "/a"), {{"X-Test", "A\r\nB: x"}}},
        {server.URL("http", "/a"), {{"X-Test\nB", "x"}}},
        {server.URL("gopher", "/a"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        Request request(c.url, c.headers);
        ASSERT_TRUE(PumpUntilDone(request));
        // No particular text is asked for, only that the failure is reported and no data is left
        // behind.
        EXPECT_NE(request.Error(), "");
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_EQ(request->GetData(), nullptr);
    }
    // A request that went out would have been answered before it was done.
    EXPECT_EQ(server.Connections(), 0);
}

// The request first goes out without credentials. Only after a 401 is it sent again with them, so
// a right or a wrong password costs two requests, and a missing one leaves it at the first.
TEST_F(WWWTest, CredentialsLeaveTheURLAndAnswerTheFirstChallengeOnly)
{
    HttpServer server;
    const std::string port = std::to_string(server.Port());
    // Has to exist before the first request, so that the check at the end covers what all the
    // cases logged.
    ConsoleCapture capture;
    struct Case {
        std::string userInfo;
        std::string path;
        bool succeeds;
        size_t requests;
    };
    const Case cases[] = {
        {"u:p@", "/a?b#c", true, 1},       // no challenge: nothing sent for them
        {"u:p@", "/auth?b#c", true, 2},    // the first challenge answered
        {"u:x@", "/auth?b#c", false, 2},   // a second challenge
        {"u@", "/auth?b#c", false, 1},     // no password: nothing to answer with
        {"", "/auth?b#c", false, 1},       // no credentials at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userInfo + c.path);
        const size_t before = server.Seen().size();
        Request request("http://" + c.userInfo + "127.0.0.1:" + port + c.path);
        // Holds right after construction, before anything is pumped: the user info is gone, while
        // query and fragment stay.
        EXPECT_EQ(std::string(request->GetUrl()), "http://127.0.0.1:" + port + c.path);
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.Error().empty(), c.succeeds) << request.Error();
        EXPECT_EQ(request.Error().find("u:"), std::string::npos);
        // One request that succeeds was answered by /a with "plain", two by /auth with "secret";
        // the text of a failed challenge is not handed out.
        EXPECT_EQ(request.Body(), c.succeeds ? (c.requests == 1 ? "plain" : "secret") : "");
        const std::vector<SeenRequest> seen = server.Seen();
        ASSERT_EQ(seen.size(), before + c.requests);
        // The fragment stays with the client: "/auth?b#c" reaches the server as "/auth?b".
        EXPECT_EQ(seen[before].target, c.path.substr(0, c.path.find('#')));
        EXPECT_EQ(seen[before].Header("Authorization"), "(none)") << "only a challenge is answered";
    }
    EXPECT_EQ(ConsoleCapture::Text().find("u:p@"), std::string::npos);
}

TEST_F(WWWTest, CredentialsAreNotSentToAnotherServerAfterARedirect)
{
    // Declared before first, whose handler refers to it, so it is destroyed after that server's
    // thread has been joined.
    HttpServer other;
    HttpServer first;
    first.Server().Get("/away", [&](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(other.URL("/auth"));
    });
    Request request("http://u:p@127.0.0.1:" + std::to_string(first.Port()) + "/away");
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.Error(), "Login denied");
    ASSERT_EQ(other.Seen().size(), 1u);
    EXPECT_EQ(other.Seen()[0].Header("Authorization"), "(none)");
}

// /hop/N takes N + 1 redirects to reach /a: N down to 0, then one more. So /hop/9 uses exactly the
// ten allowed, and /hop/10 needs an eleventh and fails.
TEST_F(WWWTest, RedirectsAreFollowedToHttpOnlyAndAtMostTen)
{
    HttpServer server;
    server.Server().Get(R"(/hop/(\d+))", [&](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        response.set_redirect(left == 0 ? server.URL("/a") : server.URL("/hop/" + std::to_string(left - 1)));
    });
    server.Server().Get("/tofile", [](const httplib::Request&, httplib::Response& response) {
        // A file: URL is fine when the caller asks for it, as
        // FileURLGivesTheFileWithoutHTTPResponse shows, but a server must not be able to send a
        // request there.
        response.set_redirect("file:///etc/hostname");
    });
    struct Case {
        const char* path;
        bool succeeds;
    };
    for (const Case& c : {Case{"/hop/9", true}, Case{"/hop/10", false}, Case{"/tofile", false}}) {
        SCOPED_TRACE(c.path);
        Request request(server.URL(c.path));
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.Error().empty(), c.succeeds) << request.Error();
        EXPECT_EQ(request.Body(), c.succeeds ? "plain" : "");
    }
}

// The 302 carries no Location header, so there is nothing to follow and it ends as an error like
// the other two.
TEST_F(WWWTest, ErrorStatusEndsTheRequestWithoutItsBody)
{
    HttpServer server;
    for (const char* status : {"404", "500", "302"}) {
        SCOPED_TRACE(status);
        Request request(server.URL(std::string("/status/") + status));
        ASSERT_TRUE(PumpUntilDone(request));
        // rfind from position 0 is a test for the beginning: the error starts with the status, a
        // colon and a space.
        EXPECT_EQ(request.Error().rfind(std::string(status) + ": ", 0), 0u) << request.Error();
        // "404: " is five characters, so more than five means that a reason follows.
        EXPECT_GT(request.Error().size(), 5u);
        EXPECT_TRUE(request.www->HasFinished());
        EXPECT_EQ(request->GetSize(), 0u);
        EXPECT_EQ(request->GetWebStream(), nullptr);
        EXPECT_EQ(request->GetProgress(), 1.0f);
        // The headers are kept although the body is dropped. The match ends in "\n" directly after
        // the 12, so the lines are joined without "\r".
        EXPECT_NE(request->GetResponseHeaders().find("Content-Length: 12\n"), std::string::npos)
            << request->GetResponseHeaders();
    }
}

TEST_F(WWWTest, ClosedPortFailsWithTheTransfersOwnText)
{
    int port = 0;
    {
        // Started only to learn a port that was free a moment ago; at the end of this block the
        // server is gone and nothing listens there.
        RawServer closed([](RawServer&, int) {});
        port = closed.Port();
    }
    Request request("http://127.0.0.1:" + std::to_string(port) + "/a");
    ASSERT_TRUE(PumpUntilDone(request));
    // Leaves out the first letter so that "Connect" and "connect" both match; the exact wording
    // belongs to the transfer.
    EXPECT_NE(request.Error().find("onnect"), std::string::npos) << request.Error();
    EXPECT_EQ(request->GetData(), nullptr);
    EXPECT_EQ(request->GetETA(), 0.0);
}

TEST_F(WWWTest, ProgressWithoutALengthIsZeroUntilDone)
{
    RawServer server([](RawServer& self, int socket) {
        // One chunk of 5 bytes, then a pause until Release. The size lines are framing and never
        // show up in the body.
        RawServer::Send(socket, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nfirst\r\n");
        self.WaitForRelease();
        RawServer::Send(socket, "4\r\nlast\r\n0\r\n\r\n");
    });
    Request request(server.URL("http", "/slow"));
    // Read before any pumping, so no answer can have been taken in yet.
    EXPECT_EQ(request->GetUploadProgress(), 0.0f) << "nothing was answered yet";
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() == 5; }));
    EXPECT_FALSE(request->IsDownloadingDone());
    // Without a length there is nothing to divide the 5 bytes by, so progress stays at 0 and does
    // not guess. Upload progress is already 1, because an answer has begun.
    EXPECT_EQ(request->GetProgress(), 0.0f);
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
    EXPECT_EQ(request->GetTotalSize(), 0u);
    server.Release();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Body(), "firstlast");
    EXPECT_EQ(request->GetProgress(), 1.0f);
}

TEST_F(WWWTest, BodyWithoutLengthEndsWithTheConnection)
{
    RawServer server([](RawServer&, int socket) {
        // Neither a length nor chunks: the body is over when Run closes the socket after this
        // script, and that has to count as success.
        RawServer::Send(socket, "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nall of it");
    });
    Request request(server.URL("http", "/close"));
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Body(), "all of it");
}

// Readings of the monotonic clock the test sets.
double g_Now = 0.0;
// Handed to SetMonotonicClockSource by address, which is why the reading sits in a global and not
// in the test.
double FakeNow() { return g_Now; }

// Time left is the missing bytes over the average speed. 100 of 1000 bytes in 2 s is 50 a second,
// and 900 / 50 gives 18 s. With 0.01 s raised to 0.1 s the speed is 1000 a second and 900 / 1000
// gives 0.9 s, which keeps the first moments from producing wild values.
TEST_F(WWWTest, TimeLeftFollowsTheSpeedSoFar)
{
    SetMonotonicClockSource(&FakeNow);
    struct Case {
        double elapsed;
        uint64_t received;
        uint64_t expected;
        double left;
    };
    const Case cases[] = {
        {2.0, 100, 1000, 18.0},  // 50 bytes a second
        {0.01, 100, 1000, 0.9},  // counted as 0.1 s
        {1.0, 100, 0, 0.0},      // unknown length
        {1.0, 1200, 1000, 0.0},  // more than announced
    };
    for (const Case& c : cases) {
        // The start passed below is 10.0, so the clock reads the start plus the case's elapsed
        // time.
        g_Now = 10.0 + c.elapsed;
        EXPECT_DOUBLE_EQ(EstimateTimeLeft(c.received, c.expected, 10.0), c.left) << c.elapsed;
    }

    // During a download of a known length, and once it is done.
    RawServer server([](RawServer& self, int socket) {
        RawServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + std::string(100, 'x'));
        self.WaitForRelease();
        RawServer::Send(socket, std::string(900, 'y'));
    });
    // The clock stands still from here on, so no time passes during the download. Elapsed time
    // then counts as 0.1 s, which gives 0.9 s for the 900 bytes left, as in the second case above.
    g_Now = 50.0;
    Request request(server.URL("http", "/known"));
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() == 100; }));
    EXPECT_DOUBLE_EQ(request->GetETA(), 0.9);
    EXPECT_FLOAT_EQ(request->GetProgress(), 0.1f);
    EXPECT_EQ(request->GetTotalSize(), 1000u);
    server.Release();
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request->GetETA(), 0.0);
    // Takes the test's clock out again, so that it does not stay in use after this test.
    SetMonotonicClockSource(nullptr);
}

// Cancel does not end the transfer itself; it takes effect when the next bytes come in. The server
// announces 12 bytes but sends 8, so the connection can only close because the client gave up.
TEST_F(WWWTest, CancelStopsTheTransferAtTheNextArrival)
{
    RawServer server([](RawServer& self, int socket) {
        RawServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\nabcd");
        self.WaitForRelease();
        RawServer::Send(socket, "efgh");
        self.WaitForClientClose(socket);
    });
    Request request(server.URL("http", "/cancel"));
    ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() == 4; }));
    request->Cancel();
    // Released after Cancel, so "efgh" is certain to arrive with the cancel already set.
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return server.ClientClosed(); }));
    EXPECT_EQ(request.Body(), "abcdefgh") << "the arrival that saw the cancel is kept";
    EXPECT_FALSE(request->IsDownloadingDone()) << "a cancelled request is never done by itself";
    EXPECT_EQ(request.Error(), "");
}

// The server sends 4 of 8 bytes and then just waits, so the close it sees comes from the Request
// leaving its scope in mid-transfer.
TEST_F(WWWTest, DroppingARunningRequestEndsItsTransfer)
{
    RawServer server([](RawServer& self, int socket) {
        RawServer::Send(socket, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\nabcd");
        self.WaitForClientClose(socket);
    });
    {
        Request request(server.URL("http", "/dropped"));
        ASSERT_TRUE(PumpUntil([&] { return request->GetPartialSize() == 4; }));
    }
    EXPECT_TRUE(PumpUntil([&] { return server.ClientClosed(); }));
}

TEST_F(WWWTest, FileURLGivesTheFileWithoutHTTPResponse)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/data.bin";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the request opens it.
    std::ofstream(path) << "file bytes";
    Request request("file://" + path);
    ASSERT_TRUE(PumpUntilDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.Body(), "file bytes");
    EXPECT_EQ(request->GetResponseHeaders(), "");
    EXPECT_EQ(request->GetUploadProgress(), 1.0f);
}

// Only a successful answer that holds a web file gets a stream. The 404 fails, and "plain" from /a
// arrives well but is no container; both give a null stream.
TEST_F(WWWTest, WebFileDownloadStreamsIntoOneWebStream)
{
    const std::vector<uint8_t> container =
        WebFileWriter::Container({{"CAB-first", std::vector<uint8_t>(300000, 7)}, {"second", {1, 2, 3}}});
    HttpServer server;
    server.Serve(container);
    struct Case {
        const char* path;
        bool stream;
    };
    for (const Case& c : {Case{"/file", true}, Case{"/status/404", false}, Case{"/a", false}}) {
        SCOPED_TRACE(c.path);
        Request request(server.URL(c.path));
        ASSERT_TRUE(PumpUntil([&] { return request.www->HasFinished(); }));
        WebFileStream* stream = request->GetWebStream();
        ASSERT_EQ(stream != nullptr, c.stream);
        if (stream == nullptr)
            continue;
        EXPECT_EQ(request.Error(), "");
        EXPECT_TRUE(stream->IsComplete());
        // Counts the bytes of the container as downloaded, header included, not those of the files
        // in it.
        EXPECT_EQ(request->GetSize(), container.size());
        EXPECT_FALSE(request->IsCached());
        request->SetThreadPriority(1);
        EXPECT_EQ(request.www->GetThreadPriority(), 1);
        // Has to return on a request that has already finished.
        request->BlockUntilDone();
    }
}

TEST_F(WWWTest, WebFileSizeAndFailureComeFromTheStream)
{
    const std::vector<uint8_t> container = WebFileWriter::Container({{"CAB-only", std::vector<uint8_t>(5000, 3)}});
    // Chunked, so the response gives no length; then cut short.
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        // Cut by 100 bytes, but the chunk framing matches what is sent. The transfer itself
        // therefore succeeds, and only the stream can notice that something is missing.
        const size_t sent = whole ? container.size() : container.size() - 100;
        RawServer server([&](RawServer&, int socket) {
            char size[32];
            // Chunk sizes are written in hexadecimal.
            std::snprintf(size, sizeof(size), "%zx\r\n", sent);
            RawServer::Send(socket, std::string("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n") + size +
                                        std::string(container.begin(), container.begin() + sent) + "\r\n0\r\n\r\n");
        });
        Request request(server.URL("http", "/bundle"));
        ASSERT_TRUE(PumpUntil([&] { return request.www->HasFinished(); }));
        ASSERT_NE(request->GetWebStream(), nullptr);
        // Taken from the length the container states in its own header, so it is the full size
        // even when 100 bytes never came.
        EXPECT_EQ(request->GetTotalSize(), container.size());
        if (whole) {
            EXPECT_EQ(request.Error(), "");
            continue;
        }
        const std::string error = request.Error();
        EXPECT_EQ(error, request->GetWebStream()->GetErrorText() + " URL: " + server.URL("http", "/bundle"));
        // Read a second time to show that the URL is not appended again on each call.
        EXPECT_EQ(request.Error(), error) << "the same text on later calls";
    }
}

// A key and a self-signed certificate for 127.0.0.1, made for the test.
struct TestCertificate {
    TestCertificate()
    {
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        certificate = X509_new();
        // The field counts from 0, so 2 stands for version 3, the one that allows the extensions
        // added below.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        // Valid from a minute ago until an hour from now, so a start time rounded to seconds
        // cannot lie in the future.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(certificate, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
        // The address has to be listed as an alternative name for a client to match it against the
        // host in the URL. CA:TRUE lets the same certificate serve as the authority that vouches
        // for it.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
            X509_add_ext(certificate, extension, -1);
            // X509_add_ext stores a copy, so this one is still ours to free.
            X509_EXTENSION_free(extension);
        }
        // Has to come last: the signature covers everything set above, and a later change would
        // make it invalid.
        X509_sign(certificate, key, EVP_sha256());
    }
    ~TestCertificate()
    {
        // The certificate holds its own reference to the public key, so both are freed here, each
        // once.
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
    // Writes the certificate alone; the private key never leaves memory.
    void WritePEM(const std::string& path) const
    {
        FILE* file = std::fopen(path.c_str(), "w");
        PEM_write_X509(file, certificate);
        std::fclose(file);
    }

    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};

// The same server and certificate both times; what changes is whether the client's authorities
// include it. In the failing case the handshake breaks off, so no request reaches the handlers.
TEST_F(WWWTest, HttpsNeedsACertificateItTrusts)
{
    TestCertificate identity;
    RecordingServer<httplib::SSLServer> server(identity.certificate, identity.key);
    ASSERT_TRUE(server.Server().is_valid());
    TemporaryFolder folder;
    const std::string authorities = folder.Path() + "/authorities.pem";
    identity.WritePEM(authorities);
    struct Case {
        std::string authorityFile;
        bool succeeds;
    };
    for (const Case& c : {Case{"", false}, Case{authorities, true}}) {
        SCOPED_TRACE(c.authorityFile);
        // Set before the Request is made, so that its transfer starts with this setting.
        SetWWWCertificateAuthorityFile(c.authorityFile);
        Request request(server.URL("https", "/echo"));
        ASSERT_TRUE(PumpUntilDone(request));
        EXPECT_EQ(request.Error().empty(), c.succeeds) << request.Error();
        EXPECT_EQ(request.Body(), c.succeeds ? "ok:" : "");
    }
    // Back to the first case's setting, so later requests do not go on using a file from this
    // test's folder.
    SetWWWCertificateAuthorityFile("");
    // Two attempts but one recorded request: the refused one sent neither path nor headers.
    ASSERT_EQ(server.Seen().size(), 1u);
    EXPECT_EQ(server.Seen()[0].Header("X-Orvane-Version"), EngineVersionString());
}

}  // namespace
