// orvane-test: own-program
// Render surfaces and framebuffers of the OpenGL ES 3.0 device: the cache,
// attachments, binding with discards, the screen surfaces and the format
// tables on the recording table; a framebuffer read back on Mesa.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/devices/GLESExtensions.h"
#include "Runtime/devices/GfxDeviceNull.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/EntryPointsGLES30.h"
#include "Runtime/devices/gles/FramebufferCacheGLES30.h"
#include "Runtime/devices/gles/RenderSurfaceFormatsGLES30.h"
#include "Runtime/devices/gles/RenderSurfaceGLES30.h"
#include "Runtime/devices/gles/SystemSurfacesGLES30.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

// A device that logs the texture calls surfaces make and, on a real
// context, binds the texture mapped to the id.
class SurfaceDevice : public GfxDeviceNull {
public:
    void SetTexture(int32_t shaderType, int unit, int samplerUnit, TextureID tex, int32_t dimension,
                    float mipBias) override
    {
        // The tests compare this text exactly. %g prints an infinite mip bias as inf, and the
        // std::string in the list is built from c_str().
        calls.push_back(PrintfToString("SetTexture %d %d %d %lld %d %g", shaderType, unit, samplerUnit,
                                       static_cast<long long>(tex), dimension, mipBias)
                            .c_str());
        if (bindForReal) {
            const auto found = GetNativeTextureMap().Find(tex);
            // Dimension 4 binds as a cube map and any other value as a 2D texture, so that the
            // storage calls that follow reach the right target.
            glBindTexture(dimension == 4 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D,
                          static_cast<GLuint>(found->value));
        }
    }
    void DeleteTexture(TextureID tex) override
    {
        calls.push_back(PrintfToString("DeleteTexture %lld", static_cast<long long>(tex)).c_str());
    }

    std::vector<std::string> calls;
    bool bindForReal = false;
};

class FramebufferTest : public ::testing::Test {
protected:
    // The caps are global and one test turns on hasMultiSampleAutoResolve, so each test starts
    // from defaults.
    void SetUp() override { GetGraphicsCaps() = GraphicsCaps(); }
    void TearDown() override
    {
        // The cache goes first because its keys point at the surfaces. All this runs before the
        // fixture's members are destroyed, so the recording table and the device are still there
        // for the calls that surfaces make while being destroyed.
        cache.Clear();
        for (RenderSurfaceGLES30* surface : surfaces)
            DestroyRenderSurfaceGLES30(surface);
    }
    // Takes over ownership: TearDown destroys what is listed here, so a test that destroys a
    // surface itself must take it off the list first.
    RenderSurfaceGLES30* Keep(RenderSurfaceGLES30* surface)
    {
        surfaces.push_back(surface);
        return surface;
    }
    RenderSurfaceGLES30* Renderbuffer(GLenum format = GL_RGBA8, int samples = 1)
    {
        return Keep(ORVANE_NEW(RenderBufferGLES30, MemoryLabel::GfxDevice)(format, 16, 16, samples, 0));
    }
    RenderSurfaceGLES30* Texture(GLenum format = GL_RGBA8, int samples = 1)
    {
        return Keep(ORVANE_NEW(RenderTexture2DGLES30, MemoryLabel::GfxDevice)(&device, device.CreateTextureID(),
                                                                              format, 16, 16, samples, false));
    }
    // Fills the key's slots in order. A null entry leaves a gap that still counts, so {a, nullptr,
    // b} has colorCount 3; slots past the count keep the key's default.
    static FramebufferKeyGLES30 Key(std::vector<RenderSurfaceGLES30*> colors, RenderSurfaceGLES30* depth,
                                    int face = -1)
    {
        FramebufferKeyGLES30 key;
        key.colorCount = static_cast<int>(colors.size());
        for (size_t i = 0; i < colors.size(); ++i)
            key.colors[i] = colors[i];
        key.depth = depth;
        key.face = face;
        return key;
    }

    RecordingGL gl;
    SurfaceDevice device;
    FramebufferCacheGLES30 cache;
    std::vector<RenderSurfaceGLES30*> surfaces;
};

