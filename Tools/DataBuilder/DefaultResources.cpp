#include "Tools/DataBuilder/DefaultResources.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/MeshBuilder.h"
#include "Tools/DataBuilder/TerrainShaders.h"
#include "Tools/DataBuilder/TreeShaders.h"
#include "Tools/DataBuilder/PelkShaders.h"
#include "Tools/DataBuilder/EffectShaderAssets.h"

namespace {

constexpr int32_t kErrorShaderLocalID = 17;
constexpr int32_t kClearShaderLocalID = 68;
constexpr const char* kErrorShaderName = "Hidden/InternalErrorShader";
constexpr const char* kClearShaderName = "Hidden/InternalClear";
constexpr int32_t kBlitCopyShaderLocalID = 66;
constexpr const char* kBlitCopyShaderName = "Hidden/BlitCopy";
constexpr int32_t kSpritesShaderLocalID = 10753;
constexpr int32_t kSpritesMaterialLocalID = 10754;
constexpr const char* kSpritesShaderName = "Sprites/Default";
constexpr int32_t kFlareShaderLocalID = 102;
constexpr int32_t kHaloShaderLocalID = 105;
constexpr const char* kFlareShaderName = "Hidden/Internal-Flare";
constexpr const char* kHaloShaderName = "Hidden/Internal-Halo";
constexpr int32_t kDepthTextureShaderLocalID = 61;
constexpr int32_t kDepthNormalTextureShaderLocalID = 62;
constexpr const char* kDepthTextureShaderName = "Hidden/Camera-DepthTexture";
constexpr const char* kDepthNormalTextureShaderName = "Hidden/Camera-DepthNormalTexture";
constexpr int32_t kShadowBlurShaderLocalID = 60;
constexpr int32_t kShadowBlurRotatedShaderLocalID = 67;
constexpr const char* kShadowBlurShaderName = "Hidden/Shadow-ScreenBlur";
constexpr const char* kShadowBlurRotatedShaderName = "Hidden/Shadow-ScreenBlurRotated";
constexpr int32_t kPrePassLightingShaderLocalID = 63;
constexpr int32_t kPrePassCollectShadowsShaderLocalID = 64;
constexpr int32_t kCombineDepthNormalsShaderLocalID = 65;
constexpr const char* kPrePassLightingShaderName = "Hidden/Internal-PrePassLighting";
constexpr const char* kPrePassCollectShadowsShaderName = "Hidden/Internal-PrePassCollectShadows";
constexpr const char* kCombineDepthNormalsShaderName = "Hidden/Internal-CombineDepthNormals";
constexpr int32_t kFontMaterialLocalID = 10100;
constexpr int32_t kFontShaderLocalID = 10101;
constexpr int32_t kFontLocalID = 10102;
constexpr int32_t kFontTextureLocalID = 10103;
constexpr const char* kFontShaderName = "Hidden/Internal-Font";
constexpr int32_t kGUITextureShaderLocalID = 9002;
constexpr const char* kGUITextureShaderName = "Hidden/Internal-GUITexture";
constexpr int32_t kGUIClipShaderLocalID = 9000;
constexpr int32_t kGUIClipTextShaderLocalID = 9001;
constexpr int32_t kGUIBlitShaderLocalID = 9003;
constexpr const char* kGUIClipShaderName = "Hidden/Internal-GUITextureClip";
constexpr const char* kGUIClipTextShaderName = "Hidden/Internal-GUITextureClipText";
constexpr const char* kGUIBlitShaderName = "Hidden/Internal-GUITextureBlit";
constexpr int32_t kTerrainFirstPassShaderLocalID = 10300;
constexpr int32_t kTerrainAddPassShaderLocalID = 10301;
constexpr int32_t kUIDefaultShaderLocalID = 10770;
constexpr int32_t kUIDefaultFontShaderLocalID = 10782;
// The terrain's tree and detail shaders, found by name only.
constexpr int32_t kFirstTreeShaderLocalID = 10800;
// The interface toolkit's shaders, found by name only.
constexpr int32_t kFirstPelkShaderLocalID = 10900;
// The camera effects' shaders, found by name only.
constexpr int32_t kFirstEffectShaderLocalID = 13000;
constexpr const char* kUIDefaultShaderName = "UI/Default";
constexpr const char* kUIDefaultFontShaderName = "UI/Default Font";
constexpr const char* kFontResourceName = "Arial.ttf";
constexpr const char* kBuiltinFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

Shader* AddShader(DataBuilder& builder, ScriptMapper& mapper, int32_t localID, const char* resourceName,
                  const char* declaredName, const std::string& text)
{
    const std::string file = BuiltinResourceTable::kDefaultResourcesPath;
    auto* shader = static_cast<Shader*>(builder.CreateAt(file, ClassIDs::Shader, localID));
    if (shader == nullptr)
        return nullptr;
    // Stored as text: the player builds it for its own device when it loads.
    shader->TextAsset::SetScriptText(text.c_str());
    shader->SetName(resourceName);
    mapper.AddShader(shader, declaredName);
    return shader;
}

}  // namespace

std::string ProgramBlocks(const std::string& attributes, const std::string& vertexMain,
                          const std::string& varyings, const std::string& fragmentColor)
{
    const std::string es2 = "!!GLES\n#ifdef VERTEX\n" + attributes + varyings + "void main() {\n" + vertexMain +
                            "}\n#endif\n#ifdef FRAGMENT\n" + varyings + "void main() {\n    gl_FragColor = " +
                            fragmentColor + ";\n}\n#endif\n";
    std::string attributes3 = attributes;
    for (size_t at = attributes3.find("attribute "); at != std::string::npos; at = attributes3.find("attribute "))
        attributes3.replace(at, 10, "in ");
    std::string varyingsOut = varyings;
    std::string varyingsIn = varyings;
    for (size_t at = varyingsOut.find("varying "); at != std::string::npos; at = varyingsOut.find("varying "))
        varyingsOut.replace(at, 8, "out ");
    for (size_t at = varyingsIn.find("varying "); at != std::string::npos; at = varyingsIn.find("varying "))
        varyingsIn.replace(at, 8, "in ");
    // ES 3.0 samples through texture(), not texture2D().
    std::string fragmentColor3 = fragmentColor;
    for (size_t at = fragmentColor3.find("texture2D("); at != std::string::npos;
         at = fragmentColor3.find("texture2D("))
        fragmentColor3.replace(at, 10, "texture(");
    const std::string es3 = "!!GLES3#version 300 es\n#ifdef VERTEX\n" + attributes3 + varyingsOut +
                            "void main() {\n" + vertexMain + "}\n#endif\n#ifdef FRAGMENT\n" + varyingsIn +
                            "out lowp vec4 _glesFragColor;\nvoid main() {\n    _glesFragColor = " + fragmentColor3 +
                            ";\n}\n#endif\n";
    return "            Program \"vp\" {\n"
           "                SubProgram \"gles \" { \"" + es2 + "\" }\n"
           "                SubProgram \"gles3\" { \"" + es3 + "\" }\n"
           "            }\n"
           "            Program \"fp\" {\n"
           "                SubProgram \"gles \" { \"!!GLES\" }\n"
           "                SubProgram \"gles3\" { \"!!GLES3\" }\n"
           "            }\n";
}

namespace {

// The keywords of a variant, space-separated, as a sub-program's mark
// (none: empty).
std::string KeywordMark(const char* keywords)
{
    std::string mark;
    std::string word;
    for (const char* c = keywords;; ++c) {
        if (*c == ' ' || *c == '\0') {
            if (!word.empty())
                mark += "\"" + word + "\" ";
            word.clear();
            if (*c == '\0')
                break;
        } else {
            word += *c;
        }
    }
    return mark.empty() ? mark : "Keywords { " + mark + "} ";
}

}  // namespace

