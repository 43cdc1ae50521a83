/*
 * Generates into a local uuid_t, then copies its 16 bytes out.
 */
#include "Platform/System/SystemUUID.h"

#include <cstring>
#include <uuid/uuid.h>

void NewUUIDBytes(uint8_t out[16])
{
    uuid_t bytes;
    uuid_generate_random(bytes);
    std::memcpy(out, bytes, 16);
}