// Records are compared by address, so this is about sharing one object and not about equal
// contents. The five framebuffers are the first key and its four variants: colours swapped, face
// 2, no depth, and one colour fewer.
TEST_F(FramebufferTest, EqualKeysShareAFramebufferAndAnyDifferenceBuildsAnother)
{
    RenderSurfaceGLES30* a = Renderbuffer();
    RenderSurfaceGLES30* b = Renderbuffer();
    RenderSurfaceGLES30* depth = Renderbuffer(GL_DEPTH24_STENCIL8);
    FramebufferKeyGLES30 first = Key({a, b}, depth);
    first.colors[3] = a;  // slots past the count do not count
    FramebufferGLES30& record = cache.GetOrCreate(first);
    EXPECT_EQ(&cache.GetOrCreate(Key({a, b}, depth)), &record);
    EXPECT_EQ(gl.CallsTo("glGenFramebuffers").size(), 1u);
    EXPECT_NE(&cache.GetOrCreate(Key({b, a}, depth)), &record);
    EXPECT_NE(&cache.GetOrCreate(Key({a, b}, depth, 2)), &record);
    EXPECT_NE(&cache.GetOrCreate(Key({a, b}, nullptr)), &record);
    EXPECT_NE(&cache.GetOrCreate(Key({a}, depth)), &record);
    EXPECT_EQ(gl.CallsTo("glGenFramebuffers").size(), 5u);
    EXPECT_EQ(cache.FramebufferCount(), 5u);
}

TEST_F(FramebufferTest, BuildingAttachesTheKeySurfacesAndRestoresTheBinding)
{
    // Plays the binding that was current before the build, 77, which must be the last one bound in
    // the expected list.
    gl.SetInteger(GL_FRAMEBUFFER_BINDING, 77);
    RenderSurfaceGLES30* color = Renderbuffer();
    RenderSurfaceGLES30* dummy = Keep(ORVANE_NEW(DummyRenderSurfaceGLES30, MemoryLabel::GfxDevice)(16, 16));
    RenderSurfaceGLES30* depth = Renderbuffer(GL_DEPTH24_STENCIL8);
    gl.Calls().clear();
    // The dummy surface in slot 0 issues no attach call, yet it keeps its place: the real colour
    // goes to the second attachment point, 36065. The packed depth-stencil buffer is attached
    // twice, once for depth and once for stencil, and the status check comes after the
    // attachments.
    FramebufferGLES30& record = cache.GetOrCreate(Key({dummy, color}, depth));
    const std::string name = std::to_string(record.name);
    const std::string rb = std::to_string(static_cast<RenderBufferGLES30*>(color)->GetRenderbuffer());
    const std::string drb = std::to_string(static_cast<RenderBufferGLES30*>(depth)->GetRenderbuffer());
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{
                              "glGetIntegerv(36006, p)", "glGenFramebuffers(1, p)", "glBindFramebuffer(36160, " + name + ")",
                              "glFramebufferRenderbuffer(36160, 36065, 36161, " + rb + ")",
                              "glFramebufferRenderbuffer(36160, 36096, 36161, " + drb + ")",
                              "glFramebufferRenderbuffer(36160, 36128, 36161, " + drb + ")",
                              "glCheckFramebufferStatus(36160)", "glBindFramebuffer(36160, 77)"}));
    // The host's own framebuffer is taken as it is.
    gl.Calls().clear();
    // With a name given, nothing is generated, attached or checked; the record just carries the 5.
    EXPECT_EQ(cache.GetOrCreate(Key({color}, nullptr), 5).name, 5u);
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glGetIntegerv(36006, p)"}));
}

