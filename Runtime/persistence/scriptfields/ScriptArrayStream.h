#pragma once

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/RectOffset.h"
#include "Runtime/persistence/scriptfields/ScriptArrayConversion.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;

// The binary form of a script array inside object data: a signed 32-bit
// element count, then the elements in index order, little-endian:
//   plain values and the engine's value structs  their bytes (member order)
//   string         int32 byte count, the UTF-8 bytes, align to 4 (per element)
//   Matrix4x4f     16 floats row by row (e00, e01, ... e33)
//   RectOffset     four int32: left, right, top, bottom
//   AnimationCurve, Gradient, GUIStyle   their own serialized forms
//   references     two int32: file id and path id in serialized files, else
//                  instance id and 0
// The alignment after an array of 1- or 2-byte elements belongs to the
// caller, not to these functions.
//
// ReadArrayStream sizes the vector to the count read (capacity exactly the
// count) and reads the elements; plain elements in one bulk read. A count
// that is negative or larger than the data left can hold is refused before
// anything is allocated: the corruption is reported once, everything after
// reads as zero and the vector is left empty. Data that ends early reads as
// zeros. With a resource image selected the count and
// offset are consumed, the image released and the vector left empty.
//
// WriteArrayStream writes the count and then each element value by value.

#define ORVANE_SCRIPT_ARRAY_STREAM(Native)                                     \
    void ReadArrayStream(BinaryReadTransfer& transfer, TempVector<Native>& vector); \
    void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<Native>& vector);

ORVANE_SCRIPT_ARRAY_STREAM(uint8_t)
ORVANE_SCRIPT_ARRAY_STREAM(int8_t)
ORVANE_SCRIPT_ARRAY_STREAM(int16_t)
ORVANE_SCRIPT_ARRAY_STREAM(uint16_t)
ORVANE_SCRIPT_ARRAY_STREAM(int32_t)
ORVANE_SCRIPT_ARRAY_STREAM(uint32_t)
ORVANE_SCRIPT_ARRAY_STREAM(int64_t)
ORVANE_SCRIPT_ARRAY_STREAM(uint64_t)
ORVANE_SCRIPT_ARRAY_STREAM(float)
ORVANE_SCRIPT_ARRAY_STREAM(double)
ORVANE_SCRIPT_ARRAY_STREAM(Vector2f)
ORVANE_SCRIPT_ARRAY_STREAM(Vector3f)
ORVANE_SCRIPT_ARRAY_STREAM(Vector4f)
ORVANE_SCRIPT_ARRAY_STREAM(Rectf)
ORVANE_SCRIPT_ARRAY_STREAM(Quaternionf)
ORVANE_SCRIPT_ARRAY_STREAM(Matrix4x4f)
ORVANE_SCRIPT_ARRAY_STREAM(AABB)
ORVANE_SCRIPT_ARRAY_STREAM(ColorRGBA)
ORVANE_SCRIPT_ARRAY_STREAM(ColorRGBA32)
ORVANE_SCRIPT_ARRAY_STREAM(BitField)
ORVANE_SCRIPT_ARRAY_STREAM(ScratchString)
ORVANE_SCRIPT_ARRAY_STREAM(AnimationCurve)
ORVANE_SCRIPT_ARRAY_STREAM(Gradient)
ORVANE_SCRIPT_ARRAY_STREAM(RectOffset)

#undef ORVANE_SCRIPT_ARRAY_STREAM

// References and GUIStyles are read by the read commands (ScriptFieldRead.h).
void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<PPtr<Object>>& vector);
void WriteArrayStream(BinaryWriteTransfer& transfer, const TempVector<GUIStyle>& vector);

// The element count of an array in the stream. A count that is negative, or
// whose elements of at least minElementSize bytes do not fit in the data
// left, is refused: the cursor moves to the end of the range (everything
// after reads as zero), the corruption is reported once and 0 returned.
int32_t ReadArrayCount(BinaryReadTransfer& transfer, size_t minElementSize);
