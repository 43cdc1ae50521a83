// orvane-test: own-program
// Texture uploads of the OpenGL ES 3.0 device on Mesa: the GL calls on the
// recording table (forwarding to Mesa) and the uploaded levels read back
// through a framebuffer.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/NativeTextureMap.h"
#include "Runtime/devices/gles/TextureUploadGLES30.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PVRTCDecoder.h"
#include "devices/gles/MesaGLES.h"
#include "devices/gles/RecordingGL.h"

namespace {

// Binds straight through GL, as the device's SetTexture would.
class BindingHost : public TextureUploadHostGLES {
public:
    // The upload functions call this back instead of binding themselves. A value of dimension
    // other than 3 or 4 falls to the 2D target, which is what the 2D tests get by passing 2.
    void BindTextureForUpload(TextureID tex, int32_t dimension) override
    {
        const GLenum target = dimension == 4 ? GL_TEXTURE_CUBE_MAP : dimension == 3 ? GL_TEXTURE_3D : GL_TEXTURE_2D;
        glBindTexture(target, Name(tex));
        // Lets a test check that a whole chain of levels costs one bind.
        ++binds;
    }
    static GLuint Name(TextureID tex)
    {
        // An id that is not in the map gives 0, GL's name for no texture object, so callers can
        // tell a texture that was never uploaded from one that exists.
        NativeTextureMap::iterator found = GetNativeTextureMap().Find(tex);
        return found == GetNativeTextureMap().end() ? 0 : static_cast<GLuint>(found->value);
    }
    int binds = 0;
};

// Each test gets its own GL context and a texture id of its own; the GL name behind the id comes
// into being with the first upload and is looked up through the global map.
class TextureUploadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but gtest still runs TearDown.
        ASSERT_TRUE(mesa.started);
        // Compressed formats reach GL only where a test says so.
        for (bool& supported : GetGraphicsCaps().supportsTextureFormat)
            supported = false;
        // The counter is static, so ids go on from one test to the next (7001, 7002, ...) and no
        // test finds a map entry made under an earlier test's id.
        static TextureID next = 7000;
        tex = ++next;
    }
    void TearDown() override
    {
        // The name has to be read before the Erase below, since the fixture keeps no other copy of
        // it. It is 0 in tests whose uploads were all refused.
        const GLuint name = BindingHost::Name(tex);
        if (name != 0)
            glDeleteTextures(1, &name);
        GetNativeTextureMap().Erase(tex);
    }

    // Level `level` of the 2D texture as RGBA bytes, read through a framebuffer.
    std::vector<uint8_t> ReadLevel(int level, int width, int height)
    {
        // The caller passes the size of the level, not of level 0. Framebuffer 0 is bound again at
        // the end, whatever was bound before.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, BindingHost::Name(tex), level);
        // An incomplete framebuffer points to a level that was not uploaded or has a format that
        // cannot be rendered to; the read below would then fail.
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // The filler differs from zero, so a read that writes nothing cannot pass for the zeroed
        // levels one test expects.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xCD);
        // Makes the rows tightly packed whatever pack alignment was set before, so pixel (x, y) is
        // at byte (y * width + x) * 4.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    static std::string TexImage(int level, int internal, int width, int height, int format, int type)
    {
        // Spells a call the way the recorder does: enums in decimal, border 0, and the data
        // pointer reduced to "p" because its address differs from run to run.
        return "glTexImage2D(3553, " + std::to_string(level) + ", " + std::to_string(internal) + ", " +
               std::to_string(width) + ", " + std::to_string(height) + ", 0, " + std::to_string(format) + ", " +
               std::to_string(type) + ", p)";
    }

    // Declared first, so it is built before the other members and destroyed after them.
    MesaGLES mesa{3};
    BindingHost host;
    TextureID tex = 0;
};

// A chain of `levels` RGBA32 levels of `size`, level i filled with (i, 2i, 3i, 255).
std::vector<uint8_t> RGBAChain(int size, int levels)
{
    std::vector<uint8_t> data;
    for (int level = 0; level < levels; ++level) {
        // Edges halve and stop at 1: size 64 with 7 levels gives 64, 32, 16, 8, 4, 2, 1. The fill
        // steps by tens, so level 2 holds (20, 40, 60, 255) and a pixel tells which source level
        // it came from.
        const int edge = std::max(1, size >> level);
        for (int p = 0; p < edge * edge; ++p)
            data.insert(data.end(), {uint8_t(level * 10), uint8_t(level * 20), uint8_t(level * 30), 255});
    }
    return data;
}

}  // namespace