TEST_F(FramebufferTest, AttachmentsPerSurfaceKind)
{
    struct Case {
        const char* name;
        RenderSurfaceGLES30* surface;
        bool depth;
        int face;
        std::vector<std::string> expected;
    };
    RenderSurfaceGLES30* cube = Keep(ORVANE_NEW(RenderTextureCubeGLES30, MemoryLabel::GfxDevice)(
        &device, device.CreateTextureID(), GL_RGBA8, 16, 16));
    RenderSurfaceGLES30* cubeDepth = Keep(ORVANE_NEW(RenderTextureCubeGLES30, MemoryLabel::GfxDevice)(
        &device, device.CreateTextureID(), GL_DEPTH_COMPONENT24, 16, 16));
    RenderSurfaceGLES30* texture = Texture();
    RenderSurfaceGLES30* depth16 = Texture(GL_DEPTH_COMPONENT16);
    RenderSurfaceGLES30* depth32f = Texture(GL_DEPTH32F_STENCIL8);
    auto* cubeBuffers = static_cast<RenderBufferCubeGLES30*>(
        Keep(ORVANE_NEW(RenderBufferCubeGLES30, MemoryLabel::GfxDevice)(GL_RGBA8, 16, 16, 1)));
    // Looks up the GL name now, because the test removes one of these ids from the map at the end.
    auto tex = [](RenderSurfaceGLES30* s) {
        return std::to_string(GetNativeTextureMap().Find(s->textureID)->value);
    };
    const std::string face5 = std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + 5);
    const std::string face0 = std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X);
    // Faces are clamped to 0-5: 7 and 9 end at face 5, and the default -1 at face 0. Only the
    // packed depth format adds a stencil attachment; the 16-bit and cube depth textures make a
    // single call. The cube renderbuffer surface has one buffer a face, so the face selects the
    // buffer and not a texture target.
    const Case cases[] = {
        {"cube face 7", cube, false, 7, {"glFramebufferTexture2D(36160, 36064, " + face5 + ", " + tex(cube) + ", 0)"}},
        {"cube face -1", cube, false, -1, {"glFramebufferTexture2D(36160, 36064, " + face0 + ", " + tex(cube) + ", 0)"}},
        {"cube depth", cubeDepth, true, 9,
         {"glFramebufferTexture2D(36160, 36096, " + face5 + ", " + tex(cubeDepth) + ", 0)"}},
        {"2D colour", texture, false, -1, {"glFramebufferTexture2D(36160, 36064, 3553, " + tex(texture) + ", 0)"}},
        {"16-bit depth", depth16, true, -1, {"glFramebufferTexture2D(36160, 36096, 3553, " + tex(depth16) + ", 0)"}},
        {"packed float depth", depth32f, true, -1,
         {"glFramebufferTexture2D(36160, 36096, 3553, " + tex(depth32f) + ", 0)",
          "glFramebufferTexture2D(36160, 36128, 3553, " + tex(depth32f) + ", 0)"}},
        {"cube renderbuffer face 9", cubeBuffers, false, 9,
         {"glFramebufferRenderbuffer(36160, 36064, 36161, " +
          std::to_string(cubeBuffers->GetFace(5)->GetRenderbuffer()) + ")"}},
    };
    for (const Case& c : cases) {
        gl.Calls().clear();
        if (c.depth)
            c.surface->AttachDepth(c.face);
        else
            c.surface->AttachColor(0, c.face);
        EXPECT_EQ(gl.Calls(), c.expected) << c.name;
    }
    // An id without a GL name attaches texture 0.
    GetNativeTextureMap().Erase(texture->textureID);
    gl.Calls().clear();
    texture->AttachColor(1, -1);
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glFramebufferTexture2D(36160, 36065, 3553, 0, 0)"}));
}

TEST_F(FramebufferTest, SurfaceStorageAndMultisampling)
{
    // A 2D texture: bound through the device, level 0 without data.
    gl.Calls().clear();
    RenderSurfaceGLES30* texture = Texture(GL_RGBA16F);
    EXPECT_EQ(device.calls.back(), PrintfToString("SetTexture 2 0 0 %lld 2 inf",
                                                  static_cast<long long>(texture->textureID))
                                       .c_str());
    EXPECT_EQ(gl.CallsTo("glTexImage2D"), (std::vector<std::string>{"glTexImage2D(3553, 0, 34842, 16, 16, 0, 6408, "
                                                                    "5131, p)"}));
    // Renderbuffers: multisampled storage from two samples on.
    gl.Calls().clear();
    Renderbuffer(GL_RGBA8, 1);
    Renderbuffer(GL_RGBA8, 4);
    // One call to each entry point: a sample count of 1 takes the plain storage call, and 4 passes
    // its count on.
    EXPECT_EQ(gl.CallsTo("glRenderbufferStorage"),
              (std::vector<std::string>{"glRenderbufferStorage(36161, 32856, 16, 16)"}));
    EXPECT_EQ(gl.CallsTo("glRenderbufferStorageMultisample"),
              (std::vector<std::string>{"glRenderbufferStorageMultisample(36161, 4, 32856, 16, 16)"}));

    // A multisampled texture attaches through the render-to-texture entry
    // point only when it is available.
    static std::vector<std::string> multisampled;
    // A lambda without captures is needed to fit a plain function pointer, which is why the
    // results go to a static list.
    GlesEntryPoints30().framebufferTexture2DMultisample = [](GLenum, GLenum attachment, GLenum, GLuint, GLint,
                                                             GLsizei samples) {
        multisampled.push_back(std::to_string(attachment) + " " + std::to_string(samples));
    };
    CurrentGlesEntryPoints = &GlesEntryPoints30();
    RenderSurfaceGLES30* msaa = Texture(GL_RGBA8, 4);
    gl.Calls().clear();
    msaa->AttachColor(0, -1);
    // The surface has 4 samples and the entry point is set, yet without the capability the
    // ordinary call is used. The choice is made at attach time: the same surface switches over
    // once the flag is set.
    EXPECT_EQ(gl.CallsTo("glFramebufferTexture2D").size(), 1u);
    GetGraphicsCaps().hasMultiSampleAutoResolve = true;
    msaa->AttachColor(0, -1);
    EXPECT_EQ(multisampled, (std::vector<std::string>{"36064 4"}));
    // Destroying a 2D texture surface deletes its texture through the device.
    const TextureID id = msaa->textureID;
    // msaa was the last surface kept, so popping the back removes exactly that one; otherwise
    // TearDown would destroy it a second time.
    surfaces.pop_back();
    DestroyRenderSurfaceGLES30(msaa);
    EXPECT_EQ(device.calls.back(), PrintfToString("DeleteTexture %lld", static_cast<long long>(id)).c_str());
}

