/*
 * Builds the showcase's data folder: a small scene where agents cross a ground with boxes, one of
 * them over a link to an island, seen through two picture effects. Build adds the globals, lets
 * ShowcaseScene fill the builder, writes the data and then adds the application info and the event
 * script. The layout constants feed both the visible blocks and the navigation mesh's geometry, so
 * what is seen and what is walked on stay in step.
 */
#include "Tools/DataBuilder/ShowcaseData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/navigation/NavMeshAgent.h"
#include "Runtime/navigation/NavMeshSettings.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/textures/Texture2D.h"
#include "Scripts/Effects/Glow.h"
#include "Scripts/Effects/Twirl.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/FrontEnd/AgentPatrol.h"
#include "Tools/DataBuilder/ApplicationInfo.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/EffectShaders.h"
#include "Tools/DataBuilder/NavMeshBuilder.h"
#include "Tools/DataBuilder/RaceData.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceTextures.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

namespace ShowcaseData {

namespace {

const char* const kFile = "mainData";
const char* const kNavigationFile = "sharedassets0.assets";
// Degrees in a radian: angles below are written in degrees and divided by it.
constexpr float kDegrees = 57.29578f;

// The ground: x -10..10, z -6..3.5 at height 0; the island: x -3..3,
// z 4.5..8, its top at 1 m; the link from the ground's edge up to it.
constexpr float kGround[4] = {-10.0f, -6.0f, 10.0f, 3.5f};
// Both rectangles hold x min, z min, x max, z max. The island starts 1 m beyond the ground's edge
// at z = 3.5, with no floor between them.
constexpr float kIsland[4] = {-3.0f, 4.5f, 3.0f, 8.0f};
constexpr float kIslandHeight = 1.0f;
constexpr float kLinkStart[3] = {0.0f, 0.0f, 2.7f};
// Each end lies 0.8 m inside its surface (2.7 against 3.5, 5.3 against 4.5), more than the agents'
// radius of 0.45 m.
constexpr float kLinkEnd[3] = {0.0f, kIslandHeight, 5.3f};
// The boxes in the agents' way: centre x, z and side; 2 m tall.
constexpr float kBoxes[3][3] = {{-2.5f, -2.5f, 1.6f}, {1.0f, 0.2f, 1.6f}, {3.5f, -3.8f, 1.6f}};
constexpr float kBoxHeight = 2.0f;

// One agent's walk. Both points are at the height of the surface they stand on, so a target on the
// island uses kIslandHeight. The paint is shared by the body and the target marker, which shows
// whose target it is.
struct AgentPlan {
    Vector3f start;
    Vector3f target;
    ColorRGBA paint;
};
// Two groups that cross the ground towards each other, and one agent that
// goes up the link to the island.
const AgentPlan kPlans[kAgents] = {
    {{-8, 0, -4}, {8, 0, -2.5f}, {0.9f, 0.15f, 0.12f, 1}},
    {{-8, 0, -1}, {8, 0, 0.5f}, {0.95f, 0.55f, 0.1f, 1}},
    {{-8, 0, 2}, {8, 0, -5}, {0.95f, 0.9f, 0.2f, 1}},
    {{8, 0, -4.5f}, {-8, 0, -1.5f}, {0.15f, 0.35f, 0.95f, 1}},
    {{8, 0, 1.5f}, {-8, 0, -3.5f}, {0.2f, 0.8f, 0.9f, 1}},
    {{-5, 0, 1}, {0, kIslandHeight, 6.8f}, {0.85f, 0.2f, 0.85f, 1}},
};

// The shapes the navigation mesh is baked from. The field and the plank of BuildGround are not
// among them: they are only drawn, and the link itself comes from Bake.
NavMeshGeometry Geometry()
{
    NavMeshGeometry geometry;
    geometry.AddFloor(kGround[0], kGround[1], kGround[2], kGround[3], 0);
    const float islandMin[3] = {kIsland[0], 0, kIsland[1]};
    const float islandMax[3] = {kIsland[2], kIslandHeight, kIsland[3]};
    geometry.AddBox(islandMin, islandMax);
    for (const auto& box : kBoxes) {
        // The table gives centres and sides, AddBox takes corners: the first box, centred on -2.5
        // with side 1.6, spans -3.3 to -1.7 in both x and z.
        const float bmin[3] = {box[0] - box[2] / 2, 0, box[1] - box[2] / 2};
        const float bmax[3] = {box[0] + box[2] / 2, kBoxHeight, box[1] + box[2] / 2};
        geometry.AddBox(bmin, bmax);
    }
    return geometry;
}

NavMeshBakeSettings Bake()
{
    // Only the link is set here; the other settings keep their defaults.
    NavMeshBakeSettings settings;
    NavMeshBakeLink link;
    std::copy(kLinkStart, kLinkStart + 3, link.start);
    std::copy(kLinkEnd, kLinkEnd + 3, link.end);
    settings.links.push_back(link);
    return settings;
}

// Fills kFile with the scene. The writer and the look work on the same builder and file, and the
// builder must outlive the scene, which keeps a reference to it. Build adds nodes each time it
// runs, so it is meant for one call.
class ShowcaseScene {
public:
    explicit ShowcaseScene(DataBuilder& builder) : m_Builder(builder), m_Writer(builder, kFile), m_Look(builder, kFile)
    {
    }

