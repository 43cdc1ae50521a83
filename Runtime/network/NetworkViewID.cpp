/*
 * Packs a view id into 16 or 32 bits and reads it back. GetCompactBitCount picks the size and
 * Write and Read follow the same layout: a long flag, a zero bit in the long form only, an
 * allocated flag, then the number, preceded by the level prefix for scene ids.
 */
#include "Runtime/network/NetworkViewID.h"

#include <cstdio>

#include "Runtime/network/peer/BitStream.h"

namespace {

// The limits are the short form's field widths, 10 bits of id and 4 of prefix, which with two
// flags make 16. Prefix 3 with id 1000 fits; id 1024 needs 32 bits.
bool ShortSceneFits(uint32_t prefix, uint32_t id) { return id <= 1023 && prefix <= 15; }

}  // namespace

int NetworkViewID::GetCompactBitCount() const
{
    if (m_Type != kAllocated) {
        if (ShortSceneFits(m_LevelPrefix, m_ID))
            return 16;
        return m_ID <= kMaxSceneID && m_LevelPrefix <= kMaxLevelPrefix ? 32 : 0;
    }
    // 16383 is the largest 14-bit number, what two flags leave of 16 bits.
    if (m_ID <= 16383)
        return 16;
    return m_ID <= kMaxAllocatedID ? 32 : 0;
}

bool NetworkViewID::Write(Net::BitStream& stream) const
{
    const int bits = GetCompactBitCount();
    // An id too large for both forms leaves the stream untouched.
    if (bits == 0)
        return false;
    const bool isLong = bits == 32;
    stream.WriteBool(isLong);
    if (isLong)
        stream.Write0();  // 32-bit, not 64-bit
    const bool allocated = m_Type == kAllocated;
    stream.WriteBool(allocated);
    if (allocated) {
        stream.WriteBitsOf(m_ID, isLong ? 29 : 14);
    } else {
        stream.WriteBitsOf(m_LevelPrefix, isLong ? 15 : 4);
        stream.WriteBitsOf(m_ID, isLong ? 14 : 10);
    }
    return true;
}

bool NetworkViewID::Read(Net::BitStream& stream)
{
    *this = NetworkViewID();
    if (stream.GetNumberOfUnreadBits() < 16)
        return false;
    const uint32_t start = stream.GetReadOffset();
    bool isLong = false;
    stream.ReadBool(isLong);
    if (isLong) {
        bool wide = false;
        stream.ReadBool(wide);
        // The 64-bit form is never written: refuse it without reading on.
        if (wide || stream.GetNumberOfUnreadBits() < 30) {
            // Rewinds past the flags already read, so a refused id consumes nothing; this object
            // stays at its default.
            stream.SetReadOffset(start);
            return false;
        }
    }
    bool allocated = false;
    stream.ReadBool(allocated);
    uint32_t prefix = 0, id = 0;
    if (allocated) {
        stream.ReadBitsOf(id, isLong ? 29 : 14);
    } else {
        stream.ReadBitsOf(prefix, isLong ? 15 : 4);
        stream.ReadBitsOf(id, isLong ? 14 : 10);
    }
    *this = NetworkViewID(prefix, id, allocated ? kAllocated : kScene);
    return true;
}

std::string NetworkViewID::ToString() const
{
    char text[64];
    if (m_Type == kScene)
        std::snprintf(text, sizeof text, "SceneID: %u Level Prefix: %u", m_ID, m_LevelPrefix);
    else
        std::snprintf(text, sizeof text, "AllocatedID: %u", m_ID);
    return text;
}

void NetworkViewID::SetSceneID(uint32_t id)
{
    m_Type = kScene;
    m_LevelPrefix = 0;
    m_ID = id;
}

void NetworkViewID::SetAllocatedID(uint32_t id)
{
    m_Type = kAllocated;
    m_LevelPrefix = 0;
    m_ID = id;
}
