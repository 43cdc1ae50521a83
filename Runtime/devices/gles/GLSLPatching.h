#pragma once

#include <cstddef>
#include <string>

// Text operations on GLSL ES program texts: cutting the one text into its
// vertex and fragment stages, adding the fragment default precision, and
// rewriting both stages so that the program computes fog itself (fog modes
// 1 linear, 2 exponential, 3 exponential squared). The fog uniforms are
// `_orvane_FogColor` and `_orvane_FogParams`.

// The body of the block "#ifdef <name>" up to its matching "#endif" (the
// directive itself excluded); rest, when given, receives the text without the
// block. Empty when the block is absent or unbalanced (rest then untouched).
std::string ExtractShaderSection(const std::string& name, const std::string& text, std::string* rest);
// The first position at or after from that is neither whitespace nor part of
// a directive line.
size_t SkipDirectiveLines(const std::string& text, size_t from);
// The number of a leading "#version" directive, else 0.
int GetGLSLVersion(const std::string& text, size_t from);
// The fragment text with a default float precision after its leading
// directive lines.
std::string InsertDefaultPrecision(const std::string& fragmentText, bool highPrecision);
// Whether per-vertex fog fits the vertex text's varying budget
// (GraphicsCaps::maxVaryingVectors).
bool FitsPerVertexFog(const std::string& vertexText);
// Rewrites both texts in place for the fog mode; false when an anchor is
// missing (the texts are then partly changed and must be discarded).
bool PatchFogIntoGLSL(std::string& vertexText, std::string& fragmentText, int fogMode, bool perVertex);
// Replaces every occurrence of from at or after start, searching on after
// each inserted to; an empty from does nothing.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, size_t start);
