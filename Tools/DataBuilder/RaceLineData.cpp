/*
 * Adds a dashed line painted along the track and a live reflection on one car's hull to a race
 * scene. The two steps run one after the other through the node and script functions the scene
 * lends, and one giving up early does not stop the other. The line's shader is written out whole,
 * but the reflecting one is made by replacing pieces of RaceLook::LitShaderText, so it depends on
 * the exact wording of that text. The car must already be among the nodes passed in, because it is
 * found by name and parent.
 */
#include "Tools/DataBuilder/RaceLineData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/Car/CarRealtimeReflection.h"
#include "Scripts/Racing/UI/RacingLineManager.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTextures.h"
#include "Tools/DataBuilder/RaceTrack.h"
#include "Tools/DataBuilder/TextureBuilder.h"

namespace RaceLineData {

namespace {

constexpr const char* kLineShaderName = "Orvane/Race Line";
// The line lies this far above the ground, over the road and the kerbs.
constexpr float kLineHeight = 0.06f;
constexpr float kLineWidth = 1.2f;
// A dash and its gap every this many metres.
constexpr int32_t kDashMetres = 10;
// The dash texture: its size, and the rows of v that are dash (the rest gap).
constexpr int kDashWidth = 16;
constexpr int kDashHeight = 64;
// 40 of 64 rows are 62.5% of a repeat, so with a repeat of 10 metres a dash is 6.25 metres long
// and its gap 3.75.
constexpr int kDashRows = 40;
// The alpha here multiplies the texture's and the vertices' alpha, so even the middle of a dash
// lets a little of the road through.
const ColorRGBA kLineColour{0.95f, 0.85f, 0.20f, 0.85f};
// How much of the reflection shows over the paint's lit colour where the
// paint is seen edge on; facing the camera it shows none (a Fresnel term).
constexpr const char* kReflectionShare = "0.6";
// The reflection camera stands this high over the car's centre, above the roof.
const Vector3f kReflectionAnchor(0, 1.2f, 0);

// Replaces every `from` in text by `to`; false when there is none.
bool ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    bool found = false;
    // The search goes on behind the inserted text. Several callers pass a `to` that contains
    // `from`, and searching from `at` again would find it for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    {
        text.replace(at, from.size(), to);
        found = true;
    }
    return found;
}

// Dashes along v, their sides softened across u.
RaceTextures::Image DashImage()
{
    RaceTextures::Image image;
    image.width = kDashWidth;
    image.height = kDashHeight;
    image.rgba.resize(static_cast<size_t>(kDashWidth * kDashHeight * 4));
    for (int y = 0; y < kDashHeight; ++y)
        for (int x = 0; x < kDashWidth; ++x)
        {
            // Distance in texels to the nearer side. Alpha goes 64, 128, 192 over the outer three
            // columns, then 64 + 3 * 64 = 256 is capped to 255, which leaves columns 3 to 12
            // solid.
            const int edge = std::min(x, kDashWidth - 1 - x);
            const int alpha = y < kDashRows ? std::min(255, 64 + edge * 64) : 0;
            uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * kDashWidth + x) * 4];
            // White in the gaps too, so that filtering at a dash's end fades only the alpha and
            // mixes in no dark colour; the tint comes from "_Color".
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = static_cast<uint8_t>(alpha);
        }
    return image;
}

// The cast is unchecked: T has to be the class whose name was given to scene.script. A missing
// component gives null, which callers test.
template <class T>
T* ScriptOf(ScriptBehaviour* component)
{
    return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
}

