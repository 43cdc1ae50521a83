#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Platform/System/SystemInfo.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DeviceStateGLES.h"
#include "Runtime/devices/gles/GlesEntryPointTable.h"
#include "Runtime/devices/gles/GraphicsCapsGLES.h"
#include "Runtime/devices/gles/UniformBufferSetGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

TEST(GLESExtensionQueryTest, AsksTheContextStringForWholeWords)
{
    struct Case {
        const char* extensions;
        const char* name;
        bool present;
    };
    // A plain substring search would fail here: the name is a prefix of GL_KHR_debug_output in the
    // first row and a suffix of XGL_KHR_debug in the fifth. A name with a space is refused even
    // though it equals the whole list, and empty and null names answer false.
    const Case cases[] = {
        {"GL_KHR_debug_output GL_OES_depth24", "GL_KHR_debug", false},
        {"GL_OES_depth24 GL_KHR_debug", "GL_KHR_debug", true},
        {"GL_KHR_debug", "GL_KHR_debug", true},
        {"GL_KHR_debug GL_OES_depth24", "GL_OES_depth24", true},
        {"XGL_KHR_debug", "GL_KHR_debug", false},
        {"GL_KHR_debug GL_OES_depth24", "GL_KHR_debug GL_OES_depth24", false},
        {"GL_KHR_debug", "", false},
        {"GL_KHR_debug", nullptr, false},
    };
    for (const Case& c : cases) {
        RecordingGL gl;
        gl.SetString(GL_EXTENSIONS, c.extensions);
        // Drops the string kept from the previous row. Without this the query would go on
        // answering from the first row's list.
        SetGLESExtensionString(nullptr);
        EXPECT_EQ(HasGLExtension(c.name), c.present) << c.extensions << " / " << (c.name ? c.name : "null");
    }
}

TEST(GLESExtensionQueryTest, WithoutAStringAnswersFalseAndAsksAgain)
{
    RecordingGL gl;
    // A null answer must not be remembered as an empty list, or the extension would stay absent
    // after the context starts answering.
    gl.SetString(GL_EXTENSIONS, nullptr);
    EXPECT_FALSE(HasGLExtension("GL_KHR_debug"));
    gl.SetString(GL_EXTENSIONS, "GL_KHR_debug");
    EXPECT_TRUE(HasGLExtension("GL_KHR_debug"));
    // Kept once it answered: the context is not asked again.
    gl.Calls().clear();
    EXPECT_TRUE(HasGLExtension("GL_KHR_debug"));
    EXPECT_TRUE(gl.CallsTo("glGetString").empty());
}

// Runs the capability probe from a known start: default caps, no kept extension string, an empty
// entry-point table and a plausible set of driver answers. Tests change single answers and call
// InitCapsGLESShared again on the same caps object.
struct CapsFixture : ::testing::Test {
    CapsFixture()
    {
        // Assigns into the global object in place, so the caps reference bound before this body
        // runs still refers to the freshly reset values.
        GetGraphicsCaps() = GraphicsCaps();
        SetGLESExtensionString(nullptr);
        CurrentGlesEntryPoints = &entries;
        gl.SetString(GL_RENDERER, "llvmpipe (LLVM 15.0.6, 256 bits)");
        gl.SetString(GL_VENDOR, "Mesa/X.org");
        gl.SetString(GL_VERSION, "OpenGL ES 3.0 Mesa 22.3.6");
        gl.SetString(GL_EXTENSIONS, "GL_EXT_debug_marker GL_QCOM_alpha_test GL_KHR_debug");
        gl.SetInteger(GL_MAX_VERTEX_ATTRIBS, 16);
        gl.SetInteger(GL_MAX_VARYING_VECTORS, 15);
        gl.SetInteger(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, 4);
    }
    ~CapsFixture() override
    {
        // The memory override outlives the fixture, so it goes back to -1 after each test,
        // including those that never set it.
        SetPhysicalMemoryMegabytesOverride(-1);
        // The table is a member and dies with the fixture; the global pointer would dangle if left
        // set.
        CurrentGlesEntryPoints = nullptr;
    }
    RecordingGL gl;
    GlesEntryPointTable entries;
    GraphicsCaps& caps = GetGraphicsCaps();
};

