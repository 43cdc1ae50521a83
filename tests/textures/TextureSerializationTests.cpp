/*
 * Checks how textures are written to bytes and read back, for 2D textures, cubemaps, volumes and
 * sparse textures. The fixture writes an object, reads the bytes into a fresh one and writes that
 * again; the failure tests overwrite a single field in valid bytes before reading. Data whose
 * sizes disagree with its pixel bytes must yield an empty texture and one log entry, while a
 * texture that simply has no pixels must load without a message. The type tree test covers the
 * field names, types and flags that describe the same layout.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "Runtime/textures/Cubemap.h"
#include "Runtime/textures/SparseTexture.h"
#include "Runtime/textures/Texture3D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/TextureTestSupport.h"

namespace {

using SerializedBytes = LabeledArray<uint8_t>;

class TextureSerializationTest : public TextureTest {
protected:
    static SerializedBytes Write(Object& object)
    {
        SerializedBytes bytes{LabelAllocator<uint8_t>(MemoryLabel::DynamicArray)};
        WriteObjectToBytes(object, bytes, 0);
        return bytes;
    }
    // Writes source, reads it into a new object of the class and writes that again.
    template <class T>
    T* RoundTrip(T& source, ClassID classID)
    {
        // Comparing the two byte arrays covers each serialized field, including those a test does
        // not query. The copy comes from Make, so the fixture destroys it.
        const SerializedBytes bytes = Write(source);
        T* copy = Make<T>(classID);
        ReadObjectFromBytes(*copy, bytes, 0);
        EXPECT_EQ(Write(*copy), bytes);
        return copy;
    }
    // Copies in the machine's byte order and without a bounds check, so the offset must leave four
    // bytes within the array.
    static void Put32(SerializedBytes& bytes, size_t offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }
    static int32_t Get32(const SerializedBytes& bytes, size_t offset)
    {
        int32_t value;
        std::memcpy(&value, bytes.data() + offset, 4);
        return value;
    }
};

// Byte offsets in a texture's data after its empty name (4 bytes).
constexpr size_t kWidthAt = 4;
// These offsets hold only for an empty name, since a longer one pushes the later fields back.
// Three bools follow the format at 20 to 22, and one byte of padding brings the image count to 24.
// A field added before the byte count means updating them.
constexpr size_t kHeightAt = 8;
constexpr size_t kCompleteSizeAt = 12;
constexpr size_t kFormatAt = 16;
constexpr size_t kImageCountAt = 24;
constexpr size_t kByteCountAt = 56;

}  // namespace

TEST_F(TextureSerializationTest, ATexture2DRoundTripsByteForByte)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 2, TextureFormat::RGB24, kTextureOptionMipMaps));
    // A value per byte taken from its index makes shifted or reordered pixels fail the memcmp
    // below.
    for (int i = 0; i < texture->GetCompleteImageSize(); ++i)
        texture->GetWritableImageData()[i] = uint8_t(i);
    // The settings get values unlike one another, so two swapped fields show up; -0.5 is exact in
    // binary, which allows the plain comparison later.
    texture->SetFilterMode(2);
    texture->SetAnisoLevel(3);
    texture->SetMipMapBias(-0.5f);
    texture->SetLightmapFormat(6);
    texture->SetStoredColorSpace(1);
    const SerializedBytes bytes = Write(*texture);
    // Three bools then padding: the image count sits at a 4-byte boundary.
    EXPECT_EQ(Get32(bytes, kImageCountAt), 1);
    EXPECT_EQ(Get32(bytes, kByteCountAt), texture->GetCompleteImageSize());

    Texture2D* copy = RoundTrip(*texture, ClassIDs::Texture2D);
    EXPECT_EQ(copy->GetDataWidth(), 4);
    EXPECT_EQ(copy->GetFilterMode(), 2);
    EXPECT_EQ(copy->GetMipMapBias(), -0.5f);
    EXPECT_EQ(copy->GetLightmapFormat(), 6);
    EXPECT_EQ(copy->GetStoredColorSpace(), 1);
    ASSERT_NE(copy->GetImageData(), nullptr);
    EXPECT_EQ(std::memcmp(copy->GetImageData(), texture->GetImageData(), size_t(texture->GetCompleteImageSize())), 0);
}

TEST_F(TextureSerializationTest, TypeTreesCarryTheFieldsMetaFlags)
{
    Texture2D* texture = Make();
    TypeTree tree;
    BuildTypeTree(*texture, tree, 0);
    EXPECT_EQ(tree.m_Type, "Texture2D");
    struct Field {
        const char* name;
        const char* type;
        int32_t flags;
    };
    // The flags are part of the expected layout. m_ReadAllowed is the last of the three bools and
    // carries the alignment flag, which produces the padding before m_ImageCount. A dot in a name
    // steps into a nested node.
    const Field fields[] = {
        {"m_Width", "int", 16},        {"m_CompleteImageSize", "int", 16},
        {"m_TextureFormat", "int", 1}, {"m_MipMap", "bool", 16},
        {"m_IsReadable", "bool", 0},   {"m_ReadAllowed", "bool", 16 | kMetaAlignAfter},
        {"m_ImageCount", "int", 16},   {"m_TextureDimension", "int", 1},
        {"m_LightmapFormat", "int", 0}, {"m_TextureSettings.m_MipBias", "float", 0},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        const TypeTree* node = FindTypeTreeChild(tree, f.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->m_Type, f.type);
        EXPECT_EQ(node->m_MetaFlag, f.flags);
    }
    EXPECT_EQ(FindTypeTreeChild(tree, "m_TextureSettings")->m_Type, "GLTextureSettings");

    // The element type of an array sits under its Array.data node, and it is there although no
    // source texture was assigned.
    auto* cube = Make<Cubemap>(ClassIDs::Cubemap);
    TypeTree cubeTree;
    BuildTypeTree(*cube, cubeTree, 0);
    EXPECT_EQ(cubeTree.m_Type, "Cubemap");
    ASSERT_NE(FindTypeTreeChild(cubeTree, "m_SourceTextures.Array.data"), nullptr);
    EXPECT_EQ(FindTypeTreeChild(cubeTree, "m_SourceTextures.Array.data")->m_Type, "PPtr<Texture2D>");

    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    TypeTree volumeTree;
    BuildTypeTree(*volume, volumeTree, 0);
    // A volume differs from a 2D texture here: its format is unsigned, its m_MipMap carries the
    // alignment flag, and it has no lightmap format.
    EXPECT_EQ(FindTypeTreeChild(volumeTree, "m_Format")->m_Type, "unsigned int");
    EXPECT_EQ(FindTypeTreeChild(volumeTree, "m_MipMap")->m_MetaFlag, 16 | kMetaAlignAfter);
    EXPECT_EQ(FindTypeTreeChild(volumeTree, "m_LightmapFormat"), nullptr);
}

TEST_F(TextureSerializationTest, CubemapsVolumesAndSparseTexturesRoundTrip)
{
    auto* cube = Make<Cubemap>(ClassIDs::Cubemap);
    ASSERT_TRUE(cube->InitTexture(2, 2, TextureFormat::Alpha8, 0));
    // A null reference has to survive as an entry, so that the list still has six after reading.
    cube->GetSourceTextures()[3] = PPtr<Texture2D>(InstanceID(0));
    Cubemap* cubeCopy = RoundTrip(*cube, ClassIDs::Cubemap);
    EXPECT_EQ(cubeCopy->GetImageCount(), 6);
    EXPECT_EQ(cubeCopy->GetSourceTextures().size(), 6u);

    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(4, 2, 2, TextureFormat::RGBA32, true));
    Texture3D* volumeCopy = RoundTrip(*volume, ClassIDs::Texture3D);
    EXPECT_EQ(volumeCopy->GetDataSize(), volume->GetDataSize());
    EXPECT_EQ(volumeCopy->GetDepth(), 2);

    auto* sparse = Make<SparseTexture>(ClassIDs::SparseTexture);
    // Written just as created, without an InitTexture call, so format 5 is the value a new object
    // holds.
    SparseTexture* sparseCopy = RoundTrip(*sparse, ClassIDs::SparseTexture);
    EXPECT_EQ(sparseCopy->GetFormat(), 5);
}

TEST_F(TextureSerializationTest, DataThatDoesNotDescribeItsBytesLeavesAnEmptyTexture)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    const SerializedBytes valid = Write(*texture);
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // Each row breaks one field of a 4 x 4 RGBA32 texture, whose pixels take 4 * 4 * 4 = 64 bytes.
    // A width of 8 would need 128 bytes, as would two images; an image size of 16 is too small for
    // one. Format 15 is no format, so no byte size follows from it.
    const Case cases[] = {
        {"bad format", kFormatAt, 15},
        {"huge width", kWidthAt, 0x7FFFFFFF},
        {"negative height", kHeightAt, -4},
        {"wider than its bytes", kWidthAt, 8},
        {"image size below the pixels", kCompleteSizeAt, 16},
        {"no images", kImageCountAt, 0},
        {"two images in the bytes of one", kImageCountAt, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        // Starts from the valid bytes again, so one row's change does not reach the next.
        SerializedBytes bytes = valid;
        Put32(bytes, c.offset, c.value);
        Texture2D* copy = Make();
        ReadObjectFromBytes(*copy, bytes, 0);
        // Exactly one message is expected, and the assertion also guards the access to the first
        // entry.
        ASSERT_EQ(LogCapture::Entries().size(), 1u);
        EXPECT_NE(LogCapture::Entries()[0].message.find("its pixels were dropped"), std::string::npos);
        EXPECT_EQ(copy->GetImageData(), nullptr);
        EXPECT_EQ(copy->GetDataWidth(), 0);
        // Nothing to upload, nothing read out of bounds.
        copy->UploadTexture(false);
        PixelImageRef view;
        EXPECT_FALSE(copy->ExtractImage(view, 0, 0));
    }
}

TEST_F(TextureSerializationTest, AVolumeWhoseSizeDoesNotMatchItsBytesIsEmptied)
{
    auto* volume = Make<Texture3D>(ClassIDs::Texture3D);
    ASSERT_TRUE(volume->InitTexture(4, 4, 4, TextureFormat::RGBA32, false));
    SerializedBytes bytes = Write(*volume);
    // 1024 x 4 x 4 texels at 4 bytes need 65536 bytes, but the data holds the 256 of a 4 x 4 x 4
    // volume.
    Put32(bytes, 4, 1024);  // m_Width
    LogCapture log;
    auto* copy = Make<Texture3D>(ClassIDs::Texture3D);
    ReadObjectFromBytes(*copy, bytes, 0);
    ASSERT_EQ(LogCapture::Entries().size(), 1u);
    EXPECT_EQ(copy->GetImageData(), nullptr);
    EXPECT_EQ(copy->GetDataSize(), 0u);
}

TEST_F(TextureSerializationTest, TexturesWithoutPixelsReadBackSilently)
{
    LogCapture log;
    Texture2D* fresh = Make();
    Texture2D* dropped = Make();
    ASSERT_TRUE(dropped->InitTexture(4, 4, TextureFormat::RGBA32, 0));
    // Once the texture is not readable, Apply lets go of the pixels in memory, so this one is
    // written without image data.
    dropped->SetIsReadable(false);
    dropped->Apply(false, false);
    for (Texture2D* texture : {fresh, dropped}) {
        Texture2D* copy = RoundTrip(*texture, ClassIDs::Texture2D);
        EXPECT_EQ(copy->GetImageData(), nullptr);
        // An empty texture has nothing to upload and says nothing.
        if (texture == fresh)
            copy->OnAwake(1);
    }
    EXPECT_TRUE(LogCapture::Entries().empty());
}
