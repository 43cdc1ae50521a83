/*
 * Records which vertex source feeds each channel target, with bit masks of the sources and targets
 * in use. Bind adds one pair, checked on request by IsValidChannelBinding, and Merge lays another
 * set of bindings over this one.
 */
#include "Runtime/shading/tintscript/ParserChannelBindings.h"

#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/shading/ShaderErrors.h"

namespace Tintscript {

namespace {

bool IsTarget(int target) { return target >= 0 && target < kChannelTargetCount; }

// Bit of the source in a source mask; an unknown source (-1) sets bit 31.
uint32_t SourceBit(int source) { return 1u << (static_cast<uint32_t>(source) & 31u); }

bool PairIsValid(int source, int target)
{
    // Target 0 and the attribute targets take any source; the remaining targets accept only the
    // sources listed below.
    if (target == 0 || (target >= kFirstAttributeTarget && target < kChannelTargetCount))
        return true;
    switch (source) {
    case 0: return target == 1;
    case 1: return target == 3;
    case 2: return target == 2;
    case 3:
    case 4:
    case 5: return target >= kFirstTexCoordTarget && target <= kLastTexCoordTarget;
    default: return false;
    }
}

}  // namespace

ParserChannelBindings::ParserChannelBindings()
{
    for (int32_t& source : sources)
        source = -1;
}

void ParserChannelBindings::Bind(int source, int target, bool validate, ShaderErrors* errors)
{
    if (validate && !IsValidChannelBinding(source, target, errors))
        return;
    // The scanner gives targets 0..28 only; anything else has no entry.
    if (!IsTarget(target))
        return;
    // Target 0 gets no entry and no target bit, only the source's bit. Binding source 0 to target
    // 1 stores sources[1] = 0 and sets bit 1 of targetMask and bit 0 of sourceMask.
    if (target != 0) {
        sources[target] = source;
        targetMask |= 1u << target;
    }
    sourceMask |= SourceBit(source);
}

void ParserChannelBindings::Merge(const ParserChannelBindings& other)
{
    for (int target = 0; target < kChannelTargetCount; ++target) {
        const int source = other.sources[target];
        // Targets the other set leaves unbound keep their source here; where both have one, the
        // other's wins.
        if (source == -1)
            continue;
        if (target != 0) {
            sources[target] = source;
            targetMask |= 1u << target;
        }
        sourceMask |= SourceBit(source);
    }
}

bool IsValidChannelBinding(int source, int target, ShaderErrors* errors)
{
    if (PairIsValid(source, target))
        return true;
    if (errors != nullptr)
        errors->Add(PrintfToString("Invalid channel binding (%d to %d)", source, target).c_str(), 0, false);
    return false;
}

}  // namespace Tintscript
