#include "Platform/System/SystemUUID.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <random>

namespace {

bool FillFromKernel(uint8_t* out, size_t size)
{
    size_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(out + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

void FillFromRandomDevice(uint8_t* out, size_t size)
{
    std::random_device device;
    for (size_t i = 0; i < size; ++i)
        out[i] = static_cast<uint8_t>(device());
}

}  // namespace

void NewUUIDBytes(uint8_t out[16])
{
    if (!FillFromKernel(out, 16))
        FillFromRandomDevice(out, 16);
    out[6] = static_cast<uint8_t>((out[6] & 0x0F) | 0x40);
    out[8] = static_cast<uint8_t>((out[8] & 0x3F) | 0x80);
}