TEST_F(CapsFixture, DriverVersionIsTheTextAfterTheVersionNumber)
{
    struct Case {
        const char* version;
        const char* driver;
    };
    // Characters glued to "OpenGL ES" are skipped, a number must follow, and the rest is kept with
    // its inner spaces: "OpenGL ES-CM 1.1 x y" gives "x y". A wrong prefix, a non-numeric version
    // such as "v2.0", or nothing after the number gives "n/a".
    const Case cases[] = {
        {"OpenGL ES 3.0 Mesa 22.3.6", "Mesa 22.3.6"},
        {"OpenGL ES 3.0", "n/a"},
        {"OpenGL ES-CM 1.1 x y", "x y"},
        {"OpenGL ESX 2.0 a", "a"},
        {"WebGL ES 2.0 a", "n/a"},
        {"OpenGL EX 2.0 a", "n/a"},
        {"OpenGL ES v2.0 a", "n/a"},
        {"", "n/a"},
    };
    ConsoleCapture console;
    for (const Case& c : cases) {
        gl.SetString(GL_VERSION, c.version);
        InitCapsGLESShared(caps);
        EXPECT_EQ(caps.driverVersion, c.driver) << c.version;
        EXPECT_EQ(caps.deviceVersion, c.version);
    }
    // A null version string must not reach string handling as a pointer; the probe substitutes a
    // fixed text, which then has no driver part to find.
    gl.SetString(GL_VERSION, nullptr);
    InitCapsGLESShared(caps);
    EXPECT_EQ(caps.versionString, "<unknown>");
    EXPECT_EQ(caps.driverVersion, "n/a");
}

TEST_F(CapsFixture, FamilyFlagsFollowTheRendererButThePowerVRFlagIsAlwaysSet)
{
    ConsoleCapture console;
    InitCapsGLESShared(caps);
    // Flag 0 is expected for this software renderer and again for the mixed name below, so it
    // cannot be used to tell GPU families apart.
    EXPECT_TRUE(caps.gpuFamilyFlags[0]);
    for (int family = 1; family < 6; ++family)
        EXPECT_FALSE(caps.gpuFamilyFlags[family]) << family;
    EXPECT_TRUE(caps.clearAtFrameStart);

    // One renderer string naming three families sets flags 1, 3 and 5 together, so matching does
    // not stop at the first hit.
    gl.SetString(GL_RENDERER, "Mali-T Tegra Vivante");
    InitCapsGLESShared(caps);
    const bool expected[6] = {true, true, false, true, false, true};
    for (int family = 0; family < 6; ++family)
        EXPECT_EQ(caps.gpuFamilyFlags[family], expected[family]) << family;
}

TEST_F(CapsFixture, VideoMemoryIsAQuarterOfTheNextPowerOfTwo)
{
    ConsoleCapture console;
    // Sizes are rounded up to a power of two, then divided by four: 1000 becomes 1024 and gives
    // 256, while 1025 becomes 2048 and gives 512. An exact power such as 1024 is not raised
    // further.
    const int physical[] = {1024, 1000, 1025};
    const float video[] = {256.0f, 256.0f, 512.0f};
    for (int i = 0; i < 3; ++i) {
        SetPhysicalMemoryMegabytesOverride(physical[i]);
        InitCapsGLESShared(caps);
        EXPECT_EQ(caps.videoMemoryMB, video[i]) << physical[i];
    }
}

TEST_F(CapsFixture, LimitsAndConsoleLines)
{
    ConsoleCapture console;
    caps.printExtensions = true;
    InitCapsGLESShared(caps);
    EXPECT_EQ(caps.maxVertexAttribs, 16);
    EXPECT_EQ(caps.maxVaryingVectors, 15);
    EXPECT_EQ(caps.maxVertexTextureUnits, 4);
    // This field holds the GL enum to query with later, not a number of samples.
    EXPECT_EQ(caps.maxSamplesQuery, static_cast<uint32_t>(GL_MAX_SAMPLES));
    // The three queries are the three limits checked above; a sample query would make it four.
    EXPECT_TRUE(gl.CallsTo("glGetIntegerv").size() == 3u) << "samples are asked only with multisampling";
    EXPECT_EQ(ConsoleCapture::Text(),
              "Renderer: llvmpipe (LLVM 15.0.6, 256 bits)\nVendor:   Mesa/X.org\nVersion:  OpenGL ES 3.0 Mesa "
              "22.3.6\nGL_EXT_debug_marker GL_QCOM_alpha_test GL_KHR_debug\n");

    ConsoleCapture again;
    gl.SetString(GL_EXTENSIONS, nullptr);
    // The first run kept its extension string, so it has to be forgotten before the null answer
    // can be seen and reported.
    SetGLESExtensionString(nullptr);
    InitCapsGLESShared(caps);
    EXPECT_NE(ConsoleCapture::Text().find("glGetString(GL_EXTENSIONS) - failure"), std::string::npos);
}

