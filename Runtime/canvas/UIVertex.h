#pragma once

// One vertex of a canvas element, 60 bytes, in the order of the batched
// mesh's channels: the record the text layout hands out and scripts copy
// field for field.
#include "Runtime/text/UIVertex.h"

static_assert(sizeof(UIVertex) == 60);
