/*
 * Generates the text of a family of transparent sprite shaders, one group per base name, as
 * strings put together from a clip kind, a level count and a premultiplied flag. The vertex text
 * computes clip coordinates, the varyings carry them across, and the fragment text turns them into
 * a fade, so these three parts must agree on the clip kind and on the names clip0, clip1 and so
 * on. ShaderText joins them through ProgramBlocks and adds the render state; PelkShaderSet runs it
 * for each variant.
 */
#include "Tools/DataBuilder/PelkShaders.h"

#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Tools/DataBuilder/DefaultResources.h"

namespace {

using namespace PelkShaderNames;

// Levels fades by one or more nested rectangles, each of which may be rotated; Mask fades by a
// texture's alpha; Fallback fades by a single unrotated rectangle held in _MainTex_ST.
enum class ClipKind { None, Levels, Mask, Fallback };

const char* const kAttributes =
    "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
    "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n";

// Uniform declarations of the clip parameters of `levels` levels.
std::string LevelUniforms(int levels)
{
    // The vertex stage reads the range and the args' zw, the fragment stage the args' xy, so both
    // vectors are declared for each level.
    std::string text;
    for (int level = 0; level < levels; ++level)
        text += std::string("uniform highp vec4 ") + kClipRange[level] + ";\nuniform highp vec4 " + kClipArgs[level] +
                ";\n";
    return text;
}

// The vertex main of a clip kind: position, colour and uv, and the clip
// coordinates the fragment stage fades by.
std::string VertexMain(ClipKind kind, int levels)
{
    std::string text =
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n";
    if (kind == ClipKind::Levels)
        for (int level = 0; level < levels; ++level) {
            // The position is rotated by the args' zw, then scaled by the range's zw and offset by
            // its xy, so that the rectangle spans -1 to 1 on both axes. With args.zw = (0, 1),
            // range.xy = 0 and range.zw = 0.01, a vertex at x = 100 gets clip x = 1, exactly on
            // the edge.
            const std::string n = std::to_string(level);
            const std::string args = kClipArgs[level];
            text += "    clip" + n + " = vec2(_glesVertex.x * " + args + ".w - _glesVertex.y * " + args +
                    ".z, _glesVertex.x * " + args + ".z + _glesVertex.y * " + args + ".w) * " + kClipRange[level] +
                    ".zw + " + kClipRange[level] + ".xy;\n";
        }
    // The extra * 0.5 + 0.5 turns the -1 to 1 span into texture coordinates: -1 becomes 0, 0
    // becomes 0.5 and 1 becomes 1.
    if (kind == ClipKind::Mask)
        text += std::string("    clip0 = (_glesVertex.xy * ") + kClipRange[0] + ".zw + " + kClipRange[0] +
                ".xy) * 0.5 + 0.5;\n";
    // Here the scale is in xy and the offset in zw, the reverse of the clip range's order. The uv
    // is passed on without this transform.
    if (kind == ClipKind::Fallback)
        text += "    clip0 = _glesVertex.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n";
    return text;
}

std::string Varyings(ClipKind kind, int levels)
{
    std::string text = "uniform lowp sampler2D _MainTex;\nvarying lowp vec4 color;\nvarying mediump vec2 uv;\n";
    // Mask and Fallback use one clip coordinate whatever levels says; the count must match what
    // VertexMain writes.
    const int clips = kind == ClipKind::Levels ? levels : kind == ClipKind::None ? 0 : 1;
    for (int level = 0; level < clips; ++level)
        text += "varying highp vec2 clip" + std::to_string(level) + ";\n";
    if (kind == ClipKind::Levels)
        text += LevelUniforms(levels);
    if (kind == ClipKind::Mask)
        text += std::string("uniform lowp sampler2D ") + kClipTexture + ";\n";
    if (kind == ClipKind::Fallback)
        text += std::string("uniform highp vec4 ") + kClipSharpness + ";\n";
    return text;
}

// The fragment colour: texture times vertex colour, the clip fade applied to
// alpha (and to colour too for premultiplied bases).
std::string FragmentColor(ClipKind kind, int levels, bool premultiplied)
{
    // The neutral factor lets each level append " * ..." and leaves an unclipped shader unchanged;
    // Mask and Fallback replace it.
    std::string fade = "1.0";
    // The fade is 1 well inside, falls to 0 at the nearer edge and stays 0 outside. With sharpness
    // 20, a clip x of 0.9 gives 2, clamped to 1, while 0.98 gives 0.4.
    const auto edge = [](const std::string& clip, const std::string& sharpness) {
        return "clamp(min((1.0 - abs(" + clip + ".x)) * " + sharpness + ".x, (1.0 - abs(" + clip + ".y)) * " +
               sharpness + ".y), 0.0, 1.0)";
    };
    if (kind == ClipKind::Levels)
        for (int level = 0; level < levels; ++level)
            fade += " * " + edge("clip" + std::to_string(level), kClipArgs[level]);
    if (kind == ClipKind::Mask)
    {
        // Appended piece by piece: GCC 12 misreads the moved temporary of a
        // chained concatenation here as an overread.
        fade = "texture2D(";
        fade += kClipTexture;
        fade += ", clip0).a";
    }
    if (kind == ClipKind::Fallback)
        fade = edge("clip0", kClipSharpness);
    const std::string texel = "texture2D(_MainTex, uv) * color";
    // A premultiplied colour is added as it is by Blend One, so the fade must scale all four
    // channels; otherwise SrcAlpha applies the faded alpha to the colour during blending.
    return premultiplied ? "(" + texel + ") * (" + fade + ")" : "(" + texel + ") * vec4(1.0, 1.0, 1.0, " + fade + ")";
}

std::string ShaderText(const std::string& name, ClipKind kind, int levels, bool premultiplied)
{
    // The level uniforms are declared with the varyings, which both stages read.
    std::string attributes = kAttributes;
    // Only the vertex stage reads this range in the Mask kind, so it goes with the attributes and
    // not with the shared varyings.
    if (kind == ClipKind::Mask)
        attributes += std::string("uniform highp vec4 ") + kClipRange[0] + ";\n";
    if (kind == ClipKind::Fallback)
        attributes += "uniform highp vec4 _MainTex_ST;\n";
    std::string properties = "        _MainTex (\"Base (RGB), Alpha (A)\", 2D) = \"white\" {}\n";
    if (kind == ClipKind::Mask)
        properties += std::string("        ") + kClipTexture + " (\"Clip mask\", 2D) = \"white\" {}\n";
    const std::string programs = ProgramBlocks(attributes, VertexMain(kind, levels), Varyings(kind, levels),
                                               FragmentColor(kind, levels, premultiplied));
    return "Shader \"" + name + "\" {\n    Properties {\n" + properties +
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n"
           "        Pass {\n"
           "            Cull Off Lighting Off ZWrite Off Fog { Mode Off }\n" +
           std::string(premultiplied ? "            Blend One OneMinusSrcAlpha\n"
                                     : "            Blend SrcAlpha OneMinusSrcAlpha\n") +
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

}  // namespace

std::vector<PelkShaderText> PelkShaderSet()
{
    std::vector<PelkShaderText> set;
    for (const char* base : kBases) {
        // Compares the characters, not the pointers; the result selects both the fragment formula
        // and the blend mode, which have to match.
        const bool premultiplied = std::string(base) == kPremultiplied;
        set.push_back({base, ShaderText(base, ClipKind::None, 0, premultiplied)});
        // Levels start at 1 because the plain base shader already covers 0. kClipRange and
        // kClipArgs need an entry for each index below kMaxClipLevels.
        for (int levels = 1; levels <= kMaxClipLevels; ++levels) {
            const std::string name = std::string(kHiddenPrefix) + base + kLevelSeparator + std::to_string(levels);
            set.push_back({name, ShaderText(name, ClipKind::Levels, levels, premultiplied)});
        }
        const std::string mask = std::string(kHiddenPrefix) + base + kTextureClipSuffix;
        set.push_back({mask, ShaderText(mask, ClipKind::Mask, 1, premultiplied)});
        // Unlike the level and mask variants, this name carries no hidden prefix.
        const std::string fallback = std::string(base) + kSoftClipSuffix;
        set.push_back({fallback, ShaderText(fallback, ClipKind::Fallback, 1, premultiplied)});
    }
    return set;
}
