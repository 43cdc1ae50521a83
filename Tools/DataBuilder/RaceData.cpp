#include "Tools/DataBuilder/RaceData.h"

#include <cmath>
#include <map>
#include <vector>

#include "Runtime/animation/controller/AnimatorController.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/geometry/lines/TrailRenderer.h"
#include "Runtime/persistence/ResourceManager.h"
#include "Runtime/physics/BoxCollider.h"
#include "Runtime/physics/PhysicsManager.h"
#include "Runtime/physics/Rigidbody.h"
#include "Runtime/player/InputManager.h"
#include "Runtime/player/KeyNames.h"
#include "Runtime/player/PlayerSettings.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/TagManager.h"
#include "Runtime/shading/Material.h"
#include "Runtime/scene/Transform.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/GUILayer.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/TextMesh.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/Racing/AI/AINames.h"
#include "Scripts/Racing/AI/AIPresets.h"
#include "Scripts/Racing/AI/C2AiController.h"
#include "Scripts/Racing/AI/RacerBasicAI.h"
#include "Scripts/Racing/AI/RacerProAI.h"
#include "Scripts/Racing/Camera/ChaseCamera.h"
#include "Scripts/Racing/Car/CarSetup.h"
#include "Scripts/Racing/Car/CarWheel.h"
#include "Scripts/Racing/Car/C2HumanRaceController.h"
#include "Scripts/Racing/Car/MobileRaceController.h"
#include "Scripts/FrontEnd/CarCatalogue.h"
#include "Scripts/Racing/Paths/WaypointItem.h"
#include "Scripts/Racing/Race/RaceManager.h"
#include "Scripts/Racing/Race/RaceNames.h"
#include "Scripts/Racing/Race/RacerRegister.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Tools/DataBuilder/AnimationBuilder.h"
#include "Tools/DataBuilder/AnimationClipBuilder.h"
#include "Tools/DataBuilder/AnimatorBuilder.h"
#include "Tools/DataBuilder/AnimatorControllerBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DefaultSkin.h"
#include "Tools/DataBuilder/LanguageTable.h"
#include "Tools/DataBuilder/MenuData.h"
#include "Tools/DataBuilder/RaceLineData.h"
#include "Tools/DataBuilder/RaceAudioData.h"
#include "Tools/DataBuilder/RaceDisplayData.h"
#include "Tools/DataBuilder/RaceFrontEndData.h"
#include "Tools/DataBuilder/RaceHudData.h"
#include "Tools/DataBuilder/RaceLook.h"
#include "Tools/DataBuilder/RaceOverlayData.h"
#include "Tools/DataBuilder/RaceSurfaceData.h"
#include "Tools/DataBuilder/RaceTextures.h"
#include "Tools/DataBuilder/RaceTrack.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

namespace RaceData {

namespace {

namespace OE = OrvaneEngine;

const char* const kFile = "mainData";
const char* const kGameScripts = "GameScripts.dll";
constexpr float kDegrees = 57.29578f;
// The share of full throttle the game's opponents give at most.
constexpr float kOpponentThrottle = 0.7f;
// The side of the grass square under the track.
constexpr float kGrassSide = 400.0f;
// The opaque queue is 2000: the grass comes after the rest of it.
constexpr int32_t kGrassQueue = 2001;
// The anisotropy asked for by the surfaces seen at a grazing angle (the
// road, the grass, the kerbs and the barriers).
constexpr int32_t kGroundAnisotropy = 4;
// The title's colour (RaceFrameCheck looks for it in the frame's top left)
// and its distance in pixels from the screen's top-left corner.
constexpr ColorRGBA32 kTitleColor{255, 210, 0, 255};
constexpr float kTitleMargin = 12.0f;
// Where the signal board's animator holds the board on the flag pole, from
// the pole's foot: low in front of the barrier's top, high below the flag.
const Vector3f kBoardDown(0, 1.65f, 0);
const Vector3f kBoardUp(0, 2.8f, 0);
constexpr int32_t kTitleFontSize = 24;
// The banner over the start line: its height above the road and the size of
// its letters.
constexpr float kBannerHeight = 2.4f;
// Letters rendered at 48 pixels, so that they stay sharp at their size.
constexpr int32_t kBannerFontSize = 48;
constexpr float kBannerCharacterSize = 0.3f;
constexpr ColorRGBA32 kBannerColor{230, 40, 30, 255};

ScriptingManager* s_Scripts = nullptr;

template <class T>
T* Wrapper(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}

// Builds the scene into the builder's main file: script components bound to
// their classes (one script asset per class) so their fields can be set.
class RaceScene {
public:
    RaceScene(DataBuilder& builder, const Options& options, std::string file)
        : m_Builder(builder), m_Options(options), m_File(std::move(file)), m_Writer(builder, m_File),
          m_Look(builder, m_File)
    {
    }

