// GUI texts and textures in serialized files, whole and damaged (cut short, a
// text length far past the data): each is refused or read safely and the
// file's other objects load. fuzz/corpus/ObjectFile keeps these files as seeds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/text/GUIText.h"
#include "Runtime/text/GUITexture.h"
#include "persistence/ObjectFileTestSupport.h"
#include "text/TextObjectFileTest.h"

namespace {

// Serializes the object with the flag for file data and copies the result into an ordinary vector,
// so the bytes outlive both the temporary array and the object.
std::vector<uint8_t> GUIObjectBytes(Object& object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, kSerializedFileData);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// One object's data without any file around it. The name is more than a label: the test picks its
// checks by it, so renaming a variant drops them.
struct GUIFileVariant {
    const char* name;
    uint16_t classID;
    std::vector<uint8_t> bytes;
};

// A text asset (local id 1) beside the element (local id 2).
std::vector<uint8_t> GUIElementFile(const GUIFileVariant& variant, const std::vector<uint8_t>& textBytes)
{
    RawFile raw;
    raw.AddObject(1, static_cast<uint16_t>(ClassIDs::TextAsset), textBytes);
    raw.AddObject(2, variant.classID, variant.bytes);
    return raw.Build();
}

// The seed files, in the corpus under these names.
std::vector<GUIFileVariant> GUIFileVariants()
{
    auto* text = static_cast<GUIText*>(
        Object::CreateByClassID(ClassIDs::GUIText, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    text->Reset();
    // The text, anchor, inset and borders set on these two objects are what the whole variants
    // must read back.
    text->SetText("Orvane");
    text->SetAnchor(4);
    auto* image = static_cast<GUITexture*>(
        Object::CreateByClassID(ClassIDs::GUITexture, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    image->Reset();
    image->SetPixelInset(Rectf(-32, -32, 64, 64));
    image->SetBorders(10, 10, 10, 10);
    const std::vector<uint8_t> textWhole = GUIObjectBytes(*text);
    const std::vector<uint8_t> imageWhole = GUIObjectBytes(*image);
    // Only the bytes are needed from here on, so the reads later create new objects instead of
    // finding these.
    DestroyObjectAndFree(text);
    DestroyObjectAndFree(image);

    const uint16_t textClass = static_cast<uint16_t>(ClassIDs::GUIText);
    const uint16_t imageClass = static_cast<uint16_t>(ClassIDs::GUITexture);
    // The order matters, because index 2 is patched below. The short variants lose 12 and 10 bytes
    // at the end, so their data stops before the last fields are complete.
    std::vector<GUIFileVariant> variants = {
        {"valid-guitext", textClass, textWhole},
        {"valid-guitexture", imageClass, imageWhole},
        {"damaged-guitext-text-length", textClass, textWhole},
        {"damaged-guitext-short", textClass, std::vector<uint8_t>(textWhole.begin(), textWhole.end() - 12)},
        {"damaged-guitexture-short", imageClass, std::vector<uint8_t>(imageWhole.begin(), imageWhole.end() - 10)},
    };
    // The length of "Orvane" made far longer than the data.
    std::vector<uint8_t>& damaged = variants[2].bytes;
    // Finds the length field by content instead of a fixed offset, so fields stored before the
    // text may change. The loop bound keeps each four byte read inside the data.
    for (size_t at = 0; at + 4 <= damaged.size(); ++at) {
        uint32_t value = 0;
        std::memcpy(&value, damaged.data() + at, 4);
        // The value 6 alone could belong to another field, so the six letters must follow it
        // directly: 4 bytes of length and 6 of text make the 10 that have to fit.
        if (value == 6 && at + 10 <= damaged.size() && std::memcmp(damaged.data() + at + 4, "Orvane", 6) == 0) {
            // Just under the largest signed 32-bit value, so it stays positive when read as
            // signed.
            const uint32_t huge = 0x7FFFFFF0u;
            std::memcpy(damaged.data() + at, &huge, 4);
            break;
        }
    }
    return variants;
}

class GUIObjectFileTest : public TextObjectFileTest {};

TEST_F(GUIObjectFileTest, WholeElementsReadBackAndDamagedOnesAreRefusedOrReadSafely)
{
    auto* asset = static_cast<TextAsset*>(
        Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    asset->SetScriptText("kept");
    made.push_back(asset);
    const std::vector<uint8_t> assetBytes = GUIObjectBytes(*asset);

    for (const GUIFileVariant& variant : GUIFileVariants()) {
        SCOPED_TRACE(variant.name);
        // Declared before the file and so destroyed after it: the memory outlives the file that
        // reads from it.
        MemoryBlocks blocks(GUIElementFile(variant, assetBytes));
        ObjectFile file;
        // Every variant must open, since the damage lies inside one object's data and not in the
        // file's own structure.
        ASSERT_TRUE(blocks.Open(file));
        ConsoleCapture console;
        Object* element = Read(file, 2, 4);
        const std::string name = variant.name;
        // The two short variants have no check of their own: a null result and an object are both
        // accepted.
        if (name == "valid-guitext") {
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(static_cast<GUIText*>(element)->GetText(), "Orvane");
            EXPECT_EQ(static_cast<GUIText*>(element)->GetAnchor(), 4);
        } else if (name == "valid-guitexture") {
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(static_cast<GUITexture*>(element)->GetPixelInset(), Rectf(-32, -32, 64, 64));
            EXPECT_EQ(static_cast<GUITexture*>(element)->GetBottomBorder(), 10);
        } else if (name == "damaged-guitext-text-length" && element != nullptr) {
            // If an object comes back at all, its text cannot be longer than the data it was read
            // from.
            EXPECT_LE(static_cast<GUIText*>(element)->GetText().size(), variant.bytes.size());
        }
        // Read after the element on purpose, so that a failed read which upset the file would show
        // here.
        auto* loaded = static_cast<TextAsset*>(Read(file, 1, 2));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetScriptText(), "kept");
    }
}

}  // namespace