void AddRacingLine(DataBuilder& builder, const std::string& file, RaceLook& look, const SceneParts& scene,
                   bool waypoints)
{
    GameObject* go = scene.node("Racing line", nullptr);
    Material* material = look.NewMaterial("Racing line", look.NewShader("Race-Line.shader", LineShaderText()));
    auto* mesh = builder.Create<Mesh>(file, ClassIDs::Mesh);
    if (material == nullptr || mesh == nullptr)
        return;
    mesh->SetName("Racing line");
    material->GetSavedProperties().GetColor(ShaderPropertyID::FromName("_Color")) = kLineColour;
    // The texture must repeat, because v runs on along the line and each whole unit of it is one
    // dash and gap.
    material->GetSavedProperties().GetTexEnv(ShaderPropertyID::FromName("_MainTex")).m_Texture =
        PPtr<::Texture>(look.Texture("Racing line dashes", DashImage(), true));
    look.AddModel(*go, *mesh, *material, RaceLook::Shadow::Receives);
    scene.script(go, "SplineInterpolator");
    auto* line = ScriptOf<Racing::RacingLineManager>(scene.script(go, "RacingLineManager"));
    // Without the manager class the object keeps its model, but gets no settings and no items.
    if (line == nullptr)
        return;
    line->closedLoop = true;
    line->lineWidth = kLineWidth;
    line->groundOffset = kLineHeight;
    line->uvLength = kDashMetres;
    line->drawGizmos = false;
    // The items stand on the road below the waypoints: the road is flat, so
    // the line needs no casts.
    const std::vector<Vector3f> points = waypoints ? RaceTrack::Waypoints() : std::vector<Vector3f>();
    for (size_t i = 0; i < points.size(); ++i)
    {
        GameObject* item = scene.node(std::to_string(i).c_str(), go);
        // These are track positions used as local ones, which holds while "Racing line" itself
        // stays unmoved at the origin.
        item->GetTransform()->SetLocalPosition(points[i] - Vector3f(0, RaceTrack::kMarkerHeight, 0));
        scene.script(item, "RacingLineItem");
    }
}

// The first node with that name directly under that parent; a null parent asks for a root.
// Comparing the parent is what tells one car's "Hull" from another's.
GameObject* Named(const std::vector<GameObject*>& nodes, const char* name, const GameObject* parent)
{
    for (GameObject* go : nodes)
    {
        Transform* above = go->GetTransform()->GetParent();
        const GameObject* actual = above == nullptr ? nullptr : &above->GetGameObject();
        if (std::string(go->GetName()) == name && actual == parent)
            return go;
    }
    return nullptr;
}

// Every lookup and the shader text are settled before anything is changed, so a missing car, hull,
// renderer, paint or text leaves the hull's paint as it was.
void AddReflection(RaceLook& look, const SceneParts& scene, const std::vector<GameObject*>& nodes)
{
    GameObject* car = Named(nodes, "Car 0", nullptr);
    GameObject* hull = car == nullptr ? nullptr : Named(nodes, "Hull", car);
    auto* renderer = hull == nullptr ? nullptr : dynamic_cast<MeshRenderer*>(hull->QueryComponentExact(ClassIDs::MeshRenderer));
    Material* paint = renderer == nullptr ? nullptr : renderer->GetMaterial(0).Resolve();
    const std::string text = ReflectiveShaderText();
    if (paint == nullptr || text.empty())
        return;
    // The player's paint alone: its material is its own.
    paint->SetShader(look.NewShader("Race-Lit-Reflective.shader", text));
    auto* reflection = ScriptOf<Racing::CarRealtimeReflection>(scene.script(hull, "CarRealtimeReflection"));
    if (reflection == nullptr)
        return;
    // A child of the car rather than a root, so that the point the reflection is seen from travels
    // with it.
    GameObject* anchor = scene.node("Reflection anchor", car);
    anchor->GetTransform()->SetLocalPosition(kReflectionAnchor);
    // The script's field takes the script-side wrapper, not the engine's own object.
    reflection->anchor = static_cast<OrvaneEngine::GameObject*>(ObjectToScriptWrapper(anchor));
    reflection->oneFacePerFrame = true;
    // Everything: standing over the roof, the camera sees the other cars
    // and the track round the player's car.
    reflection->cullingMask.value = ~0;
}

}  // namespace