// The vertex sub-programs of ProgramBlocks' output, each marked with the
// keywords (space-separated; none: empty).
std::string KeywordVertexSubPrograms(const std::string& blocks, const char* keywords)
{
    const std::string open = "Program \"vp\" {\n";
    const size_t begin = blocks.find(open) + open.size();
    const size_t end = blocks.find("            }\n            Program \"fp\"");
    std::string inner = blocks.substr(begin, end - begin);
    const std::string mark = KeywordMark(keywords);
    if (mark.empty())
        return inner;
    for (const char* kind : {"SubProgram \"gles \" { ", "SubProgram \"gles3\" { "}) {
        const size_t at = inner.find(kind);
        if (at != std::string::npos)
            inner.insert(at + std::strlen(kind), mark);
    }
    return inner;
}

std::string FragmentSubPrograms(const char* keywords)
{
    const std::string mark = KeywordMark(keywords);
    return "                SubProgram \"gles \" { " + mark + "\"!!GLES\" }\n                SubProgram \"gles3\" { " +
           mark + "\"!!GLES3\" }\n";
}

std::string ErrorShaderText()
{
    return std::string("Shader \"") + kErrorShaderName +
           "\" {\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            Color (1,0,1,1)\n" +
           ProgramBlocks("attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
                         "    gl_Position = glstate_matrix_mvp * _glesVertex;\n", "",
                         "vec4(1.0, 0.0, 1.0, 1.0)") +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string ClearShaderText()
{
    // Fixed-function passes (the vertex colour, unlit, never fogged), so that
    // every device, Metal included, builds them for itself.
    std::string text = std::string("Shader \"") + kClearShaderName + "\" {\n    SubShader {\n";
    // Bit 0 clears colour, bit 1 depth, bit 2 stencil.
    for (int bits = 0; bits < 8; ++bits) {
        text += "        Pass {\n";
        text += "            ZTest Always Cull Off Lighting Off Fog { Mode Off }\n";
        text += (bits & 1) != 0 ? "            ColorMask RGBA\n" : "            ColorMask 0\n";
        text += (bits & 2) != 0 ? "            ZWrite On\n" : "            ZWrite Off\n";
        if ((bits & 4) != 0)
            text += "            Stencil { Ref 0 Comp Always Pass Replace }\n";
        text += "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color }\n";
        text += "        }\n";
    }
    return text + "    }\n    Fallback Off\n}\n";
}

std::string SpritesDefaultShaderText()
{
    // The vertex colour carries the renderer's tint; the result is
    // premultiplied for the blend.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n",
        "uniform lowp sampler2D _MainTex;\nvarying lowp vec4 color;\nvarying mediump vec2 uv;\n",
        "texture2D(_MainTex, uv) * color * vec4(color.a, color.a, color.a, 1.0)");
    return std::string("Shader \"") + kSpritesShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Sprite Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n"
           "        Pass {\n"
           "            Cull Off Lighting Off ZWrite Off\n"
           "            Blend One OneMinusSrcAlpha\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

// A vertex-coloured, textured pass added onto the image, both sides, no depth
// writes; the texture is a global one (set by the engine, not a material).
std::string AdditiveTexturedShaderText(const char* name, const char* texture, const char* depthTest,
                                       const char* fragmentColor)
{
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n",
        std::string("uniform lowp sampler2D ") + texture + ";\nvarying lowp vec4 color;\nvarying mediump vec2 uv;\n",
        fragmentColor);
    return std::string("Shader \"") + name +
           "\" {\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n"
           "        Pass {\n"
           "            Cull Off Lighting Off ZWrite Off ZTest " + depthTest + "\n"
           "            Fog { Mode Off }\n"
           "            Blend One One\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string BlitCopyShaderText()
{
    // A plain copy of _MainTex: no depth test or write, no culling.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute mediump vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n",
        "uniform lowp sampler2D _MainTex;\nvarying mediump vec2 uv;\n", "texture2D(_MainTex, uv)");
    return std::string("Shader \"") + kBlitCopyShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string HaloShaderText()
{
    // The falloff texture's alpha shapes the glow.
    return AdditiveTexturedShaderText(kHaloShaderName, "_HaloFalloff", "LEqual",
                                      "color * texture2D(_HaloFalloff, uv).a");
}

std::string FlareShaderText()
{
    return AdditiveTexturedShaderText(kFlareShaderName, "_FlareTexture", "Always",
                                      "color * texture2D(_FlareTexture, uv)");
}

std::string FontShaderText()
{
    // Glyph coverage (the alpha of an 8-bit texture) times the vertex colour.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n",
        "uniform lowp sampler2D _MainTex;\nvarying lowp vec4 color;\nvarying mediump vec2 uv;\n",
        "vec4(color.rgb, color.a * texture2D(_MainTex, uv).a)");
    return std::string("Shader \"") + kFontShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Font Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n"
           "        Pass {\n"
           "            Cull Off Lighting Off ZWrite Off Fog { Mode Off }\n"
           "            Blend SrcAlpha OneMinusSrcAlpha\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

namespace {

// A blended shader of one pass in the render queue: the properties, the
// pass's state lines, vertex, colour and uv bound, the programs.
std::string BlendedShaderText(const std::string& name, const char* queue, const std::string& properties,
                              const std::string& passState, const std::string& programs)
{
    return "Shader \"" + name +
           "\" {\n"
           "    Properties {\n" +
           properties +
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"" + queue + "\" \"IgnoreProjector\" = \"True\" \"RenderType\" = "
           "\"Transparent\" }\n"
           "        Pass {\n" +
           passState +
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

// A screen overlay shader of that name: drawn last, over everything, blended
// by alpha, no depth, culling or lighting.
std::string OverlayShaderText(const std::string& name, const std::string& properties, const std::string& programs)
{
    return BlendedShaderText(name, "Overlay", properties,
                             "            Cull Off Lighting Off ZWrite Off ZTest Always Fog { Mode Off }\n"
                             "            Blend SrcAlpha OneMinusSrcAlpha\n",
                             programs);
}

}  // namespace

std::string GUITextureShaderText()
{
    // The vertex colour tints the texture at twice its value, so that the
    // elements' default grey (0.5) shows the texture as it is; "_MainTex_ST"
    // keeps a texture stored padded to its image.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform mediump vec4 _MainTex_ST;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;\n",
        "uniform lowp sampler2D _MainTex;\nvarying lowp vec4 color;\nvarying mediump vec2 uv;\n",
        "clamp(texture2D(_MainTex, uv) * color * 2.0, 0.0, 1.0)");
    return OverlayShaderText(kGUITextureShaderName, "        _MainTex (\"Texture\", 2D) = \"white\" {}\n", programs);
}

namespace {

// A GUI shader: vertex colour and uv pass through, and the clip coordinates
// come from the position in the current clip's local space (the model-view
// matrix: identity, or the text's placement) through "_GUIClipTextureMatrix";
// the clip texture's alpha, 0 outside the GUI clip rectangle, cuts the
// fragment. `extraUniforms` are the fragment's own, `color` its colour
// before the cut.
std::string GUIClipShaderText(const char* name, const std::string& properties, const std::string& extraUniforms,
                              const std::string& color)
{
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 glstate_matrix_modelview0;\nuniform highp mat4 _GUIClipTextureMatrix;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n"
        "    clipUV = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * _glesVertex)).xy;\n",
        "uniform lowp sampler2D _MainTex;\nuniform lowp sampler2D _GUIClipTexture;\n" + extraUniforms +
            "varying lowp vec4 color;\nvarying mediump vec2 uv;\nvarying highp vec2 clipUV;\n",
        "(" + color + ") * vec4(1.0, 1.0, 1.0, texture2D(_GUIClipTexture, clipUV).a)");
    return OverlayShaderText(name, properties, programs);
}

constexpr const char* kGUITextureProperty = "        _MainTex (\"Texture\", 2D) = \"white\" {}\n";

}  // namespace