TEST_F(TextureUploadTest, SkippedLevelsAreLeftOutAndTheRestBecomeLevelsFromZero)
{
    RecordingGL gl(true);
    const std::vector<uint8_t> chain = RGBAChain(256, 5);
    // The source holds levels of 256, 128, 64, 32 and 16; the 2 near the end skips the first two.
    // The size passed is that of the whole chain, skipped levels included.
    const int64_t bytes = UploadTexture2DGLES30(host, tex, 2, chain.data(), static_cast<int64_t>(chain.size()), 256,
                                                256, 4, 5, 2, 0);
    // The result counts the uploaded levels alone: (4096 + 1024 + 256) * 4 = 21504 bytes.
    EXPECT_EQ(bytes, (64 * 64 + 32 * 32 + 16 * 16) * 4);
    EXPECT_EQ(gl.CallsTo("glTexImage2D"),
              (std::vector<std::string>{TexImage(0, GL_RGBA8, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE),
                                        TexImage(1, GL_RGBA8, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE),
                                        TexImage(2, GL_RGBA8, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE)}));
    // The limit is the index of the last uploaded level, 2, counted after the skip. Without it GL
    // would expect a mipmapped texture to go on down to 1x1.
    EXPECT_EQ(gl.CallsTo("glTexParameteri"), (std::vector<std::string>{"glTexParameteri(3553, " + std::to_string(GL_TEXTURE_MAX_LEVEL) + ", 2)"}));
    EXPECT_EQ(gl.CallsTo("glPixelStorei"), (std::vector<std::string>{"glPixelStorei(3317, 1)"}));
    EXPECT_EQ(host.binds, 1);
    // GL level 0 must carry the colour of source level 2, and GL level 2 that of source level 4.
    // Looking at the last pixel of the smallest level also shows that the data was read to its
    // end.
    const std::vector<uint8_t> level0 = ReadLevel(0, 64, 64);
    EXPECT_EQ(std::vector<uint8_t>(level0.begin(), level0.begin() + 4), (std::vector<uint8_t>{20, 40, 60, 255}));
    const std::vector<uint8_t> level2 = ReadLevel(2, 16, 16);
    EXPECT_EQ(std::vector<uint8_t>(level2.end() - 4, level2.end()), (std::vector<uint8_t>{40, 80, 120, 255}));
}

TEST_F(TextureUploadTest, FormatsWithoutGLEquivalentAreConverted)
{
    struct Case {
        int32_t format;
        std::vector<uint8_t> pixel;
        int target;
        GLenum internal, glFormat;
    };
    // Both cases describe the same colour in different byte orders, alpha first and reversed RGB,
    // so one expected pixel, (10, 20, 30, 255), serves both.
    const Case cases[] = {
        {5, {255, 10, 20, 30}, 4, GL_RGBA8, GL_RGBA},
        {8, {30, 20, 10}, 3, GL_RGB8, GL_RGB},
    };
    for (const Case& c : cases) {
        ConsoleCapture console;
        RecordingGL gl(true);
        std::vector<uint8_t> data;
        // Four pixels for a 2x2 image. With three bytes a pixel a row is 6 bytes, which is not a
        // multiple of 4, so the rows must be taken as unpadded.
        for (int p = 0; p < 4; ++p)
            data.insert(data.end(), c.pixel.begin(), c.pixel.end());
        UploadTexture2DGLES30(host, tex, 2, data.data(), static_cast<int64_t>(data.size()), 2, 2, c.format, 1, 0, 0);
        // Comparing the whole text, not a part of it, also rules out a second warning.
        EXPECT_EQ(ConsoleCapture::Text(), "WARNING: no native support for texture format " +
                                              std::to_string(c.format) + ", converting to " +
                                              std::to_string(c.target) + "!\n");
        EXPECT_EQ(gl.CallsTo("glTexImage2D"),
                  (std::vector<std::string>{TexImage(0, c.internal, 2, 2, c.glFormat, GL_UNSIGNED_BYTE)}));
        const std::vector<uint8_t> pixels = ReadLevel(0, 2, 2);
        // The three-channel texture stores no alpha; GL reads it back as 255.
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}))
            << c.format;
    }
}

