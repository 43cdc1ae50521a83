/*
 * Moves arrays of script field values between the binary object stream and native vectors. A read
 * first deals with a selected resource image, then takes a checked count from ReadArrayCount,
 * sizes the vector and fills it, as one block in ReadBulk or through a callback per element in
 * ReadEach. A write puts out the count and then the elements, split into scalar members by
 * WriteMembers or through the element's own TransferWrite by WriteEach. Both directions of a type
 * advance the transfer's cursor over the same layout, so a change to one side needs the matching
 * change to the other.
 */
#include "Runtime/persistence/scriptfields/ScriptArrayStream.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"

namespace {

// Smallest stream size of one element of the per-element forms.
constexpr size_t kMinStringElementSize = 4;              // its byte count
constexpr size_t kMinCurveElementSize = 12;              // key count and two modes
// Comes to 66 bytes, so 1000 bytes of data admit at most 15 gradients. A minimum above the real
// stream size would refuse valid arrays; one below it merely makes the count check looser.
constexpr size_t kMinGradientElementSize = 8 * 4 + 16 * 2 + 2;  // keys, times, counts

// With a resource image selected the array is a (count, offset) pair into
// it; script fields are never written so: consume the pair, release the
// image and read nothing.
bool SkipResourceImageArray(BinaryReadTransfer& transfer, size_t elementSize)
{
    // Without an image nothing is consumed here, and the caller goes on to the inline count.
    if (transfer.GetCursor().GetActiveResourceImage() == nullptr)
        return false;
    uint32_t count = 0;
    transfer.ReadResourceImageArray(elementSize, count);
    return true;
}

template <class T>
void ReadBulk(BinaryReadTransfer& transfer, TempVector<T>& vector)
{
    // Cleared before the image check, so that the early return leaves no elements of an earlier
    // use.
    vector.clear();
    if (SkipResourceImageArray(transfer, sizeof(T)))
        return;
    const int32_t count = ReadArrayCount(transfer, sizeof(T));
    ResizeTrimmed(vector, count);
    if (count > 0)
        transfer.ReadBytes(vector.data(), static_cast<size_t>(count) * sizeof(T));
}

// minElementSize serves to bound the count; how many bytes an element really takes is up to
// readElement, which must leave the cursor at the start of the next element.
template <class T, class ReadElement>
void ReadEach(BinaryReadTransfer& transfer, TempVector<T>& vector, size_t minElementSize, ReadElement readElement)
{
    vector.clear();
    if (SkipResourceImageArray(transfer, minElementSize))
        return;
    const int32_t count = ReadArrayCount(transfer, minElementSize);
    ResizeTrimmed(vector, count);
    for (T& element : vector)
        readElement(element);
}

void WriteCount(BinaryWriteTransfer& transfer, size_t size)
{
    // Signed 32-bit, the same four bytes that ReadArrayCount takes back.
    int32_t count = static_cast<int32_t>(size);
    transfer.Transfer(count, "size");
}

// Writes every float (or other member) of a plain element in memory order.
template <class Member, class T>
void WriteMembers(BinaryWriteTransfer& transfer, const TempVector<T>& vector)
{
    // Without this a tail smaller than one Member would be dropped silently. A 12-byte element
    // with 4-byte members gives three values.
    static_assert(sizeof(T) % sizeof(Member) == 0);
    WriteCount(transfer, vector.size());
    for (const T& element : vector) {
        const Member* members = reinterpret_cast<const Member*>(&element);
        for (size_t i = 0; i < sizeof(T) / sizeof(Member); ++i) {
            Member value = members[i];
            transfer.GetCursor().WriteValue(value);
        }
    }
}

template <class T>
void WriteEach(BinaryWriteTransfer& transfer, const TempVector<T>& vector)
{
    WriteCount(transfer, vector.size());
    // The cast lets TransferWrite run on elements of a const vector, so TransferWrite has to leave
    // the element unchanged.
    for (const T& element : vector)
        const_cast<T&>(element).TransferWrite(transfer);
}

}  // namespace

int32_t ReadArrayCount(BinaryReadTransfer& transfer, size_t minElementSize)
{
    CacheReadCursor& cursor = transfer.GetCursor();
    // Read unsigned: a negative count is then larger than any data left.
    uint32_t count = 0;
    cursor.ReadValue(count);
    const size_t remaining = cursor.RemainingInRange();
    // The product is formed in 64 bits because it could wrap in 32: a count of 0x40000000 with
    // 4-byte elements would come out as 0 and pass. With 10 bytes left and 4-byte elements, a
    // count of 2 needs 8 and passes, while 3 needs 12 and is refused.
    const uint64_t needed = static_cast<uint64_t>(count) * minElementSize;
    // The first limit also keeps the cast to int32_t from turning negative.
    if (count <= static_cast<uint32_t>(kTempVectorMaxElements) && needed <= remaining)
        return static_cast<int32_t>(count);
    // The data cannot be trusted past a bad count: move to the end of the
    // range, so that everything after reads as zero, and report once.
    const size_t position = cursor.Position();
    cursor.Skip(remaining);
    // The length passed exceeds what was left in both cases: needed when the elements do not fit,
    // or remaining + 1 when they fit but the count is over the vector limit. The position is the
    // one taken before the skip.
    cursor.CheckBounds(position, needed > remaining ? static_cast<size_t>(needed) : remaining + 1);
    return 0;
}

