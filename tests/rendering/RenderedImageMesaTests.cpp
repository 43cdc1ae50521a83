// orvane-test: own-program
// orvane-test: slow (scenes drawn on Mesa)
// Scenes drawn by a camera through the OpenGL ES 3.0 device on Mesa into a
// 64 x 64 framebuffer and read back: clears, unlit and lit objects, culled
// objects and blended transparent ones, batched draws, the skybox, levels of
// detail, a camera's depth-normals texture, cube-map renders, shadows (one
// camera's left out of the next one's picture), the light pre-pass, and
// particles, lines and trails within their bounds.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/ImageReference.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"
#include "Runtime/devices/gles/GraphicsCapsGLES30.h"
#include "Runtime/devices/gles20/GfxDeviceGLES20.h"
#include "Runtime/devices/gles20/GraphicsCapsGLES20.h"
#include "Runtime/geometry/legacyparticles/ParticleEmitter.h"
#include "Runtime/geometry/legacyparticles/ParticleRenderer.h"
#include "Runtime/geometry/lines/LineRenderer.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/IMGUI/BuiltinTexture2D.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/rendering/ImageFilters.h"
#include "Runtime/rendering/LODGroup.h"
#include "Runtime/rendering/LODGroupManager.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightmapSettings.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RendererScene.h"
#include "Runtime/rendering/Renderer.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/Skybox.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/BuiltinTextures.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/NoLeakCheckAtExit.h"
#include "scene/GameObjectTestSupport.h"

namespace {

constexpr int kSize = 64;

struct Pixel {
    int r, g, b;
};

::testing::AssertionResult Near(const Pixel& actual, const Pixel& expected, int tolerance)
{
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") != ("
                                         << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// One stage pair of GLSL ES 3.0 as a vertex program, the fragment slot
// filled by the same kind.
std::string Programs(const std::string& vertex, const std::string& fragment)
{
    return "Program \"vp\" { SubProgram \"gles3\" { \"!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex +
           "#endif\n#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\n" + fragment +
           "#endif\n\" } }\nProgram \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } }\n";
}

// An unlit colour; transparent ones blend by alpha without writing depth.
std::string UnlitShaderText(bool transparent)
{
    const std::string programs =
        Programs("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n",
                 "uniform lowp vec4 _Color;\nvoid main() { _glesFragColor = _Color; }\n");
    return std::string("Shader \"Test/Unlit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n") +
           "SubShader { Tags { \"Queue\" = \"" + (transparent ? "Transparent" : "Geometry") + "\" }\n" +
           "Pass { Cull Off " + (transparent ? "ZWrite Off Blend SrcAlpha OneMinusSrcAlpha " : "") +
           "BindChannels { Bind \"vertex\", vertex }\n" + programs + "} } Fallback Off }";
}

// The diffuse term of the main light in the base pass and of each further
// light in an additive pass.
std::string LitShaderText()
{
    const std::string vertex =
        "in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "uniform highp mat4 _Object2World;\nout highp vec3 normal;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "  normal = mat3(_Object2World) * _glesNormal; }\n";
    const std::string fragment =
        "uniform lowp vec4 _Color;\nuniform highp vec4 _WorldSpaceLightPos0;\nuniform lowp vec4 _LightColor0;\n"
        "in highp vec3 normal;\n"
        "void main() { highp float d = max(dot(normalize(normal), _WorldSpaceLightPos0.xyz), 0.0);\n"
        "  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0); }\n";
    const std::string pass = "BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n" +
                             Programs(vertex, fragment);
    return "Shader \"Test/Lit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
           "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" +
           pass + "}\nPass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One ZWrite Off\n" + pass +
           "} } Fallback Off }";
}

// A shadow caster pass's programs: depth only, pushed back by the light's bias.
std::string DepthCasterPrograms()
{
    return Programs("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                    "uniform highp vec4 orvane_LightShadowBias;\n"
                    "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                    "  gl_Position.z += orvane_LightShadowBias.x * gl_Position.w; }\n",
                    "void main() { _glesFragColor = vec4(0.0); }\n");
}

// The diffuse term of the main light (or, additiveSpot, black under an
// additive pass of each pixel light's colour); the "SHADOWS_DEPTH" variant
// times the shadow: the receiver's world position through "_World2Shadow"
// compared with "_ShadowMapTexture", no lower than "_LightShadowData".x
// (1 - strength). The caster pass writes depth only, pushed back by the
// light's bias.
std::string ShadowedLitShaderText(bool additiveSpot = false)
{
    auto vertex = [](bool shadowed) {
        return std::string("in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\n"
                           "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
                           "uniform highp mat4 _World2Shadow;\nout highp vec3 normal;\n") +
               (shadowed ? "out highp vec4 shadowCoord;\n" : "") +
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
               "  normal = mat3(_Object2World) * _glesNormal;\n" +
               (shadowed ? "  shadowCoord = _World2Shadow * (_Object2World * _glesVertex);\n" : "") + "}\n";
    };
    // The additive form is the light's colour, unattenuated, times its shadow.
    auto fragment = [additiveSpot](bool shadowed) {
        return std::string("uniform lowp vec4 _Color;\nuniform highp vec4 _WorldSpaceLightPos0;\n"
                           "uniform lowp vec4 _LightColor0;\nin highp vec3 normal;\n") +
               (shadowed ? "uniform highp sampler2DShadow _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\n"
                           "in highp vec4 shadowCoord;\n"
                         : "") +
               (additiveSpot ? "void main() { highp float d = 1.0;\n"
                             : "void main() { highp float d = max(dot(normalize(normal), _WorldSpaceLightPos0.xyz), 0.0);\n") +
               (shadowed ? "  d *= max(textureProj(_ShadowMapTexture, shadowCoord), _LightShadowData.x);\n" : "") +
               "  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0); }\n";
    };
    auto variant = [&](bool shadowed, bool fragmentSlot) {
        const std::string keywords =
            shadowed ? "Keywords { \"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\" } " : "Keywords { \"SHADOWS_OFF\" } ";
        if (fragmentSlot)
            return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3\" }\n";
        return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3#version 300 es\n#ifdef VERTEX\n" +
               vertex(shadowed) + "#endif\n#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\n" + fragment(shadowed) +
               "#endif\n\" }\n";
    };
    const std::string lit = "Program \"vp\" { " + variant(false, false) + variant(true, false) + "}\n" +
                            "Program \"fp\" { " + variant(false, true) + variant(true, true) + "}\n";
    const std::string black =
        Programs("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n",
                 "void main() { _glesFragColor = vec4(0.0, 0.0, 0.0, 1.0); }\n");
    const std::string caster = DepthCasterPrograms();
    const std::string channels = "BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n";
    const std::string passes =
        additiveSpot ? "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + channels + black +
                           "}\nPass { Tags { \"LightMode\" = \"ForwardAdd\" } Blend One One ZWrite Off\n" + channels +
                           lit + "}\n"
                     : "Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n" + channels + lit + "}\n";
    return "Shader \"Test/ShadowedLit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
           "SubShader { " + passes +
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n"
           "BindChannels { Bind \"vertex\", vertex }\n" +
           caster + "} } Fallback Off }";
}

// "_MainTex" over the receiver's world x and y (two repeats a unit), times
// the main light's shadow in the "SHADOWS_DEPTH" variant, whose shadow
// sampler comes first; the caster pass writes depth only, pushed back by the
// light's bias.
std::string ShadowedTexturedShaderText()
{
    auto variant = [](bool shadowed, bool fragmentSlot) {
        const std::string keywords =
            shadowed ? "Keywords { \"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\" } " : "Keywords { \"SHADOWS_OFF\" } ";
        if (fragmentSlot)
            return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3\" }\n";
        const std::string vertex =
            std::string("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                        "uniform highp mat4 _Object2World;\nuniform highp mat4 _World2Shadow;\n"
                        "out highp vec2 uv;\nout highp vec4 shadowCoord;\n"
                        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                        "  highp vec4 world = _Object2World * _glesVertex;\n  uv = world.xy * 2.0;\n") +
            (shadowed ? "  shadowCoord = _World2Shadow * world; }\n" : "  shadowCoord = vec4(0.0); }\n");
        const std::string fragment =
            std::string(shadowed ? "uniform highp sampler2DShadow _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\n"
                                 : "") +
            "uniform lowp sampler2D _MainTex;\nin highp vec2 uv;\nin highp vec4 shadowCoord;\n"
            "void main() { highp float d = 1.0;\n" +
            (shadowed ? "  d = max(textureProj(_ShadowMapTexture, shadowCoord), _LightShadowData.x);\n" : "") +
            "  _glesFragColor = vec4(texture(_MainTex, uv).rgb * d, 1.0); }\n";
        return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex +
               "#endif\n#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\n" + fragment + "#endif\n\" }\n";
    };
    const std::string caster = DepthCasterPrograms();
    return "Shader \"Test/ShadowedTextured\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
           "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n"
           "BindChannels { Bind \"vertex\", vertex }\nProgram \"vp\" { " +
           variant(false, false) + variant(true, false) + "}\nProgram \"fp\" { " + variant(false, true) +
           variant(true, true) + "}\n}\n"
           "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n"
           "BindChannels { Bind \"vertex\", vertex }\n" +
           caster + "} } Fallback Off }";
}

// LitShaderText's forward passes beside light pre-pass ones: the base pass
// writes the world normal as n x 0.5 + 0.5 and "_Shininess" in alpha, the
// final pass decodes the LDR light buffer (exp2(-light)) and halves the
// doubled light colour, so both paths light alike; with specular it adds
// "_SpecColor" times the buffer's specular term (alpha), halved alike.
std::string PrePassLitShaderText(bool specular = false)
{
    const std::string forward = LitShaderText();
    const size_t begin = forward.find("Pass {");
    const size_t end = forward.rfind("} Fallback");
    const std::string forwardPasses = forward.substr(begin, end - begin);
    const std::string base =
        "BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n" +
        Programs("in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\nuniform highp mat4 glstate_matrix_mvp;\n"
                 "uniform highp mat4 _Object2World;\nout highp vec3 normal;\n"
                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                 "  normal = mat3(_Object2World) * _glesNormal; }\n",
                 "in highp vec3 normal;\n"
                 "uniform highp float _Shininess;\n"
                 "void main() { _glesFragColor = vec4(normalize(normal) * 0.5 + 0.5, _Shininess); }\n");
    // An HDR light buffer ("HDR_LIGHT_PREPASS_ON") holds the light as it is.
    auto finalVariant = [specular](bool hdr, bool fragmentSlot) {
        const std::string keywords = hdr ? "Keywords { \"HDR_LIGHT_PREPASS_ON\" } " : "";
        if (fragmentSlot)
            return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3\" }\n";
        const std::string fragment =
            std::string("uniform lowp vec4 _Color;\nuniform lowp vec4 _SpecColor;\n"
                        "uniform highp sampler2D _LightBuffer;\n") +
            (hdr ? "void main() { highp vec4 light = texture(_LightBuffer, gl_FragCoord.xy / 64.0);\n"
                 : "void main() { highp vec4 light = -log2(max(texture(_LightBuffer, gl_FragCoord.xy / 64.0),"
                   " vec4(1.0 / 256.0)));\n") +
            (specular ? "  _glesFragColor = vec4((_Color.rgb * light.rgb + _SpecColor.rgb * light.a) * 0.5, 1.0); }\n"
                      : "  _glesFragColor = vec4(_Color.rgb * light.rgb * 0.5, 1.0); }\n");
        return "SubProgram \"gles3\" { " + keywords +
               "\"!!GLES3#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\n"
               "uniform highp mat4 glstate_matrix_mvp;\n"
               "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
               "#endif\n#ifdef FRAGMENT\nout highp vec4 _glesFragColor;\n" +
               fragment + "#endif\n\" }\n";
    };
    const std::string final = "BindChannels { Bind \"vertex\", vertex }\nProgram \"vp\" { " +
                              finalVariant(false, false) + finalVariant(true, false) + "}\nProgram \"fp\" { " +
                              finalVariant(false, true) + finalVariant(true, true) + "}\n";
    return "Shader \"Test/PrePassLit\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
           "SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" }\n" +
           base + "}\nPass { Tags { \"LightMode\" = \"PrePassFinal\" } ZWrite Off ZTest LEqual\n" + final + "}\n" +
           forwardPasses + "} Fallback Off }";
}

