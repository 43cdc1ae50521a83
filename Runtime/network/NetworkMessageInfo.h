#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/network/NetworkViewID.h"

// What a script learns of an arriving call or state, laid out as the script
// API's "NetworkMessageInfo" (it is handed to script methods as it is): when
// it was sent, in the sender's seconds (-1 when not stamped), the sender's
// player id (-1 when unknown or local) and the view it is for.
struct NetworkMessageInfo {
    double timestamp = -1.0;
    int32_t sender = -1;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, viewID) == 12,
              "the script form: a double, an int and three words");