std::string GUIClipShaderText()
{
    return GUIClipShaderText(kGUIClipShaderName, kGUITextureProperty, "", "texture2D(_MainTex, uv) * color");
}

std::string GUIClipTextShaderText()
{
    // Glyph coverage (the alpha of the font texture) in the vertex colour.
    // The text meshes already carry the text colour in their vertices (and
    // rich text its own colours), so "_Color", which the GUI sets to that
    // same colour, is not applied a second time.
    return GUIClipShaderText(kGUIClipTextShaderName,
                             std::string(kGUITextureProperty) + "        _Color (\"Text Color\", Color) = (1,1,1,1)\n",
                             "", "vec4(color.rgb, color.a * texture2D(_MainTex, uv).a)");
}

std::string GUIBlitShaderText()
{
    return GUIClipShaderText(kGUIBlitShaderName, kGUITextureProperty, "", "texture2D(_MainTex, uv) * color");
}

namespace {

// A canvas shader: the vertex colour tints "_MainTex" and "_Color" as
// `fragmentColor` combines them; both sides, alpha-blended, no depth writes.
// The depth test follows the global "orvane_GUIZTestMode" (always for overlay
// canvases, less-or-equal inside a camera); masks drive the stencil and
// colour-mask properties through their stencil materials.
std::string CanvasShaderText(const char* name, const char* fragmentColor)
{
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor;\n"
        "    uv = _glesMultiTexCoord0.xy;\n",
        "uniform lowp sampler2D _MainTex;\nuniform lowp vec4 _Color;\nvarying lowp vec4 color;\n"
        "varying mediump vec2 uv;\n",
        fragmentColor);
    return BlendedShaderText(name, "Transparent",
                             "        _MainTex (\"Texture\", 2D) = \"white\" {}\n"
                             "        _Color (\"Tint\", Color) = (1,1,1,1)\n"
                             "        _StencilComp (\"Stencil Comparison\", Float) = 8\n"
                             "        _Stencil (\"Stencil ID\", Float) = 0\n"
                             "        _StencilOp (\"Stencil Operation\", Float) = 0\n"
                             "        _StencilWriteMask (\"Stencil Write Mask\", Float) = 255\n"
                             "        _StencilReadMask (\"Stencil Read Mask\", Float) = 255\n"
                             "        _ColorMask (\"Color Mask\", Float) = 15\n",
                             "            Stencil { Ref [_Stencil] Comp [_StencilComp] Pass [_StencilOp] "
                             "ReadMask [_StencilReadMask] WriteMask [_StencilWriteMask] }\n"
                             "            Cull Off Lighting Off ZWrite Off ZTest [orvane_GUIZTestMode] Fog { Mode Off }\n"
                             "            Blend SrcAlpha OneMinusSrcAlpha\n"
                             "            ColorMask [_ColorMask]\n",
                             programs);
}

}  // namespace

std::string UIDefaultShaderText()
{
    return CanvasShaderText(kUIDefaultShaderName, "texture2D(_MainTex, uv) * _Color * color");
}

std::string UIDefaultFontShaderText()
{
    return CanvasShaderText(kUIDefaultFontShaderName,
                            "vec4(color.rgb * _Color.rgb, color.a * _Color.a * texture2D(_MainTex, uv).a)");
}

