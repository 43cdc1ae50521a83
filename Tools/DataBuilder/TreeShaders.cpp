/*
 * Builds the shader texts for terrain trees, their far billboards and the detail meshes and quads.
 * Each function assembles vertex and fragment code with ProgramBlocks and wraps it in the shared
 * blended pass, so queue, blending and channel bindings are the same for all of them. They also
 * share one coverage expression, which needs _MainTex, _Cutoff and the varyings color and uv
 * declared in the fragment part. The vertex code therefore has to write both color and uv.
 */
#include "Tools/DataBuilder/TreeShaders.h"

#include "Tools/DataBuilder/DefaultResources.h"

namespace {

// Indexed by the detail render mode, so the order is part of the meaning.
constexpr const char* kTreeFileDetailShaderNames[3] = {
    "Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
    "Hidden/TerrainEngine/Details/Vertexlit",
    "Hidden/TerrainEngine/Details/WavingDoublePass",
};

// A blended, depth-writing pass of the programs.
std::string BlendedTreeShader(const std::string& name, const std::string& properties, const std::string& dependency,
                              const std::string& programs)
{
    // The dependency line sits between the properties and the subshader and may be empty. Depth is
    // written for blended pixels too, so a nearly transparent one still hides what is drawn behind
    // it later; the drawing order matters.
    return "Shader \"" + name + "\" {\n    Properties {\n" + properties + "    }\n" + dependency +
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent-100\" \"IgnoreProjector\" = \"True\" }\n"
           "        Pass {\n"
           "            Cull Off Lighting Off ZWrite On\n"
           "            Blend SrcAlpha OneMinusSrcAlpha\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"normal\", normal "
           "Bind \"texcoord\", texcoord0 Bind \"texcoord1\", texcoord1 Bind \"tangent\", texcoord2 }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

const char* const kTreeMainTexProperties =
    "        _MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}\n"
    "        _Cutoff (\"Alpha cutoff\", Range(0, 1)) = 0.5\n";

// Coverage above the cutoff shows, a little softened.
const char* const kTreeCoverage =
    "vec4(color.rgb * texture2D(_MainTex, uv).rgb, color.a * clamp((texture2D(_MainTex, uv).a - _Cutoff) * 8.0 + "
    "0.5, 0.0, 1.0))";

}  // namespace

std::string BillboardTreeShaderText()
{
    // The distance is taken before the corner offsets are added, so all corners of a quad agree
    // and a tree vanishes whole. With _TreeBillboardDistances.x = 10000, a tree 60 away in x and
    // 90 in z has 3600 + 8100 = 11700 and gets alpha 0. The sign of v picks the picture's top or
    // bottom edge, while its size, times _TreeBillboardCameraPos.w, raises the corner.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\nattribute mediump vec4 _glesMultiTexCoord1;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp vec4 _TreeBillboardCameraRight;\n"
        "uniform highp vec4 _TreeBillboardCameraUp;\nuniform highp vec4 _TreeBillboardCameraPos;\n"
        "uniform highp vec4 _TreeBillboardDistances;\n",
        "    highp vec4 position = _glesVertex;\n"
        "    highp vec2 away = position.xz - _TreeBillboardCameraPos.xz;\n"
        "    position.xyz += _TreeBillboardCameraRight.xyz * _glesMultiTexCoord1.x;\n"
        "    position.xyz += _TreeBillboardCameraUp.xyz * _glesMultiTexCoord1.y;\n"
        "    position.y += _TreeBillboardCameraPos.w * abs(_glesMultiTexCoord0.y);\n"
        "    gl_Position = glstate_matrix_mvp * position;\n"
        "    color = _glesColor;\n"
        "    color.a = dot(away, away) > _TreeBillboardDistances.x ? 0.0 : 1.0;\n"
        "    uv = vec2(_glesMultiTexCoord0.x, _glesMultiTexCoord0.y > 0.0 ? 1.0 : 0.0);\n",
        "uniform lowp sampler2D _MainTex;\nuniform lowp float _Cutoff;\nvarying lowp vec4 color;\n"
        "varying mediump vec2 uv;\n",
        kTreeCoverage);
    return BlendedTreeShader("Hidden/TerrainEngine/BillboardTree", kTreeMainTexProperties, "", programs);
}

// Modes outside 0 … 2 give an empty name rather than null, so the result can go straight into a
// string.
const char* DetailShaderName(int renderMode)
{
    return renderMode >= 0 && renderMode < 3 ? kTreeFileDetailShaderNames[renderMode] : "";
}

