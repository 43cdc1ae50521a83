#pragma once

#include <cstdint>

// A new random (version 4, RFC 4122 variant) UUID as 16 bytes in byte order,
// from libuuid (the same call that makes the vendor identifier).
void NewUUIDBytes(uint8_t out[16]);
