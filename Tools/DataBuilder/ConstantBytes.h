#pragma once

#include <cstdint>

#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/MemoryCacheReader.h"
#include "Runtime/persistence/MemoryCacheWriter.h"

// The data builder makes an asset's compiled constant by writing the constant
// it built and reading that back into the asset's arena: the read constant is
// exactly what loading the asset gives.

// The stream form of a constant, written through its view as the field name.
template <class View>
LabeledArray<uint8_t> WriteConstantBytes(View view, const char* name)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    MemoryCacheWriter writer(bytes);
    BinaryWriteTransfer transfer;
    transfer.GetCursor().Begin(writer);
    transfer.Transfer(view, name);
    transfer.GetCursor().Complete();
    return bytes;
}

// What read(transfer) answers over the bytes.
template <class Read>
auto ReadConstantBytes(const LabeledArray<uint8_t>& bytes, Read read)
{
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer;
    transfer.GetCursor().Begin(source, 0, bytes.size());
    auto result = read(transfer);
    transfer.GetCursor().End();
    return result;
}