    bool Build(std::string& error)
    {
        m_Look.SetQuality(m_Options.shadows, m_Options.antiAliasing);
        BuildTrack();
        BuildScenery();
        // The race manager sets the race up as it wakes: the game's level
        // records and car catalogue wake before it.
        if (m_Options.game) {
            m_TrackSetup = AddScriptComponent(Node("Track setup"), "TrackSetup", "FrontEnd");
            m_Catalogue = AddScriptComponent(Node("Car catalogue"), "CarCatalogue", "FrontEnd");
        }
        BuildRaceManager();
        BuildTexts();
        if (m_Options.game)
            BuildGameCars();
        else
            for (int i = 0; i < m_Options.cars; ++i)
                BuildCar(i);
        RaceLineData::AddRacingLineAndReflection(
            m_Builder, m_File, m_Look,
            {[this](const char* name, GameObject* parent) { return Node(name, parent); },
             [this](GameObject* go, const char* name) { return AddScriptComponent(go, name); }},
            m_Options.waypoints, m_Writer.Nodes());
        RaceAudioData::Add({m_Builder, m_File, m_Writer.Nodes(), m_Manager, m_Camera, m_Look,
                            [this](const char* name, GameObject* parent) { return Node(name, parent); },
                            [this](GameObject* go, const char* c, const char* ns) { return AddScriptComponent(go, c, ns); }});
        BuildDisplays();
        RaceOverlayData::Add(m_Builder, m_Writer);
        AddGroundSurfaces({m_Builder, m_File, m_Look, m_Writer.Nodes(), [this](const char* name) { return Node(name); },
                           [this](GameObject* go, const char* name) { return AddScriptComponent(go, name); }});
        if (m_Writer.Finish())
            return true;
        error = "the game's scripts have no class " + m_Writer.MissingClass();
        return false;
    }

private:
    // The interface HUD (its frame only without the front end) and either
    // the front end or the GUI-drawn displays on the race manager.
    void BuildDisplays()
    {
        const auto node = [this](const char* n, GameObject* p) { return Node(n, p); };
        const auto script = [this](GameObject* go, const char* c, const char* ns) { return AddScriptComponent(go, c, ns); };
        if (!m_Options.frontEnd) {
            if (m_Options.draw)
                RaceHudData::Add({m_Builder, m_File, m_Camera, m_Look, node, script});
            RaceDisplayData::Add({m_Builder, m_File, m_Look, m_ManagerHost, node, script});
            return;
        }
        const RaceHudData::Interface interface =
            RaceHudData::Add({m_Builder, m_File, m_Camera, m_Look, node, script, false});
        RaceFrontEndData::Add({m_Builder, m_File, interface, m_Manager, m_Options.cars, m_Options.laps, node, script,
                               [this](GameObject* go) { m_Writer.KeepInactive(go); }, m_Options.game,
                               m_TrackSetup, &m_Look});
    }

    // A game object with its transform, inactive until Build ends.
    GameObject* Node(const char* name, GameObject* parent = nullptr) { return m_Writer.Node(name, parent); }

    static void Place(GameObject* go, const Vector3f& position, float yawDegrees = 0.0f)
    {
        go->GetTransform()->SetLocalPosition(position);
        go->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({0, yawDegrees / kDegrees, 0}));
    }

    template <class T>
    T* Add(GameObject* go, ClassID classID)
    {
        auto* component = m_Builder.Create<T>(m_File, classID);
        go->AddComponentInternal(component);
        return component;
    }

    BoxCollider* AddBoxCollider(GameObject* go, const Vector3f& size)
    {
        auto* collider = Add<BoxCollider>(go, ClassIDs::BoxCollider);
        collider->SetSize(size);
        return collider;
    }

    // A script component of the game's class (of the racing classes unless
    // another namespace is given) on the game object, bound to it; null when
    // the class is missing.
    ScriptBehaviour* AddScriptComponent(GameObject* go, const char* className, const char* nameSpace = "Racing")
    {
        return m_Writer.AddScriptComponent(*go, nameSpace, className);
    }

    // The same, as its script object.
    template <class T>
    T* AddScript(GameObject* go, const char* className)
    {
        ScriptBehaviour* component = AddScriptComponent(go, className);
        return component == nullptr ? nullptr : static_cast<T*>(component->GetScriptObject());
    }