// The vertex code is put together in steps that build on each other: the quad is opened first,
// then waved, then projected and coloured. The mode is expected to be 0 … 2.
std::string DetailShaderText(int renderMode)
{
    const bool billboard = renderMode == 0;
    const bool waving = renderMode != 1;
    std::string vertex = "    highp vec4 position = _glesVertex;\n";
    if (billboard)
        vertex += "    position.xyz += _CameraRight.xyz * _glesTANGENT.x + _CameraUp.xyz * _glesTANGENT.y;\n";
    // The phase depends on the position, so neighbours sway out of step. The vertex alpha is the
    // weight: with z = 10 a vertex of alpha 1 moves by up to 0.2 along each axis, and one of alpha
    // 0 stays rooted.
    if (waving)
        vertex +=
            "    highp float phase = _WaveAndDistance.x * _WaveAndDistance.y + position.x * 0.1 + position.z * 0.1;\n"
            "    position.xz += vec2(sin(phase), cos(phase * 0.7)) * _WaveAndDistance.z * 0.02 * _glesColor.a;\n";
    vertex +=
        "    highp vec3 away = position.xyz - _CameraPosition.xyz;\n"
        "    gl_Position = glstate_matrix_mvp * position;\n"
        "    color = vec4(_glesColor.rgb, 1.0);\n";
    // Has to follow the line that sets color. At vertex alpha 0 the mix gives white and the colour
    // is unchanged; at 1 the full tint applies.
    if (waving)
        vertex += "    color.rgb *= mix(vec3(1.0), _WavingTint.rgb, _glesColor.a);\n";
    // Details stay opaque up to half the squared distance and then fade: with w = 6400 the alpha
    // is 1 at a squared distance of 3200, 0.5 at 4800 and 0 at 6400. This replaces the 1.0 set
    // above.
    vertex +=
        "    color.a = clamp(2.0 * (1.0 - dot(away, away) / _WaveAndDistance.w), 0.0, 1.0);\n"
        "    uv = _glesMultiTexCoord0.xy;\n";
    std::string attributes =
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\n";
    // The tangent is declared only where the vertex code reads it; the uniforms below are declared
    // for every mode, which GLSL allows even when they go unread.
    if (billboard)
        attributes += "attribute mediump vec4 _glesTANGENT;\n";
    attributes +=
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp vec4 _CameraPosition;\n"
        "uniform highp vec4 _WaveAndDistance;\nuniform lowp vec4 _WavingTint;\n"
        "uniform highp vec4 _CameraRight;\nuniform highp vec4 _CameraUp;\n";
    // With _Cutoff at 0.5 the coverage is 0 at a texture alpha of 0.4375, 0.5 at 0.5 and 1 from
    // 0.5625 on, a narrow ramp instead of a hard edge.
    const std::string programs = ProgramBlocks(attributes, vertex,
                                               "uniform lowp sampler2D _MainTex;\nuniform lowp float _Cutoff;\n"
                                               "varying lowp vec4 color;\nvarying mediump vec2 uv;\n",
                                               kTreeCoverage);
    return BlendedTreeShader(DetailShaderName(renderMode), kTreeMainTexProperties, "", programs);
}

namespace {

// A tree's vertices scaled, bent and squashed as the tree renderer asks.
std::string SoftOcclusionTreePrograms(bool lit)
{
    const std::string attributes =
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\nattribute mediump vec3 _glesNormal;\n"
        "attribute mediump vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _TerrainEngineBendTree;\n"
        "uniform highp vec4 _Scale;\nuniform highp vec4 _SquashPlaneNormal;\nuniform highp float _SquashAmount;\n"
        "uniform lowp vec4 _Color;\nuniform mediump vec4 _TerrainTreeLightDirections0;\n"
        "uniform lowp vec4 _TerrainTreeLightColors0;\nuniform lowp vec4 glstate_lightmodel_ambient;\n";
    // Scaling comes first, so the bend works on the tree at its final size. The squash then
    // removes part of the signed distance to the plane: a vertex 3 away with an amount of 0.2
    // moves by 2.4 and ends 0.6 away. An amount of 1 changes nothing and 0 flattens the tree onto
    // the plane; the normal must have unit length.
    std::string vertex =
        "    highp vec4 position = vec4(_glesVertex.xyz * _Scale.xyz, 1.0);\n"
        "    position = _TerrainEngineBendTree * position;\n"
        "    highp float side = dot(_SquashPlaneNormal.xyz, position.xyz) + _SquashPlaneNormal.w;\n"
        "    position.xyz -= _SquashPlaneNormal.xyz * side * (1.0 - _SquashAmount);\n"
        "    gl_Position = glstate_matrix_mvp * position;\n"
        "    uv = _glesMultiTexCoord0.xy;\n";
    // The vertex alpha darkens the colour in both variants and does not affect opacity, which
    // comes from _Color.a.
    if (lit)
        vertex +=
            "    lowp float light = max(0.0, dot(normalize(_glesNormal), _TerrainTreeLightDirections0.xyz));\n"
            "    color = vec4(_Color.rgb * (glstate_lightmodel_ambient.rgb * 2.0 + _TerrainTreeLightColors0.rgb * "
            "light) * _glesColor.a, _Color.a);\n";
    else
        vertex += "    color = vec4(_Color.rgb * _glesColor.a, _Color.a);\n";
    return ProgramBlocks(attributes, vertex,
                         "uniform lowp sampler2D _MainTex;\nuniform lowp float _Cutoff;\nvarying lowp vec4 color;\n"
                         "varying mediump vec2 uv;\n",
                         kTreeCoverage);
}

const char* const kSoftOcclusionProperties =
    "        _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
    "        _MainTex (\"Base (RGB) Alpha (A)\", 2D) = \"white\" {}\n"
    "        _Cutoff (\"Alpha cutoff\", Range(0, 1)) = 0.5\n";

}  // namespace

// The dependency refers to the other shader by name, so it must stay the same as the name in
// SoftOcclusionRendertexShaderText.
std::string SoftOcclusionShaderText()
{
    return BlendedTreeShader("Nature/Soft Occlusion", kSoftOcclusionProperties,
                             "    Dependency \"BillboardShader\" = \"Hidden/TerrainEngine/Soft Occlusion Rendertex\"\n",
                             SoftOcclusionTreePrograms(true));
}

std::string SoftOcclusionRendertexShaderText()
{
    return BlendedTreeShader("Hidden/TerrainEngine/Soft Occlusion Rendertex", kSoftOcclusionProperties, "",
                             SoftOcclusionTreePrograms(false));
}
