#include "Tools/DataBuilder/RaceLook.h"

#include <cmath>
#include <utility>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/MeshFilter.h"
#include "Runtime/geometry/skinning/SkinnedMeshRenderer.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/rendering/RenderSettings.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture2D.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/MeshBuilder.h"
#include "Tools/DataBuilder/RaceTextures.h"
#include "Tools/DataBuilder/RaceTrack.h"
#include "Tools/DataBuilder/TextureBuilder.h"

namespace {

constexpr const char* kLitShaderName = "Orvane/Race Lit";
constexpr const char* kRibbonShaderName = "Orvane/Race Ribbon";
constexpr const char* kTrailShaderName = "Orvane/Race Trail";
constexpr const char* kPuffShaderName = "Orvane/Race Puff";
constexpr const char* kSkyShaderName = "Orvane/Race Sky";
// The road lies this far above the ground, clear of its depth.
constexpr float kRoadHeight = 0.03f;
// The road's centre line is sampled every this many metres.
constexpr float kRoadStep = 2.0f;
constexpr int kWheelSides = 16;
// Kerbs lie this far above the ground, over the road.
constexpr float kKerbHeight = 0.05f;
// The sun's shadow: how dark (1 leaves only the ambient light), how far from the
// camera it reaches (metres) and its map's resolution (0 low .. 3 very
// high) on the quality level "Race".
constexpr float kShadowStrength = 0.8f;
// How far (metres, towards the light) a caster's depth is pushed back in the
// map, so that lit faces do not shadow themselves.
constexpr float kShadowBias = 0.25f;
constexpr float kShadowDistance = 40.0f;
constexpr int kShadowResolution = 1;

struct MeshData {
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> indices;

    // A quad a-b-c-d (going round its edge) as two triangles. The race's
    // shader draws both sides, so the winding does not hide a face.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
    {
        indices.insert(indices.end(), {a, c, d, a, b, c});
    }
    uint16_t Vertex(const Vector3f& position, const Vector3f& normal, const Vector2f& uv = Vector2f(0, 0))
    {
        positions.push_back(position);
        normals.push_back(normal);
        uvs.push_back(uv);
        return static_cast<uint16_t>(positions.size() - 1);
    }
    void FillInto(Mesh& mesh) const
    {
        const auto count = static_cast<uint32_t>(positions.size());
        mesh.SetVertices(positions.data(), count);
        mesh.SetNormals(normals.data(), count);
        mesh.SetUV(0, uvs.data(), count);
        mesh.SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0, kPrimitiveTriangles,
                          Mesh::kIndices16Bit);
        mesh.RecomputeBounds();
    }
};

}  // namespace

RaceLook::RaceLook(DataBuilder& builder, std::string fileName) : m_Builder(builder), m_File(std::move(fileName))
{
    m_Shader = NewShader("Race-Lit.shader", LitShaderText());
}

Shader* RaceLook::NewShader(const char* fileName, const std::string& text)
{
    auto* shader = m_Builder.Create<Shader>(m_File, ClassIDs::Shader);
    if (shader == nullptr)
        return nullptr;
    shader->TextAsset::SetScriptText(text.c_str());
    shader->SetName(fileName);
    return shader;
}

Material* RaceLook::NewMaterial(const char* name, Shader* shader)
{
    auto* material = m_Builder.Create<Material>(m_File, ClassIDs::Material);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetShader(shader);
    return material;
}

std::string RaceLook::RibbonShaderText() { return RibbonShaderText(false); }

std::string RaceLook::TrailShaderText() { return RibbonShaderText(true); }