TEST_F(FramebufferTest, ForgettingASurfaceRemovesExactlyItsFramebuffers)
{
    RenderSurfaceGLES30* a = Renderbuffer();
    RenderSurfaceGLES30* b = Renderbuffer();
    RenderSurfaceGLES30* depth = Renderbuffer(GL_DEPTH24_STENCIL8);
    cache.GetOrCreate(Key({a}, depth));
    cache.GetOrCreate(Key({b, a}, nullptr));
    cache.GetOrCreate(Key({b}, depth));
    FramebufferKeyGLES30 unused = Key({b}, nullptr);
    unused.colors[1] = a;  // past the count: not a use
    cache.GetOrCreate(unused);
    cache.GetScratchRenderbuffer(GL_RGBA8, 8, 8);
    gl.Calls().clear();
    // Of the four framebuffers, {a} with depth and {b, a} use this surface, so two remain.
    // Forgetting depth then removes {b} with depth and leaves the key whose second slot lies past
    // its count.
    cache.ForgetSurface(a);
    EXPECT_EQ(cache.FramebufferCount(), 2u);
    // The scratch renderbuffer belongs to the cache and to no key, so forgetting a surface leaves
    // it alone.
    EXPECT_EQ(cache.ScratchCount(), 1u);
    EXPECT_EQ(gl.CallsTo("glDeleteFramebuffers").size(), 2u);
    cache.ForgetSurface(depth);
    EXPECT_EQ(cache.FramebufferCount(), 1u);
}

TEST_F(FramebufferTest, ADiscardedSurfaceIsInvalidatedOnceAtItsNextBind)
{
    RenderSurfaceGLES30* a = Renderbuffer();
    RenderSurfaceGLES30* b = Renderbuffer();
    RenderSurfaceGLES30* depth = Renderbuffer(GL_DEPTH24_STENCIL8);
    FramebufferKeyGLES30 key = Key({a, nullptr, b}, depth);
    FramebufferGLES30& record = cache.GetOrCreate(key);
    b->DiscardFlags() |= RenderSurfaceGLES30::kDiscardContents;
    depth->DiscardFlags() |= RenderSurfaceGLES30::kDiscardContents;
    gl.Calls().clear();
    BindFramebufferGLES30(record);
    // The bind has to come first, since GL applies the other two calls to the bound framebuffer.
    // Both counts are 3 for different reasons: three draw buffers include the gap in slot 1, while
    // the invalidated three are b's colour plus the depth and stencil halves of one surface.
    // Colour a is not flagged and stays out.
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glBindFramebuffer(36160, " + std::to_string(record.name) + ")",
                                                    "glDrawBuffers(3, p)", "glInvalidateFramebuffer(36160, 3, p)"}));
    gl.Calls().clear();
    // The first bind has cleared the flags; were they kept, this one would throw away what had
    // been drawn in between.
    BindFramebufferGLES30(record);
    EXPECT_TRUE(gl.CallsTo("glInvalidateFramebuffer").empty());
    EXPECT_EQ(b->DiscardFlags(), 0u);
}

// The attachment lists handed to glDrawBuffers and glInvalidateFramebuffer.
struct ListCapture {
    // The replaced entry points are plain function pointers and can't capture the object, so the
    // lists are static. A call overwrites its list, which therefore shows the latest call only.
    static std::vector<GLenum>& Draw()
    {
        static std::vector<GLenum> list;
        return list;
    }
    static std::vector<GLenum>& Invalidate()
    {
        static std::vector<GLenum> list;
        return list;
    }
    ListCapture()
    {
        table = GL();
        table.glDrawBuffers = [](GLsizei n, const GLenum* bufs) { Draw().assign(bufs, bufs + n); };
        table.glInvalidateFramebuffer = [](GLenum, GLsizei n, const GLenum* list) {
            Invalidate().assign(list, list + n);
        };
        // The installed pointer refers to this object's own member, so the object must stay in
        // place until the destructor puts the previous table back. In the test that happens before
        // TearDown runs, whose calls go to the recording table again.
        previous = SetGLFunctions(&table);
    }
    ~ListCapture() { SetGLFunctions(previous); }
    GLFunctions table;
    const GLFunctions* previous;
};