std::string DepthTextureShaderText()
{
    // Opaque objects' depth only: the colour written is never read (a depth
    // texture has none).
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n", "", "vec4(0.0)");
    return std::string("Shader \"") + kDepthTextureShaderName +
           "\" {\n"
           "    SubShader {\n"
           "        Tags { \"RenderType\" = \"Opaque\" }\n"
           "        Pass {\n"
           "            Fog { Mode Off } Lighting Off\n"
           "            BindChannels { Bind \"vertex\", vertex }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string DepthNormalTextureShaderText()
{
    // The encoding: xy hold the view-space normal projected stereographically
    // from (0, 0, -1) and scaled by 1 / 1.7777 into 0..1 (the normal facing
    // the camera, (0, 0, 1), is (0.5, 0.5)); zw hold the linear depth
    // (view depth / far plane, 0..1) in two 8-bit parts, z the coarse one:
    // depth = z + w / 255. The clear value (0.5, 0.5, 1, 1) is a normal
    // facing the camera at the far plane.
    const std::string encode =
        "varying highp vec4 normalDepth;\n"
        "highp vec4 EncodeNormalDepth(highp vec4 nd) {\n"
        "    highp vec3 n = normalize(nd.xyz);\n"
        "    highp vec2 xy = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
        "    highp vec2 zw = fract(vec2(1.0, 255.0) * min(nd.w, 0.99999));\n"
        "    zw.x -= zw.y / 255.0;\n"
        "    return vec4(xy, zw);\n"
        "}\n";
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 glstate_matrix_modelview0;\n"
        "uniform highp mat4 glstate_matrix_invtrans_modelview0;\nuniform highp vec4 _ProjectionParams;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "    normalDepth.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;\n"
        "    normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;\n",
        encode, "EncodeNormalDepth(normalDepth)");
    return std::string("Shader \"") + kDepthNormalTextureShaderName +
           "\" {\n"
           "    SubShader {\n"
           "        Tags { \"RenderType\" = \"Opaque\" }\n"
           "        Pass {\n"
           "            Fog { Mode Off } Lighting Off\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

namespace {

// The eight-tap blur of a screen-space shadow texture, for both OpenGL ES
// versions (SAMPLE stands for the version's texture lookup).
std::string ShadowBlurShaderText(const char* name, bool rotated)
{
    const std::string vertex =
        "#ifdef VERTEX\nATTRIBUTE highp vec4 _glesVertex;\nATTRIBUTE mediump vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nVARYING_OUT highp vec2 uv;\n"
        "void main() {\n    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n}\n"
        "#endif\n";
    std::string taps;
    for (int i = 0; i < 8; ++i)
        taps += "    TAP(_BlurOffsets" + std::to_string(i) + ".xy)\n";
    std::string uniforms;
    for (int i = 0; i < 8; ++i)
        uniforms += "uniform highp vec4 _BlurOffsets" + std::to_string(i) + ";\n";
    // The texture holds the shadow attenuation in r and the view depth over
    // the far clip distance in g. Taps whose depth differs from the centre's
    // by more than orvane_ShadowBlurParams.x (0.2 world units) are left out;
    // the disc shrinks with depth to 1 / (1 + softness fade) at the far plane
    // (y / x x 0.05 is the fade). The rotated form turns the disc by a
    // per-pixel angle, trading banding for noise.
    const std::string rotation =
        rotated ? "    highp float angle = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * "
                  "6.2831853;\n    highp mat2 turn = mat2(cos(angle), sin(angle), -sin(angle), cos(angle));\n"
                : "    highp mat2 turn = mat2(1.0, 0.0, 0.0, 1.0);\n";
    const std::string fragment =
        "#ifdef FRAGMENT\nuniform lowp sampler2D _MainTex;\nuniform highp vec4 orvane_ShadowBlurParams;\n" + uniforms +
        "VARYING_IN highp vec2 uv;\nFRAGMENT_OUT\n"
        "#define TAP(o) { highp vec4 t = SAMPLE(_MainTex, uv + turn * (o) * radius); "
        "highp float w = step(abs(t.g - centre.g), orvane_ShadowBlurParams.x); sum += t.r * w; weight += w; }\n"
        "void main() {\n    highp vec4 centre = SAMPLE(_MainTex, uv);\n"
        "    highp float fade = orvane_ShadowBlurParams.y / max(orvane_ShadowBlurParams.x, 1e-6) * 0.05;\n"
        "    highp float radius = 1.0 / (1.0 + centre.g * fade);\n" +
        rotation + "    highp float sum = centre.r;\n    highp float weight = 1.0;\n" + taps +
        "    FRAGMENT_COLOR = vec4(sum / weight, centre.gba);\n}\n#endif\n";
    const std::string es2 = "!!GLES\n#define ATTRIBUTE attribute\n#define VARYING_OUT varying\n"
                            "#define VARYING_IN varying\n#define SAMPLE texture2D\n#define FRAGMENT_OUT\n"
                            "#define FRAGMENT_COLOR gl_FragColor\n" +
                            vertex + fragment;
    const std::string es3 = "!!GLES3#version 300 es\n#define ATTRIBUTE in\n#define VARYING_OUT out\n"
                            "#define VARYING_IN in\n#define SAMPLE texture\n"
                            "#define FRAGMENT_OUT out lowp vec4 _glesFragColor;\n"
                            "#define FRAGMENT_COLOR _glesFragColor\n" +
                            vertex + fragment;
    return std::string("Shader \"") + name +
           "\" {\n"
           "    Properties {\n"
           "        _MainTex (\"Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n"
           "            Program \"vp\" {\n"
           "                SubProgram \"gles \" { \"" + es2 + "\" }\n"
           "                SubProgram \"gles3\" { \"" + es3 + "\" }\n"
           "            }\n"
           "            Program \"fp\" {\n"
           "                SubProgram \"gles \" { \"!!GLES\" }\n"
           "                SubProgram \"gles3\" { \"!!GLES3\" }\n"
           "            }\n"
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

// Both stages read this: texture2D on ES 2.0, texture on ES 3.0.
constexpr const char* kSampleMacro =
    "#if __VERSION__ >= 300\n#define SAMPLE2D texture\n#else\n#define SAMPLE2D texture2D\n#endif\n";

// One light kind's programs of the lighting shader. LightValue() gives rgb
// the diffuse light and alpha the specular term.
std::string LightingPrograms(const char* define, const std::string& output)
{
    const std::string attributes =
        "attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 glstate_matrix_modelview0;\n";
    // Quads carry their ray in the normal (camera space, z the depth); a
    // light shape's ray is its own camera-space position (z negative).
    const std::string vertexMain =
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "    screenPos = gl_Position;\n"
        "    ray = _LightAsQuad > 0.5 ? vec3(_glesNormal.xy, -_glesNormal.z)"
        " : (glstate_matrix_modelview0 * _glesVertex).xyz;\n";
    const std::string shared = std::string(kSampleMacro) + define +
        "#if __VERSION__ >= 300\n#define SAMPLECUBE texture\n#else\n#define SAMPLECUBE textureCube\n#endif\n"
        "#if defined(SHADOWS_NATIVE) && __VERSION__ >= 300\n#define NATIVE_MAP\n#endif\n"
        "varying highp vec4 screenPos;\nvarying highp vec3 ray;\n"
        "uniform highp float _LightAsQuad;\nuniform highp sampler2D _CameraDepthTexture;\n"
        "uniform highp sampler2D _CameraNormalsTexture;\nuniform highp vec4 _LightPos;\n"
        "uniform highp vec4 _LightDir;\nuniform highp vec4 _LightColor;\nuniform highp vec4 _ZBufferParams;\n"
        "uniform highp vec4 _ProjectionParams;\nuniform highp mat4 _CameraToWorld;\n"
        "uniform highp vec4 _WorldSpaceCameraPos;\nuniform highp mat4 _LightMatrix0;\n"
        "uniform highp mat4 _World2Shadow;\nuniform highp vec4 _LightShadowData;\n"
        "uniform highp vec4 _LightPositionRange;\nuniform highp vec4 orvane_ShadowFadeCenterAndType;\n"
        "uniform highp vec4 orvane_LightmapFade;\n"
        "uniform highp vec4 _ShadowOffsets0;\nuniform highp vec4 _ShadowOffsets1;\n"
        "uniform highp vec4 _ShadowOffsets2;\nuniform highp vec4 _ShadowOffsets3;\n"
        "#if defined(POINT_COOKIE)\nuniform highp samplerCube _LightTexture0;\n"
        "#else\nuniform highp sampler2D _LightTexture0;\n#endif\n"
        "#if defined(SHADOWS_CUBE)\nuniform highp samplerCube _ShadowMapTexture;\n"
        "#elif defined(NATIVE_MAP)\nuniform highp sampler2DShadow _ShadowMapTexture;\n"
        "#else\nuniform highp sampler2D _ShadowMapTexture;\n#endif\n"
        // A spot light's map: one depth compare per tap, four taps a texel
        // apart when soft.
        "#if defined(SHADOWS_DEPTH)\n"
        "highp float ShadowTap(highp vec3 coord) {\n"
        "#ifdef NATIVE_MAP\n"
        "    return texture(_ShadowMapTexture, coord);\n"
        "#else\n"
        "    return SAMPLE2D(_ShadowMapTexture, coord.xy).r < coord.z ? 0.0 : 1.0;\n"
        "#endif\n"
        "}\n"
        "highp float SpotShadow(highp vec3 world) {\n"
        "    highp vec4 c = _World2Shadow * vec4(world, 1.0);\n"
        "    highp vec3 coord = c.xyz / c.w;\n"
        "#ifdef SHADOWS_SOFT\n"
        "    highp float lit = (ShadowTap(coord + _ShadowOffsets0.xyz) + ShadowTap(coord + _ShadowOffsets1.xyz) +\n"
        "        ShadowTap(coord + _ShadowOffsets2.xyz) + ShadowTap(coord + _ShadowOffsets3.xyz)) * 0.25;\n"
        "#else\n"
        "    highp float lit = ShadowTap(coord);\n"
        "#endif\n"
        "    return mix(_LightShadowData.x, 1.0, lit);\n"
        "}\n"
        "#endif\n"
        // A point light's cube map holds the distance to the light over the
        // range, packed into rgba (8 bits a channel). A lookup lands up to a
        // texel of the face aside (the sampling offsets hold half a texel
        // over the face size), soft taps up to 1/74 of a radian further; over
        // that angle a surface the light meets at angle a comes nearer by up
        // to tan(a) times as much. The compared distance is brought nearer by
        // that and by the light's bias (world units,
        // orvane_LightShadowBias.x), so a lit surface, however grazed, does
        // not shadow itself.
        "#if defined(SHADOWS_CUBE)\n"
        "uniform highp vec4 orvane_LightShadowBias;\n"
        "highp float CubeTap(highp vec3 v, highp float dist) {\n"
        "    highp float stored = dot(SAMPLECUBE(_ShadowMapTexture, v),"
        " vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));\n"
        "    return stored < dist ? _LightShadowData.x : 1.0;\n"
        "}\n"
        "highp float PointShadow(highp vec3 world, highp float nl) {\n"
        "    highp vec3 v = world - _LightPositionRange.xyz;\n"
        "    highp float spread = abs(_ShadowOffsets0.x) * 4.0;\n"
        "#ifdef SHADOWS_SOFT\n"
        "    spread += 0.0135;\n"
        "#endif\n"
        "    highp float c = clamp(nl, 0.1, 1.0);\n"
        "    highp float nearer = spread * sqrt(1.0 - c * c) / c;\n"
        "    highp float dist = (length(v) * (1.0 - nearer) - orvane_LightShadowBias.x) * _LightPositionRange.w;\n"
        "#ifdef SHADOWS_SOFT\n"
        // Taps 1/128 of the distance apart: about a texel of a 256 face.
        "    highp float d = length(v) * 0.0078125;\n"
        "    return (CubeTap(v + vec3(d, d, d), dist) + CubeTap(v + vec3(-d, -d, d), dist) +\n"
        "        CubeTap(v + vec3(-d, d, -d), dist) + CubeTap(v + vec3(d, -d, -d), dist)) * 0.25;\n"
        "#else\n"
        "    return CubeTap(v, dist);\n"
        "#endif\n"
        "}\n"
        "#endif\n"
        "highp vec4 LightValue() {\n"
        "    highp vec2 uv = screenPos.xy / screenPos.w * 0.5 + 0.5;\n"
        "    highp vec4 normalShininess = SAMPLE2D(_CameraNormalsTexture, uv);\n"
        "    highp vec3 n = normalize(normalShininess.xyz * 2.0 - 1.0);\n"
        "    highp float depth = SAMPLE2D(_CameraDepthTexture, uv).r;\n"
        "    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);\n"
        "    highp vec3 viewPos = ray * (_ProjectionParams.z / -ray.z) * linear01;\n"
        "    highp vec3 worldPos = (_CameraToWorld * vec4(viewPos.xy, -viewPos.z, 1.0)).xyz;\n"
        "    highp float fadeDistance = mix(-viewPos.z, distance(worldPos, orvane_ShadowFadeCenterAndType.xyz),"
        " orvane_ShadowFadeCenterAndType.w);\n"
        "    highp float shadowFade = clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);\n"
        "#ifdef LIGHT_LOCAL\n"
        "    highp vec3 offset = _LightPos.xyz - worldPos;\n"
        "    highp float x = dot(offset, offset) * _LightPos.w;\n"
        "    highp vec3 toLight = normalize(offset);\n"
        "    highp float atten = 1.0 / (1.0 + 25.0 * x) * clamp((1.0 - x) / 0.36, 0.0, 1.0);\n"
        "#ifdef SPOT\n"
        "    highp vec4 cone = _LightMatrix0 * vec4(worldPos, 1.0);\n"
        "    highp vec2 coneUV = cone.xy / cone.w;\n"
        "    highp float edge = length(coneUV * 2.0 - 1.0);\n"
        "    atten *= step(cone.w, 0.0) * clamp((1.0 - edge) * 4.0, 0.0, 1.0) * SAMPLE2D(_LightTexture0, coneUV).a;\n"
        "#endif\n"
        "#ifdef POINT_COOKIE\n"
        "    atten *= SAMPLECUBE(_LightTexture0, (_LightMatrix0 * vec4(worldPos, 1.0)).xyz).a;\n"
        "#endif\n"
        "#ifdef SHADOWS_DEPTH\n"
        "    atten *= mix(SpotShadow(worldPos), 1.0, shadowFade);\n"
        "#endif\n"
        "#ifdef SHADOWS_CUBE\n"
        "    atten *= mix(PointShadow(worldPos, dot(n, toLight)), 1.0, shadowFade);\n"
        "#endif\n"
        "#else\n"
        "    highp vec3 toLight = -_LightDir.xyz;\n"
        "    highp float atten = 1.0;\n"
        "#ifdef DIRECTIONAL_COOKIE\n"
        "    atten *= SAMPLE2D(_LightTexture0, (_LightMatrix0 * vec4(worldPos, 1.0)).xy).a;\n"
        "#endif\n"
        "#ifdef SHADOWS_SCREEN\n"
        "    atten *= SAMPLE2D(_ShadowMapTexture, uv).r;\n"
        "#endif\n"
        "#endif\n"
        "    atten *= 1.0 - clamp(fadeDistance * orvane_LightmapFade.z + orvane_LightmapFade.w, 0.0, 1.0);\n"
        "    highp float diffuse = max(dot(n, toLight), 0.0);\n"
        "    highp vec3 toEye = normalize(_WorldSpaceCameraPos.xyz - worldPos);\n"
        "    highp float nh = max(dot(n, normalize(toLight + toEye)), 0.0);\n"
        "    highp float spec = diffuse > 0.0 ? pow(nh, normalShininess.a * 128.0) : 0.0;\n"
        "    highp float luminance = dot(_LightColor.rgb, vec3(0.22, 0.707, 0.071));\n"
        "    return vec4(_LightColor.rgb * diffuse, spec * luminance) * atten;\n"
        "}\n";
    return ProgramBlocks(attributes, vertexMain, shared, output);
}

std::string LightingPass(const char* blend, const std::string& output)
{
    struct Kind {
        const char* keywords;
        const char* defines;
    };
    // One variant per light keyword and shadow kind: a directional light's
    // shadow is collected into screen space ("SHADOWS_SCREEN"), a spot
    // light's map is sampled at the pixel ("SHADOWS_DEPTH", natively
    // compared under "SHADOWS_NATIVE"), a point light's is a cube of
    // distances ("SHADOWS_CUBE"); "SHADOWS_SOFT" takes four taps.
    const Kind kinds[] = {
        {"", ""},
        {"SHADOWS_SCREEN", "#define SHADOWS_SCREEN\n"},
        {"DIRECTIONAL_COOKIE", "#define DIRECTIONAL_COOKIE\n"},
        {"DIRECTIONAL_COOKIE SHADOWS_SCREEN", "#define DIRECTIONAL_COOKIE\n#define SHADOWS_SCREEN\n"},
        {"POINT", "#define LIGHT_LOCAL\n"},
        {"POINT SHADOWS_CUBE", "#define LIGHT_LOCAL\n#define SHADOWS_CUBE\n"},
        {"POINT SHADOWS_CUBE SHADOWS_SOFT", "#define LIGHT_LOCAL\n#define SHADOWS_CUBE\n#define SHADOWS_SOFT\n"},
        {"POINT_COOKIE", "#define LIGHT_LOCAL\n#define POINT_COOKIE\n"},
        {"POINT_COOKIE SHADOWS_CUBE", "#define LIGHT_LOCAL\n#define POINT_COOKIE\n#define SHADOWS_CUBE\n"},
        {"POINT_COOKIE SHADOWS_CUBE SHADOWS_SOFT",
         "#define LIGHT_LOCAL\n#define POINT_COOKIE\n#define SHADOWS_CUBE\n#define SHADOWS_SOFT\n"},
        {"SPOT", "#define LIGHT_LOCAL\n#define SPOT\n"},
        {"SPOT SHADOWS_DEPTH", "#define LIGHT_LOCAL\n#define SPOT\n#define SHADOWS_DEPTH\n"},
        {"SPOT SHADOWS_DEPTH SHADOWS_SOFT",
         "#define LIGHT_LOCAL\n#define SPOT\n#define SHADOWS_DEPTH\n#define SHADOWS_SOFT\n"},
        {"SPOT SHADOWS_DEPTH SHADOWS_NATIVE",
         "#define LIGHT_LOCAL\n#define SPOT\n#define SHADOWS_DEPTH\n#define SHADOWS_NATIVE\n"},
        {"SPOT SHADOWS_DEPTH SHADOWS_NATIVE SHADOWS_SOFT",
         "#define LIGHT_LOCAL\n#define SPOT\n#define SHADOWS_DEPTH\n#define SHADOWS_NATIVE\n#define SHADOWS_SOFT\n"}};
    std::string vertex;
    std::string fragment;
    for (const Kind& kind : kinds) {
        vertex += KeywordVertexSubPrograms(LightingPrograms(kind.defines, output), kind.keywords);
        fragment += FragmentSubPrograms(kind.keywords);
    }
    return std::string("        Pass {\n            ZWrite Off Fog { Mode Off } Lighting Off\n            Blend ") +
           blend + "\n            BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n" +
           "            Program \"vp\" {\n" + vertex + "            }\n            Program \"fp\" {\n" + fragment +
           "            }\n        }\n";
}

}  // namespace

std::string ShadowScreenBlurShaderText()
{
    return ShadowBlurShaderText(kShadowBlurShaderName, false);
}

std::string ShadowScreenBlurRotatedShaderText()
{
    return ShadowBlurShaderText(kShadowBlurRotatedShaderName, true);
}

std::string PrePassLightingShaderText()
{
    // The light buffer: rgb the diffuse light reaching the pixel (the light's
    // colour x N.L x attenuation), alpha the specular term: (N.H)^(shininess x
    // 128) x attenuation x the light colour's luminance (0.22 r + 0.707 g +
    // 0.071 b), none where N.L is 0; a final pass takes the specular colour
    // from rgb over its luminance. The LDR pass (0) stores exp2(-light),
    // multiplied into a buffer cleared to white, so lights add up in the
    // exponent and the final pass reads the light back as -log2(value) (up to
    // 8 before the 8-bit buffer runs out); the HDR pass (1) adds the light
    // onto a buffer cleared to black. The normals texture holds the world
    // normal as n x 0.5 + 0.5 in rgb and the shininess (0 to 1) in alpha.
    // Fades go over the pixel's view depth, or, when
    // orvane_ShadowFadeCenterAndType.w is 1 (stable fit), its distance from
    // the culling sphere's centre (xyz): a spot or point light's shadow fades
    // to lit by _LightShadowData.z and .w (the collected directional shadow
    // is faded already), the light itself to nothing by orvane_LightmapFade.z
    // and .w (both zero where nothing fades).
    return std::string("Shader \"") + kPrePassLightingShaderName + "\" {\n    SubShader {\n" +
           LightingPass("DstColor Zero", "exp2(-LightValue())") + LightingPass("One One", "LightValue()") +
           "    }\n    Fallback Off\n}\n";
}

std::string CombineDepthNormalsShaderText()
{
    // The normals texture (world normal x 0.5 + 0.5) and the depth texture
    // packed as "Hidden/Camera-DepthNormalTexture" packs them.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute highp vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n",
        std::string(kSampleMacro) +
            "varying highp vec2 uv;\nuniform highp sampler2D _CameraNormalsTexture;\n"
            "uniform highp sampler2D _CameraDepthTexture;\nuniform highp mat4 _WorldToCamera;\n"
            "uniform highp vec4 _ZBufferParams;\n"
            "highp vec4 Combine() {\n"
            "    highp vec3 n = mat3(_WorldToCamera) * (SAMPLE2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);\n"
            "    n = normalize(vec3(n.xy, -n.z));\n"
            "    highp float d = 1.0 / (_ZBufferParams.x * SAMPLE2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);\n"
            "    highp vec2 xy = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;\n"
            "    highp vec2 zw = fract(vec2(1.0, 255.0) * min(d, 0.99999));\n"
            "    zw.x -= zw.y / 255.0;\n"
            "    return vec4(xy, zw);\n"
            "}\n",
        "Combine()");
    return std::string("Shader \"") + kCombineDepthNormalsShaderName +
           "\" {\n    SubShader {\n        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Fog { Mode Off } Lighting Off\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
           programs + "        }\n    }\n    Fallback Off\n}\n";
}

std::string PrePassCollectShadowsShaderText()
{
    // The main directional light's shadow in screen space: r 1 lit, the
    // shadow's darkness (_LightShadowData.x) where the map is nearer to the
    // light than the pixel; g the pixel's depth over the far plane, which the
    // screen-space blur keeps edges with. The quad's normal is the far-plane
    // point of the pixel's ray in the camera's local space (z forward). The
    // cascade is the one whose depth range holds the pixel's view depth, or,
    // under "SHADOWS_SPLIT_SPHERES", the first whose sphere holds its world
    // position; none (beyond the shadow distance, or a cascade without a
    // matrix): lit. A native map ("SHADOWS_NATIVE", OpenGL ES 3.0) compares
    // in the sampler; otherwise the map holds depth as a value. The shadow
    // fades to lit over the last fifth of the shadow distance:
    // _LightShadowData.z and .w scale and offset the pixel's view depth, or,
    // when orvane_ShadowFadeCenterAndType.w is 1 (stable fit), its distance
    // from the culling sphere's centre (xyz).
    auto programs = [](const char* define) {
        return ProgramBlocks(
            "attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
            "attribute highp vec4 _glesMultiTexCoord0;\nuniform highp mat4 glstate_matrix_mvp;\n",
            "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n"
            "    ray = _glesNormal;\n",
            std::string(kSampleMacro) + define +
                "#if defined(SHADOWS_NATIVE) && __VERSION__ >= 300\n#define NATIVE_MAP\n#endif\n"
                "varying highp vec2 uv;\nvarying highp vec3 ray;\nuniform highp sampler2D _CameraDepthTexture;\n"
                "#ifdef NATIVE_MAP\nuniform highp sampler2DShadow _ShadowMapTexture;\n"
                "#else\nuniform highp sampler2D _ShadowMapTexture;\n#endif\n"
                "uniform highp mat4 _CameraToWorld;\nuniform highp mat4 _World2Shadow;\n"
                "uniform highp mat4 _World2Shadow1;\nuniform highp mat4 _World2Shadow2;\n"
                "uniform highp mat4 _World2Shadow3;\nuniform highp vec4 _ZBufferParams;\n"
                "uniform highp vec4 _ProjectionParams;\nuniform highp vec4 _LightShadowData;\n"
                "uniform highp vec4 _LightSplitsNear;\nuniform highp vec4 _LightSplitsFar;\n"
                "uniform highp vec4 orvane_ShadowSplitSpheres0;\nuniform highp vec4 orvane_ShadowSplitSpheres1;\n"
                "uniform highp vec4 orvane_ShadowSplitSpheres2;\nuniform highp vec4 orvane_ShadowSplitSpheres3;\n"
                "uniform highp vec4 orvane_ShadowSplitSqRadii;\nuniform highp vec4 orvane_ShadowFadeCenterAndType;\n"
                "highp vec4 CascadeWeights(highp vec3 world, highp float z) {\n"
                "#ifdef SHADOWS_SPLIT_SPHERES\n"
                "    highp vec3 d0 = world - orvane_ShadowSplitSpheres0.xyz;\n"
                "    highp vec3 d1 = world - orvane_ShadowSplitSpheres1.xyz;\n"
                "    highp vec3 d2 = world - orvane_ShadowSplitSpheres2.xyz;\n"
                "    highp vec3 d3 = world - orvane_ShadowSplitSpheres3.xyz;\n"
                "    highp vec4 w = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)),"
                " orvane_ShadowSplitSqRadii));\n"
                "    w.yzw = clamp(w.yzw - w.xyz, 0.0, 1.0);\n"
                "    return w;\n"
                "#else\n"
                "    return vec4(greaterThanEqual(vec4(z), _LightSplitsNear)) * vec4(lessThan(vec4(z), _LightSplitsFar));\n"
                "#endif\n"
                "}\n"
                "highp vec4 Collect() {\n"
                "    highp float d = 1.0 / (_ZBufferParams.x * SAMPLE2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);\n"
                "    highp vec4 world = _CameraToWorld * vec4(ray * d, 1.0);\n"
                "    highp vec4 w = CascadeWeights(world.xyz, d * _ProjectionParams.z);\n"
                "    highp vec4 coord = (_World2Shadow * w.x + _World2Shadow1 * w.y + _World2Shadow2 * w.z +"
                " _World2Shadow3 * w.w) * world;\n"
                "    highp float shadow = 1.0;\n"
                "    if (coord.w > 0.0) {\n"
                "#ifdef NATIVE_MAP\n"
                "        shadow = mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));\n"
                "#else\n"
                "        highp float nearest = SAMPLE2D(_ShadowMapTexture, coord.xy / coord.w).r;\n"
                "        shadow = nearest < coord.z / coord.w ? _LightShadowData.x : 1.0;\n"
                "#endif\n"
                "    }\n"
                "    highp float fadeDistance = mix(d * _ProjectionParams.z,"
                " distance(world.xyz, orvane_ShadowFadeCenterAndType.xyz), orvane_ShadowFadeCenterAndType.w);\n"
                "    shadow = mix(shadow, 1.0, clamp(fadeDistance * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));\n"
                "    return vec4(shadow, d, 1.0, 1.0);\n"
                "}\n",
            "Collect()");
    };
    struct Kind {
        const char* keywords;
        const char* defines;
    };
    const Kind kinds[] = {{"", ""},
                          {"SHADOWS_NATIVE", "#define SHADOWS_NATIVE\n"},
                          {"SHADOWS_SPLIT_SPHERES", "#define SHADOWS_SPLIT_SPHERES\n"},
                          {"SHADOWS_NATIVE SHADOWS_SPLIT_SPHERES", "#define SHADOWS_NATIVE\n#define SHADOWS_SPLIT_SPHERES\n"}};
    std::string vertex;
    std::string fragment;
    for (const Kind& kind : kinds) {
        vertex += KeywordVertexSubPrograms(programs(kind.defines), kind.keywords);
        fragment += FragmentSubPrograms(kind.keywords);
    }
    return std::string("Shader \"") + kPrePassCollectShadowsShaderName +
           "\" {\n    SubShader {\n        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Fog { Mode Off } Lighting Off\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal Bind \"texcoord\", texcoord }\n"
           "            Program \"vp\" {\n" + vertex + "            }\n            Program \"fp\" {\n" + fragment +
           "            }\n        }\n    }\n    Fallback Off\n}\n";
}

namespace {

// The light pre-pass's shapes at the local ids of the built-in table.
void AddLightShapeMeshes(DataBuilder& builder)
{
    struct Shape {
        int32_t localID;
        const char* name;
        int subdivisions;  // -1: the spot pyramid
    };
    const Shape shapes[] = {{10211, "icosphere.fbx", 1}, {10212, "icosahedron.fbx", 0}, {10213, "pyramid.fbx", -1}};
    for (const Shape& shape : shapes) {
        auto* mesh = static_cast<Mesh*>(
            builder.CreateAt(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Mesh, shape.localID));
        if (mesh == nullptr)
            continue;
        mesh->SetName(shape.name);
        if (shape.subdivisions < 0)
            FillLightPyramidMesh(*mesh);
        else
            FillLightSphereMesh(*mesh, shape.subdivisions);
    }
}

// The built-in dynamic font over the packaged DejaVu Sans (read when the data
// is built), its material with the font shader, and its glyph texture.
void AddBuiltinFont(DataBuilder& builder, Shader* shader)
{
    const std::string file = BuiltinResourceTable::kDefaultResourcesPath;
    auto* texture = static_cast<Texture2D*>(builder.CreateAt(file, ClassIDs::Texture2D, kFontTextureLocalID));
    auto* material = static_cast<Material*>(builder.CreateAt(file, ClassIDs::Material, kFontMaterialLocalID));
    auto* font = static_cast<Font*>(builder.CreateAt(file, ClassIDs::Font, kFontLocalID));
    if (texture == nullptr || material == nullptr || font == nullptr)
        return;
    texture->SetName(kFontResourceName);
    texture->InitTexture(4, 4, TextureFormat::Alpha8, 0, 1);
    std::memset(texture->GetWritableImageData(), 0, 16);
    material->SetName(kFontResourceName);
    material->SetShader(shader);
    // A new material holds no saved _MainTex slot unless its shader's compiled
    // form added one (setting by id would then change nothing): the call by
    // name adds the slot when absent.
    material->SetTextureProperty("_MainTex", texture);
    font->Reset();
    font->SetName(kFontResourceName);
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->SetLineSpacing(19.0f);
    // DejaVu Sans's ascender (1901 of its 2048 units) at 16 pixels: glyphs
    // hang from the top of their line, so that text lies within its bounds.
    font->SetAscent(15.0f);
    font->GetFontNames().emplace_back("DejaVu Sans");
    font->SetMaterial(material);
    font->SetTexture(texture);
    std::ifstream in(kBuiltinFontFile, std::ios::binary);
    font->GetFontData().assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font->GetFontData().empty())
        ErrorString((std::string("The built-in font has no data: cannot read ") + kBuiltinFontFile).c_str());
}

// The colours of a generated skin texture: its fill and its one-pixel rim,
// chosen by the words of its name (hover lighter, active darker, "on" bluer).
struct SkinTextureLook {
    uint8_t fill[4];
    uint8_t rim[4];
};

SkinTextureLook LookOfSkinTexture(const std::string& name)
{
    auto has = [&name](const char* word) { return name.find(word) != std::string::npos; };
    int shade = has("box") || has("window") ? 40 : has("textfield") ? 24 : 72;
    if (has("hover"))
        shade += 28;
    if (has("active"))
        shade -= 24;
    const int blue = has(" on") ? 60 : 0;
    const uint8_t alpha = has("box") || has("window") ? 200 : 235;
    auto channel = [](int value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); };
    SkinTextureLook look{{channel(shade), channel(shade), channel(shade + blue), alpha},
                         {channel(shade + 60), channel(shade + 60), channel(shade + 60 + blue), 255}};
    return look;
}

