#pragma once

#include <cstdint>

// A new random (version 4, RFC 4122 variant) UUID as 16 bytes in byte order,
// from the kernel's random source. Should that source fail, the bytes come
// from std::random_device instead, so a UUID is always made.
void NewUUIDBytes(uint8_t out[16]);