    void BuildTrack()
    {
        GameObject* ground = Node("Ground");
        // Tiles of 40 m: far larger boxes lose the kit's ray-cast precision.
        constexpr float kTile = 40.0f;
        for (int x = -1; x <= 2; ++x)
            for (int z = -2; z <= 4; ++z)
            {
                GameObject* tile = Node("Tile", ground);
                tile->GetTransform()->SetLocalPosition({x * kTile, -0.5f, z * kTile});
                AddBoxCollider(tile, {kTile, 1, kTile});
            }
        // Squares of grass under the whole track, and the road on them with
        // kerbs along the bends. The grass comes in tiles so that those beyond
        // the shadow's reach are drawn without looking the shadow up. The
        // asphalt's texture averages about 0.8 and the grass's about 0.85:
        // their colours are divided by that, so the surfaces keep the shades
        // they had when they were painted flat.
        Material* lawn = m_Look.Paint("Grass", {0.35f, 0.65f, 0.26f, 1},
                                      m_Look.Texture("Grass", RaceTextures::Grass(), true, kGroundAnisotropy));
        // Drawn after the other opaque geometry: what stands on the grass
        // hides it first, and the depth test skips the pixels hidden.
        lawn->SetCustomRenderQueue(kGrassQueue);
        // Tiles of 40 m: a whole number of the texture's repeats, so it runs on across them.
        constexpr int kGrassTiles = 10;
        constexpr float kGrassTile = kGrassSide / kGrassTiles;
        Mesh* grassTile = m_Look.Square(kGrassTile / RaceTextures::kGrassMetres);
        for (int x = 0; x < kGrassTiles; ++x)
            for (int z = 0; z < kGrassTiles; ++z) {
                GameObject* grass = Node("Grass", ground);
                grass->GetTransform()->SetLocalPosition(
                    {-kGrassSide / 2 + 20 + x * kGrassTile, 0, -kGrassSide / 2 + 50 + z * kGrassTile});
                grass->GetTransform()->SetLocalScale({kGrassTile, 1, kGrassTile});
                m_Look.AddModel(*grass, *grassTile, *lawn, RaceLook::Shadow::Receives);
            }
        m_Look.AddModel(*Node("Road", ground), *m_Look.Road(),
                        *m_Look.Paint("Asphalt", {0.45f, 0.45f, 0.475f, 1},
                                      m_Look.Texture("Asphalt", RaceTextures::Asphalt(), true, kGroundAnisotropy)),
                        RaceLook::Shadow::Receives);
        m_Look.AddModel(
            *Node("Kerbs", ground), *m_Look.Kerbs(),
            *m_Look.Paint("Kerb", {1, 1, 1, 1}, m_Look.Texture("Kerb", RaceTextures::Kerb(), true, kGroundAnisotropy)),
            RaceLook::Shadow::Receives);
        // The walls' boxes hold the cars on the road; one mesh shows them,
        // striped red and white along the track.
        GameObject* walls = Node("Walls");
        for (const RaceTrack::Wall& wall : RaceTrack::Walls())
        {
            GameObject* piece = Node("Wall", walls);
            Place(piece, wall.centre, wall.yawDegrees);
            AddBoxCollider(piece, wall.size);
        }
        m_Look.AddModel(*Node("Barriers", walls), *m_Look.Barriers(),
                        *m_Look.Paint("Barrier", {1, 1, 1, 1},
                                      m_Look.Texture("Barrier stripes", RaceTextures::BarrierStripes(), true,
                                                     kGroundAnisotropy)));
    }

