// Text meshes in serialized files whose data is cut short, claims a huge
// text or holds sizes that are not numbers: the component is refused or
// read safely, and the file's other objects load. fuzz/corpus/ObjectFile
// keeps the same files as seeds.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ObjectFile.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/scripthost/TextAsset.h"
#include "Runtime/text/TextMesh.h"
#include "persistence/ObjectFileTestSupport.h"
#include "text/TextObjectFileTest.h"

class TextMeshObjectFileTest : public TextObjectFileTest {
protected:
    static std::vector<uint8_t> FileBytes(Object& object)
    {
        // The labelled array is only scratch space for the write. Its bytes are copied into a
        // plain vector so that each variant can be cut or patched on its own.
        LabeledArray<uint8_t> bytes{LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)};
        WriteObjectToBytes(object, bytes, kSerializedFileData);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    template <class T>
    static void Put(std::vector<uint8_t>& bytes, size_t at, T value)
    {
        // The caller keeps at + sizeof(T) inside the vector. T decides how many bytes are
        // overwritten, so a length has to be passed as uint32_t. memcpy also allows offsets that
        // are not aligned for T.
        std::memcpy(bytes.data() + at, &value, sizeof(T));
    }
};

TEST_F(TextMeshObjectFileTest, DamagedTextMeshesAreRefusedOrReadSafelyBesideTheirNeighbours)
{
    auto* text = static_cast<TextAsset*>(
        Object::CreateByClassID(ClassIDs::TextAsset, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    text->SetScriptText("kept");
    made.push_back(text);
    auto* textMesh = static_cast<TextMesh*>(
        Object::CreateByClassID(ClassIDs::TextMesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    made.push_back(textMesh);
    textMesh->Reset();
    textMesh->SetText("START");
    textMesh->SetCharacterSize(2.0f);
    textMesh->SetAnchor(4);
    const std::vector<uint8_t> whole = FileBytes(*textMesh);
    const std::vector<uint8_t> textBytes = FileBytes(*text);

    // After the game object's reference (8 bytes): the text's length, its
    // five characters and three bytes of padding, then the floats.
    const size_t length = 8;
    // Worked through: the length is at 8, the characters start at 12, the padding ends at 20,
    // m_OffsetZ fills 20 to 23 and the character size is at 24. Line spacing at 28 and two 16-bit
    // fields at 32 and 34 then put the tab size at 36.
    const size_t characterSize = length + 4 + 8 + 4;
    const size_t tabSize = characterSize + 4 + 4 + 4;
    // Confirms the offsets before anything is patched; with another layout the values below would
    // land in the wrong fields.
    ASSERT_EQ(std::memcmp(whole.data() + length + 4, "START", 5), 0);
    struct Variant {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The 18 bytes of the short variant hold the reference, the length and all five characters (8
    // + 4 + 5 = 17) plus one byte of padding, so every float is missing.
    std::vector<Variant> variants = {{"textmesh-whole", whole},
                                     {"textmesh-short", std::vector<uint8_t>(whole.begin(), whole.begin() + 18)},
                                     {"textmesh-huge-text", whole},
                                     {"textmesh-nan-sizes", whole}};
    Put(variants[2].bytes, length, uint32_t(0x7FFFFFF0));
    Put(variants[3].bytes, characterSize, std::numeric_limits<float>::quiet_NaN());
    Put(variants[3].bytes, tabSize, std::numeric_limits<float>::infinity());

    for (const Variant& variant : variants) {
        SCOPED_TRACE(variant.name);
        RawFile raw;
        raw.AddObject(1, static_cast<uint16_t>(ClassIDs::TextAsset), textBytes);
        raw.AddObject(2, static_cast<uint16_t>(ClassIDs::TextMesh), variant.bytes);
        MemoryBlocks blocks(raw.Build());
        ObjectFile file;
        ASSERT_TRUE(blocks.Open(file));
        ConsoleCapture console;
        // The damaged object is read before its neighbour, so the later read also shows that the
        // failure left the file usable.
        auto* loaded = static_cast<TextMesh*>(Read(file, 2, 4));
        if (std::string(variant.name) == "textmesh-whole") {
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->GetText(), "START");
            EXPECT_EQ(loaded->GetCharacterSize(), 2.0f);
            EXPECT_EQ(loaded->GetAnchor(), 4);
        } else if (loaded != nullptr) {
            // A refused object is as good as a read one here, but a text that was read can't be
            // longer than the five characters stored.
            EXPECT_LE(loaded->GetText().size(), 5u);
        }
        auto* loadedText = static_cast<TextAsset*>(Read(file, 1, 2));
        ASSERT_NE(loadedText, nullptr);
        EXPECT_EQ(loadedText->GetScriptText(), "kept");
    }
}
