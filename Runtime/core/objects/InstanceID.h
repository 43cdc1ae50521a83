#pragma once

#include <cstdint>

// Names a live or loadable engine object: positive for objects read from files,
// negative and even for objects made at run time, 0 for none.
using InstanceID = int32_t;