// The extension list is printed only when the host asked for it.
TEST_F(CapsFixture, TheExtensionListIsPrintedOnlyWhenAskedFor)
{
    ConsoleCapture console;
    InitCapsGLESShared(caps);
    EXPECT_EQ(ConsoleCapture::Text(), "Renderer: llvmpipe (LLVM 15.0.6, 256 bits)\nVendor:   Mesa/X.org\nVersion:  "
                                      "OpenGL ES 3.0 Mesa 22.3.6\n");
}

TEST_F(CapsFixture, EntryPointFlagsNeedTheExtensionAndTheEntries)
{
    ConsoleCapture console;
    // The extension string lists all three names, yet the flags stay false because the table holds
    // only null entries.
    InitCapsGLESShared(caps);
    EXPECT_FALSE(caps.hasDebugMarkers);
    EXPECT_FALSE(caps.hasQcomAlphaTest);
    EXPECT_FALSE(caps.hasKhrDebug);

    // Any non-null address serves, since the flags depend on the pointers being present. It is the
    // address of an int and must never be called.
    static int marker;
    entries.pushGroupMarker = reinterpret_cast<decltype(entries.pushGroupMarker)>(&marker);
    entries.popGroupMarker = reinterpret_cast<decltype(entries.popGroupMarker)>(&marker);
    entries.alphaFuncQCOM = reinterpret_cast<decltype(entries.alphaFuncQCOM)>(&marker);
    entries.debugMessageControl = reinterpret_cast<decltype(entries.debugMessageControl)>(&marker);
    InitCapsGLESShared(caps);
    EXPECT_TRUE(caps.hasDebugMarkers);
    EXPECT_TRUE(caps.hasQcomAlphaTest);
    // GL_KHR_debug needs both debugMessageControl and debugMessageCallback, and only the first was
    // filled in.
    EXPECT_FALSE(caps.hasKhrDebug) << "the callback entry is missing";
}

// A resolver that knows only the names listed and logs every name asked.
std::vector<std::string> g_AskedNames;
std::set<std::string> g_KnownNames;
// Every known name resolves to this one address, so comparing with it shows that an entry was
// found, though not under which name.
int g_Symbol;
void* FakeResolver(const char* name)
{
    g_AskedNames.push_back(name);
    return g_KnownNames.count(name) ? &g_Symbol : nullptr;
}

TEST(GlesEntryPointTableTest, SuffixedDebugEntryAloneKeepsTheCoreNamesUntried)
{
    // Of the debug pair only the KHR control function exists. The timer functions are offered
    // under different suffixes, one NV and one EXT, to show that each is resolved separately.
    g_KnownNames = {"glDebugMessageControlKHR", "glQueryCounterNV", "glGetQueryObjectui64vEXT"};
    SetGLProcAddressResolver(&FakeResolver);
    GlesEntryPointTable table;
    LoadCommonGLExtensionEntryPoints(table);
    SetGLProcAddressResolver(nullptr);

    EXPECT_EQ(reinterpret_cast<void*>(table.debugMessageControl), &g_Symbol);
    // One KHR name was found, so the loader does not fill the gap with the core name; mixing the
    // two sets is ruled out.
    EXPECT_EQ(table.debugMessageCallback, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(table.queryCounter), &g_Symbol) << "the NV name stands in";
    EXPECT_EQ(reinterpret_cast<void*>(table.getQueryObjectui64v), &g_Symbol);
    EXPECT_EQ(table.pushGroupMarker, nullptr);
    EXPECT_EQ(table.alphaFuncQCOM, nullptr);
    // The log proves which fallbacks were skipped: no core debug name was tried, and the NV query
    // name was not needed once the EXT one resolved.
    for (const std::string& name : g_AskedNames) {
        EXPECT_NE(name, "glDebugMessageControl");
        EXPECT_NE(name, "glDebugMessageCallback");
        EXPECT_NE(name, "glGetQueryObjectui64vNV");
    }

    RecordingGL gl;
    gl.SetString(GL_EXTENSIONS, "GL_KHR_debug");
    // Carries the half-filled table into the probe: the extension is listed, but the missing
    // callback must keep hasKhrDebug false.
    CurrentGlesEntryPoints = &table;
    ConsoleCapture console;
    InitCapsGLESShared(GetGraphicsCaps());
    EXPECT_FALSE(GetGraphicsCaps().hasKhrDebug);
    CurrentGlesEntryPoints = nullptr;
}

