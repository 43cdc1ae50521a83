#include "Runtime/network/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/network/peer/BitStream.h"

namespace {

// The view id as its image holds it: level prefix, id, type.
struct ViewIDImage {
    uint32_t levelPrefix, id, type;
};

ViewIDImage ImageOf(const NetworkViewID& viewID)
{
    return {viewID.GetLevelPrefix(), viewID.GetIDNumber(), viewID.GetType()};
}

}  // namespace

StatePacker::StatePacker(Net::BitStream& stream, bool reading) : m_Stream(stream), m_Reading(reading) {}

StatePacker::StatePacker(Net::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
                         size_t previousSize, bool reading)
    : m_Stream(stream), m_Reading(reading), m_PreviousState(previousState),
      m_PreviousSize(previousState != nullptr ? previousSize : 0), m_NewState(newState)
{
    // The new image is usually as long as the previous one: it is written in
    // place, and cut to its length when the packer is done.
    if (m_NewState != nullptr)
        m_NewState->resize(m_PreviousSize);
}

void StatePacker::ReadPrevious(void* out, size_t size)
{
    if (m_PreviousPosition + size <= m_PreviousSize)
        std::memcpy(out, m_PreviousState + m_PreviousPosition, size);
    else
        std::memset(out, 0, size);
    m_PreviousPosition += size;
}

StatePacker::~StatePacker()
{
    if (m_NewState != nullptr)
        m_NewState->resize(m_NewPosition);
}

void StatePacker::AppendNew(const void* value, size_t size)
{
    if (m_NewPosition + size > m_NewState->size())
        m_NewState->resize(std::max(m_NewPosition + size, 2 * m_NewState->size()));
    std::memcpy(m_NewState->data() + m_NewPosition, value, size);
    m_NewPosition += size;
}

// The shared steps of every compared kind: on writing, a changed value costs
// a 1 bit and the value, an unchanged one a 0 bit and its previous image; on
// reading, a 1 bit brings the value and a 0 bit (or no bit) the previous image.
template <class T, class WriteValue, class ReadValue>
void StatePacker::SerializeCompared(T& value, bool changed, const T& previous, WriteValue write, ReadValue read)
{
    if (IsWriting()) {
        m_Stream.WriteBool(changed);
        if (changed) {
            write(value);
            m_Wrote = true;
        }
        AppendNew(changed ? &value : &previous, sizeof(T));
        return;
    }
    bool sent = false;
    if (!m_Stream.ReadBool(sent)) {
        m_Ok = false;
        value = previous;
    } else if (sent) {
        if (!read(value)) {
            m_Ok = false;
            value = previous;
        }
    } else {
        value = previous;
    }
    AppendNew(&value, sizeof(T));
}

void StatePacker::Serialize(bool& value)
{
    if (!Compressing()) {
        if (IsWriting()) {
            m_Stream.WriteBool(value);
            m_Wrote = true;
        } else if (!m_Stream.ReadBool(value)) {
            m_Ok = false;
        }
        return;
    }
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    if (IsWriting()) {
        m_Stream.WriteBool(value);
        if (static_cast<uint8_t>(value) != previous)
            m_Wrote = true;
    } else if (!m_Stream.ReadBool(value)) {
        m_Ok = false;
        value = previous != 0;
    }
    const uint8_t image = value ? 1 : 0;
    AppendNew(&image, 1);
}

void StatePacker::Serialize(uint8_t& value)
{
    if (!Compressing()) {
        if (IsWriting()) {
            m_Stream.WriteByte(value);
            m_Wrote = true;
        } else if (!m_Stream.ReadByte(value)) {
            m_Ok = false;
        }
        return;
    }
    uint8_t previous = 0;
    ReadPrevious(&previous, 1);
    SerializeCompared(value, value != previous, previous, [&](uint8_t v) { m_Stream.WriteByte(v); },
                      [&](uint8_t& v) { return m_Stream.ReadByte(v); });
}

