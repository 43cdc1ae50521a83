#pragma once

#include <vector>

#include "Runtime/core/memory/LabelAllocator.h"

// Growable array whose storage is taken under a memory label given at
// construction: LabeledArray<int> ids{LabelAllocator<int>(MemoryLabel::DynamicArray)};
template <class T>
using LabeledArray = std::vector<T, LabelAllocator<T>>;
