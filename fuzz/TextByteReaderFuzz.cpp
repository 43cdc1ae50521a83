// orvane-test: game-scripts
#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "Scripts/UIToolkit/Internal/TextByteReader.h"
#include "fuzz/FuzzScriptRuntime.h"

// Each input is read three times as a text of bytes: line by line (empty
// lines skipped or kept, as the first byte's low bit says), as key = value
// lines, and as comma-separated rows. Every read until the first null must
// end: each line or row moves the reader on, the reader never stands past
// the bytes, and no row holds a null field.

namespace {

int SwallowConsole(int, const char*, va_list) { return 0; }

void Check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

Pelk::TextByteReader* ReaderOver(const uint8_t* data, size_t size)
{
    Array<uint8_t>* bytes = Array<uint8_t>::New(static_cast<intptr_t>(size));
    std::copy_n(data, size, bytes->Elements());
    return Pelk::TextByteReader::New(bytes);
}

// The reader moved on and stands within the bytes.
void CheckMovedOn(const Pelk::TextByteReader& reader, int32_t before)
{
    Check(reader.offset > before && reader.offset <= reader.buffer->Count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartFuzzScriptRuntime(&SwallowConsole);
    const bool skipEmptyLines = size > 0 && (data[0] & 1) != 0;

    Pelk::TextByteReader* lines = ReaderOver(data, size);
    for (int32_t before = lines->offset; lines->ReadLine(skipEmptyLines) != nullptr; before = lines->offset)
        CheckMovedOn(*lines, before);
    Check(!lines->hasMore() && lines->offset == static_cast<int32_t>(size));

    Pelk::TextByteReader* table = ReaderOver(data, size);
    (void)table->ReadKeyValues();
    Check(!table->hasMore());

    Pelk::TextByteReader* rows = ReaderOver(data, size);
    for (int32_t before = rows->offset;; before = rows->offset) {
        Pelk::BufferList<ScriptString*>* row = rows->ReadCsvRow();
        if (row == nullptr)
            break;
        CheckMovedOn(*rows, before);
        for (int32_t i = 0; i < row->size; ++i)
            Check((*row)[i] != nullptr);
    }
    Check(rows->offset <= static_cast<int32_t>(size));
    CollectFuzzScriptGarbage();
    return 0;
}
