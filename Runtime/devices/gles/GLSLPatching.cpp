/*
 * Edits GLSL source as plain text before it is compiled: it cuts out sections, adds a default
 * float precision and adds fog to a vertex and fragment pair. There is no parser; the functions
 * find their places by searching for fixed words and characters, so they rely on the shape of the
 * source. Insertions near the top go through SkipDirectiveLines, which keeps #version and
 * #extension lines ahead of all other code. FitsPerVertexFog is asked on the unpatched vertex
 * text, and its answer suits the perVertex argument of PatchFogIntoGLSL. The fog tables for the
 * two stages belong together: a varying written by one must be declared alike in the other.
 */
#include "Runtime/devices/gles/GLSLPatching.h"

#include <cstdlib>

#include "Runtime/devices/GraphicsCaps.h"

namespace {

// Uses a fixed set of characters, so the result does not depend on the locale and negative char
// values are fine, which std::isspace does not promise.
bool IsSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

// Returns text.size() when only spaces are left, and returns at unchanged when it is already at or
// past the end.
size_t SkipSpaces(const std::string& text, size_t at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    return at;
}

// [version 150 or more][per-pixel]
const char* const kVertexFogDeclarations[2][2] = {
    {"uniform highp vec4 _orvane_FogParams;\nuniform lowp vec4 _orvane_FogColor;\nvarying lowp vec4 "
     "_orvane_FogColorPreMul;\nvarying lowp vec4 _orvane_FogVar;\n",
     "uniform highp vec4 _orvane_FogParams;\nvarying lowp float _orvane_FogVar;\n"},
    {"uniform highp vec4 _orvane_FogParams;\nuniform lowp vec4 _orvane_FogColor;\nout lowp vec4 "
     "_orvane_FogColorPreMul;\nout lowp vec4 _orvane_FogVar;\n",
     "uniform highp vec4 _orvane_FogParams;\nout lowp float _orvane_FogVar;\n"},
};
// Same indices as the vertex declarations, and the varyings must match them in name and type.
// Per-vertex fog passes two vec4 values and needs no uniform here, because the fog colour arrives
// already weighted. Per-pixel fog passes one float and reads the fog colour itself.
const char* const kFragmentFogDeclarations[2][2] = {
    {"varying lowp vec4 _orvane_FogColorPreMul;\nvarying lowp vec4 _orvane_FogVar;\n",
     "uniform lowp vec4 _orvane_FogColor;\nvarying lowp float _orvane_FogVar;\n"},
    {"in lowp vec4 _orvane_FogColorPreMul;\nin lowp vec4 _orvane_FogVar;\n",
     "uniform lowp vec4 _orvane_FogColor;\nin lowp float _orvane_FogVar;\n"},
};
// [fog mode - 1][per-pixel]
const char* const kVertexFogCode[3][2] = {
    {"  _orvane_FogVar = vec4(clamp (_orvane_FogParams.z * gl_Position.z + _orvane_FogParams.w, 0.0, 1.0)); "
     "_orvane_FogVar.a = 1.0;\n  _orvane_FogColorPreMul = _orvane_FogColor * (vec4(1.0)-_orvane_FogVar);\n",
     "  _orvane_FogVar = clamp (_orvane_FogParams.z * gl_Position.z + _orvane_FogParams.w, 0.0, 1.0);\n"},
    {"  float _patchFog = _orvane_FogParams.y * gl_Position.z;\n  _orvane_FogVar = vec4(clamp (exp2(-_patchFog), "
     "0.0, 1.0)); _orvane_FogVar.a = 1.0;\n  _orvane_FogColorPreMul = _orvane_FogColor * "
     "(vec4(1.0)-_orvane_FogVar);\n",
     "  float _patchFog = _orvane_FogParams.y * gl_Position.z;\n  _orvane_FogVar = clamp (exp2(-_patchFog), 0.0, "
     "1.0);\n"},
    {"  float _patchFog = _orvane_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_orvane_FogVar = vec4(clamp (exp2(-_patchFog), 0.0, 1.0)); _orvane_FogVar.a = 1.0;\n  "
     "_orvane_FogColorPreMul = _orvane_FogColor * (vec4(1.0)-_orvane_FogVar);\n",
     "  float _patchFog = _orvane_FogParams.x * gl_Position.z;\n  _patchFog = _patchFog * _patchFog;\n  "
     "_orvane_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n"},
};
// Searched in this order, and the first name found anywhere in the fragment text is the one
// redirected. No name here is a substring of another: "_glesFragColor" does not contain
// "gl_FragColor", so a match is never a false hit on a different entry.
const char* const kFragmentOutputs[4] = {"gl_FragData[0]", "gl_FragColor", "_glesFragData[0]", "_glesFragColor"};

}  // namespace

