#pragma once

#include <string>
#include <vector>

// The interface toolkit's shaders as Tintscript texts (GLSL ES programs for
// both OpenGL ES versions), written into the default resources file and
// found by name only (names in Scripts/UIToolkit/Internal/PelkShaderNames.h).
//
// For each base ("Pelk/Textured Colored": texture times vertex colour,
// alpha-blended; "Pelk/Premultiplied Colored": the same for premultiplied
// textures): the base itself, its clipped forms "Hidden/<base> 1" to
// "Hidden/<base> 3" (the vertex's position in the draw call's space, turned
// by each level's angle, fades out at the level's edges: alpha times
// clamp((1 - |p * range.zw + range.xy|) * args.xy) per axis and level), the
// mask form "Hidden/<base> (Mask Clip)" (alpha times the mask's alpha over
// level 0's range) and the one-level fallback "<base> (Soft Clip)" (the
// range in the main texture's offset and scale, "_ClipSharpness").
struct PelkShaderText {
    std::string name;
    std::string text;
};
std::vector<PelkShaderText> PelkShaderSet();
