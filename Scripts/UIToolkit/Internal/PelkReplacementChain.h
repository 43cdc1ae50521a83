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

// Logs, with the owner as context, that value's chain leads back to owner
// and the link is refused; kind names the class ("Pelk atlas").
void ReportRefusedLink(OrvaneEngine::Object* owner, OrvaneEngine::Object* value, const char* kind);
// Unless reported is set: sets it and logs, with the owner as context,
// that its chain loops or is too long and that it answers for itself; noun
// names the class ("atlas").
void ReportLoop(OrvaneEngine::Object* owner, bool& reported, const char* kind, const char* noun);

// End, or owner itself when the chain loops (reported once through
// ReportLoop).
template <class T>
T* EndOrOwner(T* owner, T* T::*link, int32_t maxSteps, bool& reported, const char* kind, const char* noun)
{
    if (T* end = End(owner, link, maxSteps))
        return end;
    ReportLoop(owner, reported, kind, noun);
    return owner;
}

// Whether owner's link is to change to value. Owner itself and a destroyed
// value mean none (value is set to none); the current link changes nothing.
// A value linking back to owner has that link cleared first, through set; a
// value whose chain reaches owner further on, or is too long to walk, is
// refused with an error.
template <class T>
bool TakesLink(T* owner, T*& value, T* T::*link, void (T::*set)(T*), int32_t maxSteps, const char* kind)
{
    if (value == owner || !OrvaneEngine::Object::op_Implicit(value))
        value = nullptr;
    if (value == owner->*link)
        return false;
    if (value == nullptr)
        return true;
    if (value->*link == owner)
    {
        (value->*set)(nullptr);
        return true;
    }
    if (!Holds(value, owner, link, maxSteps, true))
        return true;
    ReportRefusedLink(owner, value, kind);
    return false;
}

}  // namespace PelkReplacementChain

}  // namespace Pelk
