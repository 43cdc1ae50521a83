#pragma once

#include <cstdint>
#include <string>

namespace Net {
class BitStream;
}

// Names a network view on every peer: a scene id (type 1) qualified by the
// level prefix of the level that loaded it, or an allocated id (type 0).
// The all-zero value means no id is assigned yet.
class NetworkViewID {
public:
    enum Type : uint32_t { kAllocated = 0, kScene = 1 };
    static constexpr uint32_t kMaxSceneID = 16383;
    static constexpr uint32_t kMaxLevelPrefix = 32767;
    static constexpr uint32_t kMaxAllocatedID = 536870911;

    NetworkViewID() = default;
    NetworkViewID(uint32_t levelPrefix, uint32_t id, uint32_t type) : m_LevelPrefix(levelPrefix), m_ID(id), m_Type(type) {}

    // Appends the compact form (16 or 32 bits). An id the form cannot hold
    // is refused: false, nothing written.
    bool Write(Net::BitStream& stream) const;
    // Reads the compact form; false (and the zero id) when too few bits
    // remain or the stream holds the 64-bit form, which is never written.
    bool Read(Net::BitStream& stream);
    // Bits the compact form of this id takes (0: it cannot be written).
    int GetCompactBitCount() const;

    std::string ToString() const;

    void SetSceneID(uint32_t id);
    void SetLevelPrefix(uint32_t prefix) { m_LevelPrefix = prefix; }
    void SetAllocatedID(uint32_t id);

    uint32_t GetLevelPrefix() const { return m_LevelPrefix; }
    uint32_t GetIDNumber() const { return m_ID; }
    uint32_t GetType() const { return m_Type; }
    bool IsSceneID() const { return m_Type == kScene; }
    bool IsUnassigned() const { return m_LevelPrefix == 0 && m_ID == 0 && m_Type == 0; }

    bool operator==(const NetworkViewID& other) const = default;

    // Stored with its view as "m_ID" then "m_Type" (4 bytes each); the level
    // prefix is not stored.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }

private:
    // The serialized fields are m_ID and m_Type; the level prefix is set at run time.
    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocated;
};
