/*
 * Checks how computed outputs are stored on disk, read back in place of a computation, and
 * discarded when damaged. Cached makes a linked material whose hash selects the folder, and
 * Compute takes it through one pass of the system. Every material from Cached has the same hash,
 * so a later one finds the files an earlier one left. Kit call counts tell computed outputs from
 * those read, and the last test reads single records from memory without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Runtime/textures/procedural/ProceduralCacheFile.h"
#include "tests/core/memory/LogCapture.h"
#include "tests/textures/ProceduralTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Materials of behaviour 4 whose hash is 0, 1, ..., 15, computed on this thread.
class ProceduralCacheTest : public ProceduralTest {
protected:
    void SetUp() override
    {
        ProceduralTest::SetUp();
        // Without the thread, work runs only when Compute steps the system, so files and call
        // counts are settled when a test looks at them.
        system->StopThread();
        archive = MakeArchive();
    }
    ProceduralMaterial* Cached()
    {
        ProceduralMaterial* material = MakeMaterial(archive, "wood", 4);
        // The folder name is these bytes written in decimal without padding or separators: 0, 1,
        // ..., 9, 10, ..., 15 gives "0123456789101112131415".
        for (uint8_t i = 0; i < 16; ++i)
            material->GetHash()[i] = i;
        material->ResolveReferences(false);
        for (ProceduralTexture* texture : material->GetTextures())
            texture->OnAwake(0);
        LinkAlone(material);
        return material;
    }
    // The order matters: the material is queued, one step processes it, and the update comes last.
    // Tests check upload states and files as soon as this returns.
    void Compute(ProceduralMaterial* material)
    {
        system->QueueComputation(material);
        system->ProcessStep();
        system->Update(false);
    }
    std::string Folder() const { return caches.Path() + "/OrvaneCache/Shared/0123456789101112131415"; }
    std::string File(uint32_t id) const { return Folder() + "/" + std::to_string(id) + ".cache"; }
    // The paths recorded for the folder, which are kept apart from the files themselves; a dropped
    // file has to leave both.
    std::vector<CoreString> Listed() const
    {
        std::vector<CoreString> files;
        ReadEntryInfo(Folder().c_str(), nullptr, &files);
        return files;
    }

    SubstanceArchive* archive = nullptr;
};

}  // namespace

TEST_F(ProceduralCacheTest, OutputsAreCachedUnderTheHashFolderAndServeLaterMaterialsWithoutComputing)
{
    using namespace procedural_test;
    ProceduralMaterial* first = Cached();
    EXPECT_EQ(first->GetCacheFolder(), Folder().c_str());
    Compute(first);
    EXPECT_TRUE(first->HasFlag(ProceduralMaterial::kFlagCacheCurrent));
    // A file is a 16-byte record header, a 4-byte byte count and the pixels: 20 + 340 = 360 bytes.
    EXPECT_EQ(fs::file_size(File(kDiffuse)), 20u + kChainBytes);
    EXPECT_EQ(Listed(), (std::vector<CoreString>{File(kDiffuse).c_str(), File(kNormal).c_str()}));

    // Every output on disk: uploaded from the cache, nothing computed.
    SubstanceKit::SetTestHook(&hook);
    ProceduralMaterial* second = Cached();
    Compute(second);
    EXPECT_EQ(hook.Count("PushOutputs"), 0);
    EXPECT_EQ(second->GetTextures()[0]->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_EQ(device.uploads.back().bytes.size(), size_t(kChainBytes));

    // One output missing: only that one is computed.
    fs::remove(File(kDiffuse));
    ProceduralMaterial* third = Cached();
    Compute(third);
    EXPECT_EQ(hook.Count("PushOutputs"), 2);  // the value pass and the hint pass
    // The normal output still comes from its file, so only the diffuse output is fetched from the
    // kit.
    EXPECT_EQ(hook.Count("RetrieveOutputs"), 1);
    EXPECT_EQ(third->GetTextures()[0]->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_EQ(third->GetTextures()[1]->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_TRUE(fs::exists(File(kDiffuse)));
}

TEST_F(ProceduralCacheTest, AnOutputFileIsNamedByTheStableIdentity)
{
    ProceduralMaterial* material = Cached();
    ProceduralTexture* texture = material->GetTextures()[0];
    // The upper half is the stable identity, the lower half differs from it. The file name is the
    // upper half as an unsigned decimal, 4294967295.
    texture->SetSubstanceTextureUID(0xFFFFFFFF00000001ull);
    std::vector<uint8_t> pixels(procedural_test::kChainBytes, 3);
    KitOutputRecord record;
    record.pixels = pixels.data();
    record.width = record.height = 8;
    CoreString path;
    ASSERT_TRUE(material->WriteCachedOutput(material->GetCacheFolder(), *texture, record, path));
    EXPECT_EQ(path, (Folder() + "/4294967295.cache").c_str());
}

TEST_F(ProceduralCacheTest, DamagedFilesAreDeletedAndDroppedAndTheFolderGoesWithTheLast)
{
    using namespace procedural_test;
    Compute(Cached());
    // Short of its pixels; a byte count that is not the record's chain; a record of no size.
    fs::resize_file(File(kDiffuse), 20 + kChainBytes - 1);
    {
        std::fstream normal(File(kNormal), std::ios::binary | std::ios::in | std::ios::out);
        const uint32_t n = kChainBytes + 4;
        // Offset 16 is the byte count, just after the record header. It now says 344 where an 8 x
        // 8 chain has 340.
        normal.seekp(16);
        normal.write(reinterpret_cast<const char*>(&n), 4);
    }
    std::set<uint32_t> read;
    ProceduralMaterial* reader = Cached();
    EXPECT_FALSE(reader->ReadCachedOutputs(read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(fs::exists(File(kDiffuse)));
    EXPECT_FALSE(fs::exists(File(kNormal)));
    EXPECT_FALSE(fs::exists(Folder()));

    // One good file left of two: it is read, the other dropped from "__info".
    Compute(Cached());
    // Only the header and the byte count are left, with no pixels after them.
    fs::resize_file(File(kNormal), 20);
    // The result is true only when every output was read; the set tells which ones were, here the
    // diffuse output alone.
    EXPECT_FALSE(reader->ReadCachedOutputs(read));
    EXPECT_EQ(read, std::set<uint32_t>{kDiffuse});
    EXPECT_EQ(Listed(), std::vector<CoreString>{File(kDiffuse).c_str()});
}

TEST_F(ProceduralCacheTest, AChangedInputStopsReadingAndWritingAndAFailedStartWritesNothing)
{
    using namespace procedural_test;
    Compute(Cached());
    auto contents = [this] {
        std::ifstream file(File(kDiffuse), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    };
    const std::string before = contents();
    SubstanceKit::SetTestHook(&hook);
    ProceduralMaterial* material = Cached();
    const float red[4] = {1, 0, 0, 1};
    // The hash no longer describes the material once an input has changed, so its outputs may
    // neither come from that folder nor be stored there.
    material->QueueInputValue("color", red);
    Compute(material);
    EXPECT_TRUE(material->HasFlag(ProceduralMaterial::kFlagInputsChanged));
    EXPECT_EQ(hook.Count("RetrieveOutputs"), 2);  // computed, not read
    EXPECT_EQ(material->GetTextures()[0]->GetUploadState(), ProceduralTexture::kGenerated);
    EXPECT_EQ(contents(), before);                // and not written
    // With the files left in place, the next material would be served from them and never reach
    // the failing Start.
    fs::remove_all(Folder());

    hook.failCall = "Start";
    SubstanceKit::SetTestHook(&hook);
    LogCapture log;
    ProceduralMaterial* failing = Cached();
    Compute(failing);
    EXPECT_FALSE(failing->HasFlag(ProceduralMaterial::kFlagCacheCurrent));
    EXPECT_FALSE(fs::exists(File(kDiffuse)));
    bool reported = false;
    // Other messages may be logged too, so the expected one is searched for among all entries.
    for (const LogCapture::Entry& entry : LogCapture::Entries())
        reported = reported || entry.message == "Failed to start substance computation";
    EXPECT_TRUE(reported);
}

TEST(ProceduralCacheFileTest, ARecordIsReadOnlyWhenItsByteCountIsItsChain)
{
    struct Case {
        uint16_t width, height;
        uint8_t mips;
        uint32_t n;
        size_t pixels;
        bool read;
    };
    // A mip count of 0 means the full chain, 256 + 64 + 16 + 4 = 340 bytes, and 1 means the 256 of
    // the first level. The refused records are one byte short, one byte too long, a huge count
    // with no pixels behind it, a width of 0, and 40 levels where 8 x 8 has 4.
    const Case cases[] = {
        {8, 8, 0, 340, 340, true},   {8, 8, 1, 256, 256, true},     {8, 8, 0, 340, 339, false},
        {8, 8, 0, 340, 341, false},  {8, 8, 0, 0xFFFFFFF0u, 0, false}, {0, 8, 1, 0, 0, false},
        {8, 8, 40, 340, 340, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(20 + c.pixels, 9);
        KitOutputRecord header;
        header.width = c.width;
        header.height = c.height;
        header.mipCount = c.mips;
        std::memcpy(bytes.data(), &header, 16);
        std::memcpy(bytes.data() + 16, &c.n, 4);
        // The stream reads straight from the vector, which therefore has to outlive it.
        FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
        KitOutputRecord record;
        EXPECT_EQ(ReadProceduralCacheFile(file, 4, record), c.read) << c.width << " " << c.n << " " << c.pixels;
        std::fclose(file);
        // A record that was read has its own pixel buffer, still valid after the file is closed,
        // and the caller has to release it through OnFree. The last byte being 9 shows that the
        // pixels were read to their end.
        if (c.read) {
            EXPECT_EQ(static_cast<uint8_t*>(record.pixels)[c.pixels - 1], 9);
            SubstanceSystem::OnFree(nullptr, record.pixels);
        }
    }
}
