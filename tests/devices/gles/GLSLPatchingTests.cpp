/*
 * Checks the text rewriting applied to GLSL source: cutting a combined source into stage sections,
 * locating the end of the leading directives, inserting a default precision and weaving fog into a
 * vertex and fragment pair. Functions return new text or edit the given strings in place, and no
 * GL calls are needed. Most results are compared as whole strings, so spaces, newlines and the
 * order of inserted lines all count.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/GLSLPatching.h"

namespace {

TEST(GLSLPatchingTest, SectionsAreCutAtTheMatchingEndif)
{
    const std::string text =
        "uniform vec4 a;\n#ifdef VERTEX\nvoid main() {\n#if defined(X)\nx();\n#endif\n}\n#endif\n"
        "#ifdef FRAGMENT\nvoid main() {}\n#endif\nshared;\n";
    std::string rest;
    // The nested #if raises the depth, so its #endif does not close the section. The text returned
    // starts with the newline after the section name, while the newline after the closing #endif
    // is removed along with the block.
    const std::string vertex = ExtractShaderSection("VERTEX", text, &rest);
    EXPECT_EQ(vertex, "\nvoid main() {\n#if defined(X)\nx();\n#endif\n}\n");
    EXPECT_EQ(rest, "uniform vec4 a;\n#ifdef FRAGMENT\nvoid main() {}\n#endif\nshared;\n");
    // The same string is both input and output here, so the function must not overwrite the rest
    // before it has finished reading the source.
    const std::string fragment = ExtractShaderSection("FRAGMENT", rest, &rest);
    EXPECT_EQ(fragment, "\nvoid main() {}\n");
    EXPECT_EQ(rest, "uniform vec4 a;\nshared;\n");

    std::string untouched = "kept";
    // When no section is found the result is empty and the output string is left alone, so callers
    // keep whatever it held before.
    EXPECT_EQ(ExtractShaderSection("FRAGMENT", "no blocks here\n", &untouched), "");
    EXPECT_EQ(untouched, "kept");
    EXPECT_EQ(ExtractShaderSection("VERTEX", "#ifdef VERTEX\n#if A\n#endif\n", &untouched), "") << "unbalanced";
    // The opening directive need not start a line, and the closing one may be the end of the text
    // with no newline after it.
    EXPECT_EQ(ExtractShaderSection("VERTEX", "a#ifdef VERTEX\nb\n#endif", &untouched), "\nb\n");
    EXPECT_EQ(untouched, "a");
}

TEST(GLSLPatchingTest, DirectivesVersionsAndPrecision)
{
    // Returns the offset of the first character that is not part of a directive or leading blank:
    // 15 for the first line, 23 for the second with its \r\n, and 2 spaces make 40. With no
    // newline at all, the result is the text length.
    EXPECT_EQ(SkipDirectiveLines("  #version 100\n#extension x : enable\r\n  void", 0), 40u);
    EXPECT_EQ(SkipDirectiveLines("#version 100", 0), 12u);
    // Blanks around the hash and before the number are allowed. The rows below give 0 when the
    // word is longer than "version", when there is no directive, or when no number follows it.
    EXPECT_EQ(GetGLSLVersion("  # version  300 es\n", 0), 300);
    EXPECT_EQ(GetGLSLVersion("#versionX", 0), 0);
    EXPECT_EQ(GetGLSLVersion("void main(){}", 0), 0);
    EXPECT_EQ(GetGLSLVersion("#version es", 0), 0);
    // The precision line goes after the directives because #version has to come first. The flag
    // picks highp or mediump.
    EXPECT_EQ(InsertDefaultPrecision("#version 300 es\nvoid main(){}", true),
              "#version 300 es\nprecision highp float;\nvoid main(){}");
    EXPECT_EQ(InsertDefaultPrecision("", false), "precision mediump float;\n");
    EXPECT_EQ(InsertDefaultPrecision("#define A\n", false), "#define A\nprecision mediump float;\n");
}

TEST(GLSLPatchingTest, VaryingBudgetChoosesTheStyle)
{
    GetGraphicsCaps() = GraphicsCaps();
    // Per-vertex fog adds two varyings of its own: three existing ones make 5 and fit, while four
    // make 6 and do not.
    GetGraphicsCaps().maxVaryingVectors = 5;
    EXPECT_TRUE(FitsPerVertexFog("varying a;varying b;varying c;"));
    EXPECT_FALSE(FitsPerVertexFog("varying a;varying b;varying c;varying d;"));
    EXPECT_TRUE(FitsPerVertexFog("varyingX varying"));
}

TEST(GLSLPatchingTest, Version300PerVertexLinearFogByteForByte)
{
    std::string vertex =
        "#version 300 es\n#extension GL_EXT_a : enable\nin vec4 p;\nvoid main() {\n  gl_Position = p;\n}\n";
    std::string fragment =
        "#version 300 es\n#extension GL_EXT_a : enable\nout lowp vec4 _glesFragColor;\nvoid main() {\n"
        "  _glesFragColor = vec4(1.0);\n}\n";
    // The declarations go below the #extension line, which must precede other code, and use in and
    // out because the source is version 300. The shader's writes go to a local, and the real
    // output is assigned once at the end. Setting _orvane_FogVar.a to 1 preserves alpha: it is
    // multiplied by 1, and the premultiplied fog adds fog alpha * (1 - 1), which is 0.
    ASSERT_TRUE(PatchFogIntoGLSL(vertex, fragment, 1, true));
    EXPECT_EQ(vertex,
              "#version 300 es\n#extension GL_EXT_a : enable\n"
              "uniform highp vec4 _orvane_FogParams;\nuniform lowp vec4 _orvane_FogColor;\n"
              "out lowp vec4 _orvane_FogColorPreMul;\nout lowp vec4 _orvane_FogVar;\n"
              "in vec4 p;\nvoid main() {\n  gl_Position = p;\n"
              "  _orvane_FogVar = vec4(clamp (_orvane_FogParams.z * gl_Position.z + _orvane_FogParams.w, 0.0, "
              "1.0)); _orvane_FogVar.a = 1.0;\n  _orvane_FogColorPreMul = _orvane_FogColor * "
              "(vec4(1.0)-_orvane_FogVar);\n}\n");
    EXPECT_EQ(fragment,
              "#version 300 es\n#extension GL_EXT_a : enable\n"
              "in lowp vec4 _orvane_FogColorPreMul;\nin lowp vec4 _orvane_FogVar;\n"
              "out lowp vec4 _glesFragColor;\nvoid main() {\nlowp vec4 _patchFragColor;\n\n"
              "  _patchFragColor = vec4(1.0);\n"
              "  _glesFragColor = _patchFragColor * _orvane_FogVar + _orvane_FogColorPreMul;\n\n}\n");
}

TEST(GLSLPatchingTest, PerPixelExp2FogWritesTheOutputOnceAtTheEnd)
{
    std::string vertex = "attribute vec4 p;\nvoid main() {\n  gl_Position = p;\n  x();\n}\n";
    std::string fragment =
        "void f() {}\nvoid main() {\n  gl_FragColor = vec4(1.0);\n  gl_FragColor *= 0.5;\n}\n";
    // Without a version line the old varying keyword is used. The factor is computed right after
    // the gl_Position statement, before x(), and blended in the fragment shader: a product of 1
    // squares to 1 and exp2(-1) gives 0.5, an even mix. Both writes to gl_FragColor go to the
    // local, so fog is applied once, and only to rgb. The local is declared in main, not in the
    // earlier f().
    ASSERT_TRUE(PatchFogIntoGLSL(vertex, fragment, 3, false));
    EXPECT_EQ(vertex,
              "uniform highp vec4 _orvane_FogParams;\nvarying lowp float _orvane_FogVar;\n"
              "attribute vec4 p;\nvoid main() {\n  gl_Position = p;\n"
              "  float _patchFog = _orvane_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n"
              "  _orvane_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n  x();\n}\n");
    EXPECT_EQ(fragment,
              "uniform lowp vec4 _orvane_FogColor;\nvarying lowp float _orvane_FogVar;\n"
              "void f() {}\nvoid main() {\nlowp vec4 _patchFragColor;\n\n"
              "  _patchFragColor = vec4(1.0);\n  _patchFragColor *= 0.5;\n"
              "  _patchFragColor.rgb = mix (_orvane_FogColor.rgb, _patchFragColor.rgb, _orvane_FogVar); "
              "gl_FragColor = _patchFragColor;\n\n}\n");
}

TEST(GLSLPatchingTest, MissingAnchorsFail)
{
    const struct {
        const char* vertex;
        const char* fragment;
    } cases[] = {
        {"void main() {}", "void main() { gl_FragColor = vec4(0.0); }"},           // no gl_Position
        {"void main() { gl_Position = p;\n\n", "void main() { gl_FragColor = x; }"},  // nothing after it
        {"void main() { gl_Position = p; }", "void main() { o = vec4(0.0); }"},       // no output
        {"void main() { gl_Position = p; }", "gl_FragColor"},                         // no brace
    };
    for (const auto& c : cases) {
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        // Only the return value is checked, so nothing here promises that the two strings are
        // unchanged after a failure.
        EXPECT_FALSE(PatchFogIntoGLSL(vertex, fragment, 2, true)) << c.vertex << " / " << c.fragment;
    }
}

TEST(GLSLPatchingTest, ReplaceAllContinuesAfterEachReplacement)
{
    std::string text = "aXa aXa";
    // The search starts at offset 1, so the first letter stays. It resumes behind each inserted
    // "aa"; otherwise it would match its own output and never end.
    ReplaceAll(text, "a", "aa", 1);
    EXPECT_EQ(text, "aXaa aaXaa");
    // An empty pattern would match at every position, so it has to leave the text as it is.
    ReplaceAll(text, "", "b", 0);
    EXPECT_EQ(text, "aXaa aaXaa");
}

}  // namespace