TEST_F(FramebufferTest, DrawAndInvalidateListsForAttachmentsAndTheScreen)
{
    RenderSurfaceGLES30* a = Renderbuffer();
    RenderSurfaceGLES30* b = Renderbuffer();
    RenderSurfaceGLES30* depth = Renderbuffer(GL_DEPTH24_STENCIL8);
    FramebufferGLES30& record = cache.GetOrCreate(Key({a, nullptr, b}, depth));
    // The name 0 makes this record the screen. Its lists must use GL_BACK and GL_COLOR, GL_DEPTH
    // and GL_STENCIL, because OpenGL ES 3.0 does not accept attachment names for the default
    // framebuffer.
    FramebufferGLES30& screen = cache.GetOrCreate(Key({a}, depth), 0);
    ListCapture capture;
    for (RenderSurfaceGLES30* s : {a, b, depth})
        s->DiscardFlags() |= RenderSurfaceGLES30::kDiscardContents;
    BindFramebufferGLES30(record);
    // The empty slot 1 stays as GL_NONE, since glDrawBuffers wants entry i to be attachment i or
    // none; the invalidate list simply leaves it out.
    EXPECT_EQ(ListCapture::Draw(), (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT2}));
    EXPECT_EQ(ListCapture::Invalidate(), (std::vector<GLenum>{GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2,
                                                              GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}));
    // Flagged again because the bind above used the flags up.
    for (RenderSurfaceGLES30* s : {a, depth})
        s->DiscardFlags() |= RenderSurfaceGLES30::kDiscardContents;
    BindFramebufferGLES30(screen);
    EXPECT_EQ(ListCapture::Draw(), (std::vector<GLenum>{GL_BACK}));
    EXPECT_EQ(ListCapture::Invalidate(), (std::vector<GLenum>{GL_COLOR, GL_DEPTH, GL_STENCIL}));
}

