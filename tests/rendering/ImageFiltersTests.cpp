/*
 * Exercises the image filter chain and the blit helpers on a device that keeps the vertices it is
 * given. Filters are plain function pointers, and the one used here records its owner, source and
 * destination. A chain test adds filters, calls Prepare to obtain the source texture, then
 * DoRender to run the filters. The calls land in a global, as the filter signature carries no
 * context, so it has to be cleared between runs. Textures come from the temporary pool, whose
 * counters show whether those taken were given back.
 */
#include "Runtime/rendering/ImageFilters.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObjectUtility.h"
#include "Runtime/shading/Material.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/textures/RenderTexture.h"
#include "Runtime/textures/TempRenderTexturePool.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"
#include "shading/EmptyPassesMaterial.h"

namespace {

// Keeps each immediate-mode list it draws.
class BlitDevice : public RecordingGfxDevice {
public:
    // The vertices are copied before the base class ends the list, since it may discard them.
    void ImmediateEnd() override
    {
        quads.push_back(GetImmediateVertices());
        RecordingGfxDevice::ImmediateEnd();
    }
    std::vector<std::vector<ImmediateVertexData>> quads;
};

// One filter call: owner, source, destination.
struct FilterCall {
    Component* owner;
    RenderTexture* source;
    RenderTexture* destination;
};
std::vector<FilterCall> g_Calls;

void RecordFilter(Component* owner, RenderTexture* source, RenderTexture* destination)
{
    g_Calls.push_back({owner, source, destination});
}

class ImageFiltersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capabilities are global and one test lowers them, so they are reset here before the
        // ones the chain needs are switched on.
        GetGraphicsCaps() = GraphicsCaps();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().npotRenderTextures = 2;
        for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
            supported = true;
        StartSceneRuntime();
        Tintscript::InitShaderGlobals();
        CreateTempRenderTexturePool();
        CurrentCameraRegistry()->SetWindowRect(Rectf(0, 0, 64, 32));
        GameObject* go = MakeGameObject("camera", false);
        camera = static_cast<Camera*>(AddComponentByName(*go, "Camera"));
        g_Calls.clear();
    }
    void TearDown() override
    {
        // This destroys textures still given out as well, such as those a test took through
        // Temporary and did not return.
        CurrentTempRenderTexturePool()->DestroyAll();
        DestroyTempRenderTexturePool();
    }

    // A game object holding `count` components after its transform; the
    // component at index i is owners[i].
    std::vector<Component*> Owners(int count)
    {
        GameObject* go = MakeGameObject("filters", false);
        std::vector<Component*> owners{go->GetTransform()};
        // The count includes the transform, which is owners[0] already: Owners(4) adds three
        // components, owners[1] to owners[3].
        for (int i = 1; i < count; ++i)
            owners.push_back(AddComponentByName(*go, "Skybox"));
        return owners;
    }

    // Filters made here share one function and differ by owner and by the low dynamic range flag.
    // RemoveFilter looks entries up by that same pair of owner and function.
    static ImageFilters::Filter Final(Component* owner, bool toLDR = false)
    {
        return {owner, &RecordFilter, toLDR, false};
    }

    // The _MainTex property gives Blit a place to put its source, which a test reads back from the
    // material.
    static Material* MaterialWithPasses(int passes)
    {
        return EmptyPassesMaterial("Passes", passes, "Properties { _MainTex (\"t\", 2D) = \"white\" {} }");
    }

    RenderTexture* Temporary(int width = 16, int height = 16)
    {
        return CurrentTempRenderTexturePool()->GetTemporary(width, height, 0, 0, 0, 1, 1);
    }

    BlitDevice device;
    Camera* camera = nullptr;
};

