/*
 * Records which source channel feeds each target slot, as a byte table plus one bit mask of bound
 * slots and one of used channels. Bind and Unbind change the table and the slot mask together, so
 * a slot's bit is set exactly when its table entry is not -1. Unbind leaves the channel mask
 * alone, so that mask can name channels no slot reads any more.
 */
#include "Runtime/devices/ChannelAssigns.h"

#include <cstring>

namespace {

// The channel the default layout puts into each slot, -1 for none.
constexpr int8_t kDefaultChannelOfSlot[ChannelAssigns::kTargetSlotCount] = {
    -1, kChannelVertex, kChannelColor, kChannelNormal, -1, kChannelUV, kChannelUV2, kChannelTangent, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
    -1, -1, -1, -1, -1};

// A slot without a default holds -1, which no bindable channel equals, so binding such a slot ends
// the direct wiring.
bool IsDefaultPair(int sourceChannel, int targetSlot)
{
    return kDefaultChannelOfSlot[targetSlot] == sourceChannel;
}

}  // namespace

int VertexChannelFromName(const CoreString& name)
{
    // The lookup by C string stops at the first NUL, so without this test the text before it could
    // match a channel name.
    if (std::strlen(name.c_str()) != name.size())
        return -1;
    return VertexChannelFromName(name.c_str());
}

ChannelAssigns::ChannelAssigns() { std::memset(m_Channels, -1, sizeof(m_Channels)); }

void ChannelAssigns::Bind(int sourceChannel, int targetSlot)
{
    if (sourceChannel < 0 || sourceChannel >= kSourceChannelCount || targetSlot < 0 || targetSlot >= kTargetSlotCount)
        return;
    if (targetSlot != 0) {
        m_Channels[targetSlot] = static_cast<int8_t>(sourceChannel);
        m_TargetMap |= 1u << targetSlot;
    }
    m_SourceMap |= 1u << sourceChannel;
    // Bind only ever turns the flag off: channel 3 into slot 5 keeps it, channel 3 into slot 6
    // clears it. Putting a default pair back does not set it again; that takes
    // RecalculateIsDirectlyWired.
    if (m_DirectlyWired)
        m_DirectlyWired = IsDefaultPair(sourceChannel, targetSlot);
}

void ChannelAssigns::Unbind(int targetSlot)
{
    if (targetSlot < 0 || targetSlot >= kTargetSlotCount)
        return;
    m_TargetMap &= ~(1u << targetSlot);
    m_Channels[targetSlot] = -1;
    RecalculateIsDirectlyWired();
}

void ChannelAssigns::RecalculateIsDirectlyWired()
{
    for (int slot = 0; slot < kTargetSlotCount; ++slot) {
        if ((m_TargetMap & (1u << slot)) != 0 && !IsDefaultPair(m_Channels[slot], slot)) {
            m_DirectlyWired = false;
            return;
        }
    }
    m_DirectlyWired = true;
}

int ChannelAssigns::GetSourceForTarget(int targetSlot) const
{
    if (targetSlot < 0 || targetSlot >= kTargetSlotCount || (m_TargetMap & (1u << targetSlot)) == 0)
        return -1;
    return m_Channels[targetSlot];
}
