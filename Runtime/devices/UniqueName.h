#pragma once

#include <cstdint>
#include <string>

// Writes 16 bytes as 32 lowercase hexadecimal characters: the bytes are read
// as four 32-bit little-endian words and each word's nibbles go out from the
// least significant to the most significant, so every byte is written low
// nibble first (0x3C gives "c3"). No terminator is written.
void UUIDBytesToHex(const uint8_t bytes[16], char out[32]);

// 32 lowercase hexadecimal characters from a new UUID; different each call.
std::string NewUniqueName();