// PrePassLitShaderText with a shadow caster pass: depth only, pushed back by
// the light's bias, or, for a point light's cube ("SHADOWS_CUBE"), the
// distance to the light over its range packed into rgba.
std::string PrePassShadowedShaderText()
{
    std::string text = PrePassLitShaderText();
    auto variant = [](bool cube, bool fragmentSlot) {
        const std::string keywords = cube ? "Keywords { \"SHADOWS_CUBE\" } " : "";
        if (fragmentSlot)
            return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3\" }\n";
        const std::string vertex =
            "in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
            "uniform highp vec4 orvane_LightShadowBias;\nout highp vec3 world;\n"
            "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
            "  world = (_Object2World * _glesVertex).xyz;\n" +
            std::string(cube ? "}\n" : "  gl_Position.z += orvane_LightShadowBias.x * gl_Position.w; }\n");
        const std::string fragment =
            cube ? "uniform highp vec4 _LightPositionRange;\nin highp vec3 world;\n"
                   "void main() { highp float d = length(world - _LightPositionRange.xyz) * _LightPositionRange.w;\n"
                   "  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);\n"
                   "  _glesFragColor = e - e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0); }\n"
                 : "in highp vec3 world;\nvoid main() { _glesFragColor = vec4(0.0); }\n";
        return "SubProgram \"gles3\" { " + keywords + "\"!!GLES3#version 300 es\n#ifdef VERTEX\n" + vertex +
               "#endif\n#ifdef FRAGMENT\nout highp vec4 _glesFragColor;\n" + fragment + "#endif\n\" }\n";
    };
    const std::string caster = "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } Cull Off\n"
                               "BindChannels { Bind \"vertex\", vertex }\nProgram \"vp\" { " +
                               variant(false, false) + variant(true, false) + "}\nProgram \"fp\" { " +
                               variant(false, true) + variant(true, true) + "}\n}\n";
    text.insert(text.rfind("} Fallback"), caster);
    return text;
}

// An image filter's shader: the source with red and blue swapped, or
// (swizzle "rgba", named "Hidden/BlitCopy") a plain copy.
std::string FilterShaderText(const char* name = "Test/Swap", const char* swizzle = "bgra")
{
    const std::string program =
        "!!GLES3#version 300 es\n#ifdef VERTEX\nin highp vec4 _glesVertex;\nin mediump vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nout mediump vec2 uv;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }\n#endif\n"
        "#ifdef FRAGMENT\nout lowp vec4 _glesFragColor;\nuniform lowp sampler2D _MainTex;\nin mediump vec2 uv;\n"
        "void main() { _glesFragColor = texture(_MainTex, uv)." + std::string(swizzle) + "; }\n#endif\n";
    return "Shader \"" + std::string(name) + "\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }\n"
           "SubShader { Pass { ZTest Always Cull Off ZWrite Off\n"
           "BindChannels { Bind \"vertex\", vertex Bind \"texcoord\", texcoord }\n"
           "Program \"vp\" { SubProgram \"gles3\" { \"" +
           program +
           "\" } }\nProgram \"fp\" { SubProgram \"gles3\" { \"!!GLES3\" } }\n"
           "} } Fallback Off }";
}

Material* s_FilterMaterial = nullptr;
int s_FilterCalls = 0;

void SwapFilter(Component* /*owner*/, RenderTexture* source, RenderTexture* destination)
{
    ++s_FilterCalls;
    Blit(source, destination, s_FilterMaterial, -1, true);
}

// A quad of side 2 in the xy plane facing -z, or a cube of side 2.
Mesh* MakeMesh(bool cube)
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<uint16_t> indices;
    auto face = [&](const Vector3f& n, const Vector3f& u, const Vector3f& v) {
        const auto base = static_cast<uint16_t>(vertices.size());
        const Vector3f centre = cube ? n : Vector3f(0, 0, 0);
        for (const auto& [a, b] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            vertices.push_back(centre + u * a + v * b);
            normals.push_back(n);
        }
        // Clockwise seen from outside: the front faces of this engine's
        // left-handed world.
        for (int i : {0, 2, 1, 0, 3, 2})
            indices.push_back(static_cast<uint16_t>(base + i));
    };
    face(Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(0, 1, 0));
    if (cube) {
        face(Vector3f(0, 0, 1), Vector3f(0, 1, 0), Vector3f(1, 0, 0));
        face(Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
        face(Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1));
        face(Vector3f(0, 1, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1));
        face(Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 0));
    }
    auto* mesh = CreateSceneObject<Mesh>(ClassIDs::Mesh);
    mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    mesh->SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    EXPECT_TRUE(mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                                   Mesh::kIndices16Bit));
    return mesh;
}

// The context, the device and a 64 x 64 framebuffer (RGBA8 colour, D24S8
// depth) bound as the screen; a camera at the origin looking along +z that
// clears to solid colour. OpenGL ES 3.0 unless a test asks for 2.0.
class RenderedImageTest : public ::testing::Test {
protected:
    explicit RenderedImageTest(int version = 3) : mesa(version), m_Version(version) {}

