#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"

class Object;
class TypeTree;

// Whole-object operations built on the transfer visitors.

// Clears tree and fills it with the object's declared layout.
void BuildTypeTree(Object& object, TypeTree& tree, uint32_t options);
// Replaces bytes with the object's data; logs "Error while writing serialized
// data." when the writer fails or the lengths disagree.
void WriteObjectToBytes(Object& object, LabeledArray<uint8_t>& bytes, uint32_t options);
// Reads the object's data from bytes; logs "Error while reading serialized
// data." when more bytes were needed than bytes holds.
void ReadObjectFromBytes(Object& object, const LabeledArray<uint8_t>& bytes, uint32_t options);
// Copies the serialized state of source into destination (same class only,
// hierarchy links skipped), then awakens destination with mode 4.
void CopyObjectData(Object& source, Object& destination);
