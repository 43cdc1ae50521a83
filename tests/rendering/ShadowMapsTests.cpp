/*
 * Checks the shadow-map code from the choice of map size and keywords to the culling, cascade
 * assignment and sorting of casters. Most tests are tables: a case fills a request or view, one
 * function runs, and its result is compared with values worked out by hand. The geometric tests
 * share a camera at the origin looking down -z, so a point's depth is simply -z. The keyword tests
 * also change global device capabilities and quality settings, which their fixture restores.
 * Renderers, nodes and bounds are linked by raw pointers, so the order in which the tests build
 * them matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/player/QualitySettings.h"
#include "Runtime/devices/BuiltinShaderParamNames.h"
#include "Runtime/devices/BuiltinShaderParamValues.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/rendering/BaseRenderer.h"
#include "Runtime/rendering/CameraUtility.h"
#include "Runtime/rendering/CullResults.h"
#include "Runtime/rendering/SceneNode.h"
#include "Runtime/rendering/Light.h"
#include "Runtime/rendering/LightCulling.h"
#include "Runtime/rendering/ShadowCasterCulling.h"
#include "Runtime/rendering/ShadowKeywords.h"
#include "Runtime/rendering/ShadowMaps.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/shading/ShaderKeywords.h"
#include "scene/GameObjectTestSupport.h"

namespace {

// Each cascade is twice as deep as the one before. Four cascades have depths 1, 2, 4 and 8 out of
// 15, so the boundaries lie at 1/15, 3/15, 7/15 and 1. Over the range 0.5 to 30.5 that is 0.5,
// 2.5, 6.5, 14.5 and 30.5.
TEST(ShadowMapsTest, CascadeSplitsFollowTheCount)
{
    struct Case {
        int count;
        float fractions[5];
    };
    const Case cases[] = {
        {4, {0.0f, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1.0f}},
        {2, {0.0f, 1.0f / 3.0f, 1.0f}},
        {1, {0.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        float distances[5] = {};
        float fractions[5] = {};
        CalculateCascadeSplits(c.count, distances, fractions, 0.5f, 30.5f);
        // A count of n has n + 1 boundaries, the near and far ends included. Entries past those
        // are not checked.
        for (int i = 0; i <= c.count; ++i) {
            EXPECT_FLOAT_EQ(fractions[i], c.fractions[i]) << c.count << " " << i;
            EXPECT_FLOAT_EQ(distances[i], 0.5f + 30.0f * c.fractions[i]) << c.count << " " << i;
        }
    }
}

TEST(ShadowMapsTest, TheSizeFollowsTheLightTheViewportTheResolutionAndTheDevice)
{
    struct Case {
        int type;
        float viewportWidth, viewportHeight, rectWidth, rectHeight;
        int resolution, cascades;
        float memoryMB;
        int maxRenderBuffer;
        int width, height;
    };
    // Rows mostly differ from a neighbour in one input, so a failure points at one rule. Going
    // from resolution 3 to 0 divides the size by 8, from 4096 to 512. Two cascades give a map
    // twice as wide as it is high. The same rectangle gives a spot light 512 and a point light
    // 256, because a cube map has six faces to fill.
    const Case cases[] = {
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 512, 4096, 4096, 4096},
        {kLightDirectional, 1024, 768, 1, 1, 0, 1, 512, 4096, 512, 512},
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 256, 4096, 2048, 2048},   // less video memory
        {kLightDirectional, 1024, 768, 1, 1, 3, 1, 512, 1024, 1024, 1024},   // the render-buffer limit
        {kLightDirectional, 512, 384, 1, 1, 3, 2, 512, 4096, 2048, 1024},    // two cascades
        {kLightDirectional, 4, 4, 1, 1, 0, 1, 512, 4096, 32, 32},            // the minimum
        {kLightPoint, 640, 480, 0.25f, 0.25f, 3, 1, 512, 4096, 256, 256},
        {kLightPoint, 640, 480, 1, 1, 3, 1, 256, 4096, 512, 512},            // the cap below 480 MB
        {kLightSpot, 640, 480, 0.25f, 0.25f, 3, 1, 512, 4096, 512, 512},
        {kLightSpot, 640, 480, 0, 0, 3, 1, 512, 4096, 16, 16},               // an empty rectangle
        {kLightArea, 640, 480, 1, 1, 3, 1, 512, 4096, 128, 128},
    };
    for (const Case& c : cases) {
        ShadowMapSizeRequest request;
        request.lightType = c.type;
        request.viewportWidth = c.viewportWidth;
        request.viewportHeight = c.viewportHeight;
        request.rectWidth = c.rectWidth;
        request.rectHeight = c.rectHeight;
        request.resolution = c.resolution;
        request.cascadeCount = c.cascades;
        request.videoMemoryMB = c.memoryMB;
        request.maxRenderBufferSize = c.maxRenderBuffer;
        // Larger than the sizes expected for point lights, so this limit does not decide any case.
        request.maxCubeMapSize = 2048;
        const ShadowMapSize size = CalculateShadowMapSize(request);
        EXPECT_EQ(size.width, c.width) << c.type << " " << c.viewportWidth << " " << c.memoryMB;
        EXPECT_EQ(size.height, c.height) << c.type << " " << c.viewportWidth << " " << c.memoryMB;
    }
    // Zero and negative input give 1, so a size derived from an empty rectangle still starts from
    // a valid power of two.
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(-5), 1);
    EXPECT_EQ(NextPowerOfTwo(257), 512);
}

// Size callback for the budget test. The width is widened before multiplying, because 32768 x
// 32768 x 4 is 2^32 and would overflow an int. The last parameter is the caller's user data and is
// not used.
int64_t FourBytesPerTexel(int width, int height, void*)
{
    return int64_t{width} * height * 4;
}

TEST(ShadowMapsTest, TheMemoryBudgetHalvesTheMapAndRefusesOneOfFourPixelsOrLess)
{
    // 64 MB free: the budget is 0.3 x 65536 KiB = 19660 KiB; 4096² x 4 bytes
    // is 65536 KiB, 2048² 16384 KiB.
    ShadowMapSize size{4096, 4096};
    // The total is given in megabytes and the memory in use in bytes: 128 MB less 64 << 20 bytes
    // leaves the 64 MB. The full map is over budget and one halving is enough.
    EXPECT_TRUE(FitShadowMapToMemoryBudget(size, 128.0f, int64_t{64} << 20, &FourBytesPerTexel, nullptr));
    EXPECT_EQ(size.width, 2048);
    EXPECT_EQ(size.height, 2048);

    // Almost no memory left: halved down to 4 x 4 and refused.
    size = {64, 64};
    // 1 MB in total with 1 << 20 bytes in use leaves a budget of zero, so no size fits. The map
    // goes through 32, 16 and 8 to 4 before the function gives up.
    EXPECT_FALSE(FitShadowMapToMemoryBudget(size, 1.0f, int64_t{1} << 20, &FourBytesPerTexel, nullptr));
    EXPECT_LE(size.width, 4);
}

// ---- Keywords ----

class ShadowKeywordsTest : public ::testing::Test {
protected:
    // The capabilities are global, so they are reset before a test changes them. The quality
    // settings go into their manager slot, through which the code under test reads them.
    void SetUp() override
    {
        StartSceneRuntime();
        GetGraphicsCaps() = GraphicsCaps();
        quality = CreateSceneObject<QualitySettings>(ClassIDs::QualitySettings);
        SetManagerSlot(kQualitySettingsSlot, quality);
        SetQuality(2, 1, 50.0f);
    }
    // Clears the slot and resets the capabilities, so that later tests in the same program do not
    // see this test's device.
    void TearDown() override
    {
        SetManagerSlot(kQualitySettingsSlot, nullptr);
        GetGraphicsCaps() = GraphicsCaps();
    }
    // Replaces the whole list with a single level, so values from an earlier call cannot remain in
    // another level.
    void SetQuality(int shadows, int projection, float distance)
    {
        QualitySettings::QualitySettingList levels{LabelAllocator<QualitySetting>(MemoryLabel::DynamicArray)};
        levels.emplace_back();
        levels[0].shadows = shadows;
        levels[0].shadowProjection = projection;
        levels[0].shadowDistance = distance;
        quality->SetQualitySettings(levels);
    }
    // The shadow keywords that are on, in their registry order.
    static std::string On()
    {
        std::string on;
        for (const char* name : {"SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                 "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"}) {
            // Looks each name up to get its bit in the current global set. Keywords outside the
            // list do not show in the result, and the order in which they were switched on has no
            // effect.
            if ((Tintscript::CurrentKeywordSet() & KeywordBit(GetShaderKeywordIndex(name))) != 0)
                on += std::string(on.empty() ? "" : " ") + name;
        }
        return on;
    }
    QualitySettings* quality = nullptr;
};

TEST_F(ShadowKeywordsTest, TheKeywordsFollowTheLightTheSamplingAndTheDevice)
{
    // A device with native shadow maps, except for spot lights, and without the collector pass.
    // The table depends on these three values.
    GetGraphicsCaps().hasNativeShadowMap = true;
    GetGraphicsCaps().hasShadowCollectorPass = false;
    GetGraphicsCaps().noNativeSpotShadowMaps = true;
    struct Case {
        int lightType, shadowType;
        bool screenSpace, soft;
        int projection;
        const char* on;
    };
    // Light type 0 is a spot, 1 a directional and 2 a point light. Projection 1 is the stable fit,
    // which adds the split spheres for a directional light sampled by depth; 0 is the close fit.
    // Soft shadows need both shadow type 2 and the soft argument: the two point rows differ only
    // in the latter.
    const Case cases[] = {
        {0, 1, false, false, 1, "SHADOWS_DEPTH"},                                      // spot: no native map
        {1, 1, false, false, 1, "SHADOWS_DEPTH SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},  // directional, stable fit
        {1, 1, false, false, 0, "SHADOWS_DEPTH SHADOWS_NATIVE"},                       // close fit
        {2, 2, false, true, 1, "SHADOWS_CUBE SHADOWS_SOFT"},                           // point: never native
        {2, 2, false, false, 1, "SHADOWS_CUBE"},                                       // soft not allowed
        {1, 1, true, false, 0, "SHADOWS_SCREEN SHADOWS_NATIVE"},
    };
    for (const Case& c : cases) {
        SetQuality(2, c.projection, 50.0f);
        // Starts each case from SHADOWS_OFF alone. SetShadowKeywords then has to clear that
        // keyword as well as set its own, or it would show up in the comparison.
        SetNoShadowsKeywords();
        EXPECT_EQ(On(), "SHADOWS_OFF");
        SetShadowKeywords(c.lightType, c.shadowType, c.screenSpace, c.soft);
        EXPECT_EQ(On(), c.on) << c.lightType << " " << c.shadowType << " " << c.screenSpace;
    }
    // Screen-space sampling on a device with cascades: no depth compare.
    GetGraphicsCaps().hasShadowCollectorPass = true;
    // The quality level still has projection 0 from the last case. Compared with that case, only
    // the collector pass has changed, and it removes SHADOWS_NATIVE.
    SetShadowKeywords(1, 1, true, false);
    EXPECT_EQ(On(), "SHADOWS_SCREEN");
}

TEST_F(ShadowKeywordsTest, SoftShadowsNeedTheQualityLevelAndADeviceThatAllowsThem)
{
    struct Case {
        bool deviceBan;
        int shadows;
        float distance;
        bool allowed;
    };
    // The first row meets every condition and each other row breaks one: the device forbids soft
    // shadows, the level allows only hard ones, or the shadow distance is 0.
    const Case cases[] = {{false, 2, 50, true}, {true, 2, 50, false}, {false, 1, 50, false}, {false, 2, 0, false}};
    for (const Case& c : cases) {
        GetGraphicsCaps().noSoftShadows = c.deviceBan;
        SetQuality(c.shadows, 1, c.distance);
        EXPECT_EQ(SoftShadowsAllowed(), c.allowed) << c.deviceBan << " " << c.shadows << " " << c.distance;
    }
}


// A camera at the origin looking down -z: 60 degree field of view, square,
// near 1, far 50.
struct ViewFrustum {
    Matrix4x4f clipToWorld;
    Plane planes[6];

    // With the camera at the origin and unrotated, the projection alone is the world-to-clip
    // matrix. Its inverse takes clip-space corners back to world space. The tests below count on
    // plane 0 being the left one and plane 5 the far one.
    ViewFrustum()
    {
        Matrix4x4f worldToClip;
        worldToClip.MakePerspective(60.0f, 1.0f, 1.0f, 50.0f);
        Matrix4x4f::InvertGeneral(worldToClip, clipToWorld);
        ExtractFrustumPlanes(worldToClip, planes);
    }

    // The request points at this object's planes and does not copy them, so the frustum must
    // outlive it. For a directional light, light is the direction it shines in; otherwise it is a
    // position.
    CasterCullPlanesRequest Request(bool directional, const Vector3f& light) const
    {
        CasterCullPlanesRequest request;
        request.frustumPlanes = planes;
        request.clipToWorld = clipToWorld;
        request.directional = directional;
        request.light = light;
        return request;
    }
};

// Plane normals point inward, so a negative distance is outside. The tolerance accepts points
// lying on a plane in spite of rounding. With a count of 0 every point is inside.
bool Inside(const Plane* planes, int count, const Vector3f& point)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(point) < -1e-3f)
            return false;
    return true;
}

TEST(ShadowCasterCullingTest, CasterPlanesFollowTheLight)
{
    const ViewFrustum view;
    // A point light on the left plane, beyond the far plane: the left plane
    // is kept but makes no silhouette edge.
    Vector3f onLeft(-40.0f, 0.0f, -70.0f);
    // Projects the point onto the left plane by removing its signed distance along the unit
    // normal. It moves by about 0.36, so it is still beyond the far plane at z = -50.
    onLeft = onLeft - view.planes[0].normal * view.planes[0].GetDistanceToPoint(onLeft);

    struct Case {
        const char* name;
        bool directional;
        Vector3f light;
        int count;
        Vector3f castsIntoView;  // a caster position the planes must keep
        Vector3f castsAway;      // one they must drop
    };
    // A light inside keeps the 6 frustum planes. A light along the view keeps the far plane plus
    // its 4 edges, and one from above the bottom plane plus 4 edges. The light on the left plane
    // keeps 5 planes, all but the far one; the far plane has 4 edges, but the one shared with the
    // left plane is left out, so 5 + 3 = 8.
    const Case cases[] = {
        {"point inside", false, {0, 0, -10}, 6, {0, 0, -30}, {0, 0, -60}},
        {"directional along view", true, {0, 0, -1}, 5, {0, 0, -0.5f}, {40, 0, -20}},
        {"directional from above", true, {0, -1, 0}, 5, {0, 100, -20}, {100, 0, -20}},
        {"point on a plane", false, onLeft, 8, {0, 0, -30}, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        Plane planes[kMaxCasterCullPlanes];
        const int count = CalculateCasterCullPlanes(view.Request(c.directional, c.light), planes);
        // Must stop the test on a wrong count, because the loop and Inside read that many entries
        // of the array.
        ASSERT_EQ(count, c.count) << c.name;
        for (int i = 0; i < count; ++i)
            EXPECT_NEAR(Magnitude(planes[i].normal), 1.0f, 1e-4f) << c.name << " plane " << i;
        EXPECT_TRUE(Inside(planes, count, {0, 0, -20})) << c.name;
        EXPECT_TRUE(Inside(planes, count, c.castsIntoView)) << c.name;
        EXPECT_FALSE(Inside(planes, count, c.castsAway)) << c.name;
    }

    // Inside the frustum every plane is the frustum's own.
    Plane planes[kMaxCasterCullPlanes];
    // The same order is required too, since planes are compared index by index.
    CalculateCasterCullPlanes(view.Request(false, {0, 0, -10}), planes);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(planes[i].distance, view.planes[i].distance, 1e-5f);
        EXPECT_NEAR(Dot(planes[i].normal, view.planes[i].normal), 1.0f, 1e-5f);
    }
}

TEST(ShadowCasterCullingTest, MaskedPlanesAreNotCopiedAndEdgesPullTowardTheEye)
{
    const ViewFrustum view;
    CasterCullPlanesRequest request = view.Request(true, {0, 0, -1});
    // Halving the far side moves the four far-edge planes in with it.
    request.farScale = 0.5f;
    Plane planes[kMaxCasterCullPlanes];
    // Plane 0 is the far plane and 1 to 4 come from its edges, so the checks below pass planes + 1
    // to test the edges alone.
    ASSERT_EQ(CalculateCasterCullPlanes(request, planes), 5);
    // Half the width of the far side at z = -50 is 50 * tan(30°); scaled by 0.5 that is 25 *
    // tan(30°), about 14.43. The edge planes run parallel to the light, so the depth of the test
    // points, -5, has no influence.
    const float halfFarEdge = 25.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    EXPECT_TRUE(Inside(planes + 1, 4, {halfFarEdge - 0.1f, 0, -5}));
    EXPECT_FALSE(Inside(planes + 1, 4, {halfFarEdge + 0.1f, 0, -5}));

    // A masked far plane is neither copied nor gives edges.
    request.planeMask[5] = 1;
    // The far plane is the only one this light keeps, so masking it leaves nothing. An empty set
    // rejects no caster.
    EXPECT_EQ(CalculateCasterCullPlanes(request, planes), 0);
}

// The shader value is distance * z + w, where 0 is full shadow and 1 none. For a shadow distance
// of 50, z = 0.1 and w = -4 give 0 at 40 and 1 at 50, so the fade covers the last 10 units.
TEST(ShadowCasterCullingTest, LightShadowDataFadesOverTheLastFifth)
{
    struct Case {
        bool sphere;
        float distance, radius;
        Vector4f fade;
        float type;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // x is 1 - strength = 0.25 and y is far clip / shadow distance = 1000 / 50 = 20. The sphere
    // row keeps the slope of 0.1 but ends at the radius: w = 1 - 30 * 0.1 = -2. With distance 0, y
    // is infinite, and z = 0 with w = 1 makes everything fully faded.
    const Case cases[] = {
        {false, 50.0f, 0.0f, {0.25f, 20.0f, 0.1f, -4.0f}, 0.0f},
        {true, 50.0f, 30.0f, {0.25f, 20.0f, 0.1f, -2.0f}, 1.0f},
        {false, 0.0f, 0.0f, {0.25f, inf, 0.0f, 1.0f}, 0.0f},
    };
    for (const Case& c : cases) {
        ShadowCullData view;
        view.farClip = 1000.0f;
        view.cameraPosition = Vector3f(1, 2, 3);
        view.shadowDistance = c.distance;
        view.useCullSphere = c.sphere;
        view.cullSphereCentre = Vector3f(4, 5, 6);
        view.cullSphereRadius = c.radius;
        const LightShadowFade result = CalculateLightShadowFade(view, 0.75f);
        EXPECT_FLOAT_EQ(result.fade.x, c.fade.x);
        EXPECT_EQ(result.fade.y, c.fade.y) << c.distance;
        EXPECT_FLOAT_EQ(result.fade.z, c.fade.z);
        EXPECT_FLOAT_EQ(result.fade.w, c.fade.w);
        // The fade is measured from the cull sphere's centre when one is used and otherwise from
        // the camera. The w component tells the shader which: 1 or 0.
        const Vector3f centre = c.sphere ? view.cullSphereCentre : view.cameraPosition;
        EXPECT_EQ(result.fadeCentreAndType.x, centre.x);
        EXPECT_EQ(result.fadeCentreAndType.w, c.type);

        GfxDeviceNull device;
        SetLightShadowFadeParams(result, device);
        int dataIndex = -1;
        int centreIndex = -1;
        // The names are looked up to find where the device stores the two vectors. A failed lookup
        // leaves the index unusable, so the test stops there.
        ASSERT_TRUE(FindBuiltinVectorParam("_LightShadowData", &dataIndex));
        ASSERT_TRUE(FindBuiltinVectorParam("orvane_ShadowFadeCenterAndType", &centreIndex));
        EXPECT_EQ(device.GetBuiltinParamValues().GetVector(dataIndex).w, result.fade.w);
        EXPECT_EQ(device.GetBuiltinParamValues().GetVector(centreIndex).x, centre.x);
    }
}


// A unit box at a fixed place.
class PlacedRenderer : public BaseRenderer {
public:
    explicit PlacedRenderer(const Vector3f& position) : BaseRenderer(kRendererIntermediate), m_Position(position) {}
    void Draw(int, const ChannelAssigns&) override {}
    // Moves the local unit box by the position alone, without rotation or scale. The world box
    // therefore equals the bounds that the tests below build for their nodes.
    void RefreshTransformInfo() override
    {
        m_TransformInfo.worldMatrix = Matrix4x4f();
        m_TransformInfo.worldMatrix.Translate(m_Position);
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(0.5f, 0.5f, 0.5f));
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Material> GetMaterial(int) const override { return PPtr<Material>(); }
    // Settable from outside, so the sort test can give renderers different meshes without having
    // any.
    int GetMeshSortID() const override { return meshSortID; }

    int meshSortID = 0;

private:
    Vector3f m_Position;
};

// Builds a matrix whose columns are the three axes and the position, with the bottom row 0, 0, 0,
// 1. For a light the z axis is the direction it shines in, so {0, -1, 0} there points straight
// down.
Matrix4x4f LightToWorld(const Vector3f& x, const Vector3f& y, const Vector3f& z, const Vector3f& position)
{
    Matrix4x4f m;
    const Vector3f columns[4] = {x, y, z, position};
    for (int column = 0; column < 4; ++column) {
        m.Get(0, column) = columns[column].x;
        m.Get(1, column) = columns[column].y;
        m.Get(2, column) = columns[column].z;
        m.Get(3, column) = column == 3 ? 1.0f : 0.0f;
    }
    return m;
}

TEST(ShadowCasterCullingTest, CullShadowCastersKeepsWhatCanShadowTheView)
{
    // The camera of ViewFrustum with far clip 100 and shadows out to 50.
    ShadowCullData view;
    view.farClip = 100.0f;
    view.shadowDistance = 50.0f;
    view.projFar = 100.0f;
    view.worldToClip.MakePerspective(60.0f, 1.0f, 1.0f, 100.0f);
    view.cullWorldToClip = view.worldToClip;
    ExtractFrustumPlanes(view.worldToClip, view.shadowPlanes);
    // The frustum's own far plane lies at 100. This one keeps points with z + 50 >= 0, which ends
    // the shadow volume at the shadow distance.
    view.shadowPlanes[5] = Plane({0, 0, 1}, 50.0f);

    struct Placed {
        Vector3f position;
        int layer = 0;
        bool casts = true;
        int lightmap = BaseRenderer::kNoLightmap;
    };
    struct Case {
        const char* name;
        ShadowCasterLight light;
        std::vector<Placed> renderers;
        std::vector<int> kept;
    };
    ShadowCasterLight down;  // directional, shining along -y
    down.type = kLightDirectional;
    down.lightToWorld = LightToWorld({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0});
    down.cullingMask = ~(1u << 8);
    ShadowCasterLight point;
    point.type = kLightPoint;
    point.lightToWorld = LightToWorld({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -20});
    point.range = 5.0f;
    ShadowCasterLight spot;  // at z = -10 looking down -z
    spot.type = kLightSpot;
    spot.lightToWorld = LightToWorld({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -10});
    spot.range = 20.0f;
    spot.spotAngle = 30.0f;
    // The point light at z = -20 reaches 5 units: the box at -24 starts 3.5 away and is kept, the
    // one at -30 starts 9.5 away. The spot at -10 reaches to z = -30, so the box at -35 is too
    // far. At 10 units in front its 30 degree cone has a radius of about 2.7, so the box at x = 8
    // is outside. The one at -5 is behind the light.
    const Case cases[] = {
        {"directional",
         down,
         {{{0, 0, -20}},
          {{0, 30, -20}},                                 // above the view: shadows into it
          {{60, 0, -20}},                                 // beside it
          {{0, 0, -80}},                                  // beyond the shadow distance
          {{0, 0, -20}, 0, false},                        // casts no shadows
          {{0, 0, -20}, 0, true, 0},                      // lightmapped
          {{0, 0, -20}, 8},                               // a layer the light leaves out
          {{0, 0, -20}, 3},                               // past its layer's cull distance
          {{0, 0, -5}, 3}},
         {0, 1, 8}},
        {"point", point, {{{0, 0, -20}}, {{0, 0, -24}}, {{0, 0, -30}}, {{0, 30, -20}}}, {0, 1}},
        {"spot", spot, {{{0, 0, -20}}, {{0, 0, -35}}, {{8, 0, -20}}, {{0, 0, -5}}}, {0}},
    };
    for (const Case& c : cases) {
        // Owned by pointer, so the addresses stored in the nodes stay valid when this vector
        // grows.
        std::vector<std::unique_ptr<PlacedRenderer>> renderers;
        std::vector<SceneNode> nodes;
        std::vector<AABB> bounds;
        for (const Placed& placed : c.renderers) {
            renderers.push_back(std::make_unique<PlacedRenderer>(placed.position));
            renderers.back()->SetCastShadows(placed.casts);
            renderers.back()->SetLightmapIndex(placed.lightmap);
            SceneNode node;
            node.renderer = renderers.back().get();
            // The layer cases work through the node: PlacedRenderer::GetLayer returns 0 for every
            // object.
            node.layer = placed.layer;
            nodes.push_back(node);
            bounds.push_back(AABB(placed.position, Vector3f(0.5f, 0.5f, 0.5f)));
        }
        CullResults scene;
        // Only layer 3 gets a limit. Its box at z = -20 is past 10 units and is dropped, while the
        // one at -5 is kept.
        scene.parameters.layerCullDistances[3] = 10.0f;
        scene.parameters.layerCullMode = kLayerCullPlanar;
        // Taken only after the loop, because adding to nodes or bounds can move their storage.
        // Both arrays use the same index for one renderer.
        scene.renderers[kDynamicRenderers] = {nodes.data(), bounds.data(), static_cast<int>(nodes.size())};
        VisibleIndexList out[kRendererListCount];
        CullShadowCasters(c.light, view, scene, true, out);
        // Only the first count entries of the list are meaningful. They are expected in the order
        // of the input.
        EXPECT_EQ(std::vector<int>(out[kDynamicRenderers].indices.begin(),
                                   out[kDynamicRenderers].indices.begin() + out[kDynamicRenderers].count),
                  c.kept)
            << c.name;
        EXPECT_EQ(out[kStaticRenderers].count, 0) << c.name;
    }
}


TEST(ShadowCasterCullingTest, CascadeMasksFollowTheSplitSpheresAndSlices)
{
    // A camera at the origin looking down -z (near 1, far 100, shadows to
    // 50) and a light shining along -y whose up axis is +z.
    ShadowCullData view;
    view.nearClip = 1.0f;
    view.projNear = 1.0f;
    view.farClip = 100.0f;
    view.shadowDistance = 50.0f;
    view.projFar = 100.0f;
    view.worldToClip.MakePerspective(60.0f, 1.0f, 1.0f, 100.0f);
    view.cullWorldToClip = view.worldToClip;
    ExtractFrustumPlanes(view.worldToClip, view.shadowPlanes);
    view.shadowPlanes[5] = Plane({0, 0, 1}, 50.0f);
    const Matrix4x4f down = LightToWorld({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0});
    ShadowCascadeInfo cascades[2];
    // Centre, radius, then the near and far end of the slice. The first sphere covers z from -19
    // to 1 and the second from -58 to -8, so they overlap, while the slices meet at 17.
    cascades[0] = {true, {0, 0, -9}, 10.0f, 1.0f, 17.0f};
    cascades[1] = {true, {0, 0, -33}, 25.0f, 17.0f, 50.0f};

    const std::vector<Vector3f> positions = {
        {0, 0, -5},    // the first slice only
        {0, 0, -30},   // the second
        {0, 0, -16},   // inside both spheres, but short of the second slice
        {0, 0, -200},  // beyond both spheres
        {0, 40, -30},  // above the second: the light's axis does not count
    };
    struct Case {
        bool stableFit;
        int cascadeCount;
        std::vector<uint32_t> masks;
    };
    // Bit i of a mask stands for cascade i. The box at -16 spans 15.5 to 16.5 in depth and misses
    // the slice that starts at 17, so it gets only bit 0 though both spheres contain it. The box
    // at -200 gets no cascade in the stable fit, but the close fit leaves it in the second. With
    // one cascade the stable fit still tests the sphere.
    const Case cases[] = {
        {true, 2, {1, 2, 1, 0, 2}},
        {false, 2, {1, 2, 1, 2, 2}},
        {true, 1, {1, 0, 1, 0, 0}},
        {false, 1, {5, 5, 5, 5, 5}},  // close fit, one cascade: untouched
    };
    std::vector<AABB> bounds;
    for (const Vector3f& position : positions)
        bounds.push_back(AABB(position, Vector3f(0.5f, 0.5f, 0.5f)));
    for (const Case& c : cases) {
        ShadowCasters casters;
        // The caster keeps the address of the box, so box has to be a reference into bounds; a
        // copy would be gone after the iteration. The starting mask of 5 includes a bit that
        // neither cascade uses, so a mask that was not written can be told from one that was.
        for (const AABB& box : bounds)
            casters.push_back(ShadowCasterData{nullptr, &box, 0, 1, 5u});
        AssignCasterCascades(casters, cascades, c.cascadeCount, down, view, c.stableFit);
        std::vector<uint32_t> masks;
        for (const ShadowCasterData& caster : casters)
            masks.push_back(caster.cascadeMask);
        EXPECT_EQ(masks, c.masks) << c.stableFit << " " << c.cascadeCount;
    }
}


TEST(ShadowCasterCullingTest, CasterRecordsSortByGeometryThenDepthForTheirCascade)
{
    Matrix4x4f worldToClip;
    worldToClip.MakePerspective(60.0f, 1.0f, 1.0f, 100.0f);
    struct Placed {
        float z;
        uint32_t mask;
        int meshSortID;
        int partCount;
    };
    // Parts are numbered across casters: caster 0 has parts 0 and 1, and casters 1 to 5 have parts
    // 2 to 6. The expected order below names both numbers.
    const Placed placed[] = {
        {-50.0f, 1, 0, 2},
        {-10.0f, 1, 0, 1},
        {-5.0f, 2, 0, 1},        // another cascade's
        {10.0f, 1, 0, 1},        // behind the camera: the largest depth
        {-20.0f, 3, 0x10001, 1}, // only the low 16 bits of the mesh count
        {-1.5f, 1, 0, 1},        // before the projection's depth 0: clamped
    };
    std::vector<std::unique_ptr<PlacedRenderer>> renderers;
    // Sized in advance, and bounds is filled completely in the first loop. The second loop takes
    // addresses into both, which further growth would make invalid.
    std::vector<SceneNode> nodes(std::size(placed));
    std::vector<AABB> bounds;
    ShadowCasters casters;
    ShadowCasterParts parts;
    for (const Placed& p : placed) {
        renderers.push_back(std::make_unique<PlacedRenderer>(Vector3f(0, 0, p.z)));
        renderers.back()->meshSortID = p.meshSortID;
        bounds.push_back(AABB(Vector3f(0, 0, p.z), Vector3f(0.5f, 0.5f, 0.5f)));
    }
    for (size_t i = 0; i < std::size(placed); ++i) {
        nodes[i].renderer = renderers[i].get();
        // A caster owns the parts from first up to, but not including, the size after its own have
        // been added.
        const int first = int(parts.size());
        for (int k = 0; k < placed[i].partCount; ++k)
            parts.push_back(ShadowCasterPartData{k, nullptr, 0, nullptr});
        casters.push_back(ShadowCasterData{&nodes[i], &bounds[i], first, int(parts.size()), placed[i].mask});
    }
    ShadowCasterSortRecords records;
    // For cascade 0, caster 2 is left out because its mask has only bit 1.
    BuildShadowCasterSortRecords(0, casters, parts, worldToClip, records);
    std::vector<std::pair<int, int>> order;
    for (const ShadowCasterSortRecord& record : records)
        order.emplace_back(record.caster, record.part);
    // Within one mesh the nearest comes first: the clamped caster 5, then the casters at 10 and 50
    // in front, then the one behind the camera. Caster 4 is nearer than caster 0 but has another
    // mesh number, which outweighs depth. The two parts of caster 0 have the same depth and stay
    // in order.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{5, 6}, {1, 2}, {0, 0}, {0, 1}, {3, 4}, {4, 5}}));
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].key, 0u);
    // The depth takes the low 14 bits, so 0x3FFF is its largest value.
    EXPECT_EQ(records[4].key, 0x3FFFu);
    // The mesh number starts at bit 16, two bits above the depth. The low 16 bits of 0x10001 are
    // 1, which leaves 1 << 2 after the shift by 14.
    EXPECT_EQ(records[5].key >> 14, uint64_t(1) << 2);
    // At z = -50 the projection gives a clip z of (101 * 50 - 200) / 99 = 48.9899 and w = 50. The
    // tolerance of 2 allows for rounding to an integer key.
    EXPECT_NEAR(double(records[2].key), (48.9899 / 50.0) * 0x3FFF, 2.0) << "z / w at 50 in front";

    // The same vector is passed again and must end with two records, so the function replaces
    // earlier contents. Caster 4 has mask 3 and so appears in both cascades.
    BuildShadowCasterSortRecords(1, casters, parts, worldToClip, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].caster, 2);
    EXPECT_EQ(records[1].caster, 4);
}

}  // namespace