    void SetUp() override
    {
        if (!mesa.started)
            GTEST_SKIP() << "no OpenGL ES " << m_Version << ".0 context";
        SetGLESExtensionString(nullptr);
        if (m_Version == 2)
            InitCapsGLES20Device(GetGraphicsCaps());
        else
            InitCapsGLES30Device(GetGraphicsCaps());
        glGenRenderbuffers(2, m_Renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kSize, kSize);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Renderbuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

        StartSceneRuntime();
        if (m_Version == 2)
            m_Device = new GfxDeviceGLES20();
        else
            m_Device = new GfxDeviceGLES30();
        SetCurrentGfxDevice(m_Device);
        // The framebuffer is the device's screen: what is drawn to the back
        // buffer (a filter's last blit, say) lands there.
        GLESSurfaceParams params;
        params.width = params.height = kSize;
        params.highPrecision = true;
        params.isBackBuffer = true;
        params.renderbufferName = m_Renderbuffers[0];
        m_ScreenColor = m_Device->CreateColorSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
        params.renderbufferName = m_Renderbuffers[1];
        m_ScreenDepth = m_Device->CreateDepthSurfaceGLES(GLESDeviceLayer{}, nullptr, params);
        m_Device->SetRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenColor, m_ScreenDepth, m_Framebuffer);
        m_Device->SetBackBufferGLES(GLESDeviceLayer{}, m_ScreenColor, m_ScreenDepth);
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].pixelLightCount = 4;
        m_Quality->SetQualitySettings(levels);
        SetManagerSlot(kQualitySettingsSlot, m_Quality);

        GameObject* go = MakeGameObject("camera", false);
        go->GetTransform()->Reset();
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.25f, 0.5f, 0.75f, 1.0f));
        camera->SetNear(0.3f);
        camera->SetFar(100.0f);
    }
    void TearDown() override
    {
        if (!mesa.started)
            return;
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        SetManagerSlot(kScriptMapperSlot, nullptr);
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenColor);
        m_Device->DestroyRenderSurfaceGLES(GLESDeviceLayer{}, m_ScreenDepth);
        SetCurrentGfxDevice(nullptr);
        delete m_Device;
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(2, m_Renderbuffers);
    }

    Material* MakeMaterial(const std::string& text, const ColorRGBA& color)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        shader->SetScriptText(text.c_str());
        EXPECT_TRUE(shader->IsSupported()) << ConsoleCapture::Text();
        Material* material = Material::NewFromShader(shader, 0);
        material->SetColorProperty(ShaderPropertyID::FromName("_Color"), color);
        return material;
    }

    MeshRenderer* AddObject(Mesh* mesh, Material* material, const Vector3f& position, int layer = 0)
    {
        GameObject* go = MakeGameObject("object", false);
        go->GetTransform()->Reset();
        go->SetLayer(layer);
        go->GetTransform()->SetPosition(position);
        auto* renderer = CreateSceneObject<MeshRenderer>(ClassIDs::MeshRenderer);
        go->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterialAt(0, PPtr<Material>(material));
        renderer->SetMeshReference(PPtr<Mesh>(mesh));
        return renderer;
    }

    // The quality level draws hard and soft shadows out to the distance, close fit.
    // The light pre-pass's hidden shaders in a fresh shader name map, and the
    // device's support for the pre-pass brought up to date.
    void UsePrePassShaders()
    {
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        const std::pair<const char*, std::string> hidden[] = {
            {"Hidden/Internal-PrePassLighting", PrePassLightingShaderText()},
            {"Hidden/Internal-CombineDepthNormals", CombineDepthNormalsShaderText()},
            {"Hidden/Internal-PrePassCollectShadows", PrePassCollectShadowsShaderText()},
            {"Hidden/Shadow-ScreenBlur", ShadowScreenBlurShaderText()},
            {"Hidden/Shadow-ScreenBlurRotated", ShadowScreenBlurRotatedShaderText()}};
        for (const auto& [name, text] : hidden) {
            auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
            ASSERT_TRUE(shader->SetScriptText(text.c_str())) << name << ConsoleCapture::Text();
            ASSERT_TRUE(shader->IsSupported()) << name << ConsoleCapture::Text();
            mapper->AddShader(shader, name);
        }
        UpdateDeferredLightingSupport(GetGraphicsCaps(), 0);
    }

    void EnableShadows(float distance)
    {
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].pixelLightCount = 4;
        levels[0].shadows = 2;
        levels[0].shadowResolution = 1;
        levels[0].shadowProjection = 0;
        levels[0].shadowCascades = 1;
        levels[0].shadowDistance = distance;
        m_Quality->SetQualitySettings(levels);
        if (CurrentTempRenderTexturePool() == nullptr)
            CreateTempRenderTexturePool();
    }

    // The hard-shadow scene on a black background: shadows out to 50
    // units, a sun coming in at 45 degrees from the left that casts them at
    // full strength, and an 8 x 8 wall at z = 10 facing the camera that
    // receives them and casts none. Returns the wall; `material` is the
    // shadowed lit material every object of the scene takes.
    MeshRenderer* AddShadowedWall(Material*& material)
    {
        EnableShadows(50.0f);
        camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        Light* light = AddDirectionalLight(45.0f, kLightRenderAuto);
        light->GetShadows().m_Type = 1;
        light->GetShadows().m_Strength = 1.0f;
        material = MakeMaterial(ShadowedLitShaderText(), ColorRGBA(1, 1, 1, 1));
        MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 10));
        wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
        wall->SetCastShadows(false);
        return wall;
    }

    void SetQualityShadowCascades(int cascades, int projection)
    {
        QualitySettings::QualitySettingList levels = m_Quality->GetQualitySettings();
        levels[0].shadowCascades = cascades;
        levels[0].shadowProjection = projection;
        m_Quality->SetQualitySettings(levels);
    }

    Light* AddDirectionalLight(float yawDegrees, LightRenderMode mode)
    {
        GameObject* go = MakeGameObject("light", false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetRotation(
            QuaternionFromEulerRadians(Vector3f(0.0f, yawDegrees * 3.14159265f / 180.0f, 0.0f)));
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(kLightDirectional);
        light->SetColor(ColorRGBA(1, 1, 1, 1));
        light->SetIntensity(1.0f);
        light->SetRenderMode(mode);
        return light;
    }

    // A white point or spot light (pointing along +z) of intensity 1.
    Light* AddLocalLight(LightType type, const Vector3f& position, float range)
    {
        GameObject* go = MakeGameObject("light", false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(position);
        auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
        light->SetType(type);
        light->SetRange(range);
        light->SetColor(ColorRGBA(1, 1, 1, 1));
        light->SetIntensity(1.0f);
        return light;
    }

    // Culls and draws the camera; the draw calls it made.
    // With insideDeviceFrame the render runs between the device's frame
    // begin and end, as in the player (a blit then stays within the frame).
    int RenderFrame(bool insideDeviceFrame = false)
    {
        UpdateAllRenderers();
        m_Device->GetFrameStats().drawCalls = 0;
        if (insideDeviceFrame)
            m_Device->BeginFrame();
        camera->Cull(Camera::kCullFlagNeedsLighting);
        camera->Render(Camera::kRenderFlagSetRenderTarget);
        if (insideDeviceFrame)
            m_Device->EndFrame();
        // The read-back below draws too.
        const int drawCalls = m_Device->GetFrameStats().drawCalls;
        constexpr int32_t kRGB24 = 3;
        m_Pixels.assign(kSize * kSize * 3, 0);
        ImageReference image(kSize, kSize, kSize * 3, kRGB24, m_Pixels.data());
        EXPECT_TRUE(m_Device->ReadbackImage(image, 0, 0, kSize, kSize, 0, 0));
        return drawCalls;
    }

    Pixel At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[static_cast<size_t>((y * kSize + x) * 3)];
        return Pixel{p[0], p[1], p[2]};
    }

    int CountPixelsNot(const Pixel& expected, int tolerance) const
    {
        int count = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                count += Near(At(x, y), expected, tolerance) ? 0 : 1;
        return count;
    }

    const std::vector<uint8_t>& Pixels() const { return m_Pixels; }

    // The temporary textures, the copy shader and the swapping filter's
    // material that camera filters need.
    void PrepareFilters()
    {
        if (CurrentTempRenderTexturePool() == nullptr)
            CreateTempRenderTexturePool();
        auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
        SetManagerSlot(kScriptMapperSlot, mapper);
        auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
        mapper->AddShader(copy, "Hidden/BlitCopy");
        EXPECT_TRUE(copy->SetScriptText(FilterShaderText("Hidden/BlitCopy", "rgba").c_str()));
        s_FilterMaterial = MakeMaterial(FilterShaderText(), ColorRGBA(1, 1, 1, 1));
    }

    static constexpr Pixel kClearPixel{64, 128, 191};

    ConsoleCapture console;
    MesaGLES mesa;
    Camera* camera = nullptr;

private:
    int m_Version = 3;
    GLuint m_Renderbuffers[2] = {};
    GLuint m_Framebuffer = 0;
    GfxDevice* m_Device = nullptr;
    RenderSurfaceHandle m_ScreenColor = nullptr;
    RenderSurfaceHandle m_ScreenDepth = nullptr;
    QualitySettings* m_Quality = nullptr;
    std::vector<uint8_t> m_Pixels;
};

TEST_F(RenderedImageTest, AClearAndAnUnlitQuadReadBackTheirColours)
{
    RenderFrame();
    EXPECT_EQ(CountPixelsNot(kClearPixel, 1), 0) << "a solid clear";

    AddObject(MakeMesh(false), MakeMaterial(UnlitShaderText(false), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)),
              Vector3f(0, 0, 5));
    EXPECT_EQ(RenderFrame(), 1);
    EXPECT_TRUE(Near(At(32, 32), Pixel{255, 128, 64}, 1));
    EXPECT_TRUE(Near(At(1, 1), kClearPixel, 1)) << "outside the quad";
}

TEST_F(RenderedImageTest, ObjectsOutsideTheMaskOrBehindTheCameraLeaveTheClear)
{
    Material* material = MakeMaterial(UnlitShaderText(false), ColorRGBA(1, 0, 0, 1));
    Mesh* quad = MakeMesh(false);
    AddObject(quad, material, Vector3f(0, 0, 5), 9);
    AddObject(quad, material, Vector3f(0, 0, -5));
    camera->SetCullingMask(~(1u << 9));
    EXPECT_EQ(RenderFrame(), 0);
    EXPECT_EQ(CountPixelsNot(kClearPixel, 1), 0);
}

TEST_F(RenderedImageTest, TransparentQuadsBlendFarToNearWhicheverCameFirst)
{
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    Mesh* quad = MakeMesh(false);
    Material* red = MakeMaterial(UnlitShaderText(true), ColorRGBA(1, 0, 0, 0.5f));
    Material* blue = MakeMaterial(UnlitShaderText(true), ColorRGBA(0, 0, 1, 0.5f));
    // Red over blue over black: (0.5, 0, 0.25); blue over red: (0.25, 0, 0.5).
    struct Case {
        bool redFirst;
        float redZ;
        Pixel expected;
    };
    const Case cases[] = {{true, 4.0f, {128, 0, 64}}, {false, 4.0f, {128, 0, 64}}, {true, 6.0f, {64, 0, 128}}};
    for (const Case& c : cases) {
        const float blueZ = 10.0f - c.redZ;
        MeshRenderer* first = AddObject(quad, c.redFirst ? red : blue, Vector3f(0, 0, c.redFirst ? c.redZ : blueZ));
        MeshRenderer* second =
            AddObject(quad, c.redFirst ? blue : red, Vector3f(0, 0, c.redFirst ? blueZ : c.redZ));
        RenderFrame();
        EXPECT_TRUE(Near(At(32, 32), c.expected, 2)) << c.redFirst << " " << c.redZ;
        first->SetEnabled(false);
        second->SetEnabled(false);
    }
}

TEST_F(RenderedImageTest, ALitCubeTakesTheMainLightAndAnImportantLightAdds)
{
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    AddDirectionalLight(-60.0f, kLightRenderAuto);
    AddObject(MakeMesh(true), MakeMaterial(LitShaderText(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)),
              Vector3f(0, 0, 5));
    RenderFrame();
    // The visible face looks at the camera (normal -z), the light comes in at
    // 60 degrees to it: half the colour.
    EXPECT_TRUE(Near(At(32, 32), Pixel{128, 64, 32}, 2));

    // A second light straight at the face, drawn by the additive pass.
    AddDirectionalLight(0.0f, kLightRenderImportant);
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{255, 191, 96}, 2));
}

