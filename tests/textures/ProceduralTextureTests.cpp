/*
 * Drives procedural textures against a recording device and checks what reaches it. OnAwake shows
 * either a placeholder or the baked bytes, UploadGenerated later replaces them with generated
 * pixels, and GetUploadState tells which of the three is shown. One test covers serialization, and
 * one the swap of a cloned texture into its material.
 */
#include <gtest/gtest.h>

#include "tests/core/memory/LogCapture.h"
#include "tests/textures/ProceduralTestSupport.h"

namespace {


// Makes a buffer of exactly the size the baked path expects for this shape; 4 x 4 with 3 mips
// gives 64 + 16 + 4 = 84 bytes.
std::vector<uint8_t> RGBAChain(int width, int height, int mips)
{
    return std::vector<uint8_t>(size_t(SubstanceChainByteSize(4, width, height, mips)), 0x5A);
}

}  // namespace

TEST_F(ProceduralTest, AFreshTextureShowsTheOpaqueBluePlaceholderAndBakedDataGoToTheDeviceOnce)
{
    ProceduralTexture* fresh = MakeTexture(1);
    fresh->OnAwake(0);
    EXPECT_EQ(fresh->GetUploadState(), ProceduralTexture::kPlaceholder);
    ASSERT_EQ(device.uploads.size(), 1u);
    EXPECT_EQ(device.uploads[0].bytes, (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(device.uploads[0].format, 5);
    // The placeholder is not counted as the texture's own data, so the data size stays 0 x 0 while
    // it is shown.
    EXPECT_EQ(fresh->GetDataWidth(), 0);
    EXPECT_EQ(fresh->GetDataHeight(), 0);

    ProceduralTexture* baked = MakeTexture(2);
    baked->SetBakedData(RGBAChain(4, 4, 3), TextureParameters{4, 4, 3, 4});
    baked->OnAwake(0);
    EXPECT_EQ(baked->GetUploadState(), ProceduralTexture::kBaked);
    EXPECT_TRUE(baked->GetBakedData().empty());
    EXPECT_EQ(baked->GetDataWidth(), 4);
    EXPECT_EQ(device.uploads.back().size, 84);
}

TEST_F(ProceduralTest, BakedBytesShorterThanTheirParametersUploadThePlaceholderWithAnError)
{
    struct Case {
        size_t bytes;
        TextureParameters parameters;
    };
    // The first case is one byte short of the 84 that a 4 x 4 chain of 3 mips needs. The other two
    // have those 84 bytes but a format or a mip count that is refused, and they end the same way.
    for (const Case& c : {Case{83, {4, 4, 3, 4}}, Case{84, {4, 4, 3, 99}}, Case{84, {4, 4, -1, 4}}}) {
        LogCapture log;
        ProceduralTexture* texture = MakeTexture(1);
        texture->SetBakedData(std::vector<uint8_t>(c.bytes, 1), c.parameters);
        texture->OnAwake(0);
        EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kPlaceholder) << c.bytes;
        EXPECT_EQ(device.uploads.back().size, 4);
        EXPECT_FALSE(LogCapture::Entries().empty());
    }
}

TEST_F(ProceduralTest, GeneratedUploadsReuseTheDeviceTextureOnlyForTheSameShape)
{
    ProceduralTexture* texture = MakeTexture(1);
    texture->OnAwake(0);
    std::vector<uint8_t> pixels(size_t(SubstanceChainByteSize(4, 256, 256, 0)), 7);
    KitOutputRecord record;
    record.pixels = pixels.data();
    record.width = 256;
    record.height = 256;
    texture->UploadGenerated(record);
    // The record came in without a mip count; the upload fills in the full chain, 256 down to 1,
    // which is 9 levels.
    EXPECT_EQ(record.mipCount, 9);
    EXPECT_EQ(texture->GetMipCount(), 9);
    EXPECT_EQ(texture->GetUploadState(), ProceduralTexture::kGenerated);
    const std::string id = Id(texture->GetTextureID());
    EXPECT_EQ(device.calls.back().rfind("SetTextureParams", 0), 0u);
    auto lastUpload = [&] {
        // Searches backwards because the texture parameters are set after the pixels, so the last
        // call is not the upload.
        for (auto it = device.calls.rbegin(); it != device.calls.rend(); ++it)
            if (it->rfind("UploadTexture2D", 0) == 0)
                return *it;
        return std::string();
    };
    EXPECT_EQ(lastUpload(), "UploadTexture2D " + id + " 2 " + std::to_string(pixels.size()) + " 256x256 4 9 1 0 0 0");
    const int deletes = CountCalls("DeleteTexture");
    texture->UploadGenerated(record);
    // The field after the mip count is the one that differs from the first upload: 1 then, 0 now
    // that the texture is reused.
    EXPECT_EQ(lastUpload(), "UploadTexture2D " + id + " 2 " + std::to_string(pixels.size()) + " 256x256 4 9 0 0 0 0");
    EXPECT_EQ(CountCalls("DeleteTexture"), deletes);
    record.width = 128;
    record.height = 128;
    // The first upload wrote 9 into the record, so the count has to be set again for a single
    // level.
    record.mipCount = 1;
    texture->UploadGenerated(record);
    EXPECT_EQ(CountCalls("DeleteTexture"), deletes + 1);
}

TEST_F(ProceduralTest, AFileFormatOutsideTheOutputRangeReadsAsZeroAndLightmapFormat3BecomesFour)
{
    ProceduralTexture* texture = MakeTexture(1);
    texture->SetFormat(5);
    texture->SetLightmapFormat(3);
    const ProceduralBytes bytes = WriteBytes(*texture);
    ProceduralTexture* read = MakeTexture(2);
    ReadObjectFromBytes(*read, bytes, 0);
    EXPECT_EQ(read->GetFormat(), 0);
    read->OnAwake(0);
    EXPECT_EQ(read->GetTextureFormat(), 33);
    EXPECT_EQ(read->GetLightmapFormat(), 4);
    EXPECT_EQ(WriteBytes(*read).size(), bytes.size());
    const int32_t expected[4] = {33, 4, 32, 4};
    for (int32_t format : {0, 1, 2, 3})
        EXPECT_EQ(SubstanceOutputTextureFormat(format), expected[format]);
}

TEST_F(ProceduralTest, AClonedTextureTakesItsSourcesPlaceInTheMaterialAtItsFirstGeneratedUpload)
{
    ProceduralMaterial* material = MakeMaterial(MakeArchive());
    material->OnAwake(0);
    ProceduralTexture* source = material->GetTextures()[0];
    source->OnAwake(0);
    material->SetTextureProperty("_MainTex", source);
    // Cloning alone leaves the material untouched: the copy shares the stable ID, but the source
    // stays bound until the copy has pixels to show.
    ProceduralTexture* copy = Own(source->CloneForMaterial(material));
    EXPECT_EQ(copy->GetStableID(), source->GetStableID());
    EXPECT_EQ(material->GetTextureProperty("_MainTex"), source);
    std::vector<uint8_t> pixels(procedural_test::kChainBytes, 1);
    KitOutputRecord record;
    record.pixels = pixels.data();
    record.width = 8;
    record.height = 8;
    copy->UploadGenerated(record);
    EXPECT_EQ(material->GetTextureProperty("_MainTex"), copy);
    EXPECT_EQ(copy->GetFlags() & ProceduralTexture::kFlagBindToMaterial, 0u);
}