std::string ReflectiveShaderText()
{
    // The text holds the lit programs twice, without and with shadows, and ReplaceAll changes
    // every copy, so both variants reflect.
    std::string text = RaceLook::LitShaderText();
    // textureCube is gone from GLSL ES 3.00, where texture takes any sampler, so the name is
    // picked by the version being compiled.
    const std::string sampleCube =
        "#if __VERSION__ >= 300\n#define SAMPLECUBE texture\n#else\n#define SAMPLECUBE textureCube\n#endif\n";
    // COLOR stands for the paint's expression, which mixOver puts in. The reflected direction is
    // in xyz and the share of the reflection in w.
    const std::string mixed = "vec4(mix((COLOR).rgb, SAMPLECUBE(_Cube, reflected.xyz).rgb, reflected.w), 1.0)";
    const auto mixOver = [&](const std::string& colour) {
        std::string result = mixed;
        ReplaceAll(result, "COLOR", colour);
        return result;
    };
    // The chain stops at the first piece not found. The reflection is worked out just before the
    // diffuse term because `normal` is declared by then. The share is 0.6 * (1 - |cos|)^3: 0 face
    // on, 0.075 at 60 degrees, 0.6 edge on; abs keeps it the same for faces seen from behind,
    // which are drawn too. The new uniforms go beside _MainTex, in the declarations both stages
    // share, since the vertex stage needs the camera's position.
    const bool changed =
        ReplaceAll(text, "Shader \"Orvane/Race Lit\"", "Shader \"Orvane/Race Lit Reflective\"") &&
        ReplaceAll(text, "        _MainTex (\"Texture\", 2D) = \"white\" {}\n",
                   "        _MainTex (\"Texture\", 2D) = \"white\" {}\n        _Cube (\"Reflection\", Cube) = \"\" {}\n") &&
        ReplaceAll(text, "    highp float diffuse = max(",
                   "    highp vec3 view = normalize((_Object2World * _glesVertex).xyz - _WorldSpaceCameraPos);\n"
                   "    reflected = vec4(reflect(view, normal), " + std::string(kReflectionShare) +
                       " * pow(1.0 - abs(dot(view, normal)), 3.0));\n"
                   "    highp float diffuse = max(") &&
        ReplaceAll(text, "uniform lowp sampler2D _MainTex;\n",
                   "uniform lowp sampler2D _MainTex;\nuniform lowp samplerCube _Cube;\n"
                   "uniform highp vec3 _WorldSpaceCameraPos;\n" + sampleCube) &&
        // Beside the texture coordinate in each of its forms: both stages of
        // ES 2.0, ES 3.0's vertex out and fragment in.
        ReplaceAll(text, "varying highp vec2 uv;\n", "varying highp vec2 uv;\nvarying highp vec4 reflected;\n") &&
        ReplaceAll(text, "out highp vec2 uv;\n", "out highp vec2 uv;\nout highp vec4 reflected;\n") &&
        ReplaceAll(text, "in highp vec2 uv;\n", "in highp vec2 uv;\nin highp vec4 reflected;\n");
    const bool mixedES2 = ReplaceAll(text, "texture2D(_MainTex, uv) * LIT", mixOver("texture2D(_MainTex, uv) * LIT"));
    const bool mixedES3 = ReplaceAll(text, "texture(_MainTex, uv) * LIT", mixOver("texture(_MainTex, uv) * LIT"));
    // One form of the final colour is enough, as the text may spell the texture lookup either way;
    // any other missing piece gives the empty string that AddReflection checks for.
    return changed && (mixedES2 || mixedES3) ? text : std::string();
}

std::string LineShaderText()
{
    // Only the alpha of the vertex colour is used, so the line can fade along its length while its
    // hue stays that of "_Color".
    const std::string programs =
        ProgramBlocks("attribute highp vec4 _glesVertex;\nattribute lowp vec4 _glesColor;\n"
                      "attribute highp vec4 _glesMultiTexCoord0;\n"
                      "uniform highp mat4 glstate_matrix_mvp;\nuniform lowp vec4 _Color;\n",
                      "    gl_Position = glstate_matrix_mvp * _glesVertex;\n    uv = _glesMultiTexCoord0.xy;\n"
                      "    shade = vec4(_Color.rgb, _Color.a * _glesColor.a);\n",
                      "varying lowp vec4 shade;\nvarying highp vec2 uv;\nuniform lowp sampler2D _MainTex;\n",
                      "texture2D(_MainTex, uv) * shade");
    // The transparent queue draws the line after the opaque road it blends with, and it writes no
    // depth so as not to hide what is drawn later.
    return std::string("Shader \"") + kLineShaderName +
           "\" {\n"
           "    Properties {\n"
           "        _Color (\"Color\", Color) = (1,1,1,1)\n"
           "        _MainTex (\"Texture\", 2D) = \"white\" {}\n"
           "    }\n"
           "    SubShader {\n"
           "        Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
           "        Pass {\n"
           "            Blend SrcAlpha OneMinusSrcAlpha\n            ZWrite Off\n            Cull Off\n"
           "            BindChannels { Bind \"vertex\", vertex Bind \"color\", color Bind \"texcoord\", texcoord }\n" +
           programs +
           "        }\n"
           "    }\n"
           "    Fallback Off\n"
           "}\n";
}

void AddRacingLineAndReflection(DataBuilder& builder, const std::string& file, RaceLook& look,
                                const SceneParts& scene, bool waypoints, const std::vector<GameObject*>& nodes)
{
    AddRacingLine(builder, file, look, scene, waypoints);
    AddReflection(look, scene, nodes);
}

}  // namespace RaceLineData