std::string RaceLook::UnlitShaderText(const char* name, bool blended, const char* channels,
                                      const std::string& programs)
{
    const std::string tags = blended ? "\"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\""
                                     : "\"RenderType\" = \"Opaque\"";
    const std::string state = blended ? "            Blend SrcAlpha OneMinusSrcAlpha\n            ZWrite Off\n" : "";
    return std::string("Shader \"") + name +
           "\" {\n"
           "    Properties { _Color (\"Color\", Color) = (1,1,1,1) }\n"
           "    SubShader {\n"
           "        Tags { " + tags + " }\n"
           "        Pass {\n" + state +
           "            Cull Off\n            BindChannels { " + channels + " }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

std::string RaceLook::RibbonShaderText(bool blended)
{
    const std::string programs =
        ProgramBlocks("attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
                      "uniform highp mat4 glstate_matrix_mvp;\nuniform lowp vec4 _Color;\n",
                      "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor * _Color;\n",
                      "varying lowp vec4 color;\n", "color");
    return UnlitShaderText(blended ? kTrailShaderName : kRibbonShaderName, blended,
                           "Bind \"vertex\", vertex Bind \"color\", color", programs);
}

std::string RaceLook::PuffShaderText()
{
    // A soft disc on each particle's quad: full at the centre, gone at the
    // quad's inscribed circle, so a puff shows no corners.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\nattribute highp vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform lowp vec4 _Color;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    color = _glesColor * _Color;\n"
        "    offset = _glesMultiTexCoord0.xy * 2.0 - 1.0;\n",
        "varying lowp vec4 color;\nvarying mediump vec2 offset;\n",
        "vec4(color.rgb, color.a * (1.0 - smoothstep(0.2, 1.0, length(offset))))");
    return UnlitShaderText(kPuffShaderName, true,
                           "Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord", programs);
}

Material* RaceLook::Puff(const char* name, const ColorRGBA& color)
{
    return RibbonMaterial(m_PuffShader, PuffShaderText(), "Race-Puff.shader", name, color);
}

Material* RaceLook::Ribbon(const char* name, const ColorRGBA& color)
{
    return RibbonMaterial(m_RibbonShader, RibbonShaderText(), "Race-Ribbon.shader", name, color);
}

Material* RaceLook::Trail(const char* name, const ColorRGBA& color)
{
    return RibbonMaterial(m_TrailShader, TrailShaderText(), "Race-Trail.shader", name, color);
}

Material* RaceLook::RibbonMaterial(Shader*& shader, const std::string& text, const char* fileName, const char* name,
                                   const ColorRGBA& color)
{
    if (shader == nullptr && (shader = NewShader(fileName, text)) == nullptr)
        return nullptr;
    Material* material = NewMaterial(name, shader);
    if (material == nullptr)
        return nullptr;
    material->GetSavedProperties().GetColor(ShaderPropertyID::FromName("_Color")) = color;
    return material;
}

