#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// The platform side of a web request: one URL transfer over libcurl that
// collects the response headers and the body and reports every event to the
// engine request that started it, through the six callbacks below. The
// engine holds each transfer as an opaque handle.
//
// All transfers run in one multi handle that PerformWWWConnections drives;
// the player loop calls it once a frame and every blocking wait calls it
// while it waits, so callbacks arrive on the main thread only and only from
// inside PerformWWWConnections. Main thread only.
//
// The first transfer loads libcurl; where it cannot be loaded, every transfer
// fails ("Could not load libcurl.so.4: ...", logged once as an error too).
//
// What a transfer may do:
// - protocols http, https and file; redirects, at most 10, to http and https
//   only;
// - the server's certificate and host name are always checked, against the
//   system's certificate store or the file SetWWWCertificateAuthorityFile
//   names;
// - a user name and password in the URL are taken out of it (the URL that is
//   requested and read back has no user part) and answer the first password
//   challenge of the URL's own host, only when both are non-empty; any other
//   challenge fails the transfer ("Login denied");
// - a header name or value that holds a line break fails the transfer before
//   anything is sent.
//
// Event order: response, then zero or more data arrivals, then finish. A
// status outside 200..299 gives the HTTP error callback and the response
// callback, and nothing after them; a failure gives the failure callback
// only. No callback reaches a request after DestroyWWWConnection.
struct WWWConnection;

// Header name to value, sent in this order.
using WWWHeaderMap = std::map<std::string, std::string>;

// Start a "GET" (or a "POST" of a copy of the body bytes, with their
// "Content-Length"). The handle is owned by the caller.
WWWConnection* StartWWWConnectionGet(void* request, const WWWHeaderMap& headers, const char* url);
WWWConnection* StartWWWConnectionPost(void* request, const WWWHeaderMap& headers, const char* url,
                                      const void* body, uint32_t length);
// Stops the transfer when it still runs and frees the handle.
void DestroyWWWConnection(WWWConnection* connection);
// The body bytes received so far; null before the first one.
const uint8_t* GetWWWConnectionDataBytes(WWWConnection* connection);
size_t GetWWWConnectionDataLength(WWWConnection* connection);
// Held around reads of the bytes from another thread than the main one: the
// bytes grow on the main thread under the same lock.
void LockWWWConnectionData(WWWConnection* connection);
void UnlockWWWConnectionData(WWWConnection* connection);
// The URL requested, without user information.
const char* GetWWWConnectionURL(WWWConnection* connection);
// The transfer stops at its next data arrival; no event follows that one.
void AbortWWWConnection(WWWConnection* connection);

// Moves every running transfer on as far as it can without waiting, and
// delivers the events that came. Does nothing when called from a callback.
void PerformWWWConnections();
// As PerformWWWConnections, after waiting up to `seconds` for a transfer to
// have something to do.
void WaitForWWWConnections(double seconds);

// The certificate authorities a server certificate must chain to, as a PEM
// file; empty (the default) takes the system's store. Applies to transfers
// started afterwards.
void SetWWWCertificateAuthorityFile(const std::string& path);

// ---- Implemented by the engine request: the transfer's events ----

// A response with a status outside 200..299; its body is not read.
void WWWConnectionHTTPError(void* request, int status, const char* text);
// Every response: status (200 when not HTTP), expected body length (0 when
// unknown), header text ("Name: value\n" a field) or null when not HTTP.
void WWWConnectionDidReceiveResponse(void* request, int status, uint64_t expectedLength, const char* headers);
// Body bytes arrived: how many so far, and the expected length.
void WWWConnectionDidReceiveData(void* request, uint64_t received, uint64_t expectedLength);
void WWWConnectionDidFail(void* request, const char* text);
void WWWConnectionDidFinishLoading(void* request);
// Upload progress: body bytes sent so far of the total.
void WWWConnectionDidSendBodyData(void* request, uint64_t written, uint64_t expected);