TEST(GlesEntryPointTableTest, CoreNamesWhenNoSuffixedDebugEntryExists)
{
    g_KnownNames = {"glDebugMessageControl", "glDebugMessageCallback"};
    SetGLProcAddressResolver(&FakeResolver);
    GlesEntryPointTable table;
    LoadCommonGLExtensionEntryPoints(table);
    SetGLProcAddressResolver(nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(table.debugMessageControl), &g_Symbol);
    EXPECT_EQ(reinterpret_cast<void*>(table.debugMessageCallback), &g_Symbol);
}

TEST(DeviceStateGLESTest, UseProgramCachedCallsOnlyForAnotherProgram)
{
    RecordingGL gl;
    DeviceStateGLES state;
    // The first call on a fresh state must reach GL, and the repeat must be dropped. Program 0
    // gets no special treatment: it differs from 7, so it is sent too.
    UseProgramCached(state, 7);
    UseProgramCached(state, 7);
    EXPECT_EQ(gl.Calls(), std::vector<std::string>{"glUseProgram(7)"});
    UseProgramCached(state, 0);
    EXPECT_EQ(gl.Calls().back(), "glUseProgram(0)");
}

TEST(DeviceStateGLESTest, TextureUnitResetAndTexGenNeeds)
{
    TextureUnitStateGLES unit;
    // Fills every byte with junk first, so a field that the reset forgets shows up as a wrong
    // value instead of passing as a lucky zero.
    std::memset(&unit, 0x5A, sizeof(unit));
    ResetTextureUnitState(unit);
    EXPECT_FLOAT_EQ(unit.textureMatrix.Get(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(unit.textureMatrix.Get(0, 1), 0.0f);
    EXPECT_EQ(unit.environmentColor[3], -1.0f);
    EXPECT_EQ(unit.mipBias, 1000000.0f);
    EXPECT_EQ(unit.boundTexture, -1);
    EXPECT_EQ(unit.colorCombiner, 0xFFFFFFFFu);
    EXPECT_EQ(unit.texGen, -1);
    EXPECT_EQ(unit.identityMatrix, 1);
    EXPECT_EQ(unit.projected + unit.positionNeeded + unit.normalNeeded, 0);

    const struct {
        TexGenMode mode;
        bool position;
        bool normal;
    } cases[] = {{kTexGenDisabled, false, false}, {kTexGenSphereMap, false, true}, {kTexGenObject, true, false},
                 {kTexGenEyeLinear, true, false}, {kTexGenCubeReflect, false, true}, {kTexGenCubeNormal, false, true}};
    // The same unit goes through all modes, so each call must also clear what the last one set:
    // sphere map needs the normal, and object mode right after it must drop that and ask for the
    // position.
    for (const auto& c : cases) {
        SetTextureUnitTexGen(unit, c.mode);
        EXPECT_EQ(unit.texGen, c.mode);
        EXPECT_EQ(unit.positionNeeded != 0, c.position) << c.mode;
        EXPECT_EQ(unit.normalNeeded != 0, c.normal) << c.mode;
    }
}

// bindBufferBase goes through the entry-point table; logged here.
std::vector<std::string> g_BaseBindings;
// Logs "index:buffer" and ignores the target, so "2:1" means buffer 1 at binding point 2.
void GL_APIENTRY RecordBindBufferBase(GLenum, GLuint index, GLuint buffer)
{
    g_BaseBindings.push_back(std::to_string(index) + ":" + std::to_string(buffer));
}

struct UniformBufferFixture : ::testing::Test {
    UniformBufferFixture()
    {
        entries.bindBufferBase = &RecordBindBufferBase;
        CurrentGlesEntryPoints = &entries;
        g_BaseBindings.clear();
    }
    ~UniformBufferFixture() override
    {
        // Buffers are released while the recording GL and the table are still alive; members are
        // destroyed only after this body ends.
        buffers.ReleaseAll();
        CurrentGlesEntryPoints = nullptr;
    }
    RecordingGL gl;
    GlesEntryPointTable entries;
    UniformBufferSetGLES buffers;
};

TEST_F(UniformBufferFixture, SameIdWithAnotherSizeIsASecondBuffer)
{
    buffers.GetOrCreate(3, 64);
    buffers.GetOrCreate(3, 64);
    // Id and size together identify a buffer, so the repeated 64-byte request reuses the first and
    // this one creates a second. FindAndBind then returns the index in creation order, or -1 for
    // an unknown pair.
    buffers.GetOrCreate(3, 128);
    EXPECT_EQ(buffers.Count(), 2);
    EXPECT_EQ(buffers.FindAndBind(3, -1, 64), 0);
    EXPECT_EQ(buffers.FindAndBind(3, -1, 128), 1);
    EXPECT_EQ(buffers.FindAndBind(4, -1, 64), -1);
    EXPECT_EQ(gl.CallsTo("glBufferData"),
              (std::vector<std::string>{"glBufferData(35345, 64, p, 35048)", "glBufferData(35345, 128, p, 35048)"}));
    // The CPU copy of a new buffer starts zeroed, which the change detection in Write relies on
    // for its first comparison.
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(buffers.Data(1)[i], 0);
}

TEST_F(UniformBufferFixture, EqualWriteStaysCleanAndFlushBindsEveryTime)
{
    buffers.GetOrCreate(1, 16);
    buffers.FindAndBind(1, 2, 16);
    buffers.Flush();  // the first upload of a new buffer
    // One call allocated the storage at creation, and the other is the flush, because a new buffer
    // starts out dirty.
    EXPECT_EQ(gl.CallsTo("glBufferData").size(), 2u);

    // Equal to the zeroed contents already there, so the write changes nothing and must not mark
    // the buffer dirty.
    const uint32_t zero = 0;
    buffers.Write(0, 4, &zero, 4);
    EXPECT_FALSE(buffers.IsDirty(0));
    buffers.Flush();
    EXPECT_EQ(gl.CallsTo("glBufferData").size(), 2u) << "nothing changed, nothing uploaded";
    // The second flush uploaded nothing but still bound the buffer: binding does not depend on the
    // dirty flag.
    EXPECT_EQ(g_BaseBindings, (std::vector<std::string>{"2:1", "2:1"}));

    const float value = 2.5f;
    // Offset 12 plus 4 bytes ends exactly at the size of 16, the last position that fits.
    buffers.Write(0, 12, &value, 4);
    EXPECT_TRUE(buffers.IsDirty(0));
    buffers.Flush();
    EXPECT_EQ(gl.CallsTo("glBufferData").size(), 3u);
    float stored;
    std::memcpy(&stored, buffers.Data(0) + 12, 4);
    EXPECT_EQ(stored, 2.5f);

    // With bindings reset, this flush adds no entry; the third one came from the flush after the
    // float write.
    buffers.ResetBindings();
    buffers.Flush();
    EXPECT_EQ(g_BaseBindings.size(), 3u);
}

TEST_F(UniformBufferFixture, SizesThatDoNotFitTheKeyAndWritesPastTheEndAreRefused)
{
    ConsoleCapture console;
    // Ids and sizes must fit 16 bits, so 65536 and 70000 are refused, as is a negative size.
    // Refusal comes before any GL buffer is generated.
    buffers.GetOrCreate(1, 65536);
    buffers.GetOrCreate(70000, 16);
    buffers.GetOrCreate(1, -4);
    EXPECT_EQ(buffers.Count(), 0);
    EXPECT_TRUE(gl.CallsTo("glGenBuffers").empty());

    buffers.GetOrCreate(1, 65535);
    ASSERT_EQ(buffers.Count(), 1);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // 65532 + 8 is 65540, past the end at 65535. The write is refused whole, not cut short, which
    // is why the tail is still zero below. A negative offset and an index with no buffer are
    // refused too.
    buffers.Write(0, 65532, bytes, 8);
    buffers.Write(0, -1, bytes, 4);
    buffers.Write(1, 0, bytes, 4);
    for (int i = 65520; i < 65535; ++i)
        EXPECT_EQ(buffers.Data(0)[i], 0);
    EXPECT_GE(ConsoleCapture::Count("refused"), 4u);
    // 65527 + 8 is exactly 65535, so this write is accepted and its last byte lands at index
    // 65534.
    buffers.Write(0, 65527, bytes, 8);
    EXPECT_EQ(buffers.Data(0)[65534], 8);
}

}  // namespace