TEST_F(RenderedImageTest, ACubeThrowsAHardShadowOnTheWallBehindIt)
{
    // The light comes in at 45 degrees from the left: the wall facing the
    // camera takes cos 45 of it, the cube's shadow falls 3 to 5 units right of
    // the cube, on the wall around x = 1, between y = -1 and 1.
    Material* material = nullptr;
    MeshRenderer* wall = AddShadowedWall(material);
    AddObject(MakeMesh(true), material, Vector3f(-3, 0, 6));
    TempRenderTexturePool& pool = *CurrentTempRenderTexturePool();
    RenderFrame();

    // World (1, 0, 10) is in the shadow; (1, +-3.5, 10) above and below it are lit.
    const Pixel lit{180, 180, 180};
    EXPECT_TRUE(Near(At(37, 32), Pixel{0, 0, 0}, 3));
    EXPECT_TRUE(Near(At(37, 13), lit, 3));
    EXPECT_TRUE(Near(At(37, 51), lit, 3));
    // The map went back to the pool, and is no longer on record as the
    // active render texture once the camera draws into its own target.
    EXPECT_EQ(pool.GetGivenOutCount(), 0);
    EXPECT_EQ(ActiveRenderTexture(), nullptr);

    // A wall that receives no shadows stays lit behind the cube.
    wall->SetReceiveShadows(false);
    RenderFrame();
    EXPECT_TRUE(Near(At(37, 32), lit, 3));
}

// A camera drawn before another, into its own target, with the same sun's
// shadow: the second camera's picture is the one it draws alone. The wall
// takes a mipmapped checker of single texels, so far smaller on screen than
// its texels that it shows its mean grey; a sampler state that one camera's
// shadow map leaves on the checker would show its black and white texels.
TEST_F(RenderedImageTest, ACameraDrawnBeforeLeavesTheNextCamerasShadowedPictureAsItIs)
{
    EnableShadows(50.0f);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    Light* light = AddDirectionalLight(45.0f, kLightRenderAuto);
    light->GetShadows().m_Type = 1;
    light->GetShadows().m_Strength = 1.0f;
    Texture2D* checker = CreateBuiltinTexture2D(
        64, 64, TextureFormat::RGBA32,
        [](Texture2D&, uint8_t* pixel, int x, int y, int, int) {
            pixel[0] = pixel[1] = pixel[2] = (x + y) % 2 == 0 ? 255 : 0;
            pixel[3] = 255;
        },
        true);
    ASSERT_NE(checker, nullptr);
    Material* material = MakeMaterial(ShadowedTexturedShaderText(), ColorRGBA(1, 1, 1, 1));
    material->SetTextureProperty("_MainTex", checker);
    MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 10));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
    wall->SetCastShadows(false);
    AddObject(MakeMesh(true), material, Vector3f(-3, 0, 6));

    GameObject* go = MakeGameObject("first camera", false);
    go->GetTransform()->Reset();
    auto* first = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
    first->SetEnabled(false);
    first->SetNear(0.3f);
    first->SetFar(100.0f);
    auto* target = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    target->SetDepthFormat(2);
    ASSERT_TRUE(target->Create());
    first->SetTargetTexture(target);

    RenderFrame();
    const std::vector<uint8_t> alone = Pixels();
    // World (1, 0, 10) is in the cube's shadow, (1, 3.5, 10) above it lit grey.
    EXPECT_TRUE(Near(At(37, 32), Pixel{0, 0, 0}, 3));
    EXPECT_TRUE(Near(At(37, 13), Pixel{128, 128, 128}, 24));
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        first->Cull(Camera::kCullFlagNeedsLighting);
        first->Render(Camera::kRenderFlagSetRenderTarget);
        RenderFrame();
        int differing = 0;
        for (size_t i = 0; i < alone.size(); ++i)
            differing += std::abs(int(Pixels()[i]) - int(alone[i])) > 2 ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
    first->SetTargetTexture(nullptr);
}

// Casters under a non-uniform scale throw the shadows of their scaled shapes
// when they are drawn together, as one batch: the cube stretched to 8 units
// tall shadows the wall from y = -4 to 4 (a second one beside it throws its
// shadow past the wall).
TEST_F(RenderedImageTest, StretchedCubesThrowStretchedShadows)
{
    Material* material = nullptr;
    AddShadowedWall(material);
    MeshRenderer* cube = AddObject(MakeMesh(true), material, Vector3f(-3, 0, 6));
    cube->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(1, 8, 1));
    MeshRenderer* other = AddObject(MakeMesh(true), material, Vector3f(5, 0, 6));
    other->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(1, 8, 1));
    other->SetReceiveShadows(false);
    RenderFrame();

    // World (1, 0, 10) and (1, +-3.5, 10) are all in the shadow.
    for (const int row : {13, 32, 51})
        EXPECT_TRUE(Near(At(37, row), Pixel{0, 0, 0}, 3)) << row;
}

TEST_F(RenderedImageTest, ASpotLightsAdditivePassTakesItsOwnShadowMap)
{
    EnableShadows(50.0f);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    // A spot light 4 units left of the camera aims at the wall's centre; the
    // cube halfway there throws its shadow around the centre, where the
    // camera sees the wall past the cube.
    GameObject* go = MakeGameObject("spot", false);
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(Vector3f(-4, 0, 0));
    go->GetTransform()->SetRotation(QuaternionFromEulerRadians(Vector3f(0.0f, std::atan2(4.0f, 10.0f), 0.0f)));
    auto* spot = static_cast<Light*>(AddComponentByName(*go, "Light"));
    spot->SetType(kLightSpot);
    spot->SetRange(30.0f);
    spot->SetSpotAngle(90.0f);
    spot->SetColor(ColorRGBA(1, 1, 1, 1));
    spot->SetIntensity(1.0f);
    spot->SetRenderMode(kLightRenderImportant);
    spot->GetShadows().m_Type = 1;
    Material* material = MakeMaterial(ShadowedLitShaderText(true), ColorRGBA(1, 1, 1, 1));
    MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 10));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
    wall->SetCastShadows(false);
    AddObject(MakeMesh(true), material, Vector3f(-2, 0, 5));
    RenderFrame();

    // World (1, 0, 10) is in the shadow, (1, +-3.5, 10) in the light.
    EXPECT_LE(At(37, 32).r, 3);
    EXPECT_GE(At(37, 13).r, 252);
    EXPECT_GE(At(37, 51).r, 252);
    EXPECT_EQ(CurrentTempRenderTexturePool()->GetGivenOutCount(), 0);
}

