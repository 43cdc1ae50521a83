// Parsing shader text must stay a small multiple of touching its bytes: a
// generated ~1 MB shader (many sub-shaders and passes, program texts making up
// most of the bytes, as in real shaders) is parsed, and scanned alone, beside
// copying the same bytes into a fresh buffer and counting its lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/shading/ShaderErrors.h"
#include "Runtime/shading/tintscript/TintscriptLexer.h"
#include "Runtime/shading/tintscript/TintscriptParser.h"
#include "Runtime/shading/tintscript/TintscriptTokens.h"

namespace {

// Returns a quoted string literal, both quotes included, so nothing between them may contain a
// double quote. The pass number stands in each of the 24 varying lines, which makes the texts of
// different passes differ.
std::string ProgramText(int pass)
{
    std::string text = "\"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\n";
    for (int line = 0; line < 24; ++line)
        text += "varying highp vec4 xlv_TEXCOORD" + std::to_string(line) + "; // pass " + std::to_string(pass) + "\n";
    text += "void main() { gl_Position = (glstate_matrix_mvp * _glesVertex); }\n#endif\"\n";
    return text;
}

// The program text goes in twice, once under "vp" and once under "fp", so these literals outweigh
// the render state around them. The braces opened here are closed here, and passes can be appended
// one after another.
std::string PassText(int pass)
{
    return "Pass {\n Name \"P" + std::to_string(pass) +
           "\"\n Tags { \"LightMode\" = \"ForwardBase\" }\n ZWrite Off Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB\n"
           " Cull Back ZTest LEqual Stencil { Ref 1 Comp Always Pass Replace }\n"
           " Program \"vp\" { SubProgram \"gles \" {\n Keywords { \"DIRECTIONAL\" \"SHADOWS_OFF\" }\n"
           " Bind \"vertex\" Vertex Bind \"normal\" Normal\n Matrix 0 [glstate_matrix_mvp] Vector 4 [_Color] 3\n" +
           ProgramText(pass) + " } }\n Program \"fp\" { SubProgram \"gles \" { SetTexture 0 [_MainTex] 2D\n" +
           ProgramText(pass) + " } }\n SetTexture [_MainTex] { combine texture * primary DOUBLE, texture }\n}\n";
}

// About 1 MB of Tintscript.
const std::string& ShaderText()
{
    // Built on the first call and kept, so the benchmarks work on the same bytes and generating
    // them stays out of the timed loops.
    static const std::string text = [] {
        std::string shader = "Shader \"Bench/Generated\" {\nProperties {\n"
                             " _Color (\"Main Color\", Color) = (1,1,1,1)\n"
                             " _MainTex (\"Base (RGB)\", 2D) = \"white\" { }\n}\n";
        int pass = 0;
        // The size is tested only between whole sub-shaders of four passes. The text therefore
        // ends somewhat above 1,000,000 bytes with its braces balanced, never cut inside a
        // program. The pass number runs on across sub-shaders: the first holds P0 to P3, the
        // second P4 to P7.
        while (shader.size() < 1000000) {
            shader += "SubShader {\n Tags { \"Queue\" = \"Transparent\" } LOD 200\n";
            for (int i = 0; i < 4; ++i)
                shader += PassText(pass++);
            shader += "}\n";
        }
        shader += "Fallback \"Diffuse\"\n}\n";
        return shader;
    }();
    return text;
}

void StartAllocator()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        return true;
    }();
    (void)started;
}

void BM_ParseTintscript1MB(benchmark::State& state)
{
    StartAllocator();
    const std::string& text = ShaderText();
    for (auto _ : state) {
        ShaderErrors errors;
        Tintscript::ParserShader* shader = ParseTintscriptSource(text.data(), text.size(), 8, &errors);
        // A result can come with reported errors, so both are checked; otherwise a parse that gave
        // up early could pass for a fast one.
        if (shader == nullptr || errors.HasErrors())
            state.SkipWithError("the generated shader did not parse");
        // Freed inside the loop, so the row's time includes tearing the parsed shader down as well
        // as building it.
        DestroyParserShader(shader);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ParseTintscript1MB)->Unit(benchmark::kMillisecond);

void BM_ScanTintscript1MB(benchmark::State& state)
{
    StartAllocator();
    const std::string& text = ShaderText();
    StackAllocator textMemory(32768, "ALLOC_TEMP_STRINGS");
    ShaderErrors errors;
    // The lexer keeps its text memory and error sink in static members, which must be set before
    // BeginScan. They point at locals of this function and are cleared after the loop so that no
    // dangling pointers stay behind.
    TintscriptLexer::textMemory = &textMemory;
    TintscriptLexer::errors = &errors;
    for (auto _ : state) {
        int tokens = 0;
        TintscriptLexer::BeginScan(text.data(), text.size());
        // A token kind of zero or below ends the scan and is not counted.
        for (int kind = TintscriptLexer::NextToken(); kind > 0; kind = TintscriptLexer::NextToken()) {
            // Text values go back as the parser gives them back.
            if (kind == IDENTIFIER || kind == STRING || kind == BRACKET_NAME)
                TintscriptLexer::ReleaseText(TintscriptLexer::tokenValue.text);
            ++tokens;
        }
        TintscriptLexer::EndScan();
        benchmark::DoNotOptimize(tokens);
    }
    TintscriptLexer::textMemory = nullptr;
    TintscriptLexer::errors = nullptr;
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ScanTintscript1MB)->Unit(benchmark::kMillisecond);

// The baseline: a fresh buffer holding the bytes, and one pass over them.
void BM_CopyAndCountLines1MB(benchmark::State& state)
{
    StartAllocator();
    const std::string& text = ShaderText();
    for (auto _ : state) {
        // Two bytes more than the text, for the two terminators written below. new char[] leaves
        // the buffer uninitialised, so no time goes into clearing it before the copy.
        std::unique_ptr<char[]> copy(new char[text.size() + 2]);
        std::memcpy(copy.get(), text.data(), text.size());
        copy[text.size()] = copy[text.size() + 1] = '\0';
        int lines = 0;
        // Adds the comparison as 0 or 1 for each byte, without a branch; the terminators lie
        // outside the range.
        for (size_t i = 0; i < text.size(); ++i)
            lines += copy[i] == '\n';
        benchmark::DoNotOptimize(lines);
    }
    // Bytes per iteration times iterations gives a throughput, computed alike in the three
    // benchmarks so that their rows compare directly.
    state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_CopyAndCountLines1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