TEST_F(ImageFiltersTest, FiltersRunInComponentOrder)
{
    std::vector<Component*> owners = Owners(4);
    ImageFilters filters;
    filters.AddFilter(Final(owners[3]));
    filters.AddFilter(Final(owners[1]));
    filters.AddFilter(Final(owners[3]));  // equal order: after the first
    // No filter was added for owners[2], so this removal has to leave the three entries alone.
    filters.RemoveFilter(owners[2], &RecordFilter);
    filters.Prepare(*camera, false, false, 1);
    ASSERT_NE(nullptr, filters.GetSourceTexture());
    EXPECT_EQ(64, filters.GetSourceTexture()->GetWidth());
    filters.DoRender(nullptr, false, false, false, false);
    ASSERT_EQ(3u, g_Calls.size());
    EXPECT_EQ(owners[1], g_Calls[0].owner);
    EXPECT_EQ(owners[3], g_Calls[1].owner);

    // One call drops both entries of owners[3], leaving the single filter of owners[1].
    filters.RemoveFilter(owners[3], &RecordFilter);
    g_Calls.clear();
    filters.Prepare(*camera, false, false, 1);
    filters.DoRender(nullptr, false, false, false, false);
    ASSERT_EQ(1u, g_Calls.size());
    EXPECT_EQ(owners[1], g_Calls[0].owner);

    // Textures the pool destroyed under a prepared camera are not handed back.
    filters.Prepare(*camera, false, false, 1);
    // Prepare has taken a source texture by now, so a plain pointer kept in the chain would dangle
    // after this.
    CurrentTempRenderTexturePool()->DestroyAll();
    EXPECT_EQ(nullptr, filters.GetSourceTexture());
}

TEST_F(ImageFiltersTest, ChainsPingPongBetweenTwoTexturesAndEndInTheDestination)
{
    std::vector<Component*> owners = Owners(4);
    // The destination is taken from the pool too and held throughout, which is why the given-out
    // count ends at 1 and not 0.
    RenderTexture* destination = Temporary(64, 32);
    for (size_t count : {1u, 3u}) {
        SCOPED_TRACE(count);
        ImageFilters filters;
        for (size_t i = 1; i <= count; ++i)
            filters.AddFilter(Final(owners[i]));
        filters.Prepare(*camera, false, false, 1);
        RenderTexture* source = filters.GetSourceTexture();
        // Read after Prepare so that the source is left out and the difference covers just the
        // temporaries made by DoRender.
        const int createdBefore = CurrentTempRenderTexturePool()->GetCreatedCount();
        g_Calls.clear();
        filters.DoRender(destination, false, false, false, false);
        ASSERT_EQ(count, g_Calls.size());
        EXPECT_EQ(source, g_Calls.front().source);
        EXPECT_EQ(destination, g_Calls.back().destination);
        EXPECT_EQ(destination, filters.GetLastDestination());
        std::set<RenderTexture*> used;
        // With one call the loop does not run and the set stays empty. With three the path is
        // source to temporary, temporary to source, source to destination, so the set holds two
        // textures; the final destination is left out.
        for (size_t i = 0; i + 1 < g_Calls.size(); ++i) {
            EXPECT_EQ(g_Calls[i].destination, g_Calls[i + 1].source);
            used.insert(g_Calls[i].destination);
            used.insert(g_Calls[i].source);
        }
        // One filter: straight into the destination. Three: the source and
        // one temporary, alternately.
        EXPECT_EQ(count == 1 ? 0u : 2u, used.size());
        EXPECT_EQ(count == 1 ? 0 : 1, CurrentTempRenderTexturePool()->GetCreatedCount() - createdBefore);
        if (count == 3) {
            EXPECT_EQ(g_Calls[0].source, g_Calls[1].destination);
        }
        // Everything but the destination went back to the pool.
        EXPECT_EQ(1, CurrentTempRenderTexturePool()->GetGivenOutCount());
    }
}

