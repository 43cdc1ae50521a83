#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/network/NetworkViewID.h"

namespace Net {
class BitStream;
}
struct Vector3f;
struct Quaternionf;

// Puts multiplayer state into a bit stream or takes it out, through the same
// Serialize calls in both directions. Given a new-state image, it compresses
// against the previous image: a value equal to its previous image (a float
// nearer than its max delta) costs one bit. The images hold each value in
// call order, in host byte order, without gaps.
class StatePacker {
public:
    // A plain packer.
    StatePacker(Net::BitStream& stream, bool reading);
    // A compressing packer: writes the new image into newState against the
    // previous image of previousSize bytes (which may be 0). The new image
    // holds the pass once the packer is destroyed.
    StatePacker(Net::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                size_t previousSize, bool reading);
    ~StatePacker();
    StatePacker(const StatePacker&) = delete;
    StatePacker& operator=(const StatePacker&) = delete;

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasWritten() const { return m_Wrote; }
    bool IsOk() const { return m_Ok; }

    void Serialize(bool& value);
    void Serialize(uint8_t& value);
    void Serialize(int32_t& value);
    void Serialize(float& value, float maxDelta);
    void Serialize(Vector3f& value, float maxDelta);
    void Serialize(Quaternionf& value, float maxDelta);
    void Serialize(NetworkViewID& value);
    // Bytes of a length both sides know, carried as they are.
    void Serialize(uint8_t* bytes, size_t length);

private:
    bool Compressing() const { return m_NewState != nullptr; }
    void ReadPrevious(void* out, size_t size);
    void AppendNew(const void* value, size_t size);
    template <int Count>
    void SerializeFloats(float (&values)[Count], float maxDelta);
    template <class T, class WriteValue, class ReadValue>
    void SerializeCompared(T& value, bool changed, const T& previous, WriteValue write, ReadValue read);

    Net::BitStream& m_Stream;
    bool m_Reading;
    const uint8_t* m_PreviousState = nullptr;
    size_t m_PreviousSize = 0;
    size_t m_PreviousPosition = 0;
    std::vector<uint8_t>* m_NewState = nullptr;
    size_t m_NewPosition = 0;
    bool m_Wrote = false;
    bool m_Ok = true;
};
