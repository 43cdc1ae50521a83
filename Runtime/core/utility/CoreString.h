#pragma once

#include <string>

#include "Runtime/core/memory/LabelAllocator.h"

// The engine's character string; its storage is taken under the "String" label.
using CoreString = std::basic_string<char, std::char_traits<char>, StaticLabelAllocator<char, MemoryLabel::String>>;