TEST_F(RenderedImageTest, TheShadowBlurSoftensAnEdgeAndKeepsTheDepth)
{
    CreateTempRenderTexturePool();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    auto* blur = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(blur->SetScriptText(ShadowScreenBlurShaderText().c_str()));
    ASSERT_TRUE(blur->IsSupported()) << ConsoleCapture::Text();
    mapper->AddShader(blur, "Hidden/Shadow-ScreenBlur");
    auto* rotated = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(rotated->SetScriptText(ShadowScreenBlurRotatedShaderText().c_str()));
    EXPECT_TRUE(rotated->IsSupported()) << ConsoleCapture::Text();

    // Shadowed left half, lit right half, all at half the far distance.
    RenderTexture* input = CurrentTempRenderTexturePool()->GetTemporary(kSize, kSize, 0, 0, 0, 0, 1);
    ASSERT_TRUE(RenderTexture::MakeActive(input));
    glEnable(GL_SCISSOR_TEST);
    for (int half = 0; half < 2; ++half) {
        glScissor(half * kSize / 2, 0, kSize / 2, kSize);
        glClearColor(float(half), 0.5f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    RenderTexture* blurred = BlurScreenSpaceShadows(input, 100.0f, 4.0f, 1.0f);
    ASSERT_NE(blurred, input);
    // The blur leaves its texture bound.
    ASSERT_EQ(ActiveRenderTexture(), blurred);
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto red = [&](int x) { return int(pixels[size_t((32 * kSize + x) * 4)]); };
    EXPECT_LE(red(4), 1);
    EXPECT_GE(red(60), 254);
    EXPECT_GT(red(31), 10) << "the edge takes some light";
    EXPECT_LT(red(32), 245) << "and some shadow";
    EXPECT_NEAR(int(pixels[size_t((32 * kSize + 31) * 4 + 1)]), 128, 1);
    RenderTexture::MakeActive(nullptr);
    CurrentTempRenderTexturePool()->Release(blurred);
    DestroyTempRenderTexturePool();
}

TEST_F(RenderedImageTest, TheLitCubeDrawnThroughTheLightPrePassMatchesItsForwardPicture)
{
    CreateTempRenderTexturePool();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    auto* lighting = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(lighting->SetScriptText(PrePassLightingShaderText().c_str()));
    ASSERT_TRUE(lighting->IsSupported()) << ConsoleCapture::Text();
    mapper->AddShader(lighting, "Hidden/Internal-PrePassLighting");
    UpdateDeferredLightingSupport(GetGraphicsCaps(), 0);
    ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting);

    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    Light* lights[2] = {AddDirectionalLight(-60.0f, kLightRenderAuto), nullptr};
    MeshRenderer* cube = AddObject(
        MakeMesh(true), MakeMaterial(PrePassLitShaderText(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)), Vector3f(0, 0, 5));
    // One light, then a second one straight at the face.
    for (const bool second : {false, true}) {
        if (second)
            lights[1] = AddDirectionalLight(0.0f, kLightRenderImportant);
        camera->SetRenderingPath(Camera::kRenderingPathForward);
        RenderFrame();
        const std::vector<uint8_t> forward = Pixels();
        camera->SetRenderingPath(Camera::kRenderingPathDeferred);
        RenderFrame();
        int worst = 0;
        for (size_t i = 0; i < forward.size(); ++i)
            worst = std::max(worst, std::abs(static_cast<int>(forward[i]) - static_cast<int>(Pixels()[i])));
        EXPECT_LE(worst, 4) << "second light " << second;
        EXPECT_TRUE(Near(At(32, 32), second ? Pixel{255, 191, 96} : Pixel{128, 64, 32}, 4)) << second;
    }
    camera->SetRenderingPath(Camera::kRenderingPathForward);
    cube->SetEnabled(false);
    for (Light* light : lights)
        light->SetEnabled(false);
    DestroyTempRenderTexturePool();
}

// The pre-pass takes a shadowed light's map from the shadow-map renderer:
// the cube's shadow on the wall is dark in the light buffer, the wall around
// it lit, as in the forward picture; with two cascades (on a device that
// allows them, split at a third of the shadow distance) the wall past the
// split finds the second, by depth or (stable fit) by the split spheres, and
// a soft shadow is blurred in screen space: its edges on the wall take
// in-between values.
TEST_F(RenderedImageTest, ThePrePassDrawsADirectionalLightsHardShadow)
{
    EnableShadows(20.0f);
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);

    Material* material = MakeMaterial(PrePassShadowedShaderText(), ColorRGBA(1, 1, 1, 1));
    Light* light = AddDirectionalLight(45.0f, kLightRenderAuto);
    light->GetShadows().m_Strength = 1.0f;
    MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 10));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
    wall->SetCastShadows(false);
    MeshRenderer* cube = AddObject(MakeMesh(true), material, Vector3f(-3, 0, 6));

    struct Case {
        int cascades;
        int type;  // 1 hard, 2 soft
        int projection = 0;  // 0 close fit, 1 stable fit
        float distance = 20.0f;
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    for (const Case& c : {Case{1, 1}, Case{2, 1}, Case{2, 1, 1}, Case{1, 2}, Case{1, 1, 0, 11.0f}, Case{1, 1, 1, 11.0f}}) {
        light->GetShadows().m_Type = c.type;
        // Cascades come with a collector pass.
        caps.hasShadowCollectorPass = c.cascades > 1;
        EnableShadows(c.distance);
        SetQualityShadowCascades(c.cascades, c.projection);
        RenderFrame();
        caps.hasShadowCollectorPass = false;
        // World (1, 0, 10) is in the shadow; (1, +-3.5, 10) above and below it
        // are lit. Shadows fade out over the last fifth of the shadow
        // distance: at depth 10 of 11, (10 - 8.8) / 2.2 of the way to lit;
        // under stable fit over the last fifth of the distance to the culling
        // sphere's rim (centre k x 11 ahead, radius (1 - k) x 11).
        const Pixel shadowed = At(37, 32);
        const float k = ShadowCullingSphereFactor(*camera);
        const float band = c.distance * 0.2f;
        const float fadeDistance = c.projection == 0 ? 10.0f
                                                     : std::sqrt(0.992f * 0.992f + 0.09f * 0.09f +
                                                                 (10.0f - k * c.distance) * (10.0f - k * c.distance));
        const float radius = c.projection == 0 ? c.distance : (1.0f - k) * c.distance;
        const int faded = static_cast<int>(
            std::lround(At(37, 13).r * std::clamp((fadeDistance - (radius - band)) / band, 0.0f, 1.0f)));
        EXPECT_TRUE(Near(shadowed, Pixel{faded, faded, faded}, 4))
            << c.cascades << " " << c.type << " " << c.projection << " " << c.distance;
        EXPECT_GT(At(37, 13).r, 100) << c.cascades << " " << c.type;
        EXPECT_GT(At(37, 51).r, 100) << c.cascades << " " << c.type;
        // And the wall between the cube and its shadow, (-1.4, 0, 10).
        EXPECT_GT(At(21, 32).r, 100) << c.cascades << " " << c.type << " " << c.projection;
        EXPECT_EQ(CurrentTempRenderTexturePool()->GetGivenOutCount(), 0);
        // The wall right of the cube; a cascaded map is sampled filtered, and
        // a faded shadow is itself in between.
        int between = 0;
        for (int x = 20; x < kSize; ++x)
            between += At(x, 32).r > 10 && At(x, 32).r < 170 ? 1 : 0;
        if (c.cascades == 1 && faded == 0) {
            EXPECT_EQ(between > 2, c.type == 2) << between;
        }
    }

    camera->SetRenderingPath(Camera::kRenderingPathForward);
    wall->SetEnabled(false);
    cube->SetEnabled(false);
    light->SetEnabled(false);
}

TEST_F(RenderedImageTest, PrePassPointAndSpotLightsFindEachPixelsDepthAndTheDepthNormalsFollow)
{
    CreateTempRenderTexturePool();
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);

    GameObject* go = MakeGameObject("point", false);
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(Vector3f(0, 0, 3));
    auto* light = static_cast<Light*>(AddComponentByName(*go, "Light"));
    light->SetType(kLightPoint);
    light->SetRange(10.0f);
    light->SetColor(ColorRGBA(1, 1, 1, 1));
    light->SetIntensity(1.0f);
    MeshRenderer* cube = AddObject(
        MakeMesh(true), MakeMaterial(PrePassLitShaderText(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)), Vector3f(0, 0, 5));
    RenderFrame();
    // The face at depth 4 lies 1 from the light: falloff 1 / (1 + 25 / 100),
    // the doubled colour halved again by the final pass.
    EXPECT_TRUE(Near(At(32, 32), Pixel{204, 102, 51}, 3));
    // As a spot light of 60 degrees along +z it lights the middle alike and
    // leaves the face's edge, 42 degrees off its axis, dark.
    light->SetType(kLightSpot);
    light->SetSpotAngle(60.0f);
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{204, 102, 51}, 3));
    EXPECT_TRUE(Near(At(44, 32), Pixel{0, 0, 0}, 3));
    // A spot light's flat cookie, kept when it turns back into a point light,
    // does not fit a point light: it lights as before.
    Texture2D* white = CreateBuiltinTexture2D(
        2, 2, TextureFormat::RGBA32,
        [](Texture2D&, uint8_t* pixel, int, int, int, int) { pixel[0] = pixel[1] = pixel[2] = pixel[3] = 255; },
        false);
    ASSERT_NE(white, nullptr);
    light->SetCookie(white);
    light->SetType(kLightPoint);
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{204, 102, 51}, 3));

    // A see-through quad in front shows the depth-normals texture the
    // pre-pass made from its normals and depth: the face's normal looks at
    // the camera, its depth is 4 / 100.
    const std::string show =
        "Shader \"Test/ShowDepthNormals\" { SubShader { Tags { \"Queue\" = \"Transparent\" }\n"
        "Pass { Cull Off ZWrite Off BindChannels { Bind \"vertex\", vertex }\n" +
        Programs("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n",
                 "uniform highp sampler2D _CameraDepthNormalsTexture;\n"
                 "void main() { _glesFragColor = texture(_CameraDepthNormalsTexture, gl_FragCoord.xy / 64.0); }\n") +
        "} } Fallback Off }";
    MeshRenderer* quad = AddObject(MakeMesh(false), MakeMaterial(show, ColorRGBA(1, 1, 1, 1)), Vector3f(-0.5f, 0, 3.5f));
    camera->SetDepthTextureMode(2);
    RenderFrame(true);
    EXPECT_TRUE(Near(At(24, 32), Pixel{128, 128, 10}, 2));

    camera->SetDepthTextureMode(0);
    camera->SetRenderingPath(Camera::kRenderingPathForward);
    cube->SetEnabled(false);
    quad->SetEnabled(false);
    light->SetEnabled(false);
    DestroyTempRenderTexturePool();
}

// A point light 2 in front of a wall facing the camera: where the light,
// the eye and the normal line up the light buffer's alpha carries the
// specular term, narrowing as the normals pass's shininess grows.
TEST_F(RenderedImageTest, ThePrePassLightBufferCarriesTheSpecularTermOfTheNormalsShininess)
{
    CreateTempRenderTexturePool();
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);
    Light* light = AddLocalLight(kLightPoint, Vector3f(0, 0, 3), 10.0f);
    Material* material = MakeMaterial(PrePassLitShaderText(true), ColorRGBA(1, 0, 0, 1));
    material->SetColorProperty(ShaderPropertyID::FromName("_SpecColor"), ColorRGBA(0, 0, 1, 1));
    MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 5));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));

    // At the centre N.L = N.H = 1 and the falloff is 1/2: half the red and
    // half the blue. At world (1.5, 0, 5) N.L = 0.8, N.H = 0.893 and the
    // falloff 0.39: red 0.31, blue 0.39 x 0.893^(128 x shininess).
    struct Case {
        float shininess;
        Pixel centre;
        Pixel side;
    };
    const Case cases[] = {{0.5f, {128, 0, 127}, {80, 0, 0}}, {0.05f, {128, 0, 127}, {80, 0, 48}}};
    // The LDR buffer (exp2 of minus the light) and the HDR one (the light
    // added up as it is) carry the same values; an HDR camera's picture
    // reaches the screen through a copy.
    auto* copy = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(copy->SetScriptText(FilterShaderText("Hidden/BlitCopy", "rgba").c_str()));
    CurrentScriptMapper()->AddShader(copy, "Hidden/BlitCopy");
    for (const bool hdr : {false, true}) {
        camera->SetHDR(hdr);
        for (const Case& c : cases) {
            material->SetFloatProperty(ShaderPropertyID::FromName("_Shininess"), c.shininess);
            RenderFrame(true);
            ASSERT_EQ(camera->GetUsingHDRForFrame(), hdr);
            EXPECT_TRUE(Near(At(32, 32), c.centre, 4)) << c.shininess << " " << hdr;
            EXPECT_TRUE(Near(At(48, 32), c.side, 4)) << c.shininess << " " << hdr;
        }
    }
    camera->SetHDR(false);

    camera->SetRenderingPath(Camera::kRenderingPathForward);
    wall->SetEnabled(false);
    light->SetEnabled(false);
    DestroyTempRenderTexturePool();
}

