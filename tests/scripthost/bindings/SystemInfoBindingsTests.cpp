// orvane-test: engine-api
#include <gtest/gtest.h>

#include <sched.h>

#include <string>
#include <sys/utsname.h>
#include <unistd.h>

#include "Platform/System/SystemInfo.h"
#include "Platform/UIKit/DeviceIdentity.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Scripts/EngineApi/SystemInfo.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

using OrvaneEngine::RenderTextureFormat;
using OrvaneEngine::SystemInfo;

std::string InfoText(ScriptString* text) { return ScriptStringToUtf8(text); }

// The script bindings over a graphics capabilities record each test fills.
class SystemInfoBindings : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        // The record is shared by the whole process, so it is put back to its defaults before and
        // after each test; a flag left set would change the answers in the next one.
        caps = GraphicsCaps();
    }
    void TearDown() override { caps = GraphicsCaps(); }

    // This is a reference to the shared record, so assigning to it overwrites the record the
    // bindings read and not a copy.
    GraphicsCaps& caps = GetGraphicsCaps();
};

}  // namespace

TEST_F(SystemInfoBindings, GraphicsFactsComeFromTheCapabilities)
{
    caps.rendererName = "Test Renderer";
    caps.vendorName = "Test Vendor";
    caps.versionString = "OpenGL ES 3.0";
    caps.vendorID = 0x10de;
    caps.deviceID = 42;
    caps.shaderLevel = 30;
    // The fraction is chosen close to the next whole number: rounding would give 256, and cutting
    // it off gives 255.
    caps.videoMemoryMB = 255.9f;
    caps.maxTextureSize = 4096;
    caps.npotSupport = 1;
    caps.has3DTextures = true;
    caps.hasComputeShaders = false;
    caps.hasInstancing = true;

    EXPECT_EQ(InfoText(SystemInfo::get_graphicsDeviceName()), "Test Renderer");
    EXPECT_EQ(InfoText(SystemInfo::get_graphicsDeviceVendor()), "Test Vendor");
    EXPECT_EQ(InfoText(SystemInfo::get_graphicsDeviceVersion()), "OpenGL ES 3.0");
    EXPECT_EQ(SystemInfo::get_graphicsDeviceVendorID(), 0x10de);
    EXPECT_EQ(SystemInfo::get_graphicsDeviceID(), 42);
    EXPECT_EQ(SystemInfo::get_graphicsShaderLevel(), 30);
    EXPECT_EQ(SystemInfo::get_graphicsMemorySize(), 255) << "truncated, not rounded";
    EXPECT_EQ(SystemInfo::get_maxTextureSize(), 4096);
    EXPECT_EQ(SystemInfo::get_npotSupport(), 1);
    EXPECT_TRUE(SystemInfo::get_supports3DTextures());
    EXPECT_FALSE(SystemInfo::get_supportsComputeShaders());
    EXPECT_TRUE(SystemInfo::get_supportsInstancing());
    // No field filled in above feeds this answer; it is -1 even with all those capabilities set.
    EXPECT_EQ(SystemInfo::get_graphicsPixelFillrate(), -1);
}

