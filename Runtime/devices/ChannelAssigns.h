#pragma once

#include <cstdint>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/geometry/mesh/VertexData.h"

// The channel of a name (VertexChannelFromName of VertexData.h: the six
// channel names compared without regard to case give 0-5); -1 for any other
// name, also one with a NUL inside.
int VertexChannelFromName(const CoreString& name);

// Which mesh vertex channel feeds each shader input slot (0-28) of one draw.
// The default layout puts channel 0 into slot 1, 1 into 3, 2 into 2, 3 into 5,
// 4 into 6 and 5 into 7; directlyWired tells whether every bound slot takes
// its default channel.
class ChannelAssigns {
public:
    static constexpr int kTargetSlotCount = 29;
    static constexpr int kSourceChannelCount = 32;  // the bits of sourceMap

    // Empty and directly wired.
    ChannelAssigns();

    // Slot t takes channel c (slot 0 is never bound; the channel is still
    // marked as used). Directly wired stays true only for a default pair. A
    // slot or channel out of range is refused and changes nothing.
    void Bind(int sourceChannel, int targetSlot);
    // Slot t takes nothing; directly wired is worked out anew.
    void Unbind(int targetSlot);
    // True when every slot is unbound or holds its default channel.
    void RecalculateIsDirectlyWired();

    uint32_t GetTargetMap() const { return m_TargetMap; }
    uint32_t GetSourceMap() const { return m_SourceMap; }
    // The channel of a slot, -1 when unbound or out of range.
    int GetSourceForTarget(int targetSlot) const;
    // The source channel of every slot in slot order (-1 unbound), for
    // callers that key caches on the whole assignment.
    const int8_t* GetSourceTable() const { return m_Channels; }
    bool IsDirectlyWired() const { return m_DirectlyWired; }
    bool IsEmpty() const { return m_TargetMap == 0; }

private:
    uint32_t m_TargetMap = 0;
    uint32_t m_SourceMap = 0;
    int8_t m_Channels[kTargetSlotCount];
    bool m_DirectlyWired = true;
};