TEST_F(ImageFiltersTest, AFilterGoingToLowDynamicRangeGivesLaterFiltersNonHDRInput)
{
    std::vector<Component*> owners = Owners(5);
    ImageFilters filters;
    filters.AddFilter(Final(owners[1]));
    // The flag concerns the output: this filter still reads an HDR texture, and the change shows
    // in the source of the next one. The four calls go HDR to HDR, HDR to LDR, LDR to LDR, and LDR
    // to the null destination.
    filters.AddFilter(Final(owners[2], true));
    filters.AddFilter(Final(owners[3]));
    filters.AddFilter(Final(owners[4]));
    filters.Prepare(*camera, false, true, 1);
    filters.DoRender(nullptr, false, false, false, true);
    ASSERT_EQ(4u, g_Calls.size());
    const int32_t hdr = device.GetDefaultHDRRTFormat();
    EXPECT_EQ(hdr, g_Calls[0].source->GetColorFormat());
    EXPECT_EQ(hdr, g_Calls[1].source->GetColorFormat());
    EXPECT_NE(hdr, g_Calls[2].source->GetColorFormat());
    EXPECT_NE(hdr, g_Calls[3].source->GetColorFormat());
    // The fourth filter does not write into the HDR texture handed back.
    EXPECT_NE(g_Calls[1].source, g_Calls[3].source);
    EXPECT_EQ(0, CurrentTempRenderTexturePool()->GetGivenOutCount());

    // Going to LDR first: the HDR source is not written by later filters.
    ImageFilters first;
    // The chain's source is HDR here, so plain alternation would have the second filter write back
    // into it. Once the first filter has run, that texture must be left out of the exchange.
    first.AddFilter(Final(owners[1], true));
    first.AddFilter(Final(owners[2]));
    first.AddFilter(Final(owners[3]));
    first.Prepare(*camera, false, true, 1);
    g_Calls.clear();
    first.DoRender(nullptr, false, false, false, true);
    ASSERT_EQ(3u, g_Calls.size());
    // The last call goes to the null destination passed to DoRender, which has no format to ask
    // for.
    for (const FilterCall& call : g_Calls)
        if (call.destination != nullptr) {
            EXPECT_NE(hdr, call.destination->GetColorFormat());
        }
    EXPECT_EQ(0, CurrentTempRenderTexturePool()->GetGivenOutCount());
}

TEST_F(ImageFiltersTest, WithoutNonPowerOfTwoTargetsTheErrorComesOnce)
{
    // The window is 64 x 32, both powers of two, and the chain is still refused: the capability
    // decides, not the size.
    GetGraphicsCaps().npotRenderTextures = 0;
    std::vector<Component*> owners = Owners(2);
    ImageFilters filters;
    filters.AddFilter(Final(owners[1]));
    ConsoleCapture console;
    filters.Prepare(*camera, false, false, 1);
    filters.Prepare(*camera, false, false, 1);
    // After a refused Prepare this has to return without running the filter or touching a missing
    // source.
    filters.DoRender(nullptr, false, false, false, false);
    EXPECT_EQ(1u, ConsoleCapture::Count(
                      "can't use image filters (npot-RT are not supported or RT are disabled completely)"));
    EXPECT_EQ(nullptr, filters.GetSourceTexture());
    EXPECT_TRUE(g_Calls.empty());
}