// A square RGBA texture of the GUI at its local id in the default resources,
// named, clamped and filtered, no mip maps; its pixels to fill, or null when
// it cannot be made.
uint8_t* AddGUITexturePixels(DataBuilder& builder, int32_t localID, const char* name, int size)
{
    auto* texture = static_cast<Texture2D*>(
        builder.CreateAt(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Texture2D, localID));
    if (texture == nullptr || !texture->InitTexture(size, size, TextureFormat::RGBA32, 0))
        return nullptr;
    texture->SetName(name);
    texture->SetIsReadable(false);
    texture->SetWrapMode(1);
    return texture->GetWritableImageData();
}

// One of the default skin's textures at its local id: 16 x 16 pixels with a
// rim, the corners cut, clamped and filtered, no mip maps (the GUI draws them
// at their size or stretched through their borders).
void AddSkinTexture(DataBuilder& builder, int32_t localID, const char* name)
{
    constexpr int kSize = 16;
    uint8_t* pixels = AddGUITexturePixels(builder, localID, name, kSize);
    if (pixels == nullptr)
        return;
    const SkinTextureLook look = LookOfSkinTexture(name);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool edgeX = x == 0 || x == kSize - 1;
            const bool edgeY = y == 0 || y == kSize - 1;
            uint8_t* pixel = pixels + (y * kSize + x) * 4;
            std::memcpy(pixel, edgeX || edgeY ? look.rim : look.fill, 4);
            if (edgeX && edgeY)
                pixel[3] = 0;
        }
}