    bool Build(std::string& error)
    {
        m_Look.SetQuality(true, false);
        m_Look.SetAmbient({0.4f, 0.4f, 0.44f, 1});
        GameObject* sun = m_Writer.Node("Sun");
        sun->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({55 / kDegrees, -30 / kDegrees, 0}));
        m_Look.AddSun(*sun);
        // The node's rotation turns +z into the way the light falls; the minus sign makes it the
        // direction towards the sun, which the sky is given.
        m_Look.AddSky(RotateVectorByQuat(sun->GetTransform()->GetLocalRotation(), Vector3f(0, 0, 1)) * -1.0f);
        BuildGround();
        BuildAgents();
        BuildCamera();
        // Looked up, not created. If the file holds no such settings, the mesh is left out and the
        // scene still builds.
        auto* settings = static_cast<NavMeshSettings*>(m_Builder.Find(kFile, ClassIDs::NavMeshSettings));
        if (settings != nullptr) {
            // The mesh is kept in a file of its own, read when the settings
            // wake: an asset of the scene's file would wake after them, and
            // its rebuild would take the loaded mesh away from the crowd.
            m_Builder.AddExternal(kFile, kNavigationFile);
            settings->SetNavMesh(AddNavMesh(m_Builder, kNavigationFile, "Showcase", Geometry(), Bake()));
        }
        // Comes after every node is made, as it sets their active flags. A class missing anywhere
        // above turns up here as one error.
        if (!m_Writer.Finish()) {
            error = "the game's scripts have no class " + m_Writer.MissingClass();
            return false;
        }
        return true;
    }

private:
    // A cube of the paint, scaled to the size, its centre at the position.
    GameObject* Block(const char* name, const Vector3f& centre, const Vector3f& size, Material& paint,
                      GameObject* parent = nullptr)
    {
        // With a parent the centre is relative to it, without one it is in the scene's own space.
        GameObject* go = m_Writer.Node(name, parent);
        go->GetTransform()->SetLocalPosition(centre);
        go->GetTransform()->SetLocalScale(size);
        m_Look.AddModel(*go, *m_Look.Cube(), paint);
        return go;
    }

