// Fonts in serialized files whose data is cut short, claims huge counts or
// holds a size that is not a number: the font is refused or read safely,
// and the file's other objects load. fuzz/corpus/ObjectFile keeps the same
// three files as seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/text/Font.h"
#include "persistence/ObjectFileTestSupport.h"
#include "text/TextObjectFileTest.h"

namespace {

// Copies the result out of the temp-labelled array into a plain vector, which the variants below
// can damage freely.
std::vector<uint8_t> ObjectBytes(Object& object)
{
    LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
    WriteObjectToBytes(object, bytes, kSerializedFileData);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The position of the first occurrence of a value's bytes.
template <class T>
size_t Find(const std::vector<uint8_t>& bytes, T value)
{
    // Steps by single bytes to find a value at any alignment. With sizeof(T) added on the left, a
    // buffer shorter than T cannot wrap the bound.
    for (size_t at = 0; at + sizeof(T) <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, &value, sizeof(T)) == 0)
            return at;
    ADD_FAILURE() << "value not in the bytes";
    return 0;
}

// Overwrites in place, so the length and the later offsets stay as they were. The caller must keep
// at + sizeof(T) within the buffer.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t at, T value)
{
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

class FontObjectFileTest : public TextObjectFileTest {};

TEST_F(FontObjectFileTest, DamagedFontsAreRefusedOrReadSafelyBesideTheirNeighbours)
{
    auto* text = static_cast<TextAsset*>(
        Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    text->SetScriptText("kept");
    made.push_back(text);
    auto* font = static_cast<Font*>(
        Object::CreateByClassID(ClassIDs::Font, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    made.push_back(font);
    font->Reset();
    font->SetFontSize(23);
    CharacterInfo record;
    record.index = 65;
    record.width = 4.0f;
    font->GetCharacterRects().push_back(record);
    font->GetKerningValues().push_back({{65, 86}, -0.5f});
    font->GetFontNames().emplace_back("Sans");
    const std::vector<uint8_t> whole = ObjectBytes(*font);
    const std::vector<uint8_t> textBytes = ObjectBytes(*text);

    const size_t size = Find(whole, 23.0f);
    // The index is a record's first field, so the record count is the four bytes before it.
    const size_t records = Find(whole, uint32_t(65)) - 4;
    // 86 is the second half of the pair: the four-byte count and two bytes of 65 come before it,
    // hence 6.
    const size_t kerning = Find(whole, uint16_t(86)) - 6;
    const size_t names = Find(whole, uint32_t(4));  // the length of "Sans"
    struct Variant {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // An empty name's length and the six four-byte fields after it take 28 bytes, so a cut at 30
    // ends inside the material reference.
    std::vector<Variant> variants = {{"font-short", std::vector<uint8_t>(whole.begin(), whole.begin() + 30)},
                                     {"font-huge-counts", whole},
                                     {"font-nan-size", whole}};
    Put(variants[1].bytes, records, uint32_t(0x7FFFFFFF));
    // A pair takes 8 bytes, so this count times 8 is 0x200000000, which is 0 in 32 bits.
    Put(variants[1].bytes, kerning, uint32_t(0x40000000));
    // The number of names is in the four bytes before the length of "Sans". Read as signed,
    // 0xFFFFFFF0 is -16.
    Put(variants[1].bytes, names - 4, uint32_t(0xFFFFFFF0));
    Put(variants[2].bytes, size, std::numeric_limits<float>::quiet_NaN());

    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        RawFile raw;
        raw.AddObject(1, static_cast<uint16_t>(ClassIDs::TextAsset), textBytes);
        raw.AddObject(2, static_cast<uint16_t>(ClassIDs::Font), variant.bytes);
        MemoryBlocks blocks(raw.Build());
        ObjectFile file;
        ASSERT_TRUE(blocks.Open(file));
        ConsoleCapture console;
        // The damaged font is read first, so whatever it does to the reader shows in the text
        // object read after it from the same file.
        auto* loadedFont = static_cast<Font*>(Read(file, 2, 4));
        // Null counts as a refusal and passes. A font that does load may hold no more than the one
        // record, pair and name that were written.
        if (loadedFont != nullptr) {
            EXPECT_LE(loadedFont->GetCharacterRects().size(), 1u);
            EXPECT_LE(loadedFont->GetKerningValues().size(), 1u);
            EXPECT_LE(loadedFont->GetFontNames().size(), 1u);
            if (std::string(variant.name) == "font-nan-size")
                EXPECT_EQ(loadedFont->GetFontSize(), 0);
        }
        auto* loadedText = static_cast<TextAsset*>(Read(file, 1, 2));
        ASSERT_NE(loadedText, nullptr);
        EXPECT_EQ(loadedText->GetScriptText(), "kept");
    }
}

}  // namespace
