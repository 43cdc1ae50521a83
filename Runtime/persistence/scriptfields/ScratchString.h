#pragma once

#include <string>

#include "Runtime/core/memory/LabelAllocator.h"

// UTF-8 text that lives only while one script field is transferred; its
// storage is taken under the "TempAlloc" label.
using ScratchString =
    std::basic_string<char, std::char_traits<char>, StaticLabelAllocator<char, MemoryLabel::TempAlloc>>;
