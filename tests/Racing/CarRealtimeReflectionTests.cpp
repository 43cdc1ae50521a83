// orvane-test: game-scripts
// The car's live reflection: the cube map it renders, one face a frame or
// all six, and the paint materials that show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Racing/RaceTestSupport.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Scripts/EngineApi/Renderer.h"
#include "Scripts/Racing/Car/CarRealtimeReflection.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"

using namespace RaceTests;

namespace CarRealtimeReflectionTests {

// Runs the reflection script against a device that records its calls, and works out from that log
// which cube faces were rendered. SetUp gives the car two materials, one with the reflection
// property and one without, and then adds the script. The tests call Start or LateUpdate
// themselves and read the log through RenderedFaces, which also empties it, so each reading covers
// just the work done since the one before. The time manager's frame count decides which face is
// due when one face is rendered per frame.
class Reflection : public RaceScriptTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the lines below take the time manager from its slot
        // and create objects in the scene.
        RaceScriptTest::SetUp();
        GraphicsCaps& caps = GetGraphicsCaps();
        // The capabilities are global and filled in by hand, so that cube map targets of the
        // tested sizes count as supported. TearDown puts default values back, so that these do not
        // reach other tests.
        caps.hasRenderToTexture = caps.hasRenderToCubemap = true;
        caps.npotRenderTextures = 2;
        caps.maxRenderTextureSize = 2048;
        caps.maxCubeMapSize = 1024;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        clock = &static_cast<TimeManager&>(*ManagerFromSlot(kTimeManagerSlot));
        car = NewObject("Car");
        renderer = static_cast<OE::Renderer*>(car->AddComponent(Text("MeshRenderer")));
        paint = Paint("Test/Paint", "_Cube (\"Reflection\", Cube) = \"\" { }");
        plain = Paint("Test/Plain", "_Color (\"Colour\", Color) = (1, 1, 1, 1)");
        // The paint goes in the second slot, so a script that looked at the first material alone
        // would miss it.
        auto* materials = Array<OE::Material*>::New(2);
        (*materials)[0] = ScriptOf(plain);
        (*materials)[1] = ScriptOf(paint);
        renderer->set_sharedMaterials(materials);
        reflection = Add<Racing::CarRealtimeReflection>(car);
    }
    void TearDown() override { GetGraphicsCaps() = GraphicsCaps(); }

    // Makes a material from a one-pass shader whose text declares just the given property, so the
    // caller decides whether the material has a reflection slot. Shader text that does not parse
    // fails the test here.
    static Material* Paint(const char* name, const char* property)
    {
        auto* shader = CreateSceneObject<Shader>(ClassIDs::Shader);
        const std::string text = std::string("Shader \"") + name + "\" { Properties { " + property +
                                 " } SubShader { Pass { } } }";
        EXPECT_TRUE(shader->SetScriptText(text.c_str()));
        return Material::NewFromShader(shader, 0);
    }
    static OE::Material* ScriptOf(Material* material)
    {
        return static_cast<OE::Material*>(ObjectToScriptWrapper(material));
    }
    // Looks the engine object up by ID. For a destroyed object the lookup gives null, which the
    // re-enabling test uses to see that the cube map is gone.
    static Object* Native(OE::Object* object) { return Object::FindInstanceID(object->GetObjectId()); }
    // The cube faces the device was asked to render into since the last call.
    std::vector<int> RenderedFaces()
    {
        std::vector<int> faces;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The number after the last space is the face: a call ending in " 3" adds 3.
        for (const std::string& call : device.calls)
            if (call.rfind("SetRenderTargets", 0) == 0)
                // Face -1: the target of before, set back.
                if (const int face = std::stoi(call.substr(call.rfind(' ') + 1)); face >= 0)
                    faces.push_back(face);
        device.calls.clear();
        return faces;
    }
    // Frame updates until the frame count reaches `frame`; the faces of the last.
    std::vector<int> FacesOfFrame(int frame)
    {
        // The clock only moves forward, so a test has to ask for rising frames. With a frame
        // already passed the loop does nothing and the update runs at the current count.
        while (clock->GetFrameCount() < frame)
            clock->AdvanceFrame();
        // Called for its clearing alone: it drops the calls made before the update under test.
        RenderedFaces();
        reflection->LateUpdate();
        return RenderedFaces();
    }

    RecordingGfxDevice device;
    TimeManager* clock = nullptr;
    OE::GameObject* car = nullptr;
    OE::Renderer* renderer = nullptr;
    Material* paint = nullptr;
    Material* plain = nullptr;
    Racing::CarRealtimeReflection* reflection = nullptr;
};

}  // namespace CarRealtimeReflectionTests