// Finds the first "#ifdef name" and walks to the #endif that closes it, counting nested
// conditionals. The body starts right behind the directive, so it normally begins with the line
// break. A missing section and an unclosed one both give an empty string and leave rest untouched;
// rest may be null when only the body is wanted.
std::string ExtractShaderSection(const std::string& name, const std::string& text, std::string* rest)
{
    const std::string directive = "#ifdef " + name;
    const size_t start = text.find(directive);
    if (start == std::string::npos)
        return std::string();
    const size_t bodyStart = start + directive.size();
    size_t scan = bodyStart;
    // One conditional is open at the start, the section's own. In "#ifdef A x #if B y #endif z
    // #endif" the depth goes 1, 2, 1, 0, so the body ends at the second #endif.
    int depth = 1;
    size_t end = std::string::npos;
    while (depth > 0) {
        end = text.find("#endif", scan);
        // "#if" also matches #ifdef and #ifndef, each of which needs an #endif of its own. It does
        // not match inside "#endif".
        const size_t nestedIf = text.find("#if", scan);
        // Whichever directive comes first in the text is handled first; otherwise an inner #endif
        // would be taken for the end of the section.
        if (nestedIf != std::string::npos && (end == std::string::npos || nestedIf < end)) {
            ++depth;
            scan = nestedIf + 1;
            continue;
        }
        // No #endif is left while a conditional is still open, so the section has no end.
        if (end == std::string::npos)
            return std::string();
        --depth;
        scan = end + 1;
    }
    std::string body = text.substr(bodyStart, end - bodyStart);
    if (rest != nullptr) {
        std::string remaining = text.substr(0, start);
        // Skips the 6 characters of "#endif" and the one after it, usually its line break. The
        // test keeps substr in range when the section ends the text.
        if (end + 7 < text.size())
            remaining += text.substr(end + 7);
        *rest = std::move(remaining);
    }
    return body;
}

// Returns the index of the first character that is neither space nor part of a line starting with
// '#'. For "#version 300 es\n\nin vec4 p;" that is 17: 15 characters of directive and two line
// breaks. A comment counts as code and stops the scan; a text of directives alone gives
// text.size().
size_t SkipDirectiveLines(const std::string& text, size_t from)
{
    size_t at = from;
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (text[at] == '#') {
            // Stops on the line break itself, which the next pass of the outer loop skips as a
            // space.
            while (at < text.size() && text[at] != '\n' && text[at] != '\r')
                ++at;
        } else {
            break;
        }
    }
    return at;
}

// Reads the number only if #version is the first thing after any spaces; anything else in front
// gives 0, the same as no version at all. Spaces around the '#' are accepted, as GLSL allows.
int GetGLSLVersion(const std::string& text, size_t from)
{
    size_t at = SkipSpaces(text, from);
    if (at >= text.size() || text[at] != '#')
        return 0;
    at = SkipSpaces(text, at + 1);
    if (text.compare(at, 7, "version") != 0)
        return 0;
    at = SkipSpaces(text, at + 7);
    // atoi stops at the first character that is not a digit, so "300 es" gives 300. With no number
    // there the result is 0.
    return std::atoi(text.c_str() + at);
}

// GLSL ES gives floats in fragment shaders no default precision, so a float declared without a
// qualifier does not compile unless such a statement comes before it. It goes behind the leading
// directives because #version has to stay first, and ahead of the first declaration so that it
// covers them all.
std::string InsertDefaultPrecision(const std::string& fragmentText, bool highPrecision)
{
    const size_t prefix = SkipDirectiveLines(fragmentText, 0);
    const char* precision = highPrecision ? "precision highp float;\n" : "precision mediump float;\n";
    return fragmentText.substr(0, prefix) + precision + fragmentText.substr(prefix);
}

// Per-vertex fog adds two vec4 varyings, hence the 2. Each "varying " in the text counts as one
// vector: with a limit of 8, six of them fit (6 + 2 = 8) and seven do not. Ask before patching,
// since the patch may add two more matches to the text.
bool FitsPerVertexFog(const std::string& vertexText)
{
    int varyings = 0;
    for (size_t at = vertexText.find("varying "); at != std::string::npos; at = vertexText.find("varying ", at + 7))
        ++varyings;
    return varyings + 2 <= GetGraphicsCaps().maxVaryingVectors;
}

