#pragma once

// The tagged reference lives with the other object references.
#include "Runtime/core/objects/TaggedPPtr.h"