    // The sun and the ambient light, and by the start line a flag on a pole
    // (the flag a skinned mesh, its outer half bent back by its second bone)
    // with the signal board below it.
    void BuildScenery()
    {
        m_Look.SetAmbient({0.36f, 0.38f, 0.42f, 1});
        GameObject* sun = Node("Sun");
        sun->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({50 / kDegrees, -40 / kDegrees, 0}));
        m_Look.AddSun(*sun);
        // The light shines along the sun's forward direction.
        m_Look.AddSky(RotateVectorByQuat(sun->GetTransform()->GetLocalRotation(), Vector3f(0, 0, 1)) * -1.0f);
        const Vector3f foot = RaceTrack::CentreLine(0) + Vector3f(-RaceTrack::kHalfWidth - 3, 0, 0);
        GameObject* pole = Node("Flag pole");
        pole->GetTransform()->SetLocalPosition(foot + Vector3f(0, 3, 0));
        pole->GetTransform()->SetLocalScale({0.15f, 6, 0.15f});
        m_Look.AddModel(*pole, *m_Look.Cube(), *m_Look.Paint("Pole", {0.8f, 0.8f, 0.82f, 1}));
        GameObject* flag = Node("Flag");
        Place(flag, foot + Vector3f(0, 4.2f, 0), 90);
        flag->GetTransform()->SetLocalScale({2.4f, 1.6f, 1.6f});
        GameObject* root = Node("Flag bone 0", flag);
        GameObject* outer = Node("Flag bone 1", root);
        outer->GetTransform()->SetLocalPosition({0, 0.5f, 0});
        outer->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({0, 0, 0.35f}));
        // The grid lies in xz: turned up into the flag's xy plane.
        GameObject* cloth = Node("Flag cloth", flag);
        cloth->GetTransform()->SetLocalRotation(QuaternionFromEulerRadians({-90 / kDegrees, 0, 0}));
        m_Look.AddSkinnedModel(*cloth, *m_Look.Flag(), *m_Look.Paint("Flag", {0.95f, 0.80f, 0.10f, 1}),
                               {root->GetTransform(), outer->GetTransform()});
        AddFlagWave(*flag);
        BuildSignalBoard(foot);
        // The start/finish line across the road.
        GameObject* line = Node("Line marking");
        line->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(0) + Vector3f(0, 0.04f, 0));
        line->GetTransform()->SetLocalScale({2 * RaceTrack::kHalfWidth, 0.02f, 1.2f});
        m_Look.AddModel(*line, *m_Look.Cube(), *m_Look.Paint("Line", {0.96f, 0.96f, 0.96f, 1}),
                        RaceLook::Shadow::Receives);
    }

    // The flag's outer bone swings back and forth, a second a swing, under
    // the flag's looping default clip.
    void AddFlagWave(GameObject& flag)
    {
        const char* path = "Flag bone 0/Flag bone 1";
        const auto bend = [](float angle) { return QuaternionFromEulerRadians({0, 0, angle}); };
        AnimationClipDescription wave;
        wave.wrapMode = 2;
        wave.rotationCurves.push_back(
            MakeRotationCurve(path, {{0.0f, bend(0.35f)}, {0.5f, bend(-0.35f)}, {1.0f, bend(0.35f)}}));
        wave.positionCurves.push_back(MakeVector3Curve(path, {{0.0f, {0, 0.5f, 0}}, {1.0f, {0, 0.5f, 0}}}));
        AnimationClip* clip = AddAnimationClip(m_Builder, m_File, "Flag wave", wave);
        AnimationComponentDescription animation;
        animation.defaultClip = clip;
        animation.clips.push_back(clip);
        animation.wrapMode = 2;
        AddAnimation(m_Builder, m_File, flag, animation);
    }

    // A board on the flag pole, below the flag, raised and lowered by its
    // animator's two states; the demo script beside it pulls the switch
    // every second.
    void BuildSignalBoard(const Vector3f& foot)
    {
        GameObject* signal = Node("Signal board");
        signal->GetTransform()->SetLocalPosition(foot);
        GameObject* board = Node("Board", signal);
        board->GetTransform()->SetLocalPosition(kBoardDown);
        // Thicker than the pole, so the pole runs through it.
        board->GetTransform()->SetLocalScale({1.4f, 0.9f, 0.3f});
        m_Look.AddModel(*board, *m_Look.Cube(), *m_Look.Paint("Signal board", {0.80f, 0.15f, 0.80f, 1}));
        AnimatorDescription animator;
        animator.controller = AddAnimatorController(m_Builder, m_File, "Signal board", SignalBoardController());
        animator.applyRootMotion = false;
        AddAnimator(m_Builder, m_File, *signal, animator);
        AddScriptComponent(signal, "SignalBoardDemo", "FrontEnd");
    }

    // Two states, "Down" (the first) and "Up", each holding the board where
    // its clip puts it; the trigger "Switch" takes either to the other.
    ControllerDescription SignalBoardController()
    {
        auto hold = [this](const char* name, const char* clipName, const Vector3f& position) {
            ControllerStateDescription state;
            state.name = name;
            state.loop = true;
            AnimationClip* clip = AddAnimationClip(m_Builder, m_File, clipName, BoardClip(position));
            state.motions = {ControllerMotionDescription{{clip}, "", {}}};
            return state;
        };
        ControllerDescription description;
        description.parameters = {{"Switch", gaitwork::kTriggerType, 0.0f}};
        ControllerStateDescription down = hold("Down", "Board down", kBoardDown);
        ControllerStateDescription up = hold("Up", "Board up", kBoardUp);
        down.transitions = {{1, {{gaitwork::kConditionIf, "Switch", 0.0f, 0.0f}}}};
        up.transitions = {{0, {{gaitwork::kConditionIf, "Switch", 0.0f, 0.0f}}}};
        ControllerStateMachineDescription machine;
        machine.name = "Base Layer";
        machine.states = {down, up};
        description.stateMachines = {machine};
        description.layers = {ControllerLayerDescription{}};
        return description;
    }

    // An animator clip of a second holding the board at the position
    // (below the "Signal board" game object), looping.
    static AnimationClipDescription BoardClip(const Vector3f& position)
    {
        AnimationClipDescription clip;
        clip.wrapMode = 2;
        clip.hasMuscleClip = true;
        MuscleClipDescription& muscle = clip.muscleClip;
        muscle.sampleRate = 1.0f;
        muscle.denseCurves = {{position.x, position.x}, {position.y, position.y}, {position.z, position.z}};
        GenericBinding binding;
        binding.path = ControllerNameId("Board");
        binding.attribute = 1;  // the local position
        binding.classID = static_cast<uint16_t>(ClassIDs::Transform);
        muscle.bindings.push_back(binding);
        return clip;
    }

    // A fading trail behind the car, close to the road.
    void BuildTrail(GameObject* body)
    {
        GameObject* go = Node("Trail", body);
        go->GetTransform()->SetLocalPosition({0, -0.5f, -2.1f});
        auto* trail = Add<TrailRenderer>(go, ClassIDs::TrailRenderer);
        trail->Reset();
        trail->SetTime(0.4f);
        trail->SetMinVertexDistance(0.5f);
        trail->SetWidths(0.6f, 0.0f);
        // Half see-through at the car, gone at the tail; narrowing to nothing.
        for (int i = 0; i < TrailRenderer::kColorCount; ++i) {
            const auto alpha = static_cast<uint8_t>(140 - 35 * i);
            trail->SetColor(i, ColorRGBA32(255, 255, 255, alpha));
        }
        PaintRibbon(*trail, m_Look.Trail("Trail", {0.75f, 0.85f, 1.0f, 1}));
    }

    static void PaintRibbon(Renderer& renderer, Material* material)
    {
        renderer.SetMaterialCount(1);
        renderer.SetMaterialAt(0, PPtr<Material>(material));
    }

    void BuildRaceManager()
    {
        GameObject* cameraObject = Node(Racing::RaceNames::CameraObjectName);
        auto* camera = Add<Camera>(cameraObject, ClassIDs::Camera);
        RaceLook::SetUpCamera(*camera);
        if (!m_Options.draw)
        {
            camera->SetCullingMask(0);
            camera->SetClearFlags(Camera::kClearNothing);
        }
        m_Camera = cameraObject;
        // The camera draws the screen's GUI elements after the scene.
        Add<GUILayer>(cameraObject, ClassIDs::GUILayer)->SetEnabled(m_Options.draw);
        m_Chase = AddScript<Racing::ChaseCamera>(cameraObject, "ChaseCamera");
        GameObject* host = Node(Racing::RaceNames::RaceManagerObjectName);
        m_ManagerHost = host;
        AddScriptComponent(host, "SplineInterpolator");
        auto* manager = AddScript<Racing::RaceManager>(host, "RaceManager");
        if (manager == nullptr)
            return;
        m_Manager = manager;
        // Loaded, the manager is enabled once: that enabling sets the race up.
        manager->skipFirstEnable = false;
        manager->raceCameraHost = Wrapper<OE::GameObject>(cameraObject);
        manager->raceMode = Racing::RaceMode::Standard;
        manager->laps = m_Options.laps;
        manager->racerCount = m_Options.cars;
        manager->countdownSeconds = m_Options.countdownSeconds;
        // The race is over once every car is home; a car that is home drives
        // on, so none stands on the line in the way of one still racing.
        manager->aiDrivesAfterFinish = true;
        manager->AINamingMode = 2;
        m_Grid = Node("Grid");
        manager->spawnPointContainer = Wrapper<OE::GameObject>(m_Grid);
        manager->waypointContainer = Wrapper<OE::GameObject>(BuildWaypoints());
        GameObject* line = Node("Line");
        line->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(0) + Vector3f(0, 1, 0));
        AddBoxCollider(line, {2 * RaceTrack::kHalfWidth, 3, 1})->SetIsTrigger(true);
        manager->startPoint = manager->finishPoint = Wrapper<OE::GameObject>(line);
    }

    // The title "Orvane" in the screen's top-left corner and a "START"
    // banner over the start line, facing the grid; both in the built-in font.
    void BuildTexts()
    {
        GameObject* title = Node("Title");
        title->GetTransform()->SetLocalPosition({0, 1, 0});
        auto* text = Add<GUIText>(title, ClassIDs::GUIText);
        text->Reset();
        text->SetText("Orvane");
        text->SetColor(kTitleColor);
        text->SetFontSize(kTitleFontSize);
        text->SetPixelOffset({kTitleMargin, -kTitleMargin});

        GameObject* banner = Node("Start banner");
        banner->GetTransform()->SetLocalPosition(RaceTrack::CentreLine(0) + Vector3f(0, kBannerHeight, 0));
        auto* renderer = Add<MeshRenderer>(banner, ClassIDs::MeshRenderer);
        renderer->Reset();
        renderer->SetCastShadows(false);
        auto* font = static_cast<Font*>(m_Builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
        if (font != nullptr && font->GetMaterial() != nullptr) {
            renderer->SetMaterialCount(1);
            renderer->SetMaterialAt(0, PPtr<Material>(font->GetMaterial()));
        }
        auto* sign = Add<TextMesh>(banner, ClassIDs::TextMesh);
        sign->Reset();
        sign->SetAnchor(4);
        sign->SetAlignment(1);
        sign->SetFontSize(kBannerFontSize);
        sign->SetCharacterSize(kBannerCharacterSize);
        sign->SetColor(kBannerColor);
        sign->SetText("START");
    }

    GameObject* BuildWaypoints()
    {
        GameObject* waypoints = Node("Waypoints");
        const std::vector<Vector3f> points = m_Options.waypoints ? RaceTrack::Waypoints() : std::vector<Vector3f>();
        for (size_t i = 0; i < points.size(); ++i)
        {
            GameObject* point = Node(std::to_string(i).c_str(), waypoints);
            const float along = RaceTrack::kWaypointSpacing / 2 + RaceTrack::kWaypointSpacing * static_cast<float>(i);
            const Vector3f heading = RaceTrack::Heading(along);
            Place(point, points[i], std::atan2(heading.x, heading.z) * kDegrees);
            ScriptBehaviour* component = AddScriptComponent(point, "WaypointItem");
            if (component == nullptr)
                continue;
            component->SetEnabled(false);
            auto* item = static_cast<Racing::WaypointItem*>(component->GetScriptObject());
            // Bends: a window of 35 to 50 km/h.
            if (RaceTrack::InBend(along))
            {
                item->lowerBound = 35.0f;
                item->upperBound = 50.0f;
            }
            item->leftWidth = item->rightWidth = 2.0f;
        }
        return waypoints;
    }

    void BuildCar(int index)
    {
        const Vector3f slot = RaceTrack::GridSlots(m_Options.cars)[static_cast<size_t>(index)];
        BuildCar(index, ("Car " + std::to_string(index)).c_str(), slot, PaintOf(index));
    }

    // The car of that index (0: the player's) at the grid slot, painted.
    GameObject* BuildCar(int index, const char* name, const Vector3f& slot, const ColorRGBA& paint)
    {
        GameObject* body = Node(name);
        body->SetLayer(kCarLayer);
        // The first car stands for the player's catalogue car, driven from the
        // keys, or by its AI racer when nobody is at the controls.
        if (index == 0)
        {
            body->SetTag(static_cast<uint16_t>(StringToTag(Racing::RaceNames::PlayerTag)));
            if (m_Manager != nullptr && !m_Options.game)
                m_Manager->playerCar = Wrapper<OE::GameObject>(body);
        }
        Place(body, slot + Vector3f(0, 0.62f, 0));
        Add<Rigidbody>(body, ClassIDs::Rigidbody)->SetMass(1500);
        AddBoxCollider(body, {1.6f, 0.3f, 4.0f});
        BuildCarBody(body, index, paint);
        if (index == 0)
            BuildTrail(body);
        auto* setup = AddScript<Racing::CarSetup>(body, "CarSetup");
        if (setup == nullptr)
            return body;
        setup->wheels = Array<Racing::CarWheel*>::New(m_Options.wheels ? 4 : 0);
        setup->driveType = 2;
        const Vector3f at[4] = {{-0.9f, -0.2f, 1.4f}, {0.9f, -0.2f, 1.4f}, {-0.9f, -0.2f, -1.4f}, {0.9f, -0.2f, -1.4f}};
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int w = 0; w < (m_Options.wheels ? 4 : 0); ++w)
        {
            GameObject* go = Node(names[w], body);
            go->GetTransform()->SetLocalPosition(at[w]);
            GameObject* model = Node((std::string(names[w]) + " model").c_str(), go);
            GameObject* tyre = Node("Tyre", model);
            tyre->GetTransform()->SetLocalScale({0.3f, 0.68f, 0.68f});
            m_Look.AddModel(*tyre, *m_Look.Wheel(), *m_Tyre);
            auto* wheel = AddScript<Racing::CarWheel>(go, "CarWheel");
            if (wheel == nullptr)
                return body;
            wheel->wheelModel = Wrapper<OE::GameObject>(model);
            wheel->axle = w < 2 ? 0 : 1;
            (*setup->wheels)[static_cast<uintptr_t>(w)] = wheel;
        }
        AddScriptComponent(body, "CarEngine");
        GameObject* centre = Node(Racing::RaceNames::CentreChildName, body);
        // The chase camera follows the player's car from its place behind it.
        if (index == 0 && m_Chase != nullptr && !m_Options.game)
        {
            m_Chase->target = Wrapper<OE::Transform>(centre->GetTransform());
            m_Camera->GetTransform()->SetLocalPosition(slot + Vector3f(0, 3, -6));
        }
        Node(Racing::AINames::FrontSensorChildName, body)->GetTransform()->SetLocalPosition({0, 0, 2.2f});
        Node(Racing::AINames::RearSensorChildName, body)->GetTransform()->SetLocalPosition({0, 0, -2.2f});
        // The AI drivers see the player's car through its awareness, the
        // first detectable part of the car, whoever drives it.
        if (index == 0)
            AddScriptComponent(body, "RacerAIAwareness");
        auto* controller = AddScript<Racing::C2AiController>(body, "C2AiController");
        // The game's opponents are basic racers held back, so that the
        // player's car on its autopilot wins from the pole.
        OE::Behaviour* ai = index % 2 == 0 || m_Options.game ? BasicRacer(body) : AdvancedRacer(body, index / 2);
        if (m_Options.game && index != 0 && ai != nullptr)
            static_cast<Racing::RacerBasicAI*>(ai)->throttleScale = kOpponentThrottle;
        auto* racer = AddScript<Racing::RacerRegister>(body, "RacerRegister");
        if (racer == nullptr)
            return body;
        racer->drivingController = racer->autopilotController = controller;
        racer->aiDriver = racer->autopilotDriver = ai;
        if (index == 0)
            AddPlayerController(body, *racer);
        return body;
    }

    // The game's cars: the player's slot on the pole, the opponents behind
    // it, and the car catalogue's entries, one per car the garage offers
    // (kept inactive: the race manager spawns the selected one into the
    // player's slot), each driven by the mobile controller, its basic AI
    // racer and AI controller its autopilot.
    void BuildGameCars()
    {
        const std::vector<Vector3f> slots = RaceTrack::GridSlots(m_Options.cars);
        // The race manager puts the player on the last of the spawn points
        // (in the order of their names): that one is the pole position, the
        // opponents stand behind it.
        const size_t count = slots.size();
        for (size_t i = 0; m_Grid != nullptr && i < count; ++i) {
            GameObject* slot = Node(std::to_string(i).c_str(), m_Grid);
            Place(slot, slots[(i + 1) % count] + Vector3f(0, 0.62f, 0));
        }
        // The opponents are the race manager's AI templates (kept inactive):
        // it spawns the level's number of them, in order, into the slots
        // behind the pole and keeps them in its racer container, where the
        // race screen's minimap finds them.
        Array<OE::GameObject*>* opponents = Array<OE::GameObject*>::New(std::max(m_Options.cars - 1, 0));
        for (int i = 1; i < m_Options.cars; ++i) {
            GameObject* car = BuildCar(i, ("Car " + std::to_string(i)).c_str(), slots[static_cast<size_t>(i)], PaintOf(i));
            m_Writer.KeepInactive(car);
            (*opponents)[static_cast<uintptr_t>(i - 1)] = Wrapper<OE::GameObject>(car);
        }
        if (m_Manager != nullptr) {
            m_Manager->aiPrefabs = opponents;
            m_Manager->aiPrefabSelection = 2;
        }
        m_Camera->GetTransform()->SetLocalPosition(slots.front() + Vector3f(0, 3, -6));
        auto* catalogue = BuilderScripts::ScriptOf<::FrontEnd::CarCatalogue>(m_Catalogue);
        const std::vector<MenuData::CarOffer>& offers = MenuData::CarOffers();
        Array<OE::GameObject*>* cars = Array<OE::GameObject*>::New(static_cast<int32_t>(offers.size()));
        for (size_t k = 0; k < offers.size(); ++k) {
            const MenuData::CarOffer& offer = offers[k];
            GameObject* car = BuildCar(0, ("Catalogue car " + std::to_string(k)).c_str(), slots.back(),
                                       {offer.red, offer.green, offer.blue, 1});
            m_Writer.KeepInactive(car);
            (*cars)[k] = Wrapper<OE::GameObject>(car);
        }
        if (catalogue != nullptr)
            catalogue->cars = cars;
    }

    // The player's car starts with the keys' controller on and its AI racer
    // and AI controller off; when nobody is at the controls, that controller
    // hands the car to them through the register.
    void AddPlayerController(GameObject* body, Racing::RacerRegister& racer)
    {
        OE::Behaviour* human =
            m_Options.game ? static_cast<OE::Behaviour*>(AddScript<Racing::MobileRaceController>(body, "MobileRaceController"))
                           : AddScript<Racing::C2HumanRaceController>(body, "C2HumanRaceController");
        if (human == nullptr || racer.autopilotDriver == nullptr || racer.autopilotController == nullptr)
            return;
        racer.playerController = human;
        racer.autopilotDriver->set_enabled(false);
        racer.autopilotController->set_enabled(false);
    }

    // The body's look: a painted hull carrying the car's number (from 1)
    // and a dark cabin (children, so their scale leaves the collider alone).
    // The paint of car i: the player's car is blue, apart from the red and
    // white barriers.
    static ColorRGBA PaintOf(int index)
    {
        static const ColorRGBA kPaints[] = {{0.10f, 0.30f, 0.85f, 1}, {0.86f, 0.08f, 0.06f, 1},
                                            {0.98f, 0.78f, 0.05f, 1}, {0.95f, 0.45f, 0.05f, 1},
                                            {0.55f, 0.15f, 0.75f, 1}, {0.05f, 0.70f, 0.70f, 1},
                                            {0.95f, 0.95f, 0.95f, 1}, {0.15f, 0.15f, 0.15f, 1}};
        constexpr int kPaintCount = sizeof kPaints / sizeof kPaints[0];
        return kPaints[static_cast<size_t>(index % kPaintCount)];
    }

    void BuildCarBody(GameObject* body, int index, const ColorRGBA& paint)
    {
        if (m_Tyre == nullptr)
        {
            m_Tyre = m_Look.Paint("Tyre", {0.08f, 0.08f, 0.08f, 1});
            m_Glass = m_Look.Paint("Cabin", {0.12f, 0.14f, 0.18f, 1});
        }
        // The catalogue's cars carry number 1 each, in paints of their own.
        std::string name = "Car number " + std::to_string(index + 1);
        if (m_Options.game)
            name += " " + std::to_string(m_Liveries++);
        Texture2D* livery = m_Look.Texture(name.c_str(), RaceTextures::CarNumber(index + 1, paint), false);
        GameObject* hull = Node("Hull", body);
        hull->GetTransform()->SetLocalPosition({0, 0.05f, 0});
        m_Look.AddModel(*hull, *m_Look.CarBody(), *m_Look.Paint(name.c_str(), {1, 1, 1, 1}, livery));
        GameObject* cabin = Node("Cabin", body);
        cabin->GetTransform()->SetLocalPosition({0, 0.5f, -0.3f});
        cabin->GetTransform()->SetLocalScale({1.4f, 0.45f, 1.9f});
        m_Look.AddModel(*cabin, *m_Look.Cube(), *m_Glass);
    }

    OE::Behaviour* BasicRacer(GameObject* body)
    {
        auto* ai = AddScript<Racing::RacerBasicAI>(body, "RacerBasicAI");
        if (ai == nullptr)
            return nullptr;
        ai->drawDebugLines = false;
        ai->drawGizmos = false;
        ai->scanLayers.value = 1 << kCarLayer;
        ai->probeLayers.value = (1 << kCarLayer) | 1;
        return ai;
    }

    OE::Behaviour* AdvancedRacer(GameObject* body, int advancedIndex)
    {
        auto* ai = AddScript<Racing::RacerProAI>(body, "RacerProAI");
        if (ai == nullptr)
            return nullptr;
        ai->drawDebugLines = false;
        ai->drawGizmos = false;
        ai->presetIndex = advancedIndex % Racing::AIPresets::kCount;
        ai->frontLayers.value = 1 << kCarLayer;
        ai->sideLayers.value = 1 << kCarLayer;
        return ai;
    }

    DataBuilder& m_Builder;
    Options m_Options;
    std::string m_File;
    SceneFileWriter m_Writer;
    Racing::RaceManager* m_Manager = nullptr;
    GameObject* m_ManagerHost = nullptr;
    Racing::ChaseCamera* m_Chase = nullptr;
    GameObject* m_Camera = nullptr;
    RaceLook m_Look;
    Material* m_Tyre = nullptr;
    Material* m_Glass = nullptr;
    int m_Liveries = 0;
    GameObject* m_Grid = nullptr;
    ScriptBehaviour* m_TrackSetup = nullptr;
    ScriptBehaviour* m_Catalogue = nullptr;
};

