/*
 * Checks how compiled shaders pick sub-shaders and how passes, render queues, fallbacks and state
 * hashes behave. The fixture builds shaders in memory, then SelectSubShaders, Analyse or
 * ParseLightMode turns tags and state into the fields being checked. In pathSubShader, -1 means
 * that a render path has no sub-shader. The hash tests also use the global property sheet, which
 * the whole process shares, so they release it when done.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CompiledShaderFixture.h"
#include "ConsoleCapture.h"
#include "Runtime/core/utility/Hash.h"
#include "Runtime/shading/CompiledShader.h"
#include "Runtime/shading/PropertySheet.h"
#include "Runtime/shading/ShaderPropertyID.h"
#include "Runtime/shading/ShaderPropertyLookup.h"

using namespace Tintscript;
using namespace ShaderFixture;

TEST(CompiledShader, TheFirstSubShaderWithinTheLODLimitIsSelected)
{
    CompiledShader shader;
    for (int lod : {600, 300, 200})
        shader.AddSubShader(MakeSubShader(lod, {MakePass()}));
    // LODs are tried in the order added: 600 and 300 exceed 250 and 200 fits, which gives index 2.
    shader.maximumLOD = 250;
    shader.SelectSubShaders();
    EXPECT_EQ(shader.selectedSubShader, 2);
    // Only Always passes: the sub-shader serves vertex-lit and forward.
    EXPECT_EQ(shader.pathSubShader[0], 2);
    EXPECT_EQ(shader.pathSubShader[2], 2);
    EXPECT_EQ(shader.pathSubShader[3], -1);

    // No LOD is at most 100. The selected index still reads 0, so the -1 of the paths is what
    // tells that nothing fits.
    shader.maximumLOD = 100;
    shader.SelectSubShaders();
    EXPECT_EQ(shader.selectedSubShader, 0);
    EXPECT_EQ(shader.pathSubShader[0], -1);
}

TEST(CompiledShader, APathKeepsItsSubShaderOnlyWhenNoEarlierPathFoundAnEarlierOne)
{
    // Path 0 finds sub-shader 1 and path 2 finds sub-shader 0. The later path has the earlier
    // sub-shader, so both keep theirs.
    CompiledShader forwardFirst;
    forwardFirst.AddSubShader(MakeSubShader(0, {LightModePass("ForwardBase")}));
    forwardFirst.AddSubShader(MakeSubShader(0, {LightModePass("Vertex")}));
    forwardFirst.SelectSubShaders();
    EXPECT_EQ(forwardFirst.pathSubShader[2], 0);
    EXPECT_EQ(forwardFirst.pathSubShader[0], 1);

    // With the order swapped, path 0 already has sub-shader 0. Path 2 could only get the later
    // sub-shader 1, so it ends at -1.
    CompiledShader vertexFirst;
    vertexFirst.AddSubShader(MakeSubShader(0, {LightModePass("Vertex")}));
    vertexFirst.AddSubShader(MakeSubShader(0, {LightModePass("ForwardBase")}));
    vertexFirst.SelectSubShaders();
    EXPECT_EQ(vertexFirst.pathSubShader[0], 0);
    EXPECT_EQ(vertexFirst.pathSubShader[2], -1);
    EXPECT_EQ(vertexFirst.pathSubShader[3], -1);
}

TEST(CompiledShader, RenderQueueComesFromTheSelectedSubShadersTag)
{
    struct Case {
        const char* text;
        bool parses;
        int32_t queue;
    };
    // A queue is a name in any letter case with an optional signed offset: Overlay-5 is 4000 - 5 =
    // 3995. An unknown name, trailing letters or an offset too large for 32 bits make the whole
    // text fail, without a partial result such as 2000 for the valid start of Geometryx.
    const Case cases[] = {
        {"transparent", true, 3000}, {"Geometry+1", true, 2001}, {"Overlay-5", true, 3995},
        {"AlphaTest", true, 2450},   {"background", true, 1000}, {"Transparent-100", true, 2900},
        {"Opaque", false, 2000},     {"Geometryx", false, 2000}, {"Geometry+99999999999", false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts at the value expected after a failure, so a rejected text has to leave 2000
        // behind.
        int32_t queue = 2000;
        EXPECT_EQ(ParseRenderQueue(c.text, &queue), c.parses);
        EXPECT_EQ(queue, c.queue);

        ConsoleCapture console;
        CompiledShader shader;
        shader.AddSubShader(MakeSubShader(0, {MakePass()}, {{"Queue", c.text}, {"IgnoreProjector", "True"}}));
        shader.SelectSubShaders();
        EXPECT_EQ(shader.renderQueue, c.queue);
        EXPECT_EQ(shader.GetSubShaderQueue(0), c.parses ? c.queue : 2000);
        EXPECT_TRUE(shader.ignoreProjector);
        const std::string message = std::string("Undefined Queue: '") + c.text + "'";
        // Selecting and then asking GetSubShaderQueue must together report a bad queue once, not
        // once per query.
        EXPECT_EQ(ConsoleCapture::Count(message), c.parses ? 0u : 1u);
    }
}

TEST(Pass, LightModesAndOptionsComeFromTheTags)
{
    struct Case {
        const char* lightMode;  // null: no tag
        bool lighting;
        int32_t kind;
    };
    // Light mode names match in any letter case. An unknown name is reported and becomes Always.
    // Without a tag the pass's lighting state decides: on gives Vertex, off gives Always.
    const Case cases[] = {
        {"forwardbase", false, kLightModeForwardBase}, {"ForwardAdd", false, kLightModeForwardAdd},
        {"SHADOWCOLLECTOR", false, kLightModeShadowCollector}, {"Shadow", false, kLightModeAlways},
        {nullptr, true, kLightModeVertex}, {nullptr, false, kLightModeAlways},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lightMode != nullptr ? c.lightMode : "(none)");
        ConsoleCapture console;
        std::unique_ptr<SubShader> holder(
            MakeSubShader(0, {c.lightMode != nullptr ? LightModePass(c.lightMode) : MakePass()}));
        Pass& pass = *holder->GetPass(0);
        // Has to be set before ParseLightMode, which reads it when there is no tag.
        pass.state.lighting = c.lighting;
        EXPECT_EQ(pass.ParseLightMode(), c.kind);
        EXPECT_EQ(pass.GetLightMode(), c.kind);
        // The null test comes first because building a std::string from a null pointer is
        // undefined.
        const bool invalid = c.lightMode != nullptr && std::string(c.lightMode) == "Shadow";
        EXPECT_EQ(ConsoleCapture::Count("Invalid lightMode: Shadow"), invalid ? 1u : 0u);
    }
    std::unique_ptr<SubShader> holder(
        MakeSubShader(0, {MakePass({{"RequireOptions", "softvegetation"}}), MakePass({{"RequireOptions", "other"}})}));
    // Parsing the light mode also fills in the options, so GetOptions is read after it. An unknown
    // option name adds no bit.
    holder->GetPass(0)->ParseLightMode();
    holder->GetPass(1)->ParseLightMode();
    EXPECT_EQ(holder->GetPass(0)->GetOptions(), kPassOptionSoftVegetation);
    EXPECT_EQ(holder->GetPass(1)->GetOptions(), 0u);
}

TEST(SubShader, AnalysisReadsPathsShadowPassesAndTags)
{
    // Passes are numbered in the order listed, so the ShadowCaster is pass 3. Only the second
    // ForwardAdd pass has ShadowSupport, and one such pass is enough to set forwardAddShadows.
    std::unique_ptr<SubShader> subShader(MakeSubShader(
        0,
        {LightModePass("ForwardBase"), LightModePass("ForwardAdd"), MakePass({{"LightMode", "ForwardAdd"}, {"ShadowSupport", "true"}}),
         LightModePass("ShadowCaster"), LightModePass("PrePassFinal"), LightModePass("VertexLMRGBM")},
        {{"ForceNoShadowCasting", "True"}, {"Queue", "Geometry+10"}}));
    subShader->Analyse();
    EXPECT_EQ(subShader->renderPathFlags, kRenderPathForward | kRenderPathDeferredLighting | kRenderPathVertexLitLightmapped);
    EXPECT_TRUE(subShader->hasForwardAddPass);
    EXPECT_TRUE(subShader->forwardAddShadows);
    EXPECT_EQ(subShader->shadowCasterPass, 3);
    EXPECT_EQ(subShader->shadowCollectorPass, -1);
    // ForceNoShadowCasting wins over the caster pass, whose index is still recorded.
    EXPECT_FALSE(subShader->castsShadows);
    EXPECT_EQ(subShader->renderQueue, 2010);

    // A clone shares the passes by reference, hence the count of 2, but starts without analysis
    // results: no path flags and a queue of -1. It needs its own Analyse before those fields mean
    // anything.
    std::unique_ptr<SubShader> copy(subShader->Clone());
    EXPECT_EQ(copy->GetPass(0), subShader->GetPass(0));
    EXPECT_EQ(copy->GetPass(0)->GetRefCount(), 2);
    EXPECT_EQ(copy->renderPathFlags, 0u);
    EXPECT_EQ(copy->renderQueue, -1);
}

TEST(CompiledShader, FallbacksShareTheirPassesAndDefaultsAreCopied)
{
    auto fallback = std::make_unique<CompiledShader>();
    fallback->AddSubShader(MakeSubShader(100, {MakePass(), MakePass()}));
    CompiledShader shader;
    shader.AddSubShader(MakeSubShader(300, {MakePass()}));
    // Appends the fallback's sub-shaders after the shader's own, so its first one becomes index 1.
    // Pass pointers are equal because the passes are shared, not duplicated.
    shader.AppendFallback(*fallback);
    ASSERT_EQ(shader.GetSubShaderCount(), 2);
    EXPECT_EQ(shader.GetSubShader(1).GetPass(1), fallback->GetSubShader(0).GetPass(1));
    // The passes outlive the fallback while the copy holds them.
    fallback.reset();
    EXPECT_EQ(shader.GetSubShader(1).GetPass(0)->GetRefCount(), 1);

    auto* defaults = new PropertySheet();
    defaults->SetFloat(ShaderPropertyID::FromName("_Shininess"), 0.5f);
    shader.SetDefaults(defaults);
    // Returns a sheet separate from the defaults with the same values. The caller holds a
    // reference to it and gives it up with Release.
    PropertySheet* properties = shader.MakeProperties();
    EXPECT_NE(properties, defaults);
    EXPECT_EQ(*properties->GetFloat(ShaderPropertyID::FromName("_Shininess")), 0.5f);
    properties->Release();

    shader.dependencies.emplace_back("BaseMapShader", "Diffuse");
    EXPECT_STREQ(shader.FindDependency("BaseMapShader"), "Diffuse");
    EXPECT_EQ(shader.FindDependency("AddPassShader"), nullptr);
}

TEST(ComputeStatePropertiesHash, FollowsTheValuesOnTheStackAndInLongLists)
{
    std::vector<int32_t> ids;
    // Both sheets get equal values, so equal hashes show that the result depends on the values and
    // not on which sheet holds them.
    PropertySheet a, b;
    for (int i = 0; i < 600; ++i) {
        ids.push_back(ShaderPropertyID::FromName(("_State" + std::to_string(i)).c_str()));
        a.SetFloat(ids.back(), static_cast<float>(i));
        b.SetFloat(ids.back(), static_cast<float>(i));
    }
    // 600 ids need 2400 bytes: past the stack buffer.
    for (int count : {0, 3, 600}) {
        SCOPED_TRACE(count);
        EXPECT_EQ(ComputeStatePropertiesHash(ids.data(), count, &a), ComputeStatePropertiesHash(ids.data(), count, &b));
    }
    // An empty list hashes to 0, whatever the sheet contains.
    EXPECT_EQ(ComputeStatePropertiesHash(ids.data(), 0, &a), 0u);
    const uint32_t longHash = ComputeStatePropertiesHash(ids.data(), 600, &a);
    const uint32_t shortHash = ComputeStatePropertiesHash(ids.data(), 3, &a);
    // Changes the second value from 1 to 0.5. That id is among the first three, so the short and
    // the long hash must both change.
    b.SetFloat(ids[1], 0.5f);
    EXPECT_NE(ComputeStatePropertiesHash(ids.data(), 600, &b), longHash);
    EXPECT_NE(ComputeStatePropertiesHash(ids.data(), 3, &b), shortHash);
    // Values missing from the sheet come from the global sheet.
    PropertySheet empty;
    // The values 0, 1 and 2 repeat what sheet a holds for these ids, so the empty sheet must reach
    // the same hash through the global one.
    GlobalShaderPropertySheet().SetFloat(ids[0], 0.0f);
    GlobalShaderPropertySheet().SetFloat(ids[1], 1.0f);
    GlobalShaderPropertySheet().SetFloat(ids[2], 2.0f);
    EXPECT_EQ(ComputeStatePropertiesHash(ids.data(), 3, &empty), shortHash);
    ReleaseGlobalShaderPropertySheet();
}

// The key is ComputeHash32 of the floats the state resolver reads, whichever
// sheet holds them and in whatever order the ids come.
TEST(ComputeStatePropertiesHash, EqualsTheHashOfTheResolvedValues)
{
    const int32_t a = ShaderPropertyID::FromName("_KeyA");
    const int32_t b = ShaderPropertyID::FromName("_KeyB");
    const int32_t c = ShaderPropertyID::FromName("_KeyC");
    const int32_t d = ShaderPropertyID::FromName("_KeyD");
    using Values = std::vector<std::pair<int32_t, float>>;
    const struct {
        const char* name;
        Values caller;
        Values global;
        bool nullCaller;
    } sheets[] = {
        {"caller only", {{a, 1.5f}, {b, 2.5f}, {c, -3.0f}, {d, 4.0f}}, {}, false},
        {"global only", {}, {{a, 5.0f}, {b, 6.0f}, {c, 7.0f}, {d, 8.0f}}, false},
        {"both, the caller's first", {{a, 1.0f}, {c, 3.0f}}, {{a, 9.0f}, {b, 2.0f}, {d, 4.0f}}, false},
        {"missing", {}, {}, false},
        {"no caller sheet", {}, {{b, 0.25f}, {d, 0.75f}}, true},
    };
    // The orders include a reversed list, an id of -1, a single id and a repeated one. Each
    // position adds a value, so {a, a, d} hashes three floats, not two.
    const std::vector<int32_t> orders[] = {
        {a, b, c, d}, {d, c, b, a}, {b, -1, d, a, c}, {c}, {a, a, d},
    };
    for (const auto& sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        // Drops the previous case's global values; otherwise "missing" would still find those set
        // for "both".
        ReleaseGlobalShaderPropertySheet();
        for (const auto& [id, value] : sheet.global)
            GlobalShaderPropertySheet().SetFloat(id, value);
        PropertySheet caller;
        for (const auto& [id, value] : sheet.caller)
            caller.SetFloat(id, value);
        const PropertySheet* used = sheet.nullCaller ? nullptr : &caller;
        for (const std::vector<int32_t>& ids : orders) {
            std::vector<float> values;
            for (int32_t id : ids) {
                PropertyValueSource source;
                // Dereferenced without a check, so the lookup has to give a readable value even
                // for -1 and for ids in neither sheet. In "both", ids {a, b, c, d} give 1, 2, 3,
                // 4: the caller's 1 hides the global 9.
                values.push_back(*LookupShaderFloat(used, id, &source));
            }
            const uint32_t reference = ComputeHash32(values.data(), values.size() * sizeof(float), 0x9747b28c);
            EXPECT_EQ(ComputeStatePropertiesHash(ids.data(), static_cast<int>(ids.size()), used), reference)
                << ids.size() << " ids from " << ids[0];
        }
    }
    ReleaseGlobalShaderPropertySheet();
}