    void BuildGround()
    {
        Texture2D* grassTexture = m_Look.Texture("Grass", RaceTextures::Grass(), true);
        Material* grass = m_Look.Paint("Grass", {0.45f, 0.7f, 0.35f, 1}, grassTexture);
        GameObject* ground = m_Writer.Node("Ground");
        // The square is placed by its lowest corner and stretches towards +x and +z, so the
        // position is the rectangle's minimum and the scale its extent, 20 by 9.5 m.
        ground->GetTransform()->SetLocalPosition({kGround[0], 0, kGround[1]});
        ground->GetTransform()->SetLocalScale({kGround[2] - kGround[0], 1, kGround[3] - kGround[1]});
        m_Look.AddModel(*ground, *m_Look.Square(4), *grass, RaceLook::Shadow::Receives);
        // Darker grass round the walkable ground, a little below it.
        GameObject* field = m_Writer.Node("Field");
        // Covers x -16 to 16 and z -14 to 12. The 2 cm drop keeps it from lying in the same plane
        // as the ground, where the two would flicker through each other.
        field->GetTransform()->SetLocalPosition({-16, -0.02f, -14});
        field->GetTransform()->SetLocalScale({32, 1, 26});
        m_Look.AddModel(*field, *m_Look.Square(6), *m_Look.Paint("Field", {0.22f, 0.42f, 0.2f, 1}, grassTexture),
                        RaceLook::Shadow::Receives);
        Material* stone = m_Look.Paint("Stone", {0.62f, 0.6f, 0.58f, 1});
        // Blocks are placed by their centre, so half the height as y makes the island stand on the
        // ground; the boxes below do the same.
        Block("Island", {(kIsland[0] + kIsland[2]) / 2, kIslandHeight / 2, (kIsland[1] + kIsland[3]) / 2},
              {kIsland[2] - kIsland[0], kIslandHeight, kIsland[3] - kIsland[1]}, *stone);
        Material* crate = m_Look.Paint("Box", {0.55f, 0.36f, 0.2f, 1});
        for (const auto& box : kBoxes)
            Block("Box", {box[0], kBoxHeight / 2, box[1]}, {box[2], kBoxHeight, box[2]}, *crate);
        // The link as a plank from the ground up to the island.
        const float rise = kLinkEnd[1] - kLinkStart[1];
        // A rise of 1 m over a run of 2.6 m makes the plank about 2.79 m long, sloping by about 21
        // degrees.
        const float run = kLinkEnd[2] - kLinkStart[2];
        // The extra 0.05 m is a little more than half the plank's thickness of 0.08 m, so its
        // underside runs just above the link's line.
        const Vector3f middle(0, (kLinkStart[1] + kLinkEnd[1]) / 2 + 0.05f, (kLinkStart[2] + kLinkEnd[2]) / 2);
        GameObject* plank = Block("Link", middle, {0.8f, 0.08f, std::sqrt(rise * rise + run * run)},
                                  *m_Look.Paint("Link", {0.98f, 0.85f, 0.1f, 1}));
        // A positive pitch tips +z downwards, as it does for the camera, so the angle is negated
        // to raise the island's end.
        plank->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({-std::atan2(rise, run), 0, 0}));
    }

    void BuildAgents()
    {
        for (int i = 0; i < kAgents; ++i) {
            const AgentPlan& plan = kPlans[i];
            const std::string name = "Agent " + std::to_string(i);
            // Named after the agent, so each agent has a paint of its own.
            Material* paint = m_Look.Paint(name.c_str(), plan.paint);
            // The target: a flat marker of the agent's paint.
            GameObject* target = Block(("Target " + std::to_string(i)).c_str(), plan.target + Vector3f(0, 0.03f, 0),
                                       {0.9f, 0.05f, 0.9f}, *paint);
            GameObject* agent = m_Writer.Node(name.c_str());
            agent->GetTransform()->SetLocalPosition(plan.start);
            // The agent's node sits at its feet: the 1.6 m body is a child centred 0.8 m up.
            // Scaling the child instead of the node leaves the agent's own transform unscaled.
            Block("Body", {0, 0.8f, 0}, {0.7f, 1.6f, 0.7f}, *paint, agent);
            auto* navigation = m_Builder.Create<NavMeshAgent>(kFile, ClassIDs::NavMeshAgent);
            // Slightly more than half the body's width of 0.7 m, while the height below equals the
            // body's. A change to the body's size should be carried over here.
            navigation->m_Radius = 0.45f;
            navigation->m_Speed = 3.5f;
            navigation->m_Height = 1.6f;
            agent->AddComponentInternal(navigation);
            ScriptBehaviour* component = m_Writer.AddScriptComponent(*agent, "FrontEnd", "AgentPatrol");
            // The writer has already recorded a missing class and Build reports it at the end, so
            // a null here only means there is no field to set.
            auto* patrol = BuilderScripts::ScriptOf<FrontEnd::AgentPatrol>(component);
            if (patrol != nullptr)
                patrol->target = BuilderScripts::Wrapper<OrvaneEngine::Transform>(target->GetTransform());
        }
    }