// A wall facing the camera under a directional light (cookie 4 wide) and
// a spot light whose cookie has a dark left half and a lit right half, and
// under a point light whose cube cookie lights only its +X face.
TEST_F(RenderedImageTest, PrePassLightsTakeTheirCookiesDirectionalSpotAndCube)
{
    CreateTempRenderTexturePool();
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);
    MeshRenderer* wall =
        AddObject(MakeMesh(false), MakeMaterial(PrePassLitShaderText(), ColorRGBA(1, 1, 1, 1)), Vector3f(0, 0, 5));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
    Texture2D* halves = CreateBuiltinTexture2D(
        2, 2, TextureFormat::RGBA32,
        [](Texture2D&, uint8_t* pixel, int x, int, int, int) {
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = x == 0 ? 0 : 255;
        },
        false);
    Cubemap* plusX = CreateBuiltinCubemap(2, TextureFormat::RGBA32, [](uint8_t* pixel, float dx, float, float) {
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = dx > 0.6f ? 255 : 0;
    });
    ASSERT_NE(halves, nullptr);
    ASSERT_NE(plusX, nullptr);
    for (Texture* cookie : {static_cast<Texture*>(halves), static_cast<Texture*>(plusX)}) {
        cookie->SetFilterMode(0);  // point
        cookie->ApplySettings();
    }

    // World x at pixel column c on the wall: (c + 0.5 - 32) / 32 x 2.887.
    // The spot (90 degrees) and point lights stand 2 before the wall.
    struct Case {
        const char* name;
        Light* light;
        int dark;
        int lit;
        int litValue;
    };
    Light* directional = AddDirectionalLight(0.0f, kLightRenderAuto);
    directional->SetCookieSize(4.0f);
    directional->SetCookie(halves);
    Light* spot = AddLocalLight(kLightSpot, Vector3f(0, 0, 3), 10.0f);
    spot->SetSpotAngle(90.0f);
    spot->SetCookie(halves);
    Light* point = AddLocalLight(kLightPoint, Vector3f(0, 0, 3), 10.0f);
    point->SetCookie(plusX);
    // Lit values: the light x N.L x falloff, 1/(1 + 25 d^2 / range^2).
    const Case cases[] = {{"directional", directional, 16, 48, 255},
                          {"spot", spot, 16, 48, 84},
                          {"point", point, 32, 62, 39}};
    for (const Case& c : cases)
        c.light->SetEnabled(false);
    for (const Case& c : cases) {
        c.light->SetEnabled(true);
        RenderFrame();
        EXPECT_TRUE(Near(At(c.dark, 32), Pixel{0, 0, 0}, 3)) << c.name;
        EXPECT_TRUE(Near(At(c.lit, 32), Pixel{c.litValue, c.litValue, c.litValue}, 4)) << c.name;
        c.light->SetEnabled(false);
    }

    camera->SetRenderingPath(Camera::kRenderingPathForward);
    wall->SetEnabled(false);
    DestroyTempRenderTexturePool();
}

// A spot or point light 4 units left of the camera: the cube halfway to the
// wall throws its shadow around the wall's centre, which the light buffer
// leaves dark; hard or soft, compared natively or (on a device that bans
// native spot maps) by value, the wall around it stays lit, and without
// shadows the centre is lit as well.
TEST_F(RenderedImageTest, PrePassSpotAndPointLightsSampleTheirShadowMaps)
{
    EnableShadows(50.0f);
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);
    Material* material = MakeMaterial(PrePassShadowedShaderText(), ColorRGBA(1, 1, 1, 1));
    MeshRenderer* wall = AddObject(MakeMesh(false), material, Vector3f(0, 0, 10));
    wall->GetGameObjectPtr()->GetTransform()->SetLocalScale(Vector3f(8, 8, 1));
    wall->SetCastShadows(false);
    MeshRenderer* cube = AddObject(MakeMesh(true), material, Vector3f(-2, 0, 5));

    struct Case {
        LightType type;
        int shadows;  // 0 none, 1 hard, 2 soft
        bool noNativeSpotMaps = false;
    };
    const Case cases[] = {{kLightSpot, 1},  {kLightSpot, 2},  {kLightSpot, 1, true}, {kLightSpot, 2, true},
                          {kLightSpot, 0},  {kLightPoint, 1}, {kLightPoint, 2},      {kLightPoint, 0}};
    int spotLit = 0;
    for (const Case& c : cases) {
        GetGraphicsCaps().noNativeSpotShadowMaps = c.noNativeSpotMaps;
        Light* light = AddLocalLight(c.type, Vector3f(-4, 0, 0), 30.0f);
        light->GetGameObjectPtr()->GetTransform()->SetRotation(
            QuaternionFromEulerRadians(Vector3f(0.0f, std::atan2(4.0f, 10.0f), 0.0f)));
        light->SetSpotAngle(90.0f);
        light->GetShadows().m_Type = c.shadows;
        light->GetShadows().m_Strength = 1.0f;
        RenderFrame();
        // World (1, 0, 10) is behind the cube, (1, +-3.5, 10) beside it.
        if (c.shadows != 0)
            EXPECT_LE(At(37, 32).r, 3) << c.type << " " << c.shadows << " " << c.noNativeSpotMaps;
        else
            EXPECT_GE(At(37, 32).r, 30) << c.type;
        if (c.type == kLightSpot && c.shadows == 0)
            spotLit = At(37, 32).r;
        EXPECT_GE(At(37, 13).r, 30) << c.type << " " << c.shadows;
        EXPECT_GE(At(37, 51).r, 30) << c.type << " " << c.shadows;
        EXPECT_EQ(CurrentTempRenderTexturePool()->GetGivenOutCount(), 0);
        light->SetEnabled(false);
    }
    GetGraphicsCaps().noNativeSpotShadowMaps = false;

    // A point light 1 before the wall's left side grazes its right side
    // (N.L down to 0.1): the wall, its only caster, shadows none of itself,
    // hard or soft, so every pixel is as lit as without shadows.
    cube->SetEnabled(false);
    wall->SetCastShadows(true);
    Light* grazing = AddLocalLight(kLightPoint, Vector3f(-4, 0, 9), 30.0f);
    grazing->GetShadows().m_Strength = 1.0f;
    std::vector<uint8_t> unshadowed;
    for (const int shadows : {0, 1, 2}) {
        grazing->GetShadows().m_Type = shadows;
        RenderFrame();
        if (shadows == 0) {
            unshadowed = Pixels();
            continue;
        }
        int speckled = 0;
        for (size_t i = 0; i < unshadowed.size(); ++i)
            speckled += std::abs(static_cast<int>(unshadowed[i]) - static_cast<int>(Pixels()[i])) > 3 ? 1 : 0;
        EXPECT_EQ(speckled, 0) << "shadows " << shadows;
    }
    EXPECT_GT(At(40, 32).r, 10);
    grazing->SetEnabled(false);

    // With the wall (depth 10) past 4/5 of a shadow distance of 11, the
    // shadow of a light the lightmaps also hold (Auto, baked) fades
    // (10 - 8.8) / 2.2 of the way to the unshadowed spot light's value above;
    // a realtime light's does not.
    cube->SetEnabled(true);
    wall->SetCastShadows(false);
    EnableShadows(11.0f);
    Light* spot = AddLocalLight(kLightSpot, Vector3f(-4, 0, 0), 30.0f);
    spot->GetGameObjectPtr()->GetTransform()->SetRotation(
        QuaternionFromEulerRadians(Vector3f(0.0f, std::atan2(4.0f, 10.0f), 0.0f)));
    spot->SetSpotAngle(90.0f);
    spot->GetShadows().m_Strength = 1.0f;
    spot->GetShadows().m_Type = 1;
    int beside = 0;
    for (const bool baked : {false, true}) {
        spot->SetActuallyLightmapped(baked);
        RenderFrame();
        EXPECT_NEAR(At(37, 32).r, baked ? spotLit * 1.2f / 2.2f : 0.0f, 3) << baked << " " << spotLit;
        beside = At(37, 13).r;
    }
    // With dual lightmaps the light's second pass lights the lightmapped
    // wall, fading the light itself out where the far lightmap takes over:
    // beside the shadow (10 - 8.8) / 2.2 of it is gone.
    auto* lightmaps = CreateSceneObject<LightmapSettings>(ClassIDs::LightmapSettings);
    SetManagerSlot(kLightmapSettingsSlot, lightmaps);
    lightmaps->SetLightmapsMode(LightmapSettings::kDual);
    wall->SetLightmapIndex(0);
    RenderFrame();
    EXPECT_GE(beside, 30);
    EXPECT_NEAR(At(37, 13).r, beside / 2.2f, 3) << beside;
    wall->SetLightmapIndex(255);
    SetManagerSlot(kLightmapSettingsSlot, nullptr);
    spot->SetEnabled(false);

    camera->SetRenderingPath(Camera::kRenderingPathForward);
    wall->SetEnabled(false);
    cube->SetEnabled(false);
}

// The light pre-pass on the OpenGL ES 2.0 device, whose pre-pass objects'
// depth goes into a depth texture of its own.
class RenderedImageGLES20Test : public RenderedImageTest {
protected:
    RenderedImageGLES20Test() : RenderedImageTest(2) {}

    // PrePassLitShaderText's pre-pass passes in GLSL ES 1.0.
    static std::string PrePassLitShaderTextES2()
    {
        auto programs = [](const std::string& vertex, const std::string& fragment) {
            return "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\n" + vertex +
                   "#endif\n#ifdef FRAGMENT\n" + fragment +
                   "#endif\n\" } }\nProgram \"fp\" { SubProgram \"gles \" { \"!!GLES\" } }\n";
        };
        const std::string base =
            "BindChannels { Bind \"vertex\", vertex Bind \"normal\", normal }\n" +
            programs("attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
                     "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
                     "varying highp vec3 normal;\n"
                     "void main() { gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                     "  normal = mat3(_Object2World) * _glesNormal; }\n",
                     "varying highp vec3 normal;\n"
                     "void main() { gl_FragColor = vec4(normalize(normal) * 0.5 + 0.5, 0.0); }\n");
        const std::string final =
            "BindChannels { Bind \"vertex\", vertex }\n" +
            programs("attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                     "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n",
                     "uniform lowp vec4 _Color;\nuniform highp sampler2D _LightBuffer;\n"
                     "void main() { highp vec3 light = -log2(max(texture2D(_LightBuffer, gl_FragCoord.xy / 64.0).rgb,"
                     " vec3(1.0 / 256.0)));\n"
                     "  gl_FragColor = vec4(_Color.rgb * light * 0.5, 1.0); }\n");
        return "Shader \"Test/PrePassLitES2\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
               "SubShader { Pass { Tags { \"LightMode\" = \"PrePassBase\" }\n" +
               base + "}\nPass { Tags { \"LightMode\" = \"PrePassFinal\" } ZWrite Off ZTest LEqual\n" + final +
               "} } Fallback Off }";
    }
};