// The car and eliminated layers by name; eliminated cars pass through cars
// and through each other, never through the track.
void AddLayers(DataBuilder& builder)
{
    RegisterLayer(kCarLayer, kCarLayerName);
    RegisterLayer(kEliminatedLayer, Racing::RaceNames::EliminatedLayerName);
    auto* physics = static_cast<PhysicsManager*>(builder.Find(kFile, ClassIDs::PhysicsManager));
    if (physics == nullptr)
        return;
    physics->SetLayersCollide(kEliminatedLayer, kCarLayer, false);
    physics->SetLayersCollide(kEliminatedLayer, kEliminatedLayer, false);
}

// The axes the player's car is driven by, after the default ones: throttle
// on up or w, brake on down or s (steering is the default "Horizontal": the
// left and right arrows, a and d), the handbrake on space, gear changes on e
// and q, the lights on l and a respawn on r.
void AddDrivingAxes(DataBuilder& builder)
{
    auto* input = static_cast<InputManager*>(builder.Find(kFile, ClassIDs::InputManager));
    if (input == nullptr)
        return;
    const auto pair = [](const char* name, const char* key, const char* altKey) {
        InputAxis axis(name);
        axis.MakeKeyAxis(KeyNameToCode(key), 0, KeyNameToCode(altKey), 0);
        return axis;
    };
    const auto button = [](const char* name, const char* key) {
        InputAxis axis(name);
        axis.MakeButton(KeyNameToCode(key), 0);
        return axis;
    };
    using Human = Racing::C2HumanRaceController;
    InputManager::AxisList& axes = input->GetAxes();
    axes.push_back(pair(Human::kThrottleAxis, "up", "w"));
    axes.push_back(pair(Human::kBrakeAxis, "down", "s"));
    axes.push_back(button(Human::kHandbrakeAxis, "space"));
    axes.push_back(button(Human::kShiftUpButton, "e"));
    axes.push_back(button(Human::kShiftDownButton, "q"));
    axes.push_back(button(Human::kLightsButton, "l"));
    axes.push_back(button(Human::kRespawnButton, "r"));
}