namespace {

// The lit programs: the main directional light's diffuse term and the
// ambient light, per vertex, times the material's texture per fragment. The shadowed variant (OpenGL ES 3.0 only) keeps
// the light's share apart so that it can darken that share alone where the
// shadow map lies nearer to the light than the pixel, less so towards the
// shadow distance (the fade, per vertex, in the ambient's alpha; the sun's
// map is orthographic, so its coordinates need no division).
std::string LitPrograms(bool shadowed)
{
    // Both the vertex stage's declarations and the shared ones say it.
    const std::string receiver =
        shadowed ? "#if __VERSION__ >= 300 && !defined(RECEIVE_SHADOWS)\n#define RECEIVE_SHADOWS\n#endif\n" : "";
    return ProgramBlocks(
        receiver + "attribute highp vec4 _glesVertex;\nattribute highp vec3 _glesNormal;\n"
        "attribute highp vec4 _glesMultiTexCoord0;\n"
        "uniform highp mat4 glstate_matrix_mvp;\nuniform highp mat4 _Object2World;\n"
        "uniform highp vec4 _WorldSpaceLightPos0;\nuniform lowp vec4 _LightColor0;\n"
        "uniform lowp vec4 glstate_lightmodel_ambient;\nuniform lowp vec4 _Color;\n"
        "#ifdef RECEIVE_SHADOWS\nuniform highp mat4 _World2Shadow;\nuniform highp mat4 glstate_matrix_modelview0;\n"
        "#endif\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
        "    uv = _glesMultiTexCoord0.xy;\n"
        "    highp vec3 normal = normalize(mat3(_Object2World) * _glesNormal);\n"
        "    highp float diffuse = max(dot(normal, _WorldSpaceLightPos0.xyz), 0.0);\n"
        "    lowp vec3 ambient = _Color.rgb * glstate_lightmodel_ambient.rgb * 2.0;\n"
        "    lowp vec3 sun = _Color.rgb * _LightColor0.rgb * diffuse;\n"
        "#ifdef RECEIVE_SHADOWS\n"
        "    highp float depth = -(glstate_matrix_modelview0 * _glesVertex).z;\n"
        "    ambientFade = vec4(ambient, clamp(depth * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0));\n"
        "    sunLight = sun;\n"
        "    shadowCoord = (_World2Shadow * (_Object2World * _glesVertex)).xyz;\n"
        "#else\n"
        "    color = vec4(ambient + sun, 1.0);\n"
        "#endif\n",
        receiver +
            "#ifdef RECEIVE_SHADOWS\n"
            "varying lowp vec4 ambientFade;\nvarying lowp vec3 sunLight;\nvarying highp vec3 shadowCoord;\n"
            "uniform highp sampler2DShadow _ShadowMapTexture;\nuniform highp vec4 _LightShadowData;\n"
            // The map's answer is 0 or 1: the fade lifts a shadowed pixel alone.
            "#define LIT vec4(ambientFade.rgb + sunLight * mix(_LightShadowData.x, 1.0,"
            " max(texture(_ShadowMapTexture, shadowCoord), ambientFade.a)), 1.0)\n"
            "#else\n"
            "varying lowp vec4 color;\n#define LIT color\n"
            "#endif\n"
            "uniform lowp sampler2D _MainTex;\nvarying highp vec2 uv;\n",
        "texture2D(_MainTex, uv) * LIT");
}

// The pass that draws the shadow casters into the sun's shadow map: depth
// only, pushed away from the light by its bias.
std::string ShadowCasterPass()
{
    return "        Pass {\n"
           "            Tags { \"LightMode\" = \"ShadowCaster\" }\n"
           "            Cull Off\n            ColorMask 0\n            BindChannels { Bind \"vertex\", vertex }\n" +
           ProgramBlocks("attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n"
                         "uniform highp vec4 orvane_LightShadowBias;\n",
                         "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                         "    gl_Position.z += orvane_LightShadowBias.x * gl_Position.w;\n",
                         "", "vec4(0.0)") +
           "        }\n";
}

}  // namespace

