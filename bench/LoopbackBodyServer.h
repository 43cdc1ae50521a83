#pragma once
// An HTTP server on 127.0.0.1 that answers "/body" with a body of the given
// size, for the web request benchmarks: started once and kept for the run;
// and the loop that fetches it through the engine's own web request.

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <cstddef>
#include <string>
#include <thread>

#include "Platform/Foundation/WWWConnection.h"
#include "Runtime/bundles/WWW.h"

class LoopbackBodyServer {
public:
    explicit LoopbackBodyServer(size_t bodySize) : m_Body(bodySize, 'w')
    {
        m_Server.Get("/body", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(m_Body, "application/octet-stream");
        });
        // The connection is kept between transfers; stopping waits at most a second for it.
        m_Server.set_keep_alive_timeout(1);
        m_Port = m_Server.bind_to_any_port("127.0.0.1");
        m_Thread = std::thread([this] { m_Server.listen_after_bind(); });
    }
    ~LoopbackBodyServer()
    {
        m_Server.stop();
        m_Thread.join();
    }
    LoopbackBodyServer(const LoopbackBodyServer&) = delete;
    LoopbackBodyServer& operator=(const LoopbackBodyServer&) = delete;

    std::string URL() const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/body"; }
    size_t BodySize() const { return m_Body.size(); }

private:
    std::string m_Body;
    httplib::Server m_Server;
    int m_Port = 0;
    std::thread m_Thread;
};

// Times GETs of the server's body through the engine's web request, each
// waited for until done; a failed or short transfer ends the run with an error.
inline void RunEngineRequestGets(benchmark::State& state, const LoopbackBodyServer& server)
{
    const std::string url = server.URL();
    for (auto _ : state) {
        WWW* request = MakeWWWRequest(url.c_str(), nullptr, -1, {}, false, 0, 0);
        while (!request->IsDownloadingDone())
            WaitForWWWConnections(0.1);
        if (request->GetError() != nullptr || request->GetSize() != server.BodySize())
            state.SkipWithError("the request failed");
        request->DropReference();
    }
}