// The user authorization dialog's icon at its local id: 32 x 32 pixels, a
// light disc with a darker ring on a transparent ground, an upright bar and
// a dot in its middle.
void AddDialogIcon(DataBuilder& builder, int32_t localID, const char* name)
{
    constexpr int kSize = 32;
    uint8_t* pixels = AddGUITexturePixels(builder, localID, name, kSize);
    if (pixels == nullptr)
        return;
    constexpr uint8_t kClear[4] = {0, 0, 0, 0};
    constexpr uint8_t kRing[4] = {40, 70, 140, 255};
    constexpr uint8_t kDisc[4] = {210, 225, 245, 255};
    constexpr uint8_t kMark[4] = {30, 50, 110, 255};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = x + 0.5f - kSize / 2.0f;
            const float dy = y + 0.5f - kSize / 2.0f;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // Rows count from the bottom: the dot is below the bar.
            const bool mark = std::fabs(dx) < 2.0f && ((dy > -3.0f && dy < 9.0f) || (dy > -9.0f && dy < -5.0f));
            const uint8_t* colour = distance > 15.0f ? kClear : distance > 13.0f ? kRing : mark ? kMark : kDisc;
            std::memcpy(pixels + (y * kSize + x) * 4, colour, 4);
        }
}

// The built-in table's generated GUI textures, each at its local id: the
// default skin's "GameSkin/" panels and the authorization dialog's
// "AuthorizationDialog/" panels and icon.
void AddSkinTextures(DataBuilder& builder)
{
    BuiltinResourceTable table;
    table.Fill();
    for (const BuiltinResourceEntry& entry : table.GetEntries()) {
        if (entry.classID != ClassIDs::Texture2D)
            continue;
        if (std::strcmp(entry.name, "AuthorizationDialog/icon.png") == 0)
            AddDialogIcon(builder, entry.localID, entry.name);
        else if (std::strncmp(entry.name, "GameSkin/", 9) == 0 ||
                 std::strncmp(entry.name, "AuthorizationDialog/", 20) == 0)
            AddSkinTexture(builder, entry.localID, entry.name);
    }
}