TEST_F(SystemInfoBindings, RenderTextureAnswersNeedRenderTextures)
{
    // The record claims four targets and support for format 0 from the start, so the zeros in the
    // first row below can come just from the missing render textures.
    caps.maxMRTs = 4;
    caps.npotRenderTextures = 2;
    caps.supportsRenderTextureFormat[0] = true;
    caps.supportsRenderTextureFormat[GraphicsCaps::kRenderTextureFormatDepth] = true;
    caps.supportsRenderTextureFormat[2] = false;

    struct Case {
        bool renderTextures;
        int npotRenderTextures;
        bool imageEffects;
        int targets;
        bool format0;
    };
    // Row one turns render textures off, and everything else goes with them: no image effects, 0
    // targets, no format 0. Row three keeps them but sets the non-power-of-two support to 0, which
    // costs image effects and leaves the 4 targets and format 0 as they were.
    const Case cases[] = {
        {false, 2, false, 0, false},
        {true, 2, true, 4, true},
        {true, 0, false, 4, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "render textures " << c.renderTextures << ", npot " << c.npotRenderTextures);
        caps.hasRenderToTexture = c.renderTextures;
        caps.npotRenderTextures = c.npotRenderTextures;
        EXPECT_EQ(SystemInfo::get_supportsRenderTextures(), c.renderTextures);
        EXPECT_EQ(SystemInfo::get_supportsImageEffects(), c.imageEffects);
        EXPECT_EQ(SystemInfo::get_supportedRenderTargetCount(), c.targets);
        EXPECT_EQ(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat{0}), c.format0);
        EXPECT_FALSE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat{2}));
        // Without depth render textures and cube targets there are no shadows.
        EXPECT_FALSE(SystemInfo::get_supportsShadows());
    }
    // The depth format was already marked as supported at the top of the test. Together with these
    // three flags and the shader level, that is enough for shadows.
    caps.hasRenderToTexture = caps.hasNativeDepthTexture = caps.hasRenderToCubemap = true;
    caps.npotRenderTextures = 2;
    caps.shaderLevel = 30;
    EXPECT_TRUE(SystemInfo::get_supportsShadows());
    // The OpenGL ES 2.0 device rules shadows out.
    caps.shadowsUnavailable = true;
    // This one flag overrules everything that made the answer true a moment ago.
    EXPECT_FALSE(SystemInfo::get_supportsShadows());
}

TEST_F(SystemInfoBindings, FormatsOutsideTheRangeRaise)
{
    // Render textures have to be on, or format 20 would be answered with false as in the first row
    // of the test above.
    caps.hasRenderToTexture = true;
    caps.supportsRenderTextureFormat[20] = true;
    EXPECT_TRUE(SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat{20}));
    // 20 is the last format accepted. The values tried are the one just past it, a negative one
    // and the largest int, and each raises instead of indexing the table.
    for (int format : {21, -1, 0x7fffffff})
    {
        EXPECT_EQ(RaisedBy([&] { SystemInfo::SupportsRenderTextureFormat(RenderTextureFormat{format}); }),
                  "System.ArgumentException:Failed SupportsRenderTextureFormat; format is not a valid "
                  "RenderTextureFormat")
            << format;
    }
}

TEST_F(SystemInfoBindings, DeviceFactsComeFromThePlatform)
{
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    // The system name is compared with a fixed text and not with what uname returned; the
    // processor type and the device model do follow its machine field.
    EXPECT_EQ(InfoText(SystemInfo::get_operatingSystem()), "Linux 9.0");
    EXPECT_EQ(InfoText(SystemInfo::get_processorType()), names.machine);
    // The processors this process may run on: held to one, it counts one.
    cpu_set_t allowed;
    // The count is compared with the affinity mask and not with the number of processors
    // installed, so the test also holds in a container or under a restricted launcher.
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    EXPECT_EQ(SystemInfo::get_processorCount(), CPU_COUNT(&allowed));
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the lowest processor in the present mask. A fixed number such as 0 might not be
    // allowed here, and sched_setaffinity could then fail.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(SystemInfo::get_processorCount(), 1);
    // The full mask is put back, since the restriction would otherwise last into the tests that
    // follow.
    ASSERT_EQ(sched_setaffinity(0, sizeof(allowed), &allowed), 0);
    SetPhysicalMemoryMegabytesOverride(1536);
    EXPECT_EQ(SystemInfo::get_systemMemorySize(), 1536);
    // The override is process-wide state, so 1536 must not stay in force after this check.
    SetPhysicalMemoryMegabytesOverride(-1);

    // The buffer is zeroed and one byte is held back from the call, so the name ends in a 0 even
    // if gethostname cuts it short without writing one.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
    EXPECT_EQ(InfoText(SystemInfo::get_deviceName()), host);
    EXPECT_EQ(InfoText(SystemInfo::get_deviceModel()), names.machine);
    EXPECT_TRUE(SystemInfo::get_supportsAccelerometer());
    EXPECT_TRUE(SystemInfo::get_supportsLocationService());
    EXPECT_FALSE(SystemInfo::get_supportsGyroscope()) << "no motion manager on this host";
    EXPECT_FALSE(SystemInfo::get_supportsVibration()) << "the host's model is no phone";
    EXPECT_EQ(SystemInfo::get_deviceType(), 1);
}
