#pragma once

#include <cstddef>
#include <cstdint>

class ShaderErrors;
class StackAllocator;

// The value of the token NextToken returned: a code (enumeration tokens), a
// float (NUMBER) or a zero-terminated text in the temporary text memory
// (IDENTIFIER, STRING, BRACKET_NAME), which the parser releases once used.
union TintscriptTokenValue {
    int32_t code;
    float number;
    char* text;
};

// The Tintscript scanner: turns shader text into the parser's tokens, with
// keywords matched without regard to letter case in nine modes that the words
// switch between. It keeps the line counter every parse error carries and
// handles the #LINE, #warning and #error directives. All of its state is
// process-wide: one scan runs at a time.
class TintscriptLexer {
public:
    // Scans a private copy of the bytes (followed by two zero bytes that end
    // the input) from line 1 in the main mode.
    static void BeginScan(const char* bytes, size_t length);
    // The next token kind: 0 at the end of input, a negative kind for a byte
    // 0x80..0xFF outside any token (both end the input for the parser).
    static int NextToken();
    // Frees the input copy.
    static void EndScan();

    // Releases a text token value to the temporary text memory.
    static void ReleaseText(char* text);
    // Copies `length` bytes into the temporary text memory, zero-terminated.
    static char* CopyText(const char* text, size_t length);

    static int32_t lineNumber;
    static TintscriptTokenValue tokenValue;
    // Set by the parse entry for the length of a parse: where errors and
    // warnings go, and where text token values live.
    static ShaderErrors* errors;
    static StackAllocator* textMemory;
};

// Adds "Parse error: <message>" as an error at the current line to the
// parse's error list.
void TintscriptReportParseError(const char* message);