// A text asset of the resources under the path.
void AddTextResource(DataBuilder& builder, ResourceManager& resources, const std::string& path,
                     const std::string& text)
{
    auto* asset = builder.Create<TextAsset>(kFile, ClassIDs::TextAsset);
    asset->SetName(path.substr(path.rfind('/') + 1).c_str());
    asset->SetScriptText(text.c_str());
    resources.AddResource(path.c_str(), PPtr<Object>(asset));
}

// The resources the game reads: the AI drivers' names, the built-in
// driving-style presets and the interface's language table.
void AddResources(DataBuilder& builder)
{
    auto* resources = static_cast<ResourceManager*>(builder.Find(kFile, ClassIDs::ResourceManager));
    if (resources == nullptr)
        return;
    AddTextResource(builder, *resources, Racing::RaceNames::AINamesResource, AINamesText());
    for (int i = 0; i < Racing::AIPresets::kCount; ++i)
        AddTextResource(builder, *resources, Racing::AINames::PresetResources[i], Racing::AIPresets::Text(i));
    AddTextResource(builder, *resources, Pelk::Localization::kDefaultTablePath, LanguageTable::Text());
}

}  // namespace

std::string AINamesText()
{
    std::string names = std::string("{\"") + Racing::RaceNames::AINamesListKey + "\":[";
    for (const char* name : {"Arrow", "Bolt", "Cinder", "Drift", "Ember", "Fury", "Glint", "Haze"})
        names += std::string(names.back() == '[' ? "" : ",") + "{\"" + Racing::RaceNames::AINameKey + "\":\"" + name +
                 "\"}";
    return names + "]}\n";
}