// Adds declarations to both texts, computes the fog factor after gl_Position is written, and
// blends the fog into the fragment's final colour. A factor of 1 means no fog and 0 means fog
// colour only. Both texts are edited in place step by step, so when false is returned they may
// already hold some of the insertions; a caller that wants to fall back to the unpatched shaders
// needs its own copies.
bool PatchFogIntoGLSL(std::string& vertexText, std::string& fragmentText, int fogMode, bool perVertex)
{
    // Second index of the three fog tables: column 0 is per-vertex, column 1 per-pixel.
    const int style = perVertex ? 0 : 1;
    // Both insertion points are taken from the unpatched texts. Neither insertion moves the other,
    // because they go into different strings.
    const size_t vertexAt = SkipDirectiveLines(vertexText, 0);
    const size_t fragmentAt = SkipDirectiveLines(fragmentText, 0);
    // One version picks the syntax for both stages, so the pair must be written in the same GLSL
    // dialect. "#version 300 es" gives in and out, while 100 or no version line gives varying. It
    // has to be read before the insertions below.
    const int version = perVertex ? GetGLSLVersion(vertexText, 0) : GetGLSLVersion(fragmentText, 0);
    const int modern = version >= 150 ? 1 : 0;
    vertexText.insert(vertexAt, kVertexFogDeclarations[modern][style]);
    fragmentText.insert(fragmentAt, kFragmentFogDeclarations[modern][style]);

    // Searched after the declarations went in, so the index is already right for the changed text.
    // The declarations do not mention gl_Position, so they cannot be what is found.
    const size_t position = vertexText.find("gl_Position");
    if (position == std::string::npos)
        return false;
    // The fog code reads gl_Position.z, so it must come after the statement that sets it. The
    // first ';' behind the name is taken as the end of that statement.
    size_t after = vertexText.find(';', position);
    if (after == std::string::npos)
        return false;
    // Steps over the ';' and the line breaks after it, so the fog code starts on a line of its
    // own.
    ++after;
    while (after < vertexText.size() && (vertexText[after] == '\n' || vertexText[after] == '\r'))
        ++after;
    // At least the closing brace of main has to follow; with nothing behind the statement there is
    // no function body to insert into.
    if (after >= vertexText.size())
        return false;
    // Modes 1 to 3 use rows 0 to 2, and the test keeps other values from indexing outside the
    // table. Row 0 is linear in z, row 1 is exp2(-d) and row 2 is exp2(-d * d), where d is z times
    // a fog parameter. For d = 2 the last two give 0.25 and 0.0625, so the squared form is denser
    // there.
    if (fogMode >= 1 && fogMode <= 3)
        vertexText.insert(after, kVertexFogCode[fogMode - 1][style]);

    const char* output = nullptr;
    for (const char* name : kFragmentOutputs) {
        if (fragmentText.find(name) != std::string::npos) {
            output = name;
            break;
        }
    }
    // Without a known output name there is no colour to blend the fog into.
    if (output == nullptr)
        return false;

    // Replacing starts inside main, so a declaration of the output above it, such as an out
    // variable, keeps its name.
    size_t declarationAt = 0;
    const size_t mainAt = fragmentText.find("main");
    if (mainAt != std::string::npos) {
        const size_t brace = fragmentText.find('{', mainAt);
        if (brace != std::string::npos)
            declarationAt = brace + 1;
    }
    // The shader's own writes go to this local instead of the output, so the final colour can be
    // read back and blended once at the end. It is placed at the very start of the body, ahead of
    // every use.
    fragmentText.insert(declarationAt, "\nlowp vec4 _patchFragColor;\n");
    // Must run before the final write is inserted; otherwise the output name in that line would be
    // replaced too and the real output would never be set.
    ReplaceAll(fragmentText, output, "_patchFragColor", declarationAt);

    // The last '}' of the text is taken as the end of main, so main has to be the last function in
    // the fragment shader.
    const size_t lastBrace = fragmentText.rfind('}');
    if (lastBrace == std::string::npos)
        return false;
    // Both forms give the same blend. With colour 0.8, fog colour 0.4 and factor 0.25, per-vertex
    // computes 0.8 * 0.25 + 0.4 * 0.75 = 0.5, and mix also gives 0.5. Alpha stays as the shader
    // left it: the per-vertex code sets the factor's alpha to 1, which makes the added fog alpha
    // 0, and the per-pixel form changes only rgb.
    const std::string finalWrite =
        perVertex ? std::string("\n  ") + output + " = _patchFragColor * _orvane_FogVar + _orvane_FogColorPreMul;\n"
                  : std::string("\n  _patchFragColor.rgb = mix (_orvane_FogColor.rgb, _patchFragColor.rgb, "
                                "_orvane_FogVar); ") +
                        output + " = _patchFragColor;\n";
    fragmentText.insert(lastBrace == 0 ? 0 : lastBrace - 1, finalWrite);
    return true;
}

// Replaces from left to right, beginning at start, and leaves everything before it alone. A start
// beyond the end of the text changes nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, size_t start)
{
    // An empty search string matches at every position, so the loop below would never end.
    if (from.empty())
        return;
    // Continues behind the inserted text, so a replacement that contains the search string is not
    // replaced again: "a" to "aa" turns "aa" into "aaaa" and stops.
    for (size_t at = text.find(from, start); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
