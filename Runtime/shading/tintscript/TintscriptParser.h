#pragma once

#include <cstddef>

#include "Runtime/core/utility/CoreString.h"
#include "Runtime/shading/tintscript/ParserShader.h"

class ShaderErrors;

// Parses the Tintscript text of a shader asset into its parse tree. The bytes
// need not be zero-terminated; a leading UTF-8 byte-order mark is skipped.
// `renderer` (a GfxRenderer code) selects the sub-programs kept. Every error
// and warning goes to `errors`. Returns null when the text stops on a syntax
// error or nests too deeply ("Parse error: ..." in `errors`); a returned tree
// may still come with errors, so callers check errors->HasErrors(). The
// caller owns the tree and frees it with DestroyParserShader. Parses use
// process-wide state: one runs at a time.
Tintscript::ParserShader* ParseTintscriptSource(const char* bytes, size_t length, int renderer, ShaderErrors* errors);
void DestroyParserShader(Tintscript::ParserShader* shader);

// The name of the shader parsed last, kept for the messages of shader building.
CoreString& CurrentShaderName();

// The grammar over the scanner's tokens, and the state of the parse that runs.
class TintscriptParser {
public:
    enum Result { kAccepted = 0, kSyntaxError = 1, kMemoryExhausted = 2 };
    // Pulls tokens from TintscriptLexer::NextToken until the text is accepted
    // or the first error; the parse entry sets up the state below.
    static int Parse();

    static Tintscript::ParserShader* result;
    static Tintscript::ParserStateStack* states;
    static int renderer;
    // Programs of the pass being read, indexed by ProgramType.
    static Tintscript::ParserProgram* programSlots[Tintscript::kProgramTypeCount];
    // True while the body of a sub-program for another platform is read.
    static bool skipSubProgram;

    // Destroys the programs of the slots.
    static void ClearProgramSlots();
};