std::string RaceLook::LitShaderText()
{
    // The colour lit by the main directional light and the ambient light;
    // the sun's shadow falls on it and it casts one.
    const std::string lit = LitPrograms(false);
    const std::string shadowed = LitPrograms(true);
    const std::string programs = "            Program \"vp\" {\n" + KeywordVertexSubPrograms(lit, "SHADOWS_OFF") +
                                 KeywordVertexSubPrograms(shadowed, "SHADOWS_DEPTH SHADOWS_NATIVE") +
                                 "            }\n            Program \"fp\" {\n" + FragmentSubPrograms("SHADOWS_OFF") +
                                 FragmentSubPrograms("SHADOWS_DEPTH SHADOWS_NATIVE") + "            }\n";
    return std::string("Shader \"") + kLitShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _Color (\"Color\", Color) = (1,1,1,1)\n"
           "        _MainTex (\"Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"RenderType\" = \"Opaque\" }\n"
           "        Pass {\n"
           "            Tags { \"LightMode\" = \"ForwardBase\" }\n"
           "            Cull Off\n"
           "            BindChannels {\n"
           "                Bind \"vertex\", vertex Bind \"normal\", normal Bind \"texcoord\", texcoord\n"
           "            }\n" +
           programs +
           "        }\n" + ShadowCasterPass() +
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

Material* RaceLook::Paint(const char* name, const ColorRGBA& color, Texture2D* texture)
{
    auto* material = m_Builder.Create<Material>(m_File, ClassIDs::Material);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    material->SetShader(m_Shader);
    material->GetSavedProperties().GetColor(ShaderPropertyID::FromName("_Color")) = color;
    if (texture != nullptr)
        material->GetSavedProperties().GetTexEnv(ShaderPropertyID::FromName("_MainTex")).m_Texture =
            PPtr<::Texture>(texture);
    return material;
}

Texture2D* RaceLook::Texture(const char* name, const RaceTextures::Image& image, bool repeat, int32_t anisotropy)
{
    return AddTexture(m_Builder, m_File, name, image.width, image.height, image.rgba.data(),
                      TextureSampling{2, anisotropy, repeat ? 0 : 1});
}

Mesh* RaceLook::NewMesh(const char* name)
{
    auto* mesh = m_Builder.Create<Mesh>(m_File, ClassIDs::Mesh);
    if (mesh != nullptr)
        mesh->SetName(name);
    return mesh;
}

Mesh* RaceLook::Cube()
{
    if (m_Cube == nullptr && (m_Cube = NewMesh("Cube")) != nullptr)
        FillMesh(*m_Cube, MeshDescription{MeshDescription::Shape::Cube, 1, false, false, 0});
    return m_Cube;
}

Mesh* RaceLook::Square(float repeats)
{
    if (m_Square != nullptr || (m_Square = NewMesh("Square")) == nullptr)
        return m_Square;
    MeshData square;
    const Vector3f up(0, 1, 0);
    square.Quad(square.Vertex({0, 0, 0}, up, {0, 0}), square.Vertex({1, 0, 0}, up, {repeats, 0}),
                square.Vertex({1, 0, 1}, up, {repeats, repeats}), square.Vertex({0, 0, 1}, up, {0, repeats}));
    square.FillInto(*m_Square);
    return m_Square;
}

Mesh* RaceLook::Flag()
{
    if (m_Flag == nullptr && (m_Flag = NewMesh("Flag")) != nullptr)
        FillMesh(*m_Flag, MeshDescription{MeshDescription::Shape::Grid, 8, true, false, 0});
    return m_Flag;
}

Mesh* RaceLook::Road()
{
    if (m_Road != nullptr || (m_Road = NewMesh("Road")) == nullptr)
        return m_Road;
    MeshData road;
    const Vector3f up(0, 1, 0);
    const auto ground = [](const Vector3f& p) {
        return Vector2f(p.x / RaceTextures::kAsphaltMetres, p.z / RaceTextures::kAsphaltMetres);
    };
    const int steps = static_cast<int>(std::ceil(RaceTrack::Length() / kRoadStep));
    for (int i = 0; i <= steps; ++i) {
        const float along = RaceTrack::Length() * static_cast<float>(i) / static_cast<float>(steps);
        const Vector3f lift(0, kRoadHeight, 0);
        const Vector3f left = RaceTrack::Beside(along, -RaceTrack::kHalfWidth) + lift;
        const Vector3f right = RaceTrack::Beside(along, RaceTrack::kHalfWidth) + lift;
        road.Vertex(left, up, ground(left));
        road.Vertex(right, up, ground(right));
        if (i > 0) {
            const auto first = static_cast<uint16_t>(2 * i - 2);
            // Seen from above: right is +u, ahead is +v.
            road.Quad(first, static_cast<uint16_t>(first + 1), static_cast<uint16_t>(first + 3),
                      static_cast<uint16_t>(first + 2));
        }
    }
    road.FillInto(*m_Road);
    return m_Road;
}

namespace {

// The u of each end of a run of edges (a side's pieces in order, `ends`
// giving each piece's start and end): the length along them, stretched a
// little so a whole number of `repeat`s fills the run.
std::vector<float> RunCoordinates(const std::vector<std::pair<Vector3f, Vector3f>>& ends, float repeat)
{
    std::vector<float> u(1, 0.0f);
    for (const auto& [start, end] : ends)
        u.push_back(u.back() + Magnitude(end - start));
    const float repeats = std::max(1.0f, std::round(u.back() / repeat));
    const float scale = repeats / u.back();
    for (float& value : u)
        value *= scale;
    return u;
}

}  // namespace

Mesh* RaceLook::Barriers()
{
    if (m_Barriers != nullptr || (m_Barriers = NewMesh("Barriers")) == nullptr)
        return m_Barriers;
    MeshData barriers;
    const Vector3f up(0, 1, 0);
    const Vector3f top(0, RaceTrack::kWallHeight, 0);
    // The top face samples the clean top row of the stripes.
    constexpr float kTopV = 0.97f;
    const std::vector<RaceTrack::WallOutline> outlines = RaceTrack::WallOutlines();
    // The outlines come in left and right pairs: each side is every other one.
    for (size_t side = 0; side < 2; ++side) {
        std::vector<std::pair<Vector3f, Vector3f>> edges;
        for (size_t i = side; i < outlines.size(); i += 2)
            edges.emplace_back(outlines[i].roadStart, outlines[i].roadEnd);
        const std::vector<float> u = RunCoordinates(edges, kBarrierStripes);
        for (size_t i = side, n = 0; i < outlines.size(); i += 2, ++n) {
            const RaceTrack::WallOutline& piece = outlines[i];
            const float u0 = u[n];
            const float u1 = u[n + 1];
            // Horizontal, away from the back edge.
            Vector3f toRoad(piece.roadEnd.z - piece.roadStart.z, 0, piece.roadStart.x - piece.roadEnd.x);
            toRoad = toRoad / Magnitude(toRoad);
            if (Dot(piece.roadStart - piece.backStart, toRoad) < 0)
                toRoad = toRoad * -1.0f;
            barriers.Quad(barriers.Vertex(piece.roadStart + top, up, {u0, kTopV}),
                          barriers.Vertex(piece.roadEnd + top, up, {u1, kTopV}),
                          barriers.Vertex(piece.backEnd + top, up, {u1, kTopV}),
                          barriers.Vertex(piece.backStart + top, up, {u0, kTopV}));
            for (const bool road : {true, false}) {
                const Vector3f& start = road ? piece.roadStart : piece.backStart;
                const Vector3f& end = road ? piece.roadEnd : piece.backEnd;
                const Vector3f normal = road ? toRoad : toRoad * -1.0f;
                barriers.Quad(barriers.Vertex(start, normal, {u0, 0}), barriers.Vertex(end, normal, {u1, 0}),
                              barriers.Vertex(end + top, normal, {u1, 1}),
                              barriers.Vertex(start + top, normal, {u0, 1}));
            }
        }
    }
    barriers.FillInto(*m_Barriers);
    return m_Barriers;
}

Mesh* RaceLook::Kerbs()
{
    if (m_Kerbs != nullptr || (m_Kerbs = NewMesh("Kerbs")) == nullptr)
        return m_Kerbs;
    MeshData kerbs;
    const Vector3f up(0, 1, 0);
    const Vector3f lift(0, kKerbHeight, 0);
    // Sampled about every metre, so the strips follow the bends closely.
    constexpr float kStep = 1.0f;
    for (const RaceTrack::Stretch& bend : RaceTrack::Bends())
        for (const float side : {-1.0f, 1.0f}) {
            const float roadSide = side * RaceTrack::kHalfWidth;
            const float inner = side * (RaceTrack::kHalfWidth - kKerbWidth);
            const int steps = static_cast<int>(std::ceil((bend.end - bend.start) / kStep));
            std::vector<std::pair<Vector3f, Vector3f>> edges;
            std::vector<float> along;
            const float step = (bend.end - bend.start) / static_cast<float>(steps);
            for (int i = 0; i <= steps; ++i)
                along.push_back(bend.start + step * static_cast<float>(i));
            for (int i = 0; i < steps; ++i) {
                const float middle = (inner + roadSide) / 2;
                edges.emplace_back(RaceTrack::Beside(along[static_cast<size_t>(i)], middle),
                                   RaceTrack::Beside(along[static_cast<size_t>(i) + 1], middle));
            }
            const std::vector<float> u = RunCoordinates(edges, kKerbRepeat);
            const auto first = static_cast<uint16_t>(kerbs.positions.size());
            for (int i = 0; i <= steps; ++i) {
                const auto at = static_cast<size_t>(i);
                kerbs.Vertex(RaceTrack::Beside(along[at], inner) + lift, up, {u[at], 0});
                kerbs.Vertex(RaceTrack::Beside(along[at], roadSide) + lift, up, {u[at], 1});
                if (i > 0) {
                    const auto a = static_cast<uint16_t>(first + 2 * i - 2);
                    kerbs.Quad(a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                               static_cast<uint16_t>(a + 2));
                }
            }
        }
    kerbs.FillInto(*m_Kerbs);
    return m_Kerbs;
}

Mesh* RaceLook::CarBody()
{
    if (m_CarBody != nullptr || (m_CarBody = NewMesh("Car body")) == nullptr)
        return m_CarBody;
    MeshData body;
    const Vector3f half(kHullSize[0] / 2, kHullSize[1] / 2, kHullSize[2] / 2);
    // A quad from corner `at` spanning `u` and `v` (seen from outside, u to
    // the right and v up). Where `number` is above 0, the texture's middle
    // square of that many metres sits at the quad's point (cu, cv) metres
    // along u and v; else the quad samples the paint by the corner.
    const auto quad = [&](const Vector3f& at, const Vector3f& u, const Vector3f& v, float number, float cu, float cv) {
        const Vector3f normal = Normalize(Cross(v, u));
        const float lengthU = Magnitude(u);
        const float lengthV = Magnitude(v);
        const auto uv = [&](float s, float t) {
            if (number <= 0)
                return Vector2f(0.02f, 0.02f);
            return Vector2f((s * lengthU - cu) / number + 0.5f, (t * lengthV - cv) / number + 0.5f);
        };
        body.Quad(body.Vertex(at, normal, uv(0, 0)), body.Vertex(at + u, normal, uv(1, 0)),
                  body.Vertex(at + u + v, normal, uv(1, 1)), body.Vertex(at + v, normal, uv(0, 1)));
    };
    const float x = half.x, y = half.y, z = half.z;
    // The cabin covers the top from kCabinRear to kCabinFront.
    constexpr float kCabinRear = -1.25f;
    constexpr float kCabinFront = 0.65f;
    constexpr float kSideNumber = 0.46f;
    constexpr float kBonnetNumber = 1.0f;
    // Sides: seen from the right (+x) u runs forward, from the left backward.
    quad({x, -y, -z}, {0, 0, 2 * z}, {0, 2 * y, 0}, kSideNumber, z, y);
    quad({-x, -y, z}, {0, 0, -2 * z}, {0, 2 * y, 0}, kSideNumber, z, y);
    // The back and the front.
    quad({-x, -y, -z}, {2 * x, 0, 0}, {0, 2 * y, 0}, kSideNumber, x, y);
    quad({x, -y, z}, {-2 * x, 0, 0}, {0, 2 * y, 0}, 0, 0, 0);
    // The top in three parts: the rear deck, under the cabin, the bonnet
    // (the number upright for someone behind the car); then the bottom.
    quad({-x, y, -z}, {2 * x, 0, 0}, {0, 0, kCabinRear + z}, 0, 0, 0);
    quad({-x, y, kCabinRear}, {2 * x, 0, 0}, {0, 0, kCabinFront - kCabinRear}, 0, 0, 0);
    quad({-x, y, kCabinFront}, {2 * x, 0, 0}, {0, 0, z - kCabinFront}, kBonnetNumber, x, (z - kCabinFront) / 2);
    quad({-x, -y, z}, {2 * x, 0, 0}, {0, 0, -2 * z}, 0, 0, 0);
    body.FillInto(*m_CarBody);
    return m_CarBody;
}

Mesh* RaceLook::Wheel()
{
    if (m_Wheel != nullptr || (m_Wheel = NewMesh("Wheel")) == nullptr)
        return m_Wheel;
    MeshData wheel;
    constexpr float kTwoPi = 6.2831853f;
    for (int side = 0; side < kWheelSides; ++side) {
        const float a0 = kTwoPi * static_cast<float>(side) / kWheelSides;
        const float a1 = kTwoPi * static_cast<float>(side + 1) / kWheelSides;
        const Vector3f r0(0, 0.5f * std::cos(a0), 0.5f * std::sin(a0));
        const Vector3f r1(0, 0.5f * std::cos(a1), 0.5f * std::sin(a1));
        const Vector3f n = (r0 + r1) / Magnitude(r0 + r1);
        const Vector3f left(-0.5f, 0, 0);
        const Vector3f right(0.5f, 0, 0);
        // The tread, then each side's slice of the discs.
        wheel.Quad(wheel.Vertex(left + r0, n), wheel.Vertex(left + r1, n), wheel.Vertex(right + r1, n),
                   wheel.Vertex(right + r0, n));
        for (const Vector3f& face : {left, right}) {
            const Vector3f normal = face * 2.0f;
            const uint16_t c = wheel.Vertex(face, normal);
            const uint16_t p0 = wheel.Vertex(face + r0, normal);
            const uint16_t p1 = wheel.Vertex(face + r1, normal);
            if (face.x > 0)
                wheel.indices.insert(wheel.indices.end(), {c, p0, p1});
            else
                wheel.indices.insert(wheel.indices.end(), {c, p1, p0});
        }
    }
    wheel.FillInto(*m_Wheel);
    return m_Wheel;
}

void RaceLook::AddModel(GameObject& gameObject, Mesh& mesh, Material& material, Shadow shadow)
{
    // Runtimes may register a stand-in under the mesh filter's class id (the
    // scene tests do): only the engine's own mesh filter is given the mesh.
    Object* component = m_Builder.Create(m_File, ClassIDs::MeshFilter);
    gameObject.AddComponentInternal(static_cast<Component*>(component));
    if (auto* filter = dynamic_cast<MeshFilter*>(component))
        filter->SetMesh(&mesh);
    auto* renderer = m_Builder.Create<MeshRenderer>(m_File, ClassIDs::MeshRenderer);
    gameObject.AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(&material));
    renderer->SetCastShadows(shadow == Shadow::Casts);
    renderer->SetReceiveShadows(shadow == Shadow::Receives);
}

void RaceLook::AddSkinnedModel(GameObject& gameObject, Mesh& mesh, Material& material,
                               const std::vector<Transform*>& bones)
{
    auto* renderer = m_Builder.Create<SkinnedMeshRenderer>(m_File, ClassIDs::SkinnedMeshRenderer);
    gameObject.AddComponentInternal(renderer);
    renderer->SetMesh(&mesh);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Material>(&material));
    std::vector<InstanceID> ids;
    for (Transform* bone : bones)
        ids.push_back(bone->GetInstanceID());
    renderer->SetBones(ids.data(), static_cast<uint32_t>(ids.size()));
    renderer->SetReceiveShadows(false);
    renderer->SetUpdateWhenOffscreen(true);
}

