/*
 * Checks how an InputManager is stored: it is written to bytes, which are then inspected by
 * offset, damaged, or read into a second manager. The byte layout and the type tree are tested
 * separately but must agree, since both describe the same fields in the same order. Buttons are
 * stored by key name and not by code, so reading depends on the key name lookup and turns unknown
 * names into 0.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "Runtime/persistence/ObjectDataTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTree.h"
#include "tests/ConsoleCapture.h"
#include "tests/player/InputManagerTestSupport.h"

namespace {

using Bytes = LabeledArray<uint8_t>;

// The array gets its allocator when it is constructed, so the memory label is named in this one
// place.
Bytes NewBytes() { return Bytes(LabelAllocator<uint8_t>(MemoryLabel::TempAlloc)); }

class InputManagerTransfer : public InputManagerTest {
protected:
    Bytes Write(InputManager& manager)
    {
        Bytes bytes = NewBytes();
        WriteObjectToBytes(manager, bytes, 0);
        return bytes;
    }

    // Offset of the first occurrence of the text in the bytes; npos when absent.
    static size_t Find(const Bytes& bytes, std::string_view text)
    {
        const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return view.find(text);
    }

    // Copies the bytes because an offset need not be aligned for an int32_t. The caller must keep
    // offset + 4 within the array.
    static int32_t Int32At(const Bytes& bytes, size_t offset)
    {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    }
};

TEST_F(InputManagerTransfer, DefaultAxesTakeTheirKnownSize)
{
    const Bytes all = Write(*input);
    EXPECT_EQ(all.size(), 1416u);
    EXPECT_EQ(Int32At(all, 0), 18);

    // Keeps only "Horizontal", whose 88 bytes are 60 for seven strings, 12 for three floats, 4 for
    // two padded bools and 12 for three ints. The 4 bytes in front hold the axis count.
    input->GetAxes().resize(1);
    const Bytes first = Write(*input);
    ASSERT_EQ(first.size(), 4u + 88u);
    // "Horizontal" padded to 4, two empty names, then the buttons negative first.
    const char* expectedStrings[] = {"Horizontal", "", "", "left", "right", "a", "d"};
    size_t offset = 4;
    for (const char* text : expectedStrings)
    {
        const size_t length = std::strlen(text);
        // Has to stop the test: a wrong length would shift each later offset and make the
        // following reads meaningless.
        ASSERT_EQ(Int32At(first, offset), static_cast<int32_t>(length)) << text;
        EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(first.data() + offset + 4), length), text);
        // Steps over the length word and the text, rounded up to 4: "Horizontal" takes 4 + 10 =
        // 14, so 16; "right" takes 4 + 5 = 9, so 12; an empty string takes just 4.
        offset += (4 + length + 3) & ~size_t{3};
    }
    float gravityDeadSensitivity[3];
    std::memcpy(gravityDeadSensitivity, first.data() + offset, sizeof(gravityDeadSensitivity));
    // Exact comparison works because the floats are stored bit for bit, without arithmetic.
    EXPECT_EQ(gravityDeadSensitivity[0], 3.0f);
    EXPECT_EQ(gravityDeadSensitivity[1], 0.001f);
    EXPECT_EQ(gravityDeadSensitivity[2], 3.0f);
    offset += 12;
    EXPECT_EQ(first[offset], 1);      // snap
    EXPECT_EQ(first[offset + 1], 0);  // invert
    // The two bools take one byte each, and padding fills the word before the ints.
    offset += 4;
    EXPECT_EQ(Int32At(first, offset), 0);  // type
    EXPECT_EQ(Int32At(first, offset + 4), 0);  // axis
    EXPECT_EQ(Int32At(first, offset + 8), 0);  // joyNum
}

// The values differ from the defaults, and the four buttons differ from each other, so a skipped
// field or two swapped buttons show up after reading.
TEST_F(InputManagerTransfer, AxesReadBackFieldForField)
{
    InputManager::AxisList& axes = input->GetAxes();
    axes.clear();
    InputAxis& steer = axes.emplace_back("Steer");
    steer.descriptiveName = "Steer right";
    steer.descriptiveNegativeName = "Steer left";
    // The order here is positive, negative, alternative positive, alternative negative, unlike the
    // stored order, which puts the negative one first.
    steer.MakeKeyAxis(KeyNameToCode("[+]"), KeyNameToCode("page down"), KeyNameToCode("joystick 11 button 19"),
                      KeyNameToCode("world 95"));
    steer.invert = true;
    InputAxis& throttle = axes.emplace_back("Throttle");
    throttle.MakeJoystickAxis(7);
    throttle.joyNum = 4;
    throttle.dead = 0.25f;
    // A code without a name is written as the empty name and reads back as none.
    throttle.positiveButton = 37;
    const Bytes bytes = Write(*input);

    // A new manager already holds the 18 default axes, so the read must replace them and not add
    // to them.
    InputManager* copy = NewInputManager();
    ReadObjectFromBytes(*copy, bytes, 0);
    ASSERT_EQ(copy->GetAxes().size(), 2u);
    const InputAxis& a = copy->GetAxes()[0];
    EXPECT_EQ(a.m_Name, "Steer");
    EXPECT_EQ(a.descriptiveName, "Steer right");
    EXPECT_EQ(a.descriptiveNegativeName, "Steer left");
    EXPECT_EQ(a.positiveButton, 270);
    EXPECT_EQ(a.negativeButton, 281);
    EXPECT_EQ(a.altPositiveButton, 569);
    EXPECT_EQ(a.altNegativeButton, 255);
    EXPECT_EQ(a.type, 0);
    EXPECT_EQ(a.gravity, 3.0f);
    EXPECT_EQ(a.sensitivity, 3.0f);
    EXPECT_TRUE(a.snap);
    EXPECT_TRUE(a.invert);
    const InputAxis& b = copy->GetAxes()[1];
    EXPECT_EQ(b.m_Name, "Throttle");
    EXPECT_EQ(b.type, 2);
    EXPECT_EQ(b.axis, 7);
    EXPECT_EQ(b.joyNum, 4);
    EXPECT_EQ(b.dead, 0.25f);
    EXPECT_EQ(b.positiveButton, 0);
    EXPECT_FALSE(b.snap);
    EXPECT_FALSE(b.invert);
    // The copies differ in one field, 37 against 0, but both codes are written as the empty name,
    // so the bytes are equal.
    EXPECT_EQ(Write(*copy), Write(*input));
}

// Changing one letter keeps the length and so the layout. Since the lookup is case-sensitive,
// "Left ctrl" becomes 0, while the other buttons and the following axes must still read correctly.
TEST_F(InputManagerTransfer, ButtonNamesOutsideTheTableReadAsNone)
{
    Bytes bytes = Write(*input);
    // The first occurrence is the positive button of "Fire1", axis 2.
    const size_t at = Find(bytes, "left ctrl");
    ASSERT_NE(at, std::string_view::npos);
    bytes[at] = 'L';

    InputManager* copy = NewInputManager();
    ReadObjectFromBytes(*copy, bytes, 0);
    ASSERT_EQ(copy->GetAxes().size(), 18u);
    EXPECT_EQ(copy->GetAxes()[2].m_Name, "Fire1");
    EXPECT_EQ(copy->GetAxes()[2].positiveButton, 0);
    EXPECT_EQ(copy->GetAxes()[2].altPositiveButton, KeyNameToCode("mouse 0"));
    EXPECT_EQ(copy->GetAxes()[3].positiveButton, KeyNameToCode("left alt"));
}

// Goes from 18 axes to 2, then to none, then back to 18, so the target list has to shrink, empty
// and grow.
TEST_F(InputManagerTransfer, ReadingSetsTheAxisCountToTheStoredOne)
{
    InputManager* small = NewInputManager();
    small->GetAxes().resize(2);
    const Bytes two = Write(*small);
    ReadObjectFromBytes(*input, two, 0);
    ASSERT_EQ(input->GetAxes().size(), 2u);
    EXPECT_EQ(Axis(1).m_Name, "Vertical");

    small->GetAxes().clear();
    ReadObjectFromBytes(*input, Write(*small), 0);
    EXPECT_TRUE(input->GetAxes().empty());

    ReadObjectFromBytes(*input, Write(*NewInputManager()), 0);
    EXPECT_EQ(input->GetAxes().size(), 18u);
}

TEST_F(InputManagerTransfer, DamagedAxisCountGivesNoAxes)
{
    Bytes bytes = Write(*input);
    // The largest int32_t as a count, far more axes than 1416 bytes can hold. The read must give
    // up with a message and leave no axes, not even the defaults that the copy had before.
    const int32_t huge = 0x7fffffff;
    std::memcpy(bytes.data(), &huge, sizeof(huge));
    // Has to exist before the read to catch its message.
    ConsoleCapture console;
    InputManager* copy = NewInputManager();
    ReadObjectFromBytes(*copy, bytes, 0);
    EXPECT_TRUE(copy->GetAxes().empty());
    EXPECT_FALSE(ConsoleCapture::Text().empty());
}

// Prints one line per node, name then type, indented by one space per level, so that a whole tree
// can be compared as text. It does not descend into strings, which keeps their inner nodes out of
// the expected text.
std::string Flatten(const TypeTree& node, int depth = 0)
{
    std::string out = std::string(depth, ' ') + node.m_Name.c_str() + " " + node.m_Type.c_str() + "\n";
    if (node.m_Type != "string")
        for (const TypeTree& child : node.m_Children)
            out += Flatten(child, depth + 1);
    return out;
}

TEST_F(InputManagerTransfer, TypeTreeDescribesTheAxes)
{
    TypeTree tree;
    BuildTypeTree(*input, tree, 0);
    // The manager and the axis carry separate version numbers, 2 here and 3 for the axis below.
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(Flatten(tree), "Base InputManager\n"
                             " m_Axes vector\n"
                             "  Array Array\n"
                             "   size int\n"
                             "   data InputAxis\n"
                             "    m_Name string\n"
                             "    descriptiveName string\n"
                             "    descriptiveNegativeName string\n"
                             "    negativeButton string\n"
                             "    positiveButton string\n"
                             "    altNegativeButton string\n"
                             "    altPositiveButton string\n"
                             "    gravity float\n"
                             "    dead float\n"
                             "    sensitivity float\n"
                             "    snap bool\n"
                             "    invert bool\n"
                             "    type int\n"
                             "    axis int\n"
                             "    joyNum int\n");
    const TypeTree* axes = FindTypeTreeChild(tree, "m_Axes");
    ASSERT_NE(axes, nullptr);
    EXPECT_TRUE(axes->m_MetaFlag & 0x800);
    const TypeTree* axis = FindTypeTreeChild(tree, "m_Axes.Array.data");
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->m_Version, 3);
    // Alignment is asked for after the second bool only, which matches the bytes: both flags share
    // one word. A flag on "snap" as well would move "invert" to the next word.
    EXPECT_TRUE(FindTypeTreeChild(*axis, "invert")->m_MetaFlag & kMetaAlignAfter);
    EXPECT_FALSE(FindTypeTreeChild(*axis, "snap")->m_MetaFlag & kMetaAlignAfter);
}

// An axis holds names, numbers and flags but no references to other objects, so the visit must
// never ask for an id.
TEST_F(InputManagerTransfer, ReferenceVisitFindsNothing)
{
    // Counts the requests and hands each id back unchanged.
    struct Counting : GenerateIDFunctor {
        int seen = 0;
        InstanceID GenerateInstanceID(InstanceID id, int32_t) override
        {
            ++seen;
            return id;
        }
    } functor;
    ReferenceRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    input->TransferReferences(remap);
    EXPECT_EQ(functor.seen, 0);
    EXPECT_EQ(remap.GetMetaFlags(), 0);
}

}  // namespace