// A point light 1 before the cube's face: its falloff needs each pixel's
// depth, which comes from the separate depth texture; a see-through quad
// in front shows that texture holds the face's depth (4, near 0.3, far 100:
// 100 / 99.7 x (1 - 0.3 / 4) = 0.928).
TEST_F(RenderedImageGLES20Test, ThePrePassReadsDepthFromItsSeparateDepthTexture)
{
    CreateTempRenderTexturePool();
    ASSERT_NO_FATAL_FAILURE(UsePrePassShaders());
    ASSERT_TRUE(GetGraphicsCaps().supportsDeferredLighting);
    camera->SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
    camera->SetRenderingPath(Camera::kRenderingPathDeferred);
    Light* light = AddLocalLight(kLightPoint, Vector3f(0, 0, 3), 10.0f);
    MeshRenderer* cube = AddObject(MakeMesh(true), MakeMaterial(PrePassLitShaderTextES2(), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)),
                                   Vector3f(0, 0, 5));
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{204, 102, 51}, 3));
    EXPECT_TRUE(Near(At(1, 1), Pixel{0, 0, 0}, 1));

    const std::string show =
        "Shader \"Test/ShowDepth\" { SubShader { Tags { \"Queue\" = \"Transparent\" }\n"
        "Pass { Cull Off ZWrite Off BindChannels { Bind \"vertex\", vertex }\n"
        "Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\n"
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
        "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\n"
        "uniform highp sampler2D _CameraDepthTexture;\n"
        "void main() { gl_FragColor = vec4(texture2D(_CameraDepthTexture, gl_FragCoord.xy / 64.0).r); }\n"
        "#endif\n\" } }\nProgram \"fp\" { SubProgram \"gles \" { \"!!GLES\" } }\n} } Fallback Off }";
    MeshRenderer* quad = AddObject(MakeMesh(false), MakeMaterial(show, ColorRGBA(1, 1, 1, 1)), Vector3f(-0.5f, 0, 3.5f));
    RenderFrame();
    EXPECT_TRUE(Near(At(24, 32), Pixel{237, 237, 237}, 2));

    camera->SetRenderingPath(Camera::kRenderingPathForward);
    cube->SetEnabled(false);
    quad->SetEnabled(false);
    light->SetEnabled(false);
    DestroyTempRenderTexturePool();
}

TEST_F(RenderedImageTest, TwoSmallMeshesOfOneMaterialDrawInOneBatchWithTheUnbatchedPixels)
{
    const ColorRGBA green(0.0f, 1.0f, 0.5f, 1.0f);
    Mesh* quad = MakeMesh(false);
    // Two materials of one colour set the pass up twice: drawn one by one.
    Material* first = MakeMaterial(UnlitShaderText(false), green);
    Material* second = MakeMaterial(UnlitShaderText(false), green);
    MeshRenderer* left = AddObject(quad, first, Vector3f(-2.5f, 0, 10));
    MeshRenderer* right = AddObject(quad, second, Vector3f(2.5f, 0, 10));
    EXPECT_EQ(RenderFrame(), 2);
    const std::vector<uint8_t> unbatched = Pixels();
    EXPECT_TRUE(Near(At(20, 32), Pixel{0, 255, 128}, 1));

    right->SetMaterialAt(0, PPtr<Material>(first));
    EXPECT_EQ(RenderFrame(), 1) << "one batched draw";
    EXPECT_TRUE(Pixels() == unbatched) << "the batch draws the same pixels";
    left->SetEnabled(false);
    right->SetEnabled(false);
}

TEST_F(RenderedImageTest, ACameraFilterRunsOnTheRenderedPictureOnItsWayToTheScreen)
{
    PrepareFilters();
    Mesh* mesh = MakeMesh(false);
    MeshRenderer* quad = AddObject(mesh, MakeMaterial(UnlitShaderText(false), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f)),
                                   Vector3f(0, 0, 5));
    // A red transparent quad on the right: drawn after the opaque filters.
    MeshRenderer* glass =
        AddObject(mesh, MakeMaterial(UnlitShaderText(true), ColorRGBA(1, 0, 0, 1)), Vector3f(2, 0, 5));
    // Run at the end, the whole picture reaches the screen swapped; after the
    // opaque objects, the transparent one is drawn over the swapped picture.
    for (const bool afterOpaque : {false, true}) {
        s_FilterCalls = 0;
        ImageFilters::Filter filter;
        filter.owner = camera;
        filter.callback = &SwapFilter;
        filter.afterOpaque = afterOpaque;
        camera->AddImageFilter(filter);
        RenderFrame();
        EXPECT_EQ(s_FilterCalls, 1) << afterOpaque;
        EXPECT_TRUE(Near(At(32, 32), Pixel{64, 128, 255}, 1)) << afterOpaque;
        EXPECT_TRUE(Near(At(1, 1), Pixel{191, 128, 64}, 1)) << afterOpaque;
        EXPECT_TRUE(Near(At(56, 32), afterOpaque ? Pixel{255, 0, 0} : Pixel{0, 0, 255}, 1)) << afterOpaque;
        camera->RemoveImageFilter(camera, &SwapFilter);
    }
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{255, 128, 64}, 1)) << "no filter left";
    quad->SetEnabled(false);
    glass->SetEnabled(false);
}

TEST_F(RenderedImageTest, ACubeMapRenderDrawsAnObjectOnPlusXIntoTheFirstFaceOnly)
{
    constexpr int kFace = 16;
    auto* cube = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    cube->SetWidth(kFace);
    cube->SetHeight(kFace);
    cube->SetDimension(4);
    cube->SetDepthFormat(2);
    ASSERT_TRUE(cube->Create());
    Material* red = MakeMaterial(UnlitShaderText(false), ColorRGBA(1, 0, 0, 1));
    AddObject(MakeMesh(true), red, Vector3f(5, 0, 0));
    UpdateAllRenderers();
    ASSERT_TRUE(camera->RenderToCubemap(cube, 0x3F));

    for (int face = 0; face < 6; ++face) {
        RenderTexture::MakeActive(cube, 0, face);
        std::vector<uint8_t> pixels(kFace * kFace * 3, 0);
        constexpr int32_t kRGB24 = 3;
        ImageReference image(kFace, kFace, kFace * 3, kRGB24, pixels.data());
        ASSERT_TRUE(CurrentGfxDevice()->ReadbackImage(image, 0, 0, kFace, kFace, 0, 0));
        const uint8_t* centre = &pixels[(kFace / 2 * kFace + kFace / 2) * 3];
        const Pixel expected = face == 0 ? Pixel{255, 0, 0} : kClearPixel;
        EXPECT_TRUE(Near(Pixel{centre[0], centre[1], centre[2]}, expected, 1)) << "face " << face;
    }
    RenderTexture::MakeActive(nullptr);
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
}

TEST_F(RenderedImageTest, TheDepthNormalsTextureHoldsTheQuadsFacingNormalAndLinearDepth)
{
    CreateTempRenderTexturePool();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    auto* depthNormals = CreateSceneObject<Shader>(ClassIDs::Shader);
    ASSERT_TRUE(depthNormals->SetScriptText(DepthNormalTextureShaderText().c_str()));
    ASSERT_TRUE(depthNormals->IsSupported()) << ConsoleCapture::Text();
    mapper->AddShader(depthNormals, "Hidden/Camera-DepthNormalTexture");

    // An opaque quad that shows the depth-normals texture at its own pixels.
    const std::string show =
        "Shader \"Test/ShowDepthNormals\" { SubShader { Tags { \"RenderType\" = \"Opaque\" }\n"
        "Pass { Cull Off BindChannels { Bind \"vertex\", vertex }\n" +
        Programs("in highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                 "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n",
                 "uniform highp sampler2D _CameraDepthNormalsTexture;\n"
                 "void main() { _glesFragColor = texture(_CameraDepthNormalsTexture, gl_FragCoord.xy / 64.0); }\n") +
        "} } Fallback Off }";
    AddObject(MakeMesh(false), MakeMaterial(show, ColorRGBA(1, 1, 1, 1)), Vector3f(0, 0, 5));
    camera->SetDepthTextureMode(2);
    RenderFrame();
    // Depth 5 / far 100 = 0.05: 0.05 - 0.75 / 255 and 0.75 in 8-bit parts.
    EXPECT_TRUE(Near(At(32, 32), Pixel{128, 128, 12}, 2));
    EXPECT_TRUE(Near(At(1, 1), kClearPixel, 1)) << "outside the quad";
    camera->SetDepthTextureMode(0);
    DestroyTempRenderTexturePool();
}