    // Above the ground's near edge, looking down at the middle, through a
    // glow (a soft blur of the picture added over it) and then a twirl in
    // the picture's upper right corner.
    void BuildCamera()
    {
        GameObject* go = m_Writer.Node("Main Camera");
        // From 11 m up with a pitch of 52 degrees, the line of sight meets the ground about 8.6 m
        // ahead, at z = -0.9, close to the ground's middle at -1.25.
        go->GetTransform()->SetLocalPosition({0, 11, -9.5f});
        go->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({52 / kDegrees, 0, 0}));
        auto* camera = m_Builder.Create<Camera>(kFile, ClassIDs::Camera);
        go->AddComponentInternal(camera);
        RaceLook::SetUpCamera(*camera);
        // Added before the twirl, matching the order in which the picture is to pass through the
        // two effects.
        auto* glow = BuilderScripts::ScriptOf<Effects::Glow>(m_Writer.AddScriptComponent(*go, "Effects", "Glow"));
        if (glow != nullptr) {
            glow->downsampleShader = Shader("GlowDownsample", GlowDownsampleShaderText());
            glow->blurShader = Shader("GlowBlur", GlowBlurShaderText());
            glow->compositeShader = Shader("GlowComposite", GlowCompositeShaderText());
            glow->tint = {1.0f, 1.0f, 1.0f, 0.5f};
            glow->intensity = 0.5f;
        }
        auto* twirl = BuilderScripts::ScriptOf<Effects::Twirl>(m_Writer.AddScriptComponent(*go, "Effects", "Twirl"));
        if (twirl != nullptr) {
            twirl->shader = Shader("Twirl", TwirlEffectShaderText());
            // Centre and radius are fractions of the picture: the twirl covers 0.69 to 0.99 across
            // and 0.52 to 0.96 up, so it stays inside the edges.
            twirl->center = {0.84f, 0.74f};
            twirl->radius = {0.15f, 0.22f};
            twirl->angle = 240.0f;
        }
    }

    // Makes a shader from its text and returns the script-side wrapper that the effects' fields
    // hold. Inside this class the plain name Shader means this method, so the type is written with
    // its namespace.
    OrvaneEngine::Shader* Shader(const char* name, const std::string& text)
    {
        return BuilderScripts::Wrapper<OrvaneEngine::Shader>(m_Look.NewShader(name, text));
    }

    DataBuilder& m_Builder;
    SceneFileWriter m_Writer;
    RaceLook m_Look;
};

bool WriteScript(const std::string& path, std::string& error)
{
    // Binary mode keeps the line ends as written on every platform, and trunc replaces an earlier
    // script.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << ScriptText();
    // A failed open or write leaves the stream in a failed state, so this one test after the flush
    // catches those as well as a failure to write out the buffer.
    if (out.flush())
        return true;
    error = "could not write " + path;
    return false;
}

}  // namespace

// The event script as JSON: one capture event for each entry of kCaptures, then the event that
// ends the run. File names go in unescaped, so they must not contain quotes or backslashes.
std::string ScriptText()
{
    std::string text = "{\"events\": [\n";
    for (const Capture& capture : kCaptures)
        text += "  {\"frame\": " + std::to_string(capture.frame) + ", \"event\": \"capture\", \"file\": \"" +
                capture.file + "\"},\n";
    // The terminate event always follows, which is why each capture line can end in a comma; with
    // no captures the list is still valid.
    return text + "  {\"frame\": " + std::to_string(kLastFrame) + ", \"event\": \"terminate\"}\n]}\n";
}

bool Build(const std::string& gameFolder, std::string& error)
{
    const std::string folder = gameFolder + "/" + kAppFolder;
    DataBuilder builder(folder + "/Data");
    // The globals go in before the scene, whose Build looks for the navigation settings in the
    // same builder.
    if (!RaceData::AddGlobals(builder, RaceData::Options(), {"Scenes/Showcase.scene"}, error))
        return false;
    ShowcaseScene scene(builder);
    // Stops at the first step that fails, so a scene error means WriteAll is not reached, while a
    // later failure leaves the files already written in place.
    return scene.Build(error) && builder.WriteAll(error) && WriteApplicationInfo(folder + "/Data", error) &&
           WriteScript(folder + "/" + kScriptFile, error);
}

}  // namespace ShowcaseData
