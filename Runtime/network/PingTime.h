#pragma once

#include <netinet/in.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// One round-trip measurement to an IPv4 address by an ICMP echo request,
// shared between the ping thread and whoever asked for it. Time is -1 until
// a reply arrived; is done is set when the measurement ended, whichever way.
// Every field is read and written under the record's lock; the record lives
// while anyone holds a reference (it starts with one, the requester's).
class PingTime {
public:
    explicit PingTime(std::string ip);
    PingTime(const PingTime&) = delete;
    PingTime& operator=(const PingTime&) = delete;

    int GetTime() const;
    bool IsDone() const;
    std::string GetIP() const;
    void SetTime(int milliseconds);
    void SetIsDone(bool done);

    void Retain();
    // Drops one reference; the last one destroys the record.
    void Release();
    int GetReferenceCount() const;

private:
    ~PingTime() = default;

    mutable std::recursive_mutex m_Lock;
    int m_Time = -1;
    bool m_IsDone = false;
    std::string m_IP;
    int m_ReferenceCount = 1;
};

// The socket a ping goes through. The system's ICMP socket by default; each
// step reports failure with errno set.
class PingTransport {
public:
    virtual ~PingTransport() = default;
    virtual bool Open() = 0;
    virtual bool SetReceiveTimeout(int seconds) = 0;
    virtual bool Connect(const in_addr& address) = 0;
    virtual ssize_t Send(const uint8_t* data, size_t size) = 0;
    // The reply's ICMP bytes (no IP header); negative on error or time-out.
    virtual ssize_t Receive(uint8_t* data, size_t size) = 0;
    virtual bool Close() = 0;
};

// An ICMP datagram socket, or where the system refuses those a raw ICMP
// socket (whose IP headers and other ICMP messages it skips).
std::unique_ptr<PingTransport> MakeIcmpPingTransport();

constexpr size_t kEchoRequestSize = 64;
// The Internet checksum (RFC 1071): 16-bit words summed (an odd last byte as
// is), folded twice, complemented.
uint16_t InternetChecksum(const uint8_t* data, size_t size);
// Type 8, code 0, the checksum, identifier and sequence 0, 55 bytes 'X', a 0.
void BuildEchoRequest(uint8_t (&request)[kEchoRequestSize]);

// The ping thread's routine for one record: it owns one reference of it and
// releases it on every path. Every path ends with the record done, time -1
// unless a reply arrived.
void RunPing(PingTime* record, PingTransport& transport);