TEST_F(FramebufferTest, AnIncompleteFramebufferIsReportedOnceAndStillUsed)
{
    ConsoleCapture console;
    RenderSurfaceGLES30* color = Renderbuffer();
    // Two statuses have no text of their own, the multisample one and the value three above
    // complete, and both must fall back to the same wording.
    const struct {
        GLenum status;
        const char* text;
    } cases[] = {
        {GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT, "INCOMPLETE_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT, "INCOMPLETE_MISSING_ATTACHMENT"},
        {GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS, "INCOMPLETE_DIMENSIONS"},
        {GL_FRAMEBUFFER_UNSUPPORTED, "UNSUPPORTED"},
        {GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE, "unknown error"},
        {GL_FRAMEBUFFER_COMPLETE + 3, "unknown error"},
    };
    // A fresh face for each row gives a fresh key; with the same key the cached record would come
    // back and the status would not be asked for again.
    int face = 0;
    for (const auto& c : cases) {
        gl.SetFramebufferStatus(c.status);
        // Count works on the text captured so far, so the messages of earlier rows are removed
        // first.
        ConsoleCapture::Text().clear();
        FramebufferGLES30& record = cache.GetOrCreate(Key({color}, nullptr, face));
        // An incomplete framebuffer is cached like a complete one, which keeps the message from
        // repeating at the next request.
        EXPECT_EQ(&cache.GetOrCreate(Key({color}, nullptr, face)), &record);
        EXPECT_EQ(ConsoleCapture::Count(std::string("Framebuffer is not complete: ") + c.text), 1u)
            << c.text << ": " << ConsoleCapture::Text();
        ++face;
    }
}

TEST_F(FramebufferTest, ClearDeletesAndAbandonForgetsWithoutGLCalls)
{
    RenderSurfaceGLES30* a = Renderbuffer();
    cache.GetOrCreate(Key({a}, nullptr));
    // Makes two scratch renderbuffers, one for colour and one for depth. Asking twice for the same
    // format and size returns the same object, as the address comparison below shows.
    cache.GetScratchFramebuffer(GL_RGBA8, GL_DEPTH24_STENCIL8, 32, 32);
    EXPECT_EQ(cache.ScratchCount(), 2u);
    EXPECT_EQ(&cache.GetScratchRenderbuffer(GL_RGBA8, 32, 32), &cache.GetScratchRenderbuffer(GL_RGBA8, 32, 32));
    gl.Calls().clear();
    // Abandon drops the records but leaves the GL objects undeleted, so it fits a context that is
    // already gone; Clear is the one that frees them.
    cache.Abandon();
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(cache.FramebufferCount(), 0u);
    EXPECT_EQ(cache.ScratchCount(), 0u);

    cache.GetOrCreate(Key({a}, nullptr));
    // Depth format 0 asks for colour only, hence a single renderbuffer to delete. The two
    // framebuffers deleted are the cached one and the scratch one.
    cache.GetScratchFramebuffer(GL_RGBA8, 0, 32, 32);
    gl.Calls().clear();
    cache.Clear();
    EXPECT_EQ(gl.CallsTo("glDeleteFramebuffers").size(), 2u);
    EXPECT_EQ(gl.CallsTo("glDeleteRenderbuffers").size(), 1u);
}

TEST_F(FramebufferTest, ScreenSurfacesAndTheBackBuffer)
{
    // The dummies are shared objects, made here and destroyed at the end of the test; setting the
    // back buffer gives them its size, 64 by 48.
    CreateDummyColorSurfaceGLES30();
    CreateDummyDepthSurfaceGLES30();
    EXPECT_TRUE(DummyColorSurfaceGLES30()->isBackBuffer);
    EXPECT_TRUE(DummyColorSurfaceGLES30()->isColor);
    EXPECT_FALSE(DummyDepthSurfaceGLES30()->isColor);
    EXPECT_EQ(DummyDepthSurfaceGLES30()->samples, 1);

    gl.Calls().clear();
    // Wraps renderbuffer 41 of the host. The true after the height picks GL_RGBA8; the textured
    // surface below passes false there and gets GL_RGB565.
    RenderSurfaceHandle color = CreateSystemColorSurfaceGLES30(device, nullptr, 0, 41, 64, 48, true, 1, true);
    RenderSurfaceHandle depth = CreateSystemDepthSurfaceGLES30(device, nullptr, 0, 42, 64, 48, false, 1, true);
    EXPECT_TRUE(gl.Calls().empty());  // adopted: nothing made
    auto* colorSurface = RenderSurfaceGLES30::FromHandle(color);
    EXPECT_EQ(colorSurface->GetInternalFormat(), static_cast<GLenum>(GL_RGBA8));
    EXPECT_EQ(static_cast<RenderBufferGLES30*>(colorSurface)->GetRenderbuffer(), 41u);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(depth)->GetInternalFormat(), static_cast<GLenum>(GL_DEPTH24_STENCIL8));
    EXPECT_TRUE(color->isBackBuffer && color->isColor);
    // No texture was given, so the surface's id maps to GL name 0 until the textured surface below
    // takes the id over with name 9.
    EXPECT_EQ(GetNativeTextureMap().Find(color->textureID)->value, 0);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(nullptr), nullptr);

    // A texture-backed surface wraps the host's texture and reuses the id.
    RenderSurfaceHandle textured = CreateSystemColorSurfaceGLES30(device, color, 9, 0, 64, 48, false, 1, false);
    EXPECT_EQ(textured->textureID, color->textureID);
    EXPECT_EQ(GetNativeTextureMap().Find(color->textureID)->value, 9);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(textured)->GetKind(), RenderSurfaceGLES30::kTexture2D);
    EXPECT_EQ(RenderSurfaceGLES30::FromHandle(textured)->GetInternalFormat(), static_cast<GLenum>(GL_RGB565));
    DestroySystemColorSurfaceGLES30(textured);

    FramebufferGLES30& registered = RegisterSystemFramebufferGLES30(cache, color, depth, 12);
    EXPECT_EQ(registered.name, 12u);
    gl.Calls().clear();
    // The registered record is found by its surfaces, so framebuffer 12 is bound and no new one is
    // generated; the same record becomes the cache's default.
    FramebufferGLES30& screen = SetBackBufferAndBindGLES30(cache, color, depth);
    EXPECT_EQ(&screen, &registered);
    EXPECT_EQ(cache.GetDefault(), &screen);
    EXPECT_EQ(gl.Calls(), (std::vector<std::string>{"glBindFramebuffer(36160, 12)", "glDrawBuffers(1, p)"}));
    EXPECT_EQ(DummyColorSurfaceGLES30()->width, 64);
    EXPECT_EQ(DummyDepthSurfaceGLES30()->height, 48);
    // Forgetting the screen's surface forgets the default record with it.
    cache.ForgetSurface(RenderSurfaceGLES30::FromHandle(color));
    EXPECT_EQ(cache.GetDefault(), nullptr);
    // The surfaces are destroyed only after the cache has let go of the record that used them. The
    // references registered and screen must not be used from here on.
    DestroySystemColorSurfaceGLES30(color);
    DestroySystemDepthSurfaceGLES30(depth);
    DestroyDummySurfacesGLES30();
}