TEST_F(TextureUploadTest, ColourSpaceOneUsesTheSRGBFormatOnlyWhereThereIsOne)
{
    RecordingGL gl(false);
    // 64 bytes are more than either upload needs (16 and 8), and a longer source is accepted.
    const std::vector<uint8_t> data(64, 0);
    // The last argument is the colour space. Format 4 has an sRGB counterpart and switches to it;
    // format 7 has none and keeps its linear format.
    UploadTexture2DGLES30(host, tex, 2, data.data(), 64, 2, 2, 4, 1, 0, 1);
    UploadTexture2DGLES30(host, tex, 2, data.data(), 64, 2, 2, 7, 1, 0, 1);
    EXPECT_EQ(gl.CallsTo("glTexImage2D"),
              (std::vector<std::string>{TexImage(0, GL_SRGB8_ALPHA8, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE),
                                        TexImage(0, GL_RGB565, 2, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5)}));
}

TEST_F(TextureUploadTest, PVRTCWithoutSupportIsDecodedToRGBA8)
{
    ConsoleCapture console;
    RecordingGL gl(true);
    const int32_t format = 33;  // 4-bit RGBA PVRTC
    // Two levels, 16x16 and 8x8, back to back. ImageByteSize gives both the total and the offset
    // of the second level.
    std::vector<uint8_t> data(static_cast<size_t>(ImageByteSize(16, 16, format) + ImageByteSize(8, 8, format)));
    // 37 is odd, so the bytes (11, 48, 85, ...) go through all 256 values before repeating, and
    // decoding from a wrong offset gives a different picture.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 37 + 11);
    UploadTexture2DGLES30(host, tex, 2, data.data(), static_cast<int64_t>(data.size()), 16, 16, format, 2, 0, 0);
    // One warning for the two levels: it belongs to the upload, not to the level.
    EXPECT_EQ(ConsoleCapture::Text(), "WARNING: PVRTC compressed texture format not supported, decompressing!\n");
    EXPECT_EQ(gl.CallsTo("glTexImage2D"),
              (std::vector<std::string>{TexImage(0, GL_RGBA8, 16, 16, GL_RGBA, GL_UNSIGNED_BYTE),
                                        TexImage(1, GL_RGBA8, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE)}));
    std::vector<uint8_t> expected(8 * 8 * 4);
    // The expected pixels come from calling the decoder directly on the second level. The test
    // therefore checks where each level is read from and where it goes, not the decoder itself.
    ASSERT_TRUE(DecompressBlockImage(format, 8, 8, 1, data.data() + ImageByteSize(16, 16, format),
                                     static_cast<size_t>(ImageByteSize(8, 8, format)), 8, 8, expected.data()));
    EXPECT_EQ(ReadLevel(1, 8, 8), expected);
}

TEST_F(TextureUploadTest, HiddenCompressedFormatsWarnByFamilyAndFailedLevelsAreZero)
{
    struct Case {
        int32_t format;
        const char* family;
    };
    for (const Case& c : {Case{12, "DXT"}, Case{48, "UNKNOWN"}}) {
        ConsoleCapture console;
        RecordingGL gl(true);
        // The source bytes are not zero, so zeros read back later must come from the handling of
        // the failure and not from the source.
        const std::vector<uint8_t> data(static_cast<size_t>(ImageByteSize(8, 8, c.format) +
                                                            ImageByteSize(4, 4, c.format)),
                                        0xAB);
        const int64_t bytes = UploadTexture2DGLES30(host, tex, 2, data.data(), static_cast<int64_t>(data.size()), 8,
                                                    8, c.format, 2, 0, 2);
        // The count is that of the RGBA pixels handed to GL, 320 bytes, not of the compressed
        // source, and the failed levels are part of it.
        EXPECT_EQ(bytes, (64 + 16) * 4);
        EXPECT_EQ(ConsoleCapture::Count(std::string("WARNING: ") + c.family +
                                        " compressed texture format not supported, decompressing!\n"),
                  1u);
        // A level that fails is reported by its number and the upload goes on, so both levels
        // appear in the console and in GL.
        EXPECT_EQ(ConsoleCapture::Count("Decompressing level 0 failed!"), 1u);
        EXPECT_EQ(ConsoleCapture::Count("Decompressing level 1 failed!"), 1u);
        // Colour space 2 also selects the sRGB format, here for decompressed data.
        EXPECT_EQ(gl.CallsTo("glTexImage2D")[1], TexImage(1, GL_SRGB8_ALPHA8, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE));
        EXPECT_EQ(ReadLevel(1, 4, 4), std::vector<uint8_t>(64, 0));
    }
}

