/*
 * Runs one parse from start to clean-up. ParseTintscriptSource fills the static members of the
 * parser and scanner, lets ScanAndParse run the grammar over the bytes, then clears the pointers
 * again whether or not the parse succeeded. Some of them point at objects on the stack, such as
 * the scope stack and the text memory, so they must not stay set afterwards.
 */
#include "Runtime/shading/tintscript/TintscriptParser.h"

#include <climits>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/shading/tintscript/TintscriptLexer.h"

namespace {

constexpr size_t kTextMemoryBlockSize = 32768;
// The scanner's buffer length is an int and holds two more bytes.
constexpr size_t kMaxSourceLength = INT_MAX - 2;

bool StartsWithByteOrderMark(const char* bytes, size_t length)
{
    // The length test comes first because bytes may be null with length 0. The casts matter where
    // char is signed and 0xEF would read as -17.
    return length >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
           static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
}

int ScanAndParse(const char* bytes, size_t length)
{
    // Checked before the scan is set up, so this early return has nothing to undo.
    if (length > kMaxSourceLength) {
        TintscriptReportParseError("shader text too long");
        return TintscriptParser::kMemoryExhausted;
    }
    StackAllocator textMemory(kTextMemoryBlockSize, "ALLOC_TEMP_STRINGS");
    TintscriptLexer::textMemory = &textMemory;
    TintscriptLexer::BeginScan(bytes, length);
    const int result = TintscriptParser::Parse();
    TintscriptLexer::EndScan();
    TintscriptLexer::textMemory = nullptr;
    return result;
}

}  // namespace

CoreString& CurrentShaderName()
{
    // Never destroyed: the runtime's exit-time clean-up empties it, and may run
    // after the destructors of statics made later than its registration.
    static CoreString& name = *new CoreString;
    return name;
}

Tintscript::ParserShader* ParseTintscriptSource(const char* bytes, size_t length, int renderer, ShaderErrors* errors)
{
    using namespace Tintscript;
    // Null input is parsed as empty text.
    if (bytes == nullptr)
        length = 0;
    if (StartsWithByteOrderMark(bytes, length)) {
        bytes += 3;
        length -= 3;
    }
    TintscriptParser::renderer = renderer;
    TintscriptParser::skipSubProgram = false;

    ParserState bottom;
    ParserState::SetDefaults(bottom);
    ParserStateStack states;
    states.push_back(&bottom);
    TintscriptParser::states = &states;

    CurrentShaderName().reserve(99);
    CurrentShaderName().clear();
    TintscriptLexer::errors = errors;
    ParserShader* shader = ORVANE_NEW(ParserShader, MemoryLabel::Shader)();
    TintscriptParser::result = shader;

    const int result = ScanAndParse(bytes != nullptr ? bytes : "", length);

    TintscriptParser::result = nullptr;
    TintscriptLexer::errors = nullptr;
    // A failed parse leaves its open scopes and the programs of an unfinished
    // pass behind.
    while (states.size() > 1) {
        // Stops at one entry because the bottom state lives on the stack and must not be deleted.
        delete states.back();
        states.pop_back();
    }
    TintscriptParser::states = nullptr;
    TintscriptParser::ClearProgramSlots();
    TintscriptParser::skipSubProgram = false;

    // The tree may be half built; its destructors free whatever was attached.
    if (result != TintscriptParser::kAccepted) {
        DestroyParserShader(shader);
        return nullptr;
    }
    return shader;
}

void DestroyParserShader(Tintscript::ParserShader* shader) { ORVANE_DELETE(shader, MemoryLabel::Shader); }
