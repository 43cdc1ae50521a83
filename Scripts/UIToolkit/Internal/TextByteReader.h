#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "ScriptRuntime/ScriptArray.h"
#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

namespace Pelk {

// Reads UTF-8 text line by line from a byte array (a text asset's bytes, a
// file's, or given directly), and on top of lines key = value dictionaries
// and comma-separated rows with quoted fields that may span lines. A reader
// is used once from start to end: offset only grows.
//
// Lines end at a line feed or a carriage return; reading with
// skipEmptyLines first skips every byte below 32, so empty lines and the
// line feed of a CR LF pair vanish. Table lines have the escape of
// PelkTextLiterals.h replaced (backslash n becomes a line feed); quoted CSV
// fields have doubled quotes replaced by one.
//
// Running out of data gives null lines and a null row; a file that cannot
// be read gives a null reader; nothing is raised. Main thread only: every
// reader fills the one shared rowScratch.
class TextByteReader : public ScriptObject {
public:
    using KeyValues = std::map<std::u16string, std::u16string>;

    // The whole text; null for a reader over nothing.
    Array<uint8_t>* buffer = nullptr;
    // The next byte to read.
    int32_t offset = 0;
    // The row ReadCsvRow fills and returns, valid until its next call.
    static BufferList<ScriptString*>* rowScratch;

    static TextByteReader* New(Array<uint8_t>* bytes);
    // Over the asset's bytes; over nothing for an absent or destroyed asset.
    static TextByteReader* New(OrvaneEngine::TextAsset* asset);
    // The file's whole contents; null when it cannot be opened or read (a
    // folder, a file beyond 2 GB included) or the path is null.
    static TextByteReader* Open(ScriptString* path);

    bool hasMore() const;
    ScriptString* ReadLine();
    // The next line, null once the bytes are used up.
    ScriptString* ReadLine(bool skipEmptyLines);
    // Every remaining line as key = value (split at the first '=', both
    // sides trimmed, the value's escape replaced; a later key overwrites an
    // earlier one). Comment lines and lines without a non-empty key and
    // value are ignored.
    KeyValues ReadKeyValues();
    // The next row's fields; null when no row is left (also when the data
    // ends inside a quoted field).
    BufferList<ScriptString*>* ReadCsvRow();

private:
    // A line's bytes, [begin, end), with what the scan that found its end
    // saw of them on the way.
    struct Line {
        int32_t begin = 0;
        int32_t end = 0;
        bool ascii = true;
        // A backslash, so perhaps the line escape.
        bool backslash = false;
    };
    // The next line, skipping as ReadLine does; false at the end of the data.
    bool NextLine(bool skipEmptyLines, Line& line);
    const char* Bytes() const;
    int32_t Length() const;
};

}  // namespace Pelk