TEST_F(TextureUploadTest, SupportedCompressedFormatsGoToGLAsTheyAre)
{
    RecordingGL gl(false);
    // The caps are global. SetUp has cleared this entry, and it is cleared again as soon as the
    // upload is done.
    GetGraphicsCaps().supportsTextureFormat[12] = true;
    const std::vector<uint8_t> data(16 + 16, 0);
    UploadTexture2DGLES30(host, tex, 2, data.data(), 32, 4, 4, 12, 2, 0, 1);
    GetGraphicsCaps().supportsTextureFormat[12] = false;
    // The 2x2 level still takes 16 bytes, as a block of 4x4 pixels is the smallest unit of the
    // format. That is why the source is 16 + 16 bytes.
    EXPECT_EQ(gl.CallsTo("glCompressedTexImage2D"),
              (std::vector<std::string>{"glCompressedTexImage2D(3553, 0, 35919, 4, 4, 0, 16, p)",
                                        "glCompressedTexImage2D(3553, 1, 35919, 2, 2, 0, 16, p)"}));
}

TEST_F(TextureUploadTest, CubeFacesFollowEachOtherAndSetTheCubeLevelLimit)
{
    RecordingGL gl(true);
    // Seven levels from 64 down to 1 hold 5461 pixels, so a face is 21844 bytes. That size is
    // passed below as the distance from one face to the next.
    const std::vector<uint8_t> face = RGBAChain(64, 7);
    std::vector<uint8_t> data;
    for (int f = 0; f < 6; ++f)
        data.insert(data.end(), face.begin(), face.end());
    const int64_t bytes = UploadTextureCubeGLES30(host, tex, data.data(), static_cast<int64_t>(data.size()),
                                                  static_cast<int>(face.size()), 64, 4, 7, 0);
    EXPECT_EQ(bytes, 6 * static_cast<int64_t>(face.size()));
    // 6 faces of 7 levels. The last call, index 41, is level 6 of the sixth face, a single pixel.
    EXPECT_EQ(gl.CallsTo("glTexImage2D").size(), 42u);
    EXPECT_EQ(gl.CallsTo("glTexImage2D")[41], "glTexImage2D(34074, 6, 32856, 1, 1, 0, 6408, 5121, p)");
    // The limit is set once, on the cube map as a whole and not on each face.
    EXPECT_EQ(gl.CallsTo("glTexParameteri"), (std::vector<std::string>{"glTexParameteri(34067, " + std::to_string(GL_TEXTURE_MAX_LEVEL) + ", 6)"}));
}

TEST_F(TextureUploadTest, VolumesUploadPlainAndRefuseCompressedFormats)
{
    ConsoleCapture console;
    RecordingGL gl(true);
    // Depth halves along with width and height: 4x4x4 pixels, then 2x2x2, or 256 + 32 = 288 bytes.
    const std::vector<uint8_t> data(4 * 4 * 4 * 4 + 2 * 2 * 2 * 4, 7);
    EXPECT_EQ(UploadTexture3DGLES30(host, tex, data.data(), static_cast<int64_t>(data.size()), 4, 4, 4, 4, 2),
              static_cast<int64_t>(data.size()));
    EXPECT_EQ(gl.CallsTo("glTexImage3D"),
              (std::vector<std::string>{"glTexImage3D(32879, 0, 32856, 4, 4, 4, 0, 6408, 5121, p)",
                                        "glTexImage3D(32879, 1, 32856, 2, 2, 2, 0, 6408, 5121, p)"}));
    // Drops the calls of the first upload, so that the emptiness check below speaks of the second
    // alone.
    gl.Calls().clear();
    // An unsupported format returns 0, whereas a source that is too short returns -1.
    EXPECT_EQ(UploadTexture3DGLES30(host, tex, data.data(), static_cast<int64_t>(data.size()), 4, 4, 4, 12, 1), 0);
    EXPECT_EQ(ConsoleCapture::Count("Compressed 3D textures are not supported!"), 1u);
    EXPECT_TRUE(gl.CallsTo("glTexImage3D").empty());
    EXPECT_EQ(ConsoleCapture::Count("already registered"), 0u) << "each upload replaces the memory record";
}

