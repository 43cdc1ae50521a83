#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"

namespace Pelk {

// Walks of replacement chains: an atlas or a font forwarding to another of
// its kind through a link field. Every walk takes at most maxSteps links, so
// a loop in stored data never hangs it; a destroyed link ends the chain.
namespace PelkReplacementChain {

// The last of the chain from start; none when it is longer than maxSteps
// (it loops).
template <class T>
T* End(T* start, T* T::*link, int32_t maxSteps)
{
    T* current = start;
    for (int32_t step = 0; OrvaneEngine::Object::op_Implicit(current->*link); ++step)
    {
        if (step == maxSteps)
            return nullptr;
        current = current->*link;
    }
    return current;
}

// Whether target is start or on its chain within maxSteps links; with
// tooLongCounts, also when the chain goes on past them.
template <class T>
bool Holds(T* start, T* target, T* T::*link, int32_t maxSteps, bool tooLongCounts = false)
{
    T* current = start;
    for (int32_t step = 0; step <= maxSteps && OrvaneEngine::Object::op_Implicit(current); ++step)
    {
        if (current == target)
            return true;
        current = current->*link;
    }
    return tooLongCounts && OrvaneEngine::Object::op_Implicit(current);
}

}  // namespace PelkReplacementChain

}  // namespace Pelk
