#pragma once

class NxUserAllocator;
class NxUserOutputStream;

// Sets up the kit's collision-mesh cooking: its memory (null: the kit's own
// allocator) and where it reports problems. True when cooking is ready.
bool NxInitCooking(NxUserAllocator* allocator, NxUserOutputStream* stream);
// The stream given to NxInitCooking, or null before it.
NxUserOutputStream* NxCookingOutputStream();
