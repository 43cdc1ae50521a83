/*
 * Builds shader source by joining strings in three layers: small helpers spell uniforms and
 * numbers, pass builders write GLSL helpers around a Frag() function, and ShaderText wraps the
 * finished passes into one shader. The two occlusion families share the disc taps and the surface
 * test but rebuild positions differently, one from linear depth and the far corner, the other from
 * the depth texture and an inverse projection. Their results travel between passes in the red
 * channel, which the blurs and Composite read.
 */
#include "Tools/DataBuilder/EffectShadersOcclusion.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "Scripts/Effects/EffectProperties.h"
#include "Tools/DataBuilder/DefaultResources.h"

namespace {

namespace Properties = Effects::EffectProperties;

const char kAttributes[] =
    "attribute highp vec4 _glesVertex;\nattribute highp vec4 _glesMultiTexCoord0;\n"
    "uniform highp mat4 glstate_matrix_mvp;\n";
const char kVertex[] = "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n";
// High precision throughout, sampling in either language version, the image
// and its texel size.
const char kCommon[] =
    "precision highp float;\n"
    "varying highp vec2 uv;\n"
    "#if __VERSION__ >= 300\n#define SAMPLE texture\n#else\n#define SAMPLE texture2D\n#endif\n"
    "uniform highp sampler2D _MainTex;\nuniform highp vec4 _MainTex_TexelSize;\n";

// The precision goes before the type, so U("vec4", "x") gives "uniform highp vec4 x;". Join it in
// ahead of the helpers that read the uniform, as GLSL needs a name declared before its use.
std::string U(const char* type, const char* name) { return std::string("uniform highp ") + type + " " + name + ";\n"; }

// std::to_string prints six decimals, so 12 becomes "12.000000". The decimal point matters: GLSL
// ES does not convert integers to floats implicitly, and "sum /= 12" would not compile.
std::string Number(float value) { return std::to_string(value); }

// One full-screen pass: declarations (uniforms and helper functions, held by
// both stages) and the fragment colour expression.
std::string Pass(const std::string& declarations, const std::string& colour)
{
    // Depth test, culling and depth writes are off so the quad covers its target whatever the
    // depth buffer holds. kCommon precedes the declarations because their helpers use SAMPLE, uv
    // and _MainTex.
    return "        Pass {\n"
           "            ZTest Always Cull Off ZWrite Off Lighting Off Fog { Mode Off }\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n" +
           ProgramBlocks(kAttributes, kVertex, kCommon + declarations, colour) + "        }\n";
}

std::string ShaderText(const char* name, std::initializer_list<std::string> passes)
{
    std::string text = std::string("Shader \"") + name +
                       "\" {\n    Properties {\n        _MainTex (\"Base\", 2D) = \"white\" {}\n    }\n    SubShader {\n";
    // A pass's place in the list becomes its index, so inserting or reordering passes changes what
    // an effect's index draws.
    for (const std::string& pass : passes)
        text += pass;
    return text + "    }\n    Fallback Off\n}\n";
}

// Filled in by running Pass during static initialisation. AmbientObscuranceShaderText reads it, so
// that function must not be called from another source file's static initialiser, which may run
// first.
const std::string kCopy = Pass("", "SAMPLE(_MainTex, uv)");

// The image times the red channel of the occlusion texture.
std::string Composite()
{
    return Pass(U("sampler2D", Properties::kOcclusionTex),
                std::string("vec4(SAMPLE(_MainTex, uv).rgb * SAMPLE(") + Properties::kOcclusionTex +
                    ", uv).r, SAMPLE(_MainTex, uv).a)");
}

// `count` taps spread evenly over the unit disc (a golden-angle spiral),
// each added to `sum` by `tap`(offset), and the sum divided by the count.
std::string DiscTaps(int count, const char* tap)
{
    // The result is a piece of a function body that declares `sum`; it has to be placed inside a
    // function, after everything `tap` reads has been set. The count must be above zero.
    std::string body = "    highp float sum = 0.0;\n";
    for (int i = 0; i < count; ++i)
    {
        const float angle = 2.3999632f * static_cast<float>(i);
        // The square root gives each tap an equal share of the disc's area; a linear radius would
        // crowd the centre. With 8 taps the first lies at sqrt(0.5 / 8) = 0.25 and the last at
        // sqrt(7.5 / 8) = 0.97, so none falls on the centre itself.
        const float radius = std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
        body += std::string("    sum += ") + tap + "(vec2(" + Number(radius * std::cos(angle)) + ", " +
                Number(radius * std::sin(angle)) + "));\n";
    }
    return body + "    sum /= " + Number(static_cast<float>(count)) + ";\n";
}

// The occlusion of the centre's surface by the point at the tap: its offset
// from the centre along the normal past the bias, as a cosine, fading out to
// the radius.
const char kSurfaceTap[] =
    "highp float Facing(highp vec3 v, highp float radius, highp float bias) {\n"
    "    highp float vv = dot(v, v);\n"
    "    highp float fade = max(1.0 - vv / (radius * radius), 0.0);\n"
    "    return max(dot(v, centreNormal) - bias, 0.0) / sqrt(vv + 0.0001) * fade;\n"
    "}\n";

// ---- Ambient occlusion over the depth-normals texture ----

std::string OcclusionCommon()
{
    // Snap moves a coordinate to its texel's centre: with a texel of 0.25, 0.3 becomes (1 + 0.5) *
    // 0.25 = 0.375. A zero texel size returns the coordinate unchanged instead of dividing by
    // zero. NormalOf undoes a stereographic packing, so red and green of 0.5 give (0, 0, 1),
    // facing the camera.
    return U("sampler2D", "_CameraDepthNormalsTexture") + U("vec4", "_CameraDepthNormalsTexture_TexelSize") +
           U("vec4", Properties::kFarCorner) + U("vec4", Properties::kParams) + U("sampler2D", Properties::kNoiseTex) +
           U("vec4", Properties::kNoiseScale) +
           // Packed values do not blend: reads and positions take texel centres.
           "highp vec2 Snap(highp vec2 p) {\n"
           "    highp vec2 t = _CameraDepthNormalsTexture_TexelSize.xy;\n"
           "    return t.x > 0.0 && t.y > 0.0 ? (floor(p / t) + 0.5) * t : p;\n"
           "}\n"
           "highp vec4 Packed(highp vec2 p) { return SAMPLE(_CameraDepthNormalsTexture, p); }\n"
           "highp float DepthOf(highp vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }\n"
           "highp vec3 NormalOf(highp vec4 e) {\n"
           "    highp vec2 s = (e.xy * 2.0 - 1.0) * 1.7777;\n"
           "    highp float g = 2.0 / (1.0 + dot(s, s));\n"
           "    return vec3(s * g, g - 1.0);\n"
           "}\n"
           // The view-space position (the camera looking down -z) at the
           // texture coordinates and linear depth (0..1 of the far plane).
           "highp vec3 PositionAt(highp vec2 p, highp float d) {\n"
           "    return vec3((p * 2.0 - 1.0) * " + Properties::kFarCorner + ".xy, -" + Properties::kFarCorner +
           ".z) * d;\n"
           "}\n";
}

// Tap scales the disc by the radius over the view's width at the centre's depth: with a far corner
// x of 100 and depth 0.1 the view is 20 wide, so a radius of 1 spans 0.05 in uv. Each offset is
// mirrored by a noise vector, varying the pattern between pixels; reflect needs that vector at
// unit length, hence the normalize and the fallback for mid-grey noise.
std::string OcclusionPass(int samples)
{
    const std::string params = Properties::kParams;
    // The centre values are GLSL globals because Facing and Tap read them, so they stand before
    // kSurfaceTap and Frag sets them before the taps. Depth at the far plane returns 1,
    // unoccluded, before any of that work.
    const std::string declarations =
        OcclusionCommon() +
        "highp vec3 centre;\nhighp vec3 centreNormal;\nhighp float centreDepth;\nhighp vec2 turn;\n" + kSurfaceTap +
        "highp float Tap(highp vec2 o) {\n"
        "    highp vec2 q = Snap(uv + reflect(o, turn) * " + params + ".x / (2.0 * " + Properties::kFarCorner +
        ".xy * centreDepth));\n"
        "    return Facing(PositionAt(q, DepthOf(Packed(q))) - centre, " + params + ".x, " + params + ".y);\n"
        "}\n"
        "highp vec4 Frag() {\n"
        "    highp vec2 c = Snap(uv);\n"
        "    highp vec4 e = Packed(c);\n"
        "    centreDepth = DepthOf(e);\n"
        "    if (centreDepth >= 1.0)\n        return vec4(1.0);\n"
        "    centre = PositionAt(c, centreDepth);\n"
        "    centreNormal = NormalOf(e);\n"
        "    turn = SAMPLE(" + Properties::kNoiseTex + ", uv * " + Properties::kNoiseScale +
        ".xy).xy * 2.0 - 1.0;\n"
        "    turn = dot(turn, turn) > 0.0001 ? normalize(turn) : vec2(1.0, 0.0);\n" +
        DiscTaps(samples, "Tap") +
        "    highp float ao = pow(clamp(1.0 - " + params + ".w * sum, 0.0, 1.0), " + params + ".z);\n"
        "    return vec4(ao);\n"
        "}\n";
    return Pass(declarations, "Frag()");
}

std::string OcclusionBlurPass()
{
    // A tap's weight falls with its relative depth difference: equal depth gives 1, a 2%
    // difference 1 / (1 + 50 * 0.02) = 0.5. Depth is read at snapped coordinates since packed
    // values do not blend, while the occlusion is sampled at the plain coordinate.
    std::string declarations = OcclusionCommon() + U("sampler2D", Properties::kOcclusionTex) +
                               U("vec4", Properties::kBlurOffsets) +
                               "highp float Weighted(highp vec2 q, highp float d0, inout highp float total) {\n"
                               "    highp float d = DepthOf(Packed(Snap(q)));\n"
                               "    highp float w = 1.0 / (1.0 + 50.0 * abs(d - d0) / max(d0, 0.0001));\n"
                               "    total += w;\n"
                               "    return SAMPLE(" + std::string(Properties::kOcclusionTex) + ", q).r * w;\n"
                               "}\n"
                               "highp vec4 Frag() {\n"
                               "    highp float d0 = DepthOf(Packed(Snap(uv)));\n"
                               "    highp float total = 0.0;\n"
                               "    highp float sum = 0.0;\n";
    // Nine taps run from -1 to 1 times the blur offset. The middle one has weight 1, so `total`
    // cannot be zero in the division below.
    for (int i = -4; i <= 4; ++i)
        declarations += "    sum += Weighted(uv + " + std::string(Properties::kBlurOffsets) + ".xy * " +
                        Number(static_cast<float>(i) / 4.0f) + ", d0, total);\n";
    declarations += "    return vec4(sum / total);\n}\n";
    return Pass(declarations, "Frag()");
}

// ---- Ambient obscurance over the depth texture ----

std::string ObscuranceCommon()
{
    // Coordinates and depth go from 0..1 to -1..1 before the inverse projection, and dividing by w
    // undoes the perspective. Visible points get a negative z, which the passes below allow for
    // with -centre.z and abs(z0).
    return U("sampler2D", "_CameraDepthTexture") + U("mat4", Properties::kInverseProjection) +
           "highp vec3 ViewAt(highp vec2 p) {\n"
           "    highp vec4 v = " + Properties::kInverseProjection +
           " * vec4(p * 2.0 - 1.0, SAMPLE(_CameraDepthTexture, p).r * 2.0 - 1.0, 1.0);\n"
           "    return v.xyz / v.w;\n"
           "}\n";
}

std::string ObscurancePass()
{
    const std::string radius = Properties::kRadius;
    const std::string inverse = Properties::kInverseProjection;
    // Both differences in Along point toward increasing uv, so choosing either keeps the cross
    // product's orientation. A normal with a positive dot product with the centre points away from
    // the camera and is flipped. For `reach`, an inverse[0][0] of 1 and z of -5 make the view 10
    // wide, so a radius of 1 gives 0.5 / 5 = 0.1.
    const std::string declarations =
        ObscuranceCommon() + U("float", Properties::kRadius) + U("float", Properties::kIntensity) +
        "highp vec3 centre;\nhighp vec3 centreNormal;\nhighp vec2 reach;\n" + kSurfaceTap +
        // Of the two neighbours along an axis the one nearer in depth, so an
        // edge does not bend the normal.
        "highp vec3 Along(highp vec2 step) {\n"
        "    highp vec3 a = ViewAt(uv + step) - centre;\n"
        "    highp vec3 b = centre - ViewAt(uv - step);\n"
        "    return abs(a.z) < abs(b.z) ? a : b;\n"
        "}\n"
        "highp float Tap(highp vec2 o) {\n"
        "    return Facing(ViewAt(uv + o * reach) - centre, " + radius + ", 0.002 * " + radius + ");\n"
        "}\n"
        "highp vec4 Frag() {\n"
        "    if (SAMPLE(_CameraDepthTexture, uv).r >= 1.0)\n        return vec4(1.0);\n"
        "    centre = ViewAt(uv);\n"
        "    centreNormal = normalize(cross(Along(vec2(_MainTex_TexelSize.x, 0.0)), "
        "Along(vec2(0.0, _MainTex_TexelSize.y))));\n"
        "    if (dot(centreNormal, centre) > 0.0)\n        centreNormal = -centreNormal;\n"
        // The radius in texture coordinates at the centre's depth.
        "    reach = " + radius + " * 0.5 / (vec2(" + inverse + "[0][0], " + inverse + "[1][1]) * -centre.z);\n" +
        DiscTaps(12, "Tap") +
        "    return vec4(clamp(1.0 - 2.0 * " + Properties::kIntensity + " * sum, 0.0, 1.0));\n"
        "}\n";
    return Pass(declarations, "Frag()");
}

std::string ObscuranceBlurPass()
{
    // Here the obscurance comes in as _MainTex, unlike the occlusion blur, which reads its own
    // texture property. One draw blurs along one axis only, and the depth difference is taken
    // relative to the centre's distance, so the falloff is alike near and far.
    std::string declarations =
        ObscuranceCommon() + U("vec4", Properties::kAxis) + U("float", Properties::kBlurDistance) +
        "highp float Weighted(highp vec2 q, highp float z0, highp float weight, inout highp float total) {\n"
        "    highp float w = weight / (1.0 + 50.0 * abs(ViewAt(q).z - z0) / max(abs(z0), 0.0001));\n"
        "    total += w;\n"
        "    return SAMPLE(_MainTex, q).r * w;\n"
        "}\n"
        "highp vec4 Frag() {\n"
        "    highp vec2 step = " + std::string(Properties::kAxis) + ".xy * _MainTex_TexelSize.xy * " +
        Properties::kBlurDistance + ";\n"
        "    highp float z0 = ViewAt(uv).z;\n"
        "    highp float total = 0.0;\n"
        "    highp float sum = 0.0;\n";
    // The weights sum to 1, but depth differences shrink some of them, so the result is still
    // divided by the total actually used. The loop's i + 3 maps -3..3 onto 0..6; change the array
    // and the loop bounds together.
    const float weights[] = {0.0205f, 0.0855f, 0.232f, 0.324f, 0.232f, 0.0855f, 0.0205f};
    for (int i = -3; i <= 3; ++i)
        declarations += "    sum += Weighted(uv + step * " + Number(static_cast<float>(i)) + ", z0, " +
                        Number(weights[i + 3]) + ", total);\n";
    declarations += "    return vec4(sum / total);\n}\n";
    return Pass(declarations, "Frag()");
}

// ---- Noise and scratches ----

std::string NoiseAndScratchesText(const char* name, const char* grainChannels)
{
    const std::string grain = Properties::kGrainOffsetScale;
    const std::string scratch = Properties::kScratchOffsetScale;
    // Mid-grey grain or scratches leave the image unchanged, while a grain value of 0.75 adds 0.5
    // times intensity x. Alpha is kept. `grainChannels` is pasted in as a swizzle and must name
    // three channels to fit the vec3. The intensity property is a vec4 here but a float in the
    // obscurance pass.
    const std::string declarations =
        U("sampler2D", Properties::kGrainTex) + U("sampler2D", Properties::kScratchTex) + U("vec4", grain.c_str()) +
        U("vec4", scratch.c_str()) + U("vec4", Properties::kIntensity) +
        "highp vec4 Frag() {\n"
        "    highp vec4 c = SAMPLE(_MainTex, uv);\n"
        "    highp vec3 g = SAMPLE(" + Properties::kGrainTex + ", uv * " + grain + ".zw + " + grain + ".xy)." +
        grainChannels + ";\n"
        "    highp vec3 s = SAMPLE(" + Properties::kScratchTex + ", uv * " + scratch + ".zw + " + scratch +
        ".xy).rgb;\n"
        "    c.rgb += (g - 0.5) * 2.0 * " + Properties::kIntensity + ".x + (s - 0.5) * 2.0 * " +
        Properties::kIntensity + ".y;\n"
        "    return c;\n"
        "}\n";
    return ShaderText(name, {Pass(declarations, "Frag()")});
}

}  // namespace

std::string AmbientOcclusionShaderText()
{
    // The three sample counts come first, so a quality level from 0 to 2 can serve directly as the
    // pass index.
    return ShaderText("Orvane/Effects/Ambient Occlusion",
                      {OcclusionPass(8), OcclusionPass(12), OcclusionPass(16), OcclusionBlurPass(), Composite()});
}

std::string AmbientObscuranceShaderText()
{
    // Passes 3 and 4 have identical text; sampling by uv lets the same copy fit a target of
    // another size.
    return ShaderText("Orvane/Effects/Ambient Obscurance",
                      {ObscurancePass(), ObscuranceBlurPass(), Composite(), kCopy, kCopy});
}

std::string NoiseAndScratchesShaderText()
{
    return NoiseAndScratchesText("Orvane/Effects/Noise And Scratches", "rrr");
}

std::string NoiseAndScratchesColorShaderText()
{
    return NoiseAndScratchesText("Orvane/Effects/Noise And Scratches Color", "rgb");
}