using CarRealtimeReflectionTests::Reflection;

TEST_F(Reflection, StartRendersEveryFaceIntoACubeMapSetOnThePaint)
{
    // Set before Start, which sizes the cube map and sets up the camera from these fields.
    reflection->cubemapSize = 64;
    reflection->farClip = 80.0f;
    reflection->cullingMask.value = 5;
    reflection->Start();
    EXPECT_EQ(RenderedFaces(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    ASSERT_NE(reflection->cubemap, nullptr);
    auto* cube = static_cast<RenderTexture*>(Native(reflection->cubemap));
    EXPECT_EQ(cube->GetDimension(), 4) << "a cube map";
    EXPECT_EQ(cube->GetWidth(), 64);
    const int32_t property = ShaderPropertyID::FromName(Racing::CarRealtimeReflection::kReflectionProperty);
    EXPECT_EQ(paint->GetTextureProperty(property), cube);
    EXPECT_FALSE(plain->HasProperty(property)) << "a material without the property is left alone";

    ASSERT_NE(reflection->reflectionCamera, nullptr);
    EXPECT_FALSE(reflection->reflectionCamera->get_enabled());
    EXPECT_EQ(reflection->reflectionCamera->get_farClipPlane(), 80.0f);
    EXPECT_EQ(reflection->reflectionCamera->get_cullingMask(), 5);
    EXPECT_EQ(ScriptStringToUtf8(reflection->reflectionCamera->get_name()),
              Racing::CarRealtimeReflection::kCameraObjectName);
}

TEST_F(Reflection, OneFacePerFrameRendersTheFaceOfTheFrameCount)
{
    // The test does not call Start, so LateUpdate has to provide the cube map itself, and even its
    // first update may render just one face.
    reflection->oneFacePerFrame = true;
    struct Case {
        int frame;
        int face;
    };
    // The face is the frame count modulo 6: frame 5 gives face 5, while 6 and 12 both come back to
    // face 0.
    for (const Case& c : {Case{0, 0}, Case{5, 5}, Case{6, 0}, Case{12, 0}})
        EXPECT_EQ(FacesOfFrame(c.frame), std::vector<int>{c.face}) << c.frame;
    reflection->oneFacePerFrame = false;
    EXPECT_EQ(FacesOfFrame(13).size(), 6u);
}

TEST_F(Reflection, ReEnablingMakesANewCubeMapForTheSharedMaterials)
{
    reflection->Start();
    OE::RenderTexture* first = reflection->cubemap;
    // Taken while the texture still exists, because disabling the script destroys it.
    const int32_t firstID = Native(first)->GetInstanceID();
    reflection->set_enabled(false);
    EXPECT_EQ(reflection->cubemap, nullptr);
    EXPECT_EQ(Object::FindInstanceID(firstID), nullptr) << "destroyed at once";
    reflection->set_enabled(true);
    reflection->LateUpdate();
    ASSERT_NE(reflection->cubemap, nullptr);
    Object* second = Native(reflection->cubemap);
    EXPECT_NE(second->GetInstanceID(), firstID);
    // The paint has to be given the new texture too, or it would go on pointing at the destroyed
    // one.
    EXPECT_EQ(paint->GetTextureProperty(ShaderPropertyID::FromName(Racing::CarRealtimeReflection::kReflectionProperty)),
              second);
}

TEST_F(Reflection, TheCameraStandsBesideTheAnchorAndWithoutARendererNothingIsRendered)
{
    OE::GameObject* anchor = NewObject("Anchor", car, {0, 1, 0});
    // The anchor and the camera both hang under the car, so equal local positions mean the same
    // place in the world.
    anchor->get_transform()->set_localPosition({0, 1.5f, 0.5f});
    reflection->anchor = anchor;
    reflection->Start();
    OE::Transform* camera = reflection->reflectionCamera->get_transform();
    EXPECT_EQ(camera->get_parent(), car->get_transform());
    ExpectNear(camera->get_localPosition(), {0, 1.5f, 0.5f});

    OE::GameObject* bare = NewObject("Bare");
    auto* lonely = Add<Racing::CarRealtimeReflection>(bare);
    // Empties the log of the six faces the first script rendered, so that the last check sees the
    // second script alone.
    RenderedFaces();
    EXPECT_EQ(RaisedBy([&] { lonely->Start(); }).rfind("System.NullReferenceException:", 0), 0u);
    EXPECT_TRUE(RenderedFaces().empty());
}
