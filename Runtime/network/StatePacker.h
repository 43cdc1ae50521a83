#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/NetworkViewID.h"
#include "Runtime/network/peer/BitStream.h"

// Puts multiplayer state into a bit stream or takes it out, through the same
// Serialize calls in both directions. Given a new-state image, it compresses
// against the previous image: a value equal to its previous image (a float
// nearer than its max delta) costs one bit. The images hold each value in
// call order, in host byte order, without gaps.
//
// A view makes one packer a state and most states do not change, so the
// packer's construction and a compressing writer's unchanged numbers (their
// compare, their 0 bit and their previous image's copy) are inline here; the
// rest goes out of line.
class StatePacker {
public:
    // A plain packer.
    StatePacker(Net::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}
    // A compressing packer: writes the new image into newState against the
    // previous image of previousSize bytes (which may be 0). The new image
    // holds the pass once the packer is destroyed.
    StatePacker(Net::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                size_t previousSize, bool reading)
        : m_Stream(stream), m_Reading(reading), m_PreviousState(previousState),
          m_PreviousSize(previousState != nullptr ? previousSize : 0), m_NewState(newState)
    {
        // The new image is usually as long as the previous one: it is written
        // in place, and cut to its length when the packer is done.
        if (m_NewState != nullptr)
            m_NewState->resize(m_PreviousSize);
    }
    ~StatePacker()
    {
        if (m_NewState != nullptr)
            m_NewState->resize(m_NewPosition);
    }
    StatePacker(const StatePacker&) = delete;
    StatePacker& operator=(const StatePacker&) = delete;

    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    bool HasWritten() const { return m_Wrote; }
    bool IsOk() const { return m_Ok; }

    void Serialize(bool& value);
    void Serialize(uint8_t& value)
    {
        if (!KeepIfSame(&value, sizeof value))
            SerializeByte(value);
    }
    void Serialize(int32_t& value)
    {
        if (!KeepIfSame(&value, sizeof value))
            SerializeInt(value);
    }
    void Serialize(float& value, float maxDelta)
    {
        if (!KeepIfNear(&value, &maxDelta, 1))
            SerializeFloat(value, maxDelta);
    }
    void Serialize(Vector3f& value, float maxDelta)
    {
        const float values[3] = {value.x, value.y, value.z};
        const float maxDeltas[3] = {maxDelta, maxDelta, maxDelta};
        if (!KeepIfNear(values, maxDeltas, 3))
            SerializeVector(value, maxDelta);
    }
    void Serialize(Quaternionf& value, float maxDelta)
    {
        const float values[4] = {value.x, value.y, value.z, value.w};
        const float maxDeltas[4] = {maxDelta, maxDelta, maxDelta, maxDelta};
        if (!KeepIfNear(values, maxDeltas, 4))
            SerializeQuaternion(value, maxDelta);
    }
    // A position, a rotation and a third vector (a scale or a velocity) at
    // once: the stream and image of their three Serialize calls in turn, with
    // one compare pass, one bit write and one image copy when none changed.
    void Serialize(Vector3f& position, float positionDelta, Quaternionf& rotation, float rotationDelta,
                   Vector3f& third, float thirdDelta)
    {
        const float values[10] = {position.x, position.y, position.z, rotation.x, rotation.y,
                                  rotation.z, rotation.w, third.x,    third.y,    third.z};
        const float maxDeltas[10] = {positionDelta, positionDelta, positionDelta, rotationDelta, rotationDelta,
                                     rotationDelta, rotationDelta, thirdDelta,    thirdDelta,    thirdDelta};
        if (KeepIfNear(values, maxDeltas, 10))
            return;
        Serialize(position, positionDelta);
        Serialize(rotation, rotationDelta);
        Serialize(third, thirdDelta);
    }
    void Serialize(NetworkViewID& value);
    // Bytes of a length both sides know, carried as they are.
    void Serialize(uint8_t* bytes, size_t length);

private:
    bool Compressing() const { return m_NewState != nullptr; }
    // For a compressing writer whose previous image and new image both have
    // size more bytes at their positions: where the previous one's are.
    const uint8_t* PreviousAhead(size_t size) const
    {
        if (m_Reading || m_NewState == nullptr || m_PreviousPosition + size > m_PreviousSize ||
            m_NewPosition + size > m_NewState->size())
            return nullptr;
        return m_PreviousState + m_PreviousPosition;
    }
    // The unchanged case of count values of size bytes in all: their 0 bits
    // and their previous image.
    void KeepPrevious(uint32_t count, size_t size)
    {
        for (; count > 24; count -= 24)
            m_Stream.WriteZeroBits(24);
        m_Stream.WriteZeroBits(count);
        std::memcpy(m_NewState->data() + m_NewPosition, m_PreviousState + m_PreviousPosition, size);
        m_NewPosition += size;
        m_PreviousPosition += size;
    }
    // Keeps a value whose bytes equal its previous image; false (nothing
    // done) otherwise or when not a compressing writer.
    bool KeepIfSame(const void* value, size_t size)
    {
        const uint8_t* previous = PreviousAhead(size);
        if (previous == nullptr || std::memcmp(previous, value, size) != 0)
            return false;
        KeepPrevious(1, size);
        return true;
    }
    // Keeps count floats that all lie nearer than their max deltas to their
    // previous images (a NaN difference is a change); false (nothing done)
    // otherwise.
    bool KeepIfNear(const float* values, const float* maxDeltas, uint32_t count)
    {
        const uint8_t* previous = PreviousAhead(count * sizeof(float));
        if (previous == nullptr)
            return false;
        bool near = true;
#pragma GCC unroll 10
        for (uint32_t i = 0; i < count; ++i) {
            float image;
            std::memcpy(&image, previous + i * sizeof(float), sizeof image);
            near &= std::fabs(values[i] - image) < maxDeltas[i];
        }
        if (!near)
            return false;
        KeepPrevious(count, count * sizeof(float));
        return true;
    }

    void SerializeByte(uint8_t& value);
    void SerializeInt(int32_t& value);
    void SerializeFloat(float& value, float maxDelta);
    void SerializeVector(Vector3f& value, float maxDelta);
    void SerializeQuaternion(Quaternionf& value, float maxDelta);
    void ReadPrevious(void* out, size_t size);
    void AppendNew(const void* value, size_t size);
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