// The tree billboard, tree and detail shaders from kFirstTreeShaderLocalID on.
void AddTreeShaders(DataBuilder& builder, ScriptMapper& mapper)
{
    int32_t id = kFirstTreeShaderLocalID;
    AddShader(builder, mapper, id++, "TerrainEngine/BillboardTree.shader", "Hidden/TerrainEngine/BillboardTree",
              BillboardTreeShaderText());
    for (int mode = 0; mode < 3; ++mode)
        AddShader(builder, mapper, id++, (std::string("TerrainEngine/Details/") + std::to_string(mode) + ".shader").c_str(),
                  DetailShaderName(mode), DetailShaderText(mode));
    AddShader(builder, mapper, id++, "Nature/SoftOcclusion.shader", "Nature/Soft Occlusion",
              SoftOcclusionShaderText());
    AddShader(builder, mapper, id++, "TerrainEngine/SoftOcclusionRendertex.shader",
              "Hidden/TerrainEngine/Soft Occlusion Rendertex", SoftOcclusionRendertexShaderText());
}

// The interface toolkit's shaders from kFirstPelkShaderLocalID on.
void AddPelkShaders(DataBuilder& builder, ScriptMapper& mapper)
{
    int32_t id = kFirstPelkShaderLocalID;
    for (const PelkShaderText& shader : PelkShaderSet()) {
        const std::string resource = "Pelk/" + std::to_string(id - kFirstPelkShaderLocalID) + ".shader";
        AddShader(builder, mapper, id++, resource.c_str(), shader.name.c_str(), shader.text);
    }
}