TEST_F(TextureUploadTest, ASourceShorterThanItsLevelsUploadsNothing)
{
    ConsoleCapture console;
    RecordingGL gl(false);
    // Levels 8, 4, 2 and 1 make 85 pixels, 340 bytes.
    const std::vector<uint8_t> chain = RGBAChain(8, 4);
    // Skipping two levels does not lower what is required: the last level sits at bytes 336 to
    // 339, so a source of 339 bytes cuts into it.
    EXPECT_EQ(UploadTexture2DGLES30(host, tex, 2, chain.data(), static_cast<int64_t>(chain.size()) - 1, 8, 8, 4, 4,
                                    2, 0),
              -1);
    // Here the distance between faces is too small: 340 / 6 = 56 bytes, while one face needs 340.
    // The last face would start at 280 and run far past the end.
    EXPECT_EQ(UploadTextureCubeGLES30(host, tex, chain.data(), static_cast<int64_t>(chain.size()),
                                      static_cast<int>(chain.size()) / 6, 8, 4, 4, 0),
              -1);
    std::vector<uint8_t> cube(chain.size() * 6);
    // The distance is right this time, and just the last byte of the sixth face is missing.
    EXPECT_EQ(UploadTextureCubeGLES30(host, tex, cube.data(), static_cast<int64_t>(cube.size()) - 1,
                                      static_cast<int>(chain.size()), 8, 4, 4, 0),
              -1);
    // A 4x4x4 volume of four-byte pixels needs 256 bytes and gets 10.
    EXPECT_EQ(UploadTexture3DGLES30(host, tex, chain.data(), 10, 4, 4, 4, 4, 1), -1);
    EXPECT_EQ(ConsoleCapture::Count("refused"), 4u);
    EXPECT_TRUE(gl.Calls().empty()) << "no name, no bind, no upload";
}

TEST_F(TextureUploadTest, SubRectanglesReplacePixelsOnlyOfUploadedTextures)
{
    RecordingGL gl(true);
    const std::vector<uint8_t> patch = {1, 2, 3, 4, 5, 6, 7, 8};
    // After the size in bytes come level, x, y, width, height and format: two pixels at (1, 1), 8
    // bytes.
    UploadTextureSubData2DGLES30(host, tex, patch.data(), 8, 0, 1, 1, 2, 1, 4);
    EXPECT_TRUE(gl.Calls().empty()) << "a texture never uploaded has no storage";

    const std::vector<uint8_t> chain = RGBAChain(4, 1);
    UploadTexture2DGLES30(host, tex, 2, chain.data(), static_cast<int64_t>(chain.size()), 4, 4, 4, 1, 0, 0);
    gl.Calls().clear();
    // One byte less than the 2 * 1 * 4 needed, so nothing reaches GL.
    UploadTextureSubData2DGLES30(host, tex, patch.data(), 7, 0, 1, 1, 2, 1, 4);
    EXPECT_TRUE(gl.CallsTo("glTexSubImage2D").empty()) << "a short source";
    UploadTextureSubData2DGLES30(host, tex, patch.data(), 8, 0, 1, 1, 2, 1, 4);
    EXPECT_EQ(gl.CallsTo("glTexSubImage2D"),
              (std::vector<std::string>{"glTexSubImage2D(3553, 0, 1, 1, 2, 1, 6408, 5121, p)"}));
    const std::vector<uint8_t> pixels = ReadLevel(0, 4, 4);
    // Pixel (1, 1) of a four-pixel row starts at byte (1 * 4 + 1) * 4 = 20, and two pixels end at
    // 28.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 20, pixels.begin() + 28), patch);

    // An ARGB rectangle is converted like a full upload.
    const std::vector<uint8_t> argb = {255, 9, 8, 7};
    UploadTextureSubData2DGLES30(host, tex, argb.data(), 4, 0, 0, 0, 1, 1, 5);
    const std::vector<uint8_t> converted = ReadLevel(0, 4, 4);
    EXPECT_EQ(std::vector<uint8_t>(converted.begin(), converted.begin() + 4), (std::vector<uint8_t>{9, 8, 7, 255}));
}