// Native must have the same bytes in memory as in the stream, since the read is one block copy.
// Member sets the unit in which the write side puts out values.
#define ORVANE_BULK_ARRAY_STREAM(Native, Member)                                           \
    void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<Native>& vector)        \
    {                                                                                     \
        ReadBulk(transfer, vector);                                                       \
    }                                                                                     \
    void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<Native>& vector) \
    {                                                                                     \
        WriteMembers<Member>(transfer, vector);                                           \
    }

ORVANE_BULK_ARRAY_STREAM(uint8_t, uint8_t)
ORVANE_BULK_ARRAY_STREAM(int8_t, int8_t)
ORVANE_BULK_ARRAY_STREAM(int16_t, int16_t)
ORVANE_BULK_ARRAY_STREAM(uint16_t, uint16_t)
ORVANE_BULK_ARRAY_STREAM(int32_t, int32_t)
ORVANE_BULK_ARRAY_STREAM(uint32_t, uint32_t)
ORVANE_BULK_ARRAY_STREAM(int64_t, int64_t)
ORVANE_BULK_ARRAY_STREAM(uint64_t, uint64_t)
ORVANE_BULK_ARRAY_STREAM(float, float)
ORVANE_BULK_ARRAY_STREAM(double, double)
ORVANE_BULK_ARRAY_STREAM(Vector2f, float)
ORVANE_BULK_ARRAY_STREAM(Vector3f, float)
ORVANE_BULK_ARRAY_STREAM(Vector4f, float)
ORVANE_BULK_ARRAY_STREAM(Rectf, float)
ORVANE_BULK_ARRAY_STREAM(Quaternionf, float)
ORVANE_BULK_ARRAY_STREAM(AABB, float)
ORVANE_BULK_ARRAY_STREAM(ColorRGBA32, uint32_t)
ORVANE_BULK_ARRAY_STREAM(BitField, uint32_t)

#undef ORVANE_BULK_ARRAY_STREAM

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<ColorRGBA>& vector) { ReadBulk(transfer, vector); }

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<ColorRGBA>& vector)
{
    // The read side copies ColorRGBA as a block, so TransferWrite has to put out the members in
    // memory order.
    WriteEach(transfer, vector);
}

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<Matrix4x4f>& vector)
{
    // Read element by element because the stream holds rows while the matrix is held by columns; a
    // block copy would transpose it.
    ReadEach(transfer, vector, sizeof(Matrix4x4f), [&](Matrix4x4f& matrix) { matrix.TransferRead(transfer); });
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<Matrix4x4f>& vector)
{
    WriteEach(transfer, vector);
}

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<ScratchString>& vector)
{
    ReadEach(transfer, vector, kMinStringElementSize, [&](ScratchString& text) {
        // The byte count of each string passes the same check as an array count, so a bad length
        // gives an empty string and not a huge allocation.
        const int32_t length = ReadArrayCount(transfer, 1);
        text.resize(static_cast<size_t>(length));
        if (length > 0)
            transfer.ReadBytes(text.data(), static_cast<size_t>(length));
        // Padding follows each string, not the whole array: from an aligned start, 5 bytes of text
        // take 4 + 5 + 3 = 12.
        transfer.AlignTo4();
    });
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<ScratchString>& vector)
{
    WriteCount(transfer, vector.size());
    for (const ScratchString& text : vector) {
        WriteCount(transfer, text.size());
        if (!text.empty())
            transfer.WriteBytes(text.data(), text.size());
        transfer.AlignTo4();
    }
}

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<AnimationCurve>& vector)
{
    ReadEach(transfer, vector, kMinCurveElementSize, [&](AnimationCurve& curve) { curve.TransferRead(transfer); });
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<AnimationCurve>& vector)
{
    WriteEach(transfer, vector);
}

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<Gradient>& vector)
{
    ReadEach(transfer, vector, kMinGradientElementSize, [&](Gradient& gradient) { gradient.TransferRead(transfer); });
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<Gradient>& vector)
{
    WriteEach(transfer, vector);
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<PPtr<Object>>& vector)
{
    WriteCount(transfer, vector.size());
    for (const PPtr<Object>& reference : vector)
        transfer.WriteReference(reference.GetInstanceID());
}

void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<RectOffset>& vector)
{
    // sizeof stands in for the stream size of four int32, so the struct must not grow past 16
    // bytes or valid counts would be refused.
    ReadEach(transfer, vector, sizeof(RectOffset), [&](RectOffset& offset) { offset.TransferRead(transfer); });
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<RectOffset>& vector)
{
    WriteEach(transfer, vector);
}

void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<GUIStyle>& vector)
{
    WriteEach(transfer, vector);
}
