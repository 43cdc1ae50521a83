#include "Platform/PhysicsKit/NxCooking.h"

#include <atomic>

namespace {

std::atomic<NxUserOutputStream*> s_CookingStream{nullptr};

}  // namespace

bool NxInitCooking(NxUserAllocator*, NxUserOutputStream* stream)
{
    s_CookingStream.store(stream);
    return true;
}

NxUserOutputStream* NxCookingOutputStream() { return s_CookingStream.load(); }
