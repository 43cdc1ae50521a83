/*
 * Reads the steady clock in microseconds; milliseconds drop the remainder, so 1999 us gives 1 ms.
 */
#include "Runtime/network/peer/NetworkClock.h"

#include <chrono>

namespace Net {

uint64_t GetTimeUS()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t GetTimeMS() { return GetTimeUS() / 1000; }

}  // namespace Net