void StartDataBuilderScripts()
{
    ScriptApi::CurrentDomain();
    s_Scripts = static_cast<ScriptingManager*>(
        Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back(kGameScripts);
    s_Scripts->SetAssemblyNames(names);
    SetManagerSlot(kScriptingManagerSlot, s_Scripts);
    s_Scripts->OnAwake(1);
    RegisterScriptCallablesWithModules();
}

void StopDataBuilderScripts()
{
    if (s_Scripts == nullptr)
        return;
    SetManagerSlot(kScriptingManagerSlot, nullptr);
    DestroyObjectAndFree(s_Scripts);
    s_Scripts = nullptr;
}

bool AddGlobals(DataBuilder& builder, const Options& options, const std::vector<std::string>& scenes,
                std::string& error)
{
    // The data's own script manager takes the slot when it is made: the
    // scripts bind through the running one.
    GameManager* scripts = ManagerFromSlot(kScriptingManagerSlot);
    AddGlobalManagers(builder, kFile, scenes);
    SetManagerSlot(kScriptingManagerSlot, scripts);
    if (!AddDefaultSkin(builder, error))
        return false;
    // Scene 0's level managers (the render settings with the ambient light
    // among them) live in "mainData" too.
    AddLevelManagers(builder, kFile);
    RegisterDefaultTagsAndLayers();
    AddLayers(builder);
    AddDrivingAxes(builder);
    AddResources(builder);
    if (options.gles2) {
        if (auto* settings = static_cast<PlayerSettings*>(builder.Find(kFile, ClassIDs::PlayerSettings)))
            settings->targetIOSGraphics = 2;
    }
    return true;
}

bool AddRaceScene(DataBuilder& builder, const Options& options, const std::string& file, std::string& error)
{
    // A level file of its own holds its level managers and reads the
    // built-in font and shaders from the default resources ("mainData" has
    // both already).
    if (file != kFile) {
        AddLevelManagers(builder, file);
        builder.AddExternal(file, BuiltinResourceTable::kDefaultResourcesPath);
    }
    RaceScene scene(builder, options, file);
    return scene.Build(error);
}

bool Build(const std::string& folder, const Options& options, std::string& error)
{
    DataBuilder builder(folder);
    if (!AddGlobals(builder, options, {"Scenes/Race.scene"}, error) || !AddRaceScene(builder, options, kFile, error))
        return false;
    return builder.WriteAll(error);
}

}  // namespace RaceData