TEST(RenderSurfaceFormatsGLES30Test, FormatTables)
{
    // Indexed by format number. The zeros at 1 and 3 mean that the lookup gives no GL format for
    // them, and the last entry is checked with 1000 to show that a number out of range gives
    // GL_RGBA8.
    const GLenum colors[] = {GL_RGBA8,   0,          GL_RGBA16F, 0,        GL_RGB565,         GL_RGBA4,
                             GL_RGB5_A1, GL_RGBA8,   GL_RGB10_A2, GL_R11F_G11F_B10F, GL_RGBA8, GL_RGBA32F,
                             GL_RG32F,   GL_RG16F,   GL_R32F,    GL_R16F,  GL_R8,             GL_RGBA32I,
                             GL_RG32I,   GL_R32I,    GL_RGBA8,   GL_RGBA8};
    for (int format = 0; format < 22; ++format)
        EXPECT_EQ(GetColorFormatGLES30(format == 21 ? 1000 : format), colors[format]) << format;
    EXPECT_EQ(GetDepthTextureFormatGLES30(1), static_cast<GLenum>(GL_DEPTH_COMPONENT16));
    EXPECT_EQ(GetDepthTextureFormatGLES30(3), 0u);
    EXPECT_EQ(GetDepthRenderbufferFormatGLES30(0), static_cast<GLenum>(GL_STENCIL_INDEX8));
    EXPECT_EQ(GetDepthRenderbufferFormatGLES30(2), static_cast<GLenum>(GL_DEPTH24_STENCIL8));
    EXPECT_EQ(GetDepthRenderbufferFormatGLES30(-1), 0u);

    const struct {
        GLenum internal, format, type;
    } unpack[] = {
        {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
        {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
        {GL_RG16F, GL_RG, GL_HALF_FLOAT},
        {GL_R32I, GL_RED_INTEGER, GL_INT},
        {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
        {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
        {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
        {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
        {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
        {GL_LUMINANCE, 0, 0},
    };
    // The last row is a format outside the table, for which both results must be 0.
    for (const auto& u : unpack) {
        const PixelFormatGLES30 pixel = GetUnpackFormatAndTypeGLES30(u.internal);
        EXPECT_EQ(pixel.format, u.format) << u.internal;
        EXPECT_EQ(pixel.type, u.type) << u.internal;
    }

    RecordingGL gl;
    // All four channel sizes must fit: 8-8-8 gives GL_RGBA8 or GL_RGB8 depending on alpha, and
    // sizes without an entry, such as 10-10-10-2, give 0.
    const struct {
        GLint r, g, b, a;
        GLenum expected;
    } bits[] = {{8, 8, 8, 8, GL_RGBA8}, {5, 6, 5, 0, GL_RGB565}, {8, 8, 8, 0, GL_RGB8},
                {10, 10, 10, 2, 0},     {16, 16, 16, 16, 0},    {4, 4, 4, 4, GL_RGBA4}};
    for (const auto& b : bits) {
        gl.SetInteger(GL_RED_BITS, b.r);
        gl.SetInteger(GL_GREEN_BITS, b.g);
        gl.SetInteger(GL_BLUE_BITS, b.b);
        gl.SetInteger(GL_ALPHA_BITS, b.a);
        EXPECT_EQ(GetCurrentFramebufferColorFormatGLES30(), b.expected) << b.r << b.a;
    }
}

// Every name resolves to an address of its own; the names asked are kept.
std::vector<std::string>& ResolvedNames()
{
    static std::vector<std::string> names;
    return names;
}
void* ResolveAny(const char* name)
{
    ResolvedNames().push_back(name);
    // The addresses serve as distinct non-null values and must not be called. They repeat after 64
    // names, well above the 15 that the core load asks for.
    static char addresses[64];
    return &addresses[ResolvedNames().size() % 64];
}

TEST(EntryPointsGLES30Test, CoreEntriesAndMultisampledRenderToTexture)
{
    SetGLProcAddressResolver(&ResolveAny);
    GlesEntryPointTable table;
    // Starts with a non-null value, so the null expected below shows that the loader clears the
    // entry itself.
    table.renderbufferStorageMultisample = reinterpret_cast<decltype(table.renderbufferStorageMultisample)>(&table);
    LoadGLES30CoreEntryPoints(table);
    EXPECT_NE(table.mapBufferRange, nullptr);
    EXPECT_NE(table.unmapBuffer, nullptr);
    EXPECT_NE(table.bindBufferBase, nullptr);
    EXPECT_NE(table.getQueryObjectuiv, nullptr);
    EXPECT_EQ(table.renderbufferStorageMultisample, nullptr);
    EXPECT_EQ(ResolvedNames().size(), 15u);

    // The IMG form wins when both extensions are listed. The last row only starts with the
    // extension's name, so a plain substring search would wrongly accept it.
    const struct {
        const char* extensions;
        bool available;
        GLenum query;
        const char* attach;
    } cases[] = {
        {"GL_EXT_multisampled_render_to_texture GL_IMG_multisampled_render_to_texture", true, 0x9135,
         "glFramebufferTexture2DMultisampleIMG"},
        {"GL_EXT_multisampled_render_to_texture", true, 0x8D57, "glFramebufferTexture2DMultisampleEXT"},
        {"GL_EXT_multisampled_render_to_texture2", false, 0, nullptr},
    };
    for (const auto& c : cases) {
        SetGLESExtensionString(c.extensions);
        ResolvedNames().clear();
        // Both outputs start with values their row does not expect, so the call has to write them
        // even when the extension is missing.
        bool available = !c.available;
        GLenum query = 1;
        InitMultisampleRenderToTextureGLES30(table, available, query);
        EXPECT_EQ(available, c.available) << c.extensions;
        EXPECT_EQ(query, c.query) << c.extensions;
        // In the last row the pointer is still set from the row before, so it must be cleared and
        // not just left alone.
        EXPECT_EQ(table.framebufferTexture2DMultisample != nullptr, c.available) << c.extensions;
        if (c.attach != nullptr) {
            EXPECT_EQ(ResolvedNames().back(), c.attach);
        }
    }
    // Both settings are global and are put back for the tests that follow.
    SetGLESExtensionString(nullptr);
    SetGLProcAddressResolver(nullptr);
}

TEST(FramebufferMesaTest, ATextureTargetWithPackedDepthClearsAndReadsBack)
{
    MesaGLES mesa(3);
    ASSERT_TRUE(mesa.started);
    SurfaceDevice device;
    device.bindForReal = true;
    {
        // The inner block destroys the surfaces and the cache while the context and the device
        // still exist, since their clean-up makes GL and device calls.
        FramebufferCacheGLES30 cache;
        RenderTexture2DGLES30 color(&device, device.CreateTextureID(), GL_RGBA8, 64, 64, 1, false);
        RenderBufferGLES30 depth(GL_DEPTH24_STENCIL8, 64, 64, 1, 0);
        ConsoleCapture console;
        FramebufferKeyGLES30 key;
        key.colorCount = 1;
        key.colors[0] = &color;
        key.depth = &depth;
        FramebufferGLES30& record = cache.GetOrCreate(key);
        // An empty console means the framebuffer was complete, as an incomplete one would have
        // been reported.
        EXPECT_EQ(ConsoleCapture::Text(), "");
        BindFramebufferGLES30(record);
        // Reads the channel sizes of whatever is bound, so it has to come after the bind.
        EXPECT_EQ(GetCurrentFramebufferColorFormatGLES30(), static_cast<GLenum>(GL_RGBA8));
        glViewport(0, 0, 64, 64);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        std::vector<uint8_t> pixels(64 * 64 * 4);
        glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The clear values become bytes by scaling with 255 and rounding: 63.75 gives 64, 127.5
        // gives 128 and 191.25 gives 191.
        for (int i = 0; i < 64 * 64; ++i) {
            ASSERT_EQ(pixels[i * 4 + 0], 64) << i;
            ASSERT_EQ(pixels[i * 4 + 1], 128) << i;
            ASSERT_EQ(pixels[i * 4 + 2], 191) << i;
            ASSERT_EQ(pixels[i * 4 + 3], 255) << i;
        }
        GLint stencilBits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
        EXPECT_EQ(stencilBits, 8);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Colours in slots 0 and 2 with slot 1 empty: GL takes the draw
        // buffers, and a clear reaches both.
        RenderBufferGLES30 first(GL_RGBA8, 64, 64, 1, 0);
        RenderBufferGLES30 third(GL_RGBA8, 64, 64, 1, 0);
        FramebufferKeyGLES30 gap;
        gap.colorCount = 3;
        gap.colors[0] = &first;
        gap.colors[2] = &third;
        // Clears a pending error, so the check after the bind is about building and binding this
        // framebuffer.
        glGetError();
        BindFramebufferGLES30(cache.GetOrCreate(gap));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        for (GLenum attachment : {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT2}) {
            // glReadPixels reads one colour attachment at a time, so each has to be selected
            // before it is read.
            glReadBuffer(attachment);
            uint8_t pixel[4] = {};
            glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            EXPECT_EQ(pixel[0], 255) << attachment;
            EXPECT_EQ(pixel[1], 0) << attachment;
            EXPECT_EQ(pixel[2], 255) << attachment;
        }

        // A colour renderbuffer without storage (format 0) makes an
        // incomplete framebuffer: reported, and cached all the same.
        RenderBufferGLES30 odd(0, 64, 64, 1, 0);
        FramebufferKeyGLES30 broken;
        broken.colorCount = 1;
        broken.colors[0] = &odd;
        cache.GetOrCreate(broken);
        // Counts over the whole block, so it also shows that the two earlier framebuffers were
        // complete.
        EXPECT_EQ(ConsoleCapture::Count("Framebuffer is not complete: "), 1u) << ConsoleCapture::Text();
        glGetError();
    }
}

}  // namespace