// The camera effects' shaders from kFirstEffectShaderLocalID on.
void AddEffectShaders(DataBuilder& builder, ScriptMapper& mapper)
{
    int32_t id = kFirstEffectShaderLocalID;
    for (const EffectShaderAsset& shader : EffectShaderAssets()) {
        const std::string resource = "Effects/" + std::to_string(id - kFirstEffectShaderLocalID) + ".shader";
        AddShader(builder, mapper, id++, resource.c_str(), shader.name.c_str(), shader.text);
    }
}

}  // namespace

void AddDefaultResources(DataBuilder& builder, const std::string& mapperFile, ScriptMapper& mapper)
{
    builder.SetDiskName(BuiltinResourceTable::kDefaultResourcesPath, kDefaultResourcesFileName);
    builder.AddExternal(mapperFile, BuiltinResourceTable::kDefaultResourcesPath);
    AddShader(builder, mapper, kErrorShaderLocalID, "Internal-ErrorShader.shader", kErrorShaderName,
              ErrorShaderText());
    AddShader(builder, mapper, kClearShaderLocalID, "Internal-Clear.shader", kClearShaderName, ClearShaderText());
    AddShader(builder, mapper, kBlitCopyShaderLocalID, "Internal-BlitCopy.shader", kBlitCopyShaderName,
              BlitCopyShaderText());
    Shader* sprites = AddShader(builder, mapper, kSpritesShaderLocalID, "Sprites-Default.shader", kSpritesShaderName,
                                SpritesDefaultShaderText());
    AddShader(builder, mapper, kFlareShaderLocalID, "Internal-Flare.shader", kFlareShaderName, FlareShaderText());
    AddShader(builder, mapper, kHaloShaderLocalID, "Internal-Halo.shader", kHaloShaderName, HaloShaderText());
    AddShader(builder, mapper, kDepthTextureShaderLocalID, "Camera-DepthTexture.shader", kDepthTextureShaderName,
              DepthTextureShaderText());
    AddShader(builder, mapper, kDepthNormalTextureShaderLocalID, "Camera-DepthNormalTexture.shader",
              kDepthNormalTextureShaderName, DepthNormalTextureShaderText());
    AddShader(builder, mapper, kShadowBlurShaderLocalID, "Shadow-ScreenBlur.shader", kShadowBlurShaderName,
              ShadowScreenBlurShaderText());
    AddShader(builder, mapper, kShadowBlurRotatedShaderLocalID, "Shadow-ScreenBlurRotated.shader",
              kShadowBlurRotatedShaderName, ShadowScreenBlurRotatedShaderText());
    AddShader(builder, mapper, kPrePassLightingShaderLocalID, "Internal-PrePassLighting.shader",
              kPrePassLightingShaderName, PrePassLightingShaderText());
    AddShader(builder, mapper, kPrePassCollectShadowsShaderLocalID, "Internal-PrePassCollectShadows.shader",
              kPrePassCollectShadowsShaderName, PrePassCollectShadowsShaderText());
    AddShader(builder, mapper, kCombineDepthNormalsShaderLocalID, "Internal-CombineDepthNormals.shader",
              kCombineDepthNormalsShaderName, CombineDepthNormalsShaderText());
    AddLightShapeMeshes(builder);
    AddShader(builder, mapper, kGUITextureShaderLocalID, "Internal-GUITexture.shader", kGUITextureShaderName,
              GUITextureShaderText());
    AddShader(builder, mapper, kGUIClipShaderLocalID, "Internal-GUITextureClip.shader", kGUIClipShaderName,
              GUIClipShaderText());
    AddShader(builder, mapper, kGUIClipTextShaderLocalID, "Internal-GUITextureClipText.shader",
              kGUIClipTextShaderName, GUIClipTextShaderText());
    AddShader(builder, mapper, kGUIBlitShaderLocalID, "Internal-GUITextureBlit.shader", kGUIBlitShaderName,
              GUIBlitShaderText());
    AddShader(builder, mapper, kUIDefaultShaderLocalID, "UI/UI-Default.shader", kUIDefaultShaderName,
              UIDefaultShaderText());
    AddShader(builder, mapper, kUIDefaultFontShaderLocalID, "UI/UI-DefaultFont.shader", kUIDefaultFontShaderName,
              UIDefaultFontShaderText());
    AddShader(builder, mapper, kTerrainFirstPassShaderLocalID, "TerrainEngine/Splatmap/Lightmap-FirstPass.shader",
              "Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", SplatFirstPassShaderText());
    AddShader(builder, mapper, kTerrainAddPassShaderLocalID, "TerrainEngine/Splatmap/Lightmap-AddPass.shader",
              "Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", SplatAddPassShaderText());
    Shader* font = AddShader(builder, mapper, kFontShaderLocalID, "Font.shader", kFontShaderName, FontShaderText());
    AddBuiltinFont(builder, font);
    auto* material = static_cast<Material*>(
        builder.CreateAt(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Material, kSpritesMaterialLocalID));
    if (material != nullptr) {
        material->SetName("Sprites-Default");
        material->SetShader(sprites);
    }
    AddSkinTextures(builder);
    AddTreeShaders(builder, mapper);
    AddPelkShaders(builder, mapper);
    AddEffectShaders(builder, mapper);
}
