/*
 * Carries values that the header's inline path could not settle: changed values, everything read,
 * plain packers, and values beyond the end of the previous image. A compressing pass walks two
 * images, one cursor in the previous state and one in the new, and each value moves both. Writer
 * and reader must therefore make the same calls in the same order from equal previous images. A
 * failed read clears m_Ok, which stays false, and the pass carries on so that the cursors keep
 * their places.
 */
#include "Runtime/network/StatePacker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The view id as its image holds it: level prefix, id, type.
struct ViewIDImage {
    // Three 32-bit fields leave no padding, so the 12 bytes can be compared and stored as one
    // block.
    uint32_t levelPrefix, id, type;
};

ViewIDImage ImageOf(const NetworkViewID& viewID)
{
    return {viewID.GetLevelPrefix(), viewID.GetIDNumber(), viewID.GetType()};
}

}  // namespace

void StatePacker::ReadPrevious(void* out, size_t size)
{
    // A value that does not fit whole reads as zero, so a first pass compares against zeros. With
    // 6 bytes and the cursor at 4, a 4-byte read gives 0 and moves the cursor to 8, after which
    // later values read as zero too.
    if (m_PreviousPosition + size <= m_PreviousSize)
        std::memcpy(out, m_PreviousState + m_PreviousPosition, size);
    else
        std::memset(out, 0, size);
    m_PreviousPosition += size;
}

void StatePacker::AppendNew(const void* value, size_t size)
{
    // The vector's size is only room; m_NewPosition is the image's real length, to which the
    // destructor cuts it. Appending 4 bytes to a full 12-byte image makes room for max(16, 24) =
    // 24.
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
        // An unchanged value stores the previous image, not the current value, because that is
        // what the reader holds. Small drifts thus add up: with a max delta of 0.1 and an image of
        // 1.0, 1.06 is not sent and the image stays 1.0, so a later 1.12 is sent.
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
        // A change bit would cost as much as the bool itself, so the value is always sent; only a
        // real change sets m_Wrote.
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

void StatePacker::SerializeByte(uint8_t& value)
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
    // With no previous image, a 0 costs one bit and a 5 costs nine: the change bit and the byte.
    SerializeCompared(value, value != previous, previous, [&](uint8_t v) { m_Stream.WriteByte(v); },
                      [&](uint8_t& v) { return m_Stream.ReadByte(v); });
}

void StatePacker::SerializeInt(int32_t& value)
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

void StatePacker::SerializeFloat(float& value, float maxDelta)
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
    // The compare is strict, so with a max delta of 0 even an equal value is sent.
    SerializeCompared(value, changed, previous, [&](float v) { m_Stream.WriteFloat(v); },
                      [&](float& v) { return m_Stream.ReadFloat(v); });
}

// A vector or rotation that is not unchanged as a whole goes a float at a
// time, as Serialize(float) takes them.
void StatePacker::SerializeVector(Vector3f& value, float maxDelta)
{
    // Each component gets its own change bit: if only x changed, a compressing writer spends 33 +
    // 1 + 1 = 35 bits.
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
}

void StatePacker::SerializeQuaternion(Quaternionf& value, float maxDelta)
{
    Serialize(value.x, maxDelta);
    Serialize(value.y, maxDelta);
    Serialize(value.z, maxDelta);
    Serialize(value.w, maxDelta);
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
    // The stream carries the id's own written form, while the image keeps the fixed 12 bytes; the
    // two sizes need not agree.
    SerializeCompared(
        image, changed, previous, [&](const ViewIDImage&) { value.Write(m_Stream); },
        [&](ViewIDImage& read) {
            NetworkViewID received;
            const bool ok = received.Read(m_Stream);
            read = ImageOf(received);
            return ok;
        });
    // On reading, this hands back the received id, or the previous one when nothing was sent or
    // the read failed.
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
        // The old bytes are skipped by their own stored length, which may differ from the new one,
        // so that the next value finds its previous image.
        m_PreviousPosition += previousLength;
        const uint32_t length32 = static_cast<uint32_t>(length);
        AppendNew(&length32, 4);
        AppendNew(bytes, length);
    }
}
