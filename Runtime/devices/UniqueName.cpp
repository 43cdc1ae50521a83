/*
 * Turns a fresh UUID into a 32-character name, passing through two fixed stack buffers.
 */
#include "Runtime/devices/UniqueName.h"

#include "Platform/System/SystemUUID.h"

void UUIDBytesToHex(const uint8_t bytes[16], char out[32])
{
    static constexpr char kDigits[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word) {
        // Bytes 3C 00 00 00 make the word 0x0000003C, whose digits go out as "c3000000".
        uint32_t value = static_cast<uint32_t>(bytes[word * 4]) | static_cast<uint32_t>(bytes[word * 4 + 1]) << 8 |
                         static_cast<uint32_t>(bytes[word * 4 + 2]) << 16 |
                         static_cast<uint32_t>(bytes[word * 4 + 3]) << 24;
        for (int nibble = 0; nibble < 8; ++nibble) {
            out[word * 8 + nibble] = kDigits[value & 0xF];
            value >>= 4;
        }
    }
}

std::string NewUniqueName()
{
    uint8_t bytes[16];
    NewUUIDBytes(bytes);
    char hex[32];
    UUIDBytesToHex(bytes, hex);
    // The length is passed explicitly because hex has no terminator.
    return std::string(hex, sizeof(hex));
}