TEST_F(ImageFiltersTest, BlitDrawsOneQuadPerPassAndRefusesPassesOutsideTheMaterial)
{
    Material* material = MaterialWithPasses(3);
    RenderTexture* source = Temporary();
    RenderTexture* destination = Temporary();
    // Pass -1 stands for the whole material, so three passes give three quads.
    Blit(source, destination, material, -1, true);
    EXPECT_EQ(3u, device.quads.size());
    EXPECT_EQ(source, material->GetTextureProperty("_MainTex"));
    EXPECT_EQ(destination, ActiveRenderTexture());
    EXPECT_FALSE(device.IsInsideFrame());

    device.quads.clear();
    {
        ConsoleCapture console;
        // The material has passes 0 to 2, so 3 is the first index outside it; the call logs and
        // draws nothing.
        Blit(source, destination, material, 3, true);
        EXPECT_EQ(1u, ConsoleCapture::Count("Invalid pass number for Graphics.Blit"));
    }
    EXPECT_TRUE(device.quads.empty());

    // Corners (0,0) (0,1) (1,1) (1,0) at depth 0.1; a flipped source runs its
    // texture coordinates from 1 at the bottom to 0 at the top.
    for (bool flipped : {false, true}) {
        // The flip is carried by the sign of the texel height, and Blit has to follow it on a
        // source that is already in use.
        ApplyRenderTargetYFlip(source, flipped);
        ASSERT_EQ(flipped, source->GetTexelSizeY() < 0.0f);
        device.quads.clear();
        Blit(source, destination, material, 1, false);
        ASSERT_EQ(1u, device.quads.size());
        const auto& quad = device.quads[0];
        ASSERT_EQ(4u, quad.size());
        const float y[4] = {0, 1, 1, 0};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(y[i], quad[i].position[1]);
            EXPECT_FLOAT_EQ(0.1f, quad[i].position[2]);
            // For a flipped source the corner at height 1 gets coordinate 0 and the corner at
            // height 0 gets 1; the positions stay as they were.
            EXPECT_EQ(flipped ? 1.0f - y[i] : y[i], quad[i].texCoords[0][1]) << flipped << i;
        }
    }
}

TEST_F(ImageFiltersTest, BlitCopyFindsItsShaderByNameOnce)
{
    RenderTexture* source = Temporary();
    RenderTexture* destination = Temporary();
    {
        ConsoleCapture console;
        // No script mapper is set yet, so the lookup fails. The failure must not be remembered,
        // because the same call has to succeed once the shader has been added below.
        BlitCopy(source, destination);
        EXPECT_EQ(1u, ConsoleCapture::Count("Hidden/BlitCopy shader is missing"));
    }
    EXPECT_TRUE(device.quads.empty());

    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    Material* two = MaterialWithPasses(2);
    mapper->AddShader(two->GetShader(), "Hidden/BlitCopy");
    BlitCopy(source, destination);
    // The second copy runs the other way, so the texture left active is the first copy's source.
    // Two passes in each of two copies give four quads.
    BlitCopy(destination, source);
    // Every pass each time, into the bound destination.
    EXPECT_EQ(4u, device.quads.size());
    EXPECT_EQ(source, ActiveRenderTexture());
    SetManagerSlot(kScriptMapperSlot, nullptr);
}

// Ten offsets are given and eight are used. Two calls with two passes each still draw four quads,
// and the message about the limit comes once for both calls.
TEST_F(ImageFiltersTest, MultiTapWritesAtMostTheDevicesEightCoordinateSets)
{
    Material* material = MaterialWithPasses(2);
    // Width and height differ, so dividing an offset by the wrong one would show.
    RenderTexture* source = Temporary(16, 8);
    std::vector<Vector2f> offsets;
    for (int i = 0; i < 10; ++i)
        offsets.push_back(Vector2f(float(i), 2.0f * float(i)));
    ConsoleCapture console;
    BlitMultiTap(source, nullptr, material, offsets.data(), 10);
    BlitMultiTap(source, nullptr, material, offsets.data(), 10);
    EXPECT_EQ(1u, ConsoleCapture::Count("only 8 texture coordinate sets"));
    ASSERT_EQ(4u, device.quads.size());
    const auto& corner = device.quads[0][2];  // (1, 1)
    // Offsets count texels. The last set used has offset (7, 14), so on a 16 x 8 source the corner
    // at (1, 1) gets 1 + 7/16 = 1.4375 and 1 + 14/8 = 2.75.
    EXPECT_FLOAT_EQ(1.0f + 7.0f / 16.0f, corner.texCoords[7][0]);
    EXPECT_FLOAT_EQ(1.0f + 14.0f / 8.0f, corner.texCoords[7][1]);
}

}  // namespace