void StatePacker::Serialize(int32_t& value)
{
    if (!Compressing()) {
        if (IsWriting()) {
            m_Stream.WriteI32(value);
            m_Wrote = true;
        } else if (!m_Stream.ReadI32(value)) {
            m_Ok = false;
        }
        return;
    }
    int32_t previous = 0;
    ReadPrevious(&previous, 4);
    SerializeCompared(value, value != previous, previous, [&](int32_t v) { m_Stream.WriteI32(v); },
                      [&](int32_t& v) { return m_Stream.ReadI32(v); });
}

void StatePacker::Serialize(float& value, float maxDelta)
{
    if (!Compressing()) {
        if (IsWriting()) {
            m_Stream.WriteFloat(value);
            m_Wrote = true;
        } else if (!m_Stream.ReadFloat(value)) {
            m_Ok = false;
        }
        return;
    }
    float previous = 0.0f;
    ReadPrevious(&previous, 4);
    // A NaN difference counts as a change.
    const bool changed = !(std::fabs(value - previous) < maxDelta);
    SerializeCompared(value, changed, previous, [&](float v) { m_Stream.WriteFloat(v); },
                      [&](float& v) { return m_Stream.ReadFloat(v); });
}

void StatePacker::Serialize(Vector3f& value, float maxDelta)
{
    float components[3] = {value.x, value.y, value.z};
    SerializeFloats(components, maxDelta);
    value = Vector3f{components[0], components[1], components[2]};
}

void StatePacker::Serialize(Quaternionf& value, float maxDelta)
{
    float components[4] = {value.x, value.y, value.z, value.w};
    SerializeFloats(components, maxDelta);
    value = Quaternionf{components[0], components[1], components[2], components[3]};
}

// The floats of a vector one after another, as Serialize(float) would take
// them. A compressing writer whose values all stay within max delta writes
// their 0 bits and copies their previous images at once.
template <int Count>
void StatePacker::SerializeFloats(float (&values)[Count], float maxDelta)
{
    constexpr size_t kBytes = Count * sizeof(float);
    if (Compressing() && IsWriting() && m_PreviousPosition + kBytes <= m_PreviousSize) {
        float previous[Count];
        std::memcpy(previous, m_PreviousState + m_PreviousPosition, kBytes);
        int changed = 0;
        for (int i = 0; i < Count; ++i)
            changed |= !(std::fabs(values[i] - previous[i]) < maxDelta);
        if (changed == 0) {
            m_Stream.WriteZeroBits(Count);
            if (m_NewPosition + kBytes <= m_NewState->size()) {
                std::memcpy(m_NewState->data() + m_NewPosition, previous, kBytes);
                m_NewPosition += kBytes;
            } else {
                AppendNew(previous, kBytes);
            }
            m_PreviousPosition += kBytes;
            return;
        }
    }
    for (float& value : values)
        Serialize(value, maxDelta);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    if (!Compressing()) {
        if (IsWriting()) {
            value.Write(m_Stream);
            m_Wrote = true;
        } else if (!value.Read(m_Stream)) {
            m_Ok = false;
        }
        return;
    }
    ViewIDImage previous{};
    ReadPrevious(&previous, sizeof previous);
    ViewIDImage image = ImageOf(value);
    const bool changed = std::memcmp(&image, &previous, sizeof image) != 0;
    SerializeCompared(
        image, changed, previous, [&](const ViewIDImage&) { value.Write(m_Stream); },
        [&](ViewIDImage& read) {
            NetworkViewID received;
            const bool ok = received.Read(m_Stream);
            read = ImageOf(received);
            return ok;
        });
    value = NetworkViewID(image.levelPrefix, image.id, image.type);
}

void StatePacker::Serialize(uint8_t* bytes, size_t length)
{
    // Byte strings are carried as they are; a compressing packer also keeps
    // them in its image behind their length, and always sends them.
    if (IsWriting()) {
        m_Stream.WriteBytes(bytes, length);
        m_Wrote = true;
    } else if (!m_Stream.ReadBytes(bytes, length)) {
        m_Ok = false;
    }
    if (Compressing()) {
        uint32_t previousLength = 0;
        ReadPrevious(&previousLength, 4);
        m_PreviousPosition += previousLength;
        const uint32_t length32 = static_cast<uint32_t>(length);
        AppendNew(&length32, 4);
        AppendNew(bytes, length);
    }
}