void RaceLook::AddSun(GameObject& gameObject)
{
    auto* light = m_Builder.Create<Light>(m_File, ClassIDs::Light);
    gameObject.AddComponentInternal(light);
    light->SetType(kLightDirectional);
    light->SetColor(ColorRGBA(1.0f, 0.96f, 0.88f, 1.0f));
    light->SetIntensity(0.6f);
    // Hard shadows when the quality level draws them; the ambient light
    // still shows in them.
    Light::ShadowSettings& shadows = light->GetShadows();
    shadows.m_Type = 1;
    shadows.m_Strength = kShadowStrength;
    shadows.m_Bias = kShadowBias;
}

void RaceLook::SetQuality(bool shadows, bool antiAliasing)
{
    // A global manager: "mainData" holds it whichever level the look is for.
    auto* quality = static_cast<QualitySettings*>(m_Builder.Find(LevelFileName(0), ClassIDs::QualitySettings));
    if (quality == nullptr)
        return;
    QualitySettings::QualitySettingList levels = QualitySettings::MakeDefaultLevels();
    QualitySetting race = levels[QualitySettings::kDefaultLevel];
    race.name = "Race";
    race.pixelLightCount = 1;
    race.shadows = shadows ? 1 : 0;
    race.shadowResolution = kShadowResolution;
    race.shadowProjection = 0;
    race.shadowCascades = 1;
    race.shadowDistance = kShadowDistance;
    race.antiAliasing = antiAliasing ? 4 : 0;
    // The race is drawn through a software rasteriser, where anisotropic
    // filtering costs several times the frame: the race's level leaves it off
    // (mode 0), and a level that allows it gives the textures the anisotropy
    // they ask for.
    race.anisotropicTextures = 0;
    levels.push_back(race);
    quality->SetQualitySettings(levels);
    quality->SetCurrentIndex(static_cast<int32_t>(levels.size() - 1), false);
}

