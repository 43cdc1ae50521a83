#include "Runtime/network/PingTime.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/network/peer/NetworkClock.h"

// ---- The record ----

PingTime::PingTime(std::string ip) : m_IP(std::move(ip)) {}

int PingTime::GetTime() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_Time;
}

bool PingTime::IsDone() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_IsDone;
}

std::string PingTime::GetIP() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_IP;
}

void PingTime::SetTime(int milliseconds)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_Time = milliseconds;
}

void PingTime::SetIsDone(bool done)
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    m_IsDone = done;
}

void PingTime::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    ++m_ReferenceCount;
}

int PingTime::GetReferenceCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    return m_ReferenceCount;
}

void PingTime::Release()
{
    bool last;
    {
        std::lock_guard<std::recursive_mutex> lock(m_Lock);
        last = --m_ReferenceCount == 0;
    }
    if (last)
        delete this;
}

// ---- The echo request ----

uint16_t InternetChecksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2) {
        uint16_t word;
        std::memcpy(&word, data + i, sizeof word);
        sum += word;
    }
    if (i < size)
        sum += data[i];
    sum = (sum >> 16) + (sum & 0xFFFF);
    sum += sum >> 16;
    return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t (&request)[kEchoRequestSize])
{
    std::memset(request, 0, sizeof request);
    request[0] = 8;
    std::memset(request + 8, 'X', 55);
    const uint16_t checksum = InternetChecksum(request, sizeof request);
    std::memcpy(request + 2, &checksum, sizeof checksum);
}

// ---- The system's ICMP socket ----

namespace {

class IcmpPingTransport : public PingTransport {
public:
    ~IcmpPingTransport() override
    {
        if (m_Socket >= 0)
            close(m_Socket);
    }

    bool Open() override
    {
        m_Socket = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (m_Socket < 0) {
            m_Socket = socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
            m_Raw = m_Socket >= 0;
        }
        return m_Socket >= 0;
    }

    bool SetReceiveTimeout(int seconds) override
    {
        m_TimeoutMs = static_cast<uint64_t>(seconds) * 1000;
        timeval timeout{seconds, 0};
        return setsockopt(m_Socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) == 0;
    }

    bool Connect(const in_addr& address) override
    {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr = address;
        return connect(m_Socket, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0;
    }

    ssize_t Send(const uint8_t* data, size_t size) override { return send(m_Socket, data, size, 0); }

    ssize_t Receive(uint8_t* data, size_t size) override
    {
        if (!m_Raw)
            return recv(m_Socket, data, size, 0);
        // A raw socket sees every ICMP message of the address, the request
        // itself among them on loopback, each behind its IP header.
        const uint64_t deadline = Net::GetTimeMS() + m_TimeoutMs;
        uint8_t datagram[kEchoRequestSize + 60];
        while (true) {
            const ssize_t received = recv(m_Socket, datagram, sizeof datagram, 0);
            if (received <= 0)
                return received;
            const size_t header = static_cast<size_t>(datagram[0] & 0x0F) * 4;
            if (static_cast<size_t>(received) > header && datagram[header] == 0) {
                const size_t length = std::min(size, static_cast<size_t>(received) - header);
                std::memcpy(data, datagram + header, length);
                return static_cast<ssize_t>(length);
            }
            if (Net::GetTimeMS() >= deadline) {
                errno = EAGAIN;
                return -1;
            }
        }
    }

    bool Close() override
    {
        const int socket = m_Socket;
        m_Socket = -1;
        return close(socket) == 0;
    }

private:
    int m_Socket = -1;
    bool m_Raw = false;
    uint64_t m_TimeoutMs = 0;
};

void ReportPingError(const char* text)
{
    const int error = errno;
    std::fprintf(stderr, "%s: %s\n", text, std::strerror(error));
}

// Ends the measurement: time, then done, each under the lock; then the
// thread's reference goes.
void FinishPing(PingTime* record, int time)
{
    record->SetTime(time);
    record->SetIsDone(true);
    record->Release();
}

}  // namespace

std::unique_ptr<PingTransport> MakeIcmpPingTransport() { return std::make_unique<IcmpPingTransport>(); }

void RunPing(PingTime* record, PingTransport& transport)
{
    record->SetTime(-1);
    record->SetIsDone(false);
    const std::string ip = record->GetIP();
    if (ip.empty()) {
        ErrorString("No IP present in PingTime structure.");
        FinishPing(record, -1);
        return;
    }
    if (!transport.Open()) {
        ReportPingError("Ping: Error creating socket");
        FinishPing(record, -1);
        return;
    }
    auto fail = [&](const char* text) {
        ReportPingError(text);
        transport.Close();
        FinishPing(record, -1);
    };
    if (!transport.SetReceiveTimeout(1))
        return fail("Ping: Error setting socket options");
    in_addr address{};
    if (inet_pton(AF_INET, ip.c_str(), &address) != 1) {
        errno = EINVAL;
        return fail("Ping: Error during connect");
    }
    if (!transport.Connect(address))
        return fail("Ping: Error during connect");
    uint8_t request[kEchoRequestSize];
    BuildEchoRequest(request);
    const uint64_t sentAt = Net::GetTimeMS();
    if (transport.Send(request, sizeof request) != static_cast<ssize_t>(sizeof request))
        return fail("Ping: Error sending ICMP packet");
    uint8_t reply[kEchoRequestSize];
    const ssize_t received = transport.Receive(reply, sizeof reply);
    int time = -1;
    if (received < 0) {
        ReportPingError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    } else if (received == 0) {
        ConsolePrint("Ping: Nothing to receive\n");
        transport.Close();
        FinishPing(record, -1);
        return;
    } else {
        time = static_cast<int>(Net::GetTimeMS() - sentAt);
    }
    if (!transport.Close())
        ReportPingError("Ping: Error closing socket");
    FinishPing(record, time);
}