TEST_F(RenderedImageTest, ACameraThatKeepsItsTargetsContentsDrawsOverThemThroughItsFilters)
{
    PrepareFilters();

    // The target holds green before the camera, which clears depth only,
    // draws a quad over it into the filters' texture.
    auto* target = CreateSceneObject<RenderTexture>(ClassIDs::RenderTexture);
    target->SetWidth(kSize);
    target->SetHeight(kSize);
    target->SetDepthFormat(2);
    ASSERT_TRUE(target->Create());
    RenderTexture::MakeActive(target);
    const float green[4] = {0, 1, 0, 1};
    CurrentGfxDevice()->Clear(kClearColor | kClearDepth, green, 1.0f, 0);
    camera->SetTargetTexture(target);
    camera->SetClearFlags(Camera::kClearDepthOnly);
    Material* orange = MakeMaterial(UnlitShaderText(false), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    MeshRenderer* quad = AddObject(MakeMesh(false), orange, Vector3f(0, 0, 5));
    ImageFilters::Filter filter;
    filter.owner = camera;
    filter.callback = &SwapFilter;
    camera->AddImageFilter(filter);
    RenderFrame();
    EXPECT_TRUE(Near(At(32, 32), Pixel{64, 128, 255}, 1)) << "the quad, swapped";
    EXPECT_TRUE(Near(At(1, 1), Pixel{0, 255, 0}, 1)) << "the target's green, kept";

    camera->RemoveImageFilter(camera, &SwapFilter);
    camera->SetTargetTexture(nullptr);
    quad->SetEnabled(false);
}

TEST_F(RenderedImageTest, ACameraKeepingTheScreensContentsGrabsThemForItsFilters)
{
    PrepareFilters();
    // Green on the screen; the camera clears depth only and draws straight
    // to the screen, so its filter works on a copy of the screen.
    RenderSurfaceHandle screen = CurrentGfxDevice()->GetBackBufferColorSurface();
    CurrentGfxDevice()->SetRenderTargets(1, &screen, CurrentGfxDevice()->GetBackBufferDepthSurface(), 0, -1);
    const float green[4] = {0, 1, 0, 1};
    CurrentGfxDevice()->Clear(kClearColor | kClearDepth, green, 1.0f, 0);
    camera->SetClearFlags(Camera::kClearDepthOnly);
    Material* orange = MakeMaterial(UnlitShaderText(false), ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    MeshRenderer* quad = AddObject(MakeMesh(false), orange, Vector3f(0, 0, 5));
    ImageFilters::Filter filter;
    filter.owner = camera;
    filter.callback = &SwapFilter;
    camera->AddImageFilter(filter);
    RenderFrame();
    EXPECT_EQ(s_FilterCalls, 1);
    EXPECT_TRUE(Near(At(32, 32), Pixel{64, 128, 255}, 1)) << "the quad, swapped";
    EXPECT_TRUE(Near(At(1, 1), Pixel{0, 255, 0}, 1)) << "the screen's green, grabbed";
    camera->RemoveImageFilter(camera, &SwapFilter);
    quad->SetEnabled(false);
}

TEST_F(RenderedImageTest, ASkyboxCameraDrawsItsOwnSkyboxBehindTheScene)
{
    camera->SetClearFlags(Camera::kClearSkybox);
    auto* skybox = static_cast<Skybox*>(AddComponentByName(*camera->GetGameObjectPtr(), "Skybox"));
    ASSERT_NE(skybox, nullptr);
    skybox->SetMaterial(MakeMaterial(UnlitShaderText(false), ColorRGBA(1.0f, 0.0f, 1.0f, 1.0f)));
    RenderFrame();
    EXPECT_EQ(CountPixelsNot(Pixel{255, 0, 255}, 1), 0);
}

TEST_F(RenderedImageTest, ARendererOfALevelOfDetailNotInUseIsNotDrawn)
{
    CreateLODGroupManager();
    Mesh* quad = MakeMesh(false);
    Material* red = MakeMaterial(UnlitShaderText(false), ColorRGBA(1, 0, 0, 1));
    Material* blue = MakeMaterial(UnlitShaderText(false), ColorRGBA(0, 0, 1, 1));
    MeshRenderer* near = AddObject(quad, red, Vector3f(0, 0, 5));
    MeshRenderer* far = AddObject(quad, blue, Vector3f(0, 0, 5));
    GameObject* go = MakeGameObject("lod", false);
    go->GetTransform()->Reset();
    go->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    auto* group = CreateSceneObject<LODGroup>(ClassIDs::LODGroup);
    group->Reset();
    // Size 1 at distance 5 under a 60 degree field of view: 0.17 of the
    // view's height, between the levels' 0.6 and 0.1.
    group->SetLODs({LOD{0.6f, {LODRenderer{PPtr<Renderer>(near)}}}, LOD{0.1f, {LODRenderer{PPtr<Renderer>(far)}}}});
    go->AddComponentInternal(group);
    group->OnAwake(0);
    EXPECT_EQ(RenderFrame(), 1);
    EXPECT_TRUE(Near(At(32, 32), Pixel{0, 0, 255}, 1)) << "the second level";

    camera->GetGameObjectPtr()->GetTransform()->SetPosition(Vector3f(0, 0, 4));
    EXPECT_EQ(RenderFrame(), 1);
    EXPECT_TRUE(Near(At(32, 32), Pixel{255, 0, 0}, 1)) << "the first level, close up";
}

// Each kind of particle and line drawing in its own colour: a particle
// system, a legacy emitter, a line and a trail. Every pixel of a colour lies
// within the screen rectangle of that renderer's world bounds (a line's
// bounds leave out its width, so it is added here).
TEST_F(RenderedImageTest, ParticlesLinesAndTrailsCoverPixelsOnlyInsideTheirBounds)
{
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    TimeManagerInstance().SetTime(0.0);
    auto place = [](const char* name, const Vector3f& at) {
        GameObject* go = MakeGameObject(name, false);
        go->GetTransform()->Reset();
        go->GetTransform()->SetPosition(at);
        return go;
    };
    auto paint = [this](Renderer& renderer, const ColorRGBA& color) {
        renderer.SetMaterialCount(1);
        renderer.SetMaterialAt(0, PPtr<Material>(MakeMaterial(UnlitShaderText(false), color)));
    };

    GameObject* fx = place("system", Vector3f(-2.5f, 2.0f, 10.0f));
    auto* system = CreateSceneObject<ParticleSystem>(ClassIDs::ParticleSystem);
    system->GetMainSettings().randomSeed = 7;
    system->GetShapeModule().enabled = false;
    system->GetInitialModule().startSpeed.scalar = 0.0f;
    system->GetInitialModule().startSize.scalar = 1.0f;
    EmissionModule& emission = system->GetEmissionModule();
    emission.rate.scalar = 0.0f;
    emission.m_BurstCount = 1;
    emission.burstCounts[0] = 4;
    emission.burstTimes[0] = 0.0f;
    fx->AddComponentInternal(system);
    system->OnAwake(4);
    auto* systemRenderer = static_cast<Renderer*>(AddComponentByName(*fx, "ParticleSystemRenderer"));
    paint(*systemRenderer, ColorRGBA(1, 0, 0, 1));

    GameObject* legacy = place("legacy", Vector3f());
    auto* emitter = static_cast<ParticleEmitter*>(AddComponentByName(*legacy, "EllipsoidParticleEmitter"));
    emitter->GetSettings().emit = false;
    emitter->GetSettings().maxSize = 1.0f; // the bounds are padded by the emitter's largest size
    auto* legacyRenderer = static_cast<Renderer*>(AddComponentByName(*legacy, "ParticleRenderer"));
    paint(*legacyRenderer, ColorRGBA(0, 1, 0, 1));
    emitter->EmitParticle(Vector3f(2.5f, 2.0f, 10.0f), Vector3f(), 1.0f, 5.0f, ColorRGBA32(255, 255, 255, 255), 0.0f,
                          0.0f);
    emitter->UpdateEmitter(0.01f);

    constexpr float kWidth = 0.4f;
    auto* line = static_cast<LineRenderer*>(AddComponentByName(*place("line", Vector3f()), "LineRenderer"));
    line->SetUseWorldSpace(true);
    line->SetWidth(kWidth, kWidth);
    const Vector3f ends[2] = {Vector3f(-3.5f, -2.0f, 10.0f), Vector3f(-1.5f, -2.0f, 10.0f)};
    line->SetPositions(ends, 2);
    paint(*line, ColorRGBA(1, 1, 0, 1));

    GameObject* mover = place("trail", Vector3f(1.5f, -2.0f, 10.0f));
    auto* trail = static_cast<TrailRenderer*>(AddComponentByName(*mover, "TrailRenderer"));
    trail->Reset();
    trail->SetWidths(kWidth, kWidth);
    paint(*trail, ColorRGBA(1, 0, 1, 1));

    // A few frames: the system emits and hands over its bounds, the trail
    // follows its object to the right.
    for (int frame = 1; frame <= 4; ++frame) {
        TimeManagerInstance().SetTime(0.1 * frame);
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        mover->GetTransform()->SetPosition(Vector3f(1.5f + 0.5f * float(frame), -2.0f, 10.0f));
        Renderer::ProcessPendingRenderers();
    }
    ASSERT_EQ(system->GetParticles().Count(), 4u);
    ASSERT_GE(trail->GetPointCount(), 2);
    RenderFrame();

    const struct {
        const char* name;
        Renderer* renderer;
        Pixel color;
        float pad;
    } objects[] = {{"particle system", systemRenderer, {255, 0, 0}, 0.0f},
                   {"legacy particles", legacyRenderer, {0, 255, 0}, 0.0f},
                   {"line", line, {255, 255, 0}, kWidth * 0.5f},
                   {"trail", trail, {255, 0, 255}, 0.0f}};
    for (const auto& object : objects) {
        SCOPED_TRACE(object.name);
        const AABB box = object.renderer->GetTransformInfo().worldAABB;
        const Vector3f extent = box.m_Extent + Vector3f(object.pad, object.pad, object.pad);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3f at(box.m_Center.x + ((corner & 1) ? extent.x : -extent.x),
                              box.m_Center.y + ((corner & 2) ? extent.y : -extent.y),
                              box.m_Center.z + ((corner & 4) ? extent.z : -extent.z));
            const Vector3f screen = camera->WorldToScreenPoint(at);
            left = std::min(left, screen.x), right = std::max(right, screen.x);
            bottom = std::min(bottom, screen.y), top = std::max(top, screen.y);
        }
        int covered = 0, outside = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                if (!Near(At(x, y), object.color, 2))
                    continue;
                ++covered;
                // Pixel centres, with a pixel of slack for the rasteriser.
                const float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                outside += (cx < left - 1.0f || cx > right + 1.0f || cy < bottom - 1.0f || cy > top + 1.0f) ? 1 : 0;
            }
        EXPECT_GT(covered, 0);
        EXPECT_EQ(outside, 0) << "screen box x " << left << ".." << right << ", y " << bottom << ".." << top;
    }
    SetManagerSlot(kTimeManagerSlot, nullptr);
}

}  // namespace