std::string RaceLook::SkyShaderText()
{
    // The skybox's vertices are directions from the camera. Up from the
    // horizon the colour goes over to the zenith's; where the direction meets
    // the sun's, within about two degrees, the sun's disc is added, its rim
    // soft.
    const std::string programs = ProgramBlocks(
        "attribute highp vec4 _glesVertex;\nuniform highp mat4 glstate_matrix_mvp;\n",
        "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    direction = _glesVertex.xyz;\n",
        "precision mediump float;\nvarying highp vec3 direction;\nuniform lowp vec4 _Horizon;\n"
        "uniform lowp vec4 _Zenith;\nuniform lowp vec4 _SunColor;\nuniform highp vec4 _SunDirection;\n",
        "vec4(mix(_Horizon.rgb, _Zenith.rgb, clamp(normalize(direction).y * 2.0, 0.0, 1.0)) + _SunColor.rgb * "
        "smoothstep(0.9990, 0.9995, dot(normalize(direction), _SunDirection.xyz)), 1.0)");
    return std::string("Shader \"") + kSkyShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _Horizon (\"Horizon\", Color) = (0.80,0.88,0.95,1)\n"
           "        _Zenith (\"Zenith\", Color) = (0.25,0.50,0.85,1)\n"
           "        _SunColor (\"Sun\", Color) = (1,0.95,0.8,1)\n"
           "        _SunDirection (\"Towards the sun\", Color) = (0,1,0,0)\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Background\" \"RenderType\" = \"Background\" }\n"
           "        Pass {\n"
           "            ZWrite Off\n            Cull Off\n            BindChannels { Bind \"vertex\", vertex }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

void RaceLook::AddSky(const Vector3f& towardsSun)
{
    auto* settings = static_cast<RenderSettings*>(m_Builder.Find(m_File, ClassIDs::RenderSettings));
    Shader* shader = NewShader("Race-Sky.shader", SkyShaderText());
    Material* material = NewMaterial("Sky", shader);
    if (settings == nullptr || shader == nullptr || material == nullptr)
        return;
    const Vector3f towards = towardsSun / Magnitude(towardsSun);
    auto& properties = material->GetSavedProperties();
    properties.GetColor(ShaderPropertyID::FromName("_Horizon")) = ColorRGBA(0.80f, 0.88f, 0.95f, 1.0f);
    properties.GetColor(ShaderPropertyID::FromName("_Zenith")) = ColorRGBA(0.25f, 0.50f, 0.85f, 1.0f);
    properties.GetColor(ShaderPropertyID::FromName("_SunColor")) = ColorRGBA(1.0f, 0.95f, 0.80f, 1.0f);
    properties.GetColor(ShaderPropertyID::FromName("_SunDirection")) = ColorRGBA(towards.x, towards.y, towards.z, 0.0f);
    settings->SetSkyboxMaterial(PPtr<Material>(material));
}

void RaceLook::SetUpCamera(Camera& camera)
{
    camera.SetClearFlags(Camera::kClearSkybox);
    camera.SetBackgroundColor(ColorRGBA(0.53f, 0.75f, 0.92f, 1.0f));
    camera.SetFar(600.0f);
}

void RaceLook::SetAmbient(const ColorRGBA& color)
{
    if (auto* settings = static_cast<RenderSettings*>(m_Builder.Find(m_File, ClassIDs::RenderSettings)))
        settings->SetAmbientLight(color);
}
