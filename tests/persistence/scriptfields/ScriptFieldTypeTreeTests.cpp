// orvane-test: engine-api
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/persistence/TypeTree.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/persistence/scriptfields/ScriptFieldTypeTree.h"
#include "ScriptFieldTestSupport.h"

namespace TTTests {

// The underlying type decides the node. This one-byte enum must appear as a UInt8 of 1 byte that
// aligns after itself, while Normal must appear as a 4-byte int.
enum class Small : uint8_t { A };
enum class Normal : int32_t { A };
// Eight bytes wide, which the serializer does not accept for a single enum field: it logs a
// message and declares no node.
enum class Wide : int64_t { A };

// A plain class rather than an engine object, so a field of it is expected to hold its members
// below its own node (nested.a) and not as a PPtr.
class Nested : public ScriptObject {
public:
    int32_t a;
};

// Needed for its class name alone: a field of this type must give a node of type
// PPtr<$PlainScript>.
class PlainScript : public OrvaneEngine::ScriptBehaviour {};

// Field names become node names, so renaming a field here also means changing the registration
// below and the paths in the case table.
class Layout : public OrvaneEngine::ScriptBehaviour {
public:
    bool flag;
    // Sits right behind the bool, so the table can tell that the align belongs to the flag's node
    // and that the int has none of its own.
    int32_t afterFlag;
    int8_t sb;
    uint8_t by;
    float f;
    double d;
    ScriptString* text;
    Small small;
    Normal normal;
    OrvaneEngine::Vector2 v2;
    OrvaneEngine::Vector3 v3;
    OrvaneEngine::Vector4 v4;
    OrvaneEngine::Rect rect;
    OrvaneEngine::Quaternion q;
    OrvaneEngine::Matrix4x4 m;
    OrvaneEngine::Bounds bounds;
    OrvaneEngine::Color color;
    OrvaneEngine::Color32 color32;
    OrvaneEngine::LayerMask mask;
    OrvaneEngine::Transform* transform;
    PlainScript* script;
    OrvaneEngine::AnimationCurve* curve;
    OrvaneEngine::Gradient* gradient;
    OrvaneEngine::RectOffset* offset;
    OrvaneEngine::GUIStyle* style;
    Array<uint8_t>* bytes;
    Array<int8_t>* sbytes;
    Array<bool>* flags;
    System::Collections::Generic::List<int64_t>* longs;
    System::Collections::Generic::List<char16_t>* chars;
    Array<ScriptString*>* texts;
    Array<OrvaneEngine::Transform*>* transforms;
    Array<OrvaneEngine::GUIStyle*>* styles;
    // The elements are one byte each without an align; the align is expected on the vector and on
    // its Array node instead.
    Array<Small>* smalls;
    Nested* nested;
    Array<Nested*>* nesteds;
};

// The second field shows that leaving out the first does not end the tree.
class WideEnum : public OrvaneEngine::ScriptBehaviour {
public:
    Wide wide;
    int32_t ok;
};

// A script class with a name far beyond any fixed buffer.
class AScriptClassWhoseNameIsFarLongerThanAnyTypeNameBufferCouldHoldBecauseItKeepsGoingAndGoingWellPastOneHundredAndTwentyCharactersAndThenSomeMoreJustToBeSureThatNothingIsCutOffOrWrittenBeyondTheEndOfAnything
    : public OrvaneEngine::ScriptBehaviour {};
using LongNamed =
    AScriptClassWhoseNameIsFarLongerThanAnyTypeNameBufferCouldHoldBecauseItKeepsGoingAndGoingWellPastOneHundredAndTwentyCharactersAndThenSomeMoreJustToBeSureThatNothingIsCutOffOrWrittenBeyondTheEndOfAnything;

// Holds the long-named class by reference, so its name has to pass through the type name of a PPtr
// node.
class HoldsLongNamed : public OrvaneEngine::ScriptBehaviour {
public:
    LongNamed* target;
};

}  // namespace TTTests

ORVANE_SCRIPT_ENUM(TTTests::Small);
ORVANE_SCRIPT_ENUM(TTTests::Normal);
ORVANE_SCRIPT_ENUM(TTTests::Wide);
// Marked serializable, unlike the script classes here: Layout holds it by content, both as a
// single field and as array elements.
ORVANE_SCRIPT_CLASS(TTTests::Nested, System::Object, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(a));
ORVANE_SCRIPT_CLASS(TTTests::PlainScript, OrvaneEngine::ScriptBehaviour);
// The macro takes the field names as its own list, so a field added to Layout has to be added here
// too.
ORVANE_SCRIPT_CLASS(TTTests::Layout, OrvaneEngine::ScriptBehaviour, FIELD(flag), FIELD(afterFlag), FIELD(sb), FIELD(by),
                    FIELD(f), FIELD(d), FIELD(text), FIELD(small), FIELD(normal), FIELD(v2), FIELD(v3), FIELD(v4),
                    FIELD(rect), FIELD(q), FIELD(m), FIELD(bounds), FIELD(color), FIELD(color32), FIELD(mask),
                    FIELD(transform), FIELD(script), FIELD(curve), FIELD(gradient), FIELD(offset), FIELD(style),
                    FIELD(bytes), FIELD(sbytes), FIELD(flags), FIELD(longs), FIELD(chars), FIELD(texts),
                    FIELD(transforms), FIELD(styles), FIELD(smalls), FIELD(nested), FIELD(nesteds));
ORVANE_SCRIPT_CLASS(TTTests::WideEnum, OrvaneEngine::ScriptBehaviour, FIELD(wide), FIELD(ok));
ORVANE_SCRIPT_CLASS(
    TTTests::
        AScriptClassWhoseNameIsFarLongerThanAnyTypeNameBufferCouldHoldBecauseItKeepsGoingAndGoingWellPastOneHundredAndTwentyCharactersAndThenSomeMoreJustToBeSureThatNothingIsCutOffOrWrittenBeyondTheEndOfAnything,
    OrvaneEngine::ScriptBehaviour);
ORVANE_SCRIPT_CLASS(TTTests::HoldsLongNamed, OrvaneEngine::ScriptBehaviour, FIELD(target));

namespace {

using namespace ScriptFieldTests;

// Masked out before the meta flags are compared. A node's own align is then checked through
// alignedAfter; the flag saying that some child aligns is not checked.
constexpr int32_t kAlignFlags = kMetaAlignAfter | kMetaAnyChildAligns;

// The type tree of a script object's fields below a root node.
void BuildTree(TypeTree& tree, ScriptObject* object, ScriptClass* klass, ScriptAssetCache* cache = nullptr)
{
    // The object may be null, in which case the tree comes from the class alone. Paths given to
    // FindTypeTreeChild start below the Base node opened here, so a field is found as "flag" and
    // not as "Base.flag".
    TypeTreeTransfer transfer(tree, 0, nullptr, 0);
    transfer.OpenNode("Base", "ScriptBehaviour", nullptr, 0);
    TransferScriptFields(transfer, object, klass, cache);
    transfer.CloseNode();
}

// Direct children only, in tree order, so comparing the result checks order and completeness as
// well as the names.
std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.emplace_back(child.m_Name.c_str());
    return names;
}

// One expected node, with its path from the root joined by dots. An array's elements lie at
// "field.Array.data".
struct NodeCase {
    const char* path;
    const char* type;
    // A size of -1 is compared as it stands and is what nodes of varying length carry, such as
    // strings and vectors.
    int32_t byteSize;  // -2: any fixed size
    int32_t metaFlags;  // align flags left out
    bool alignedAfter;
    int32_t version;  // 0: the native layout's own
};

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class ScriptFieldTypeTreeTest : public ScriptFieldTest {};

TEST_F(ScriptFieldTypeTreeTest, EveryFieldTypeDeclaresItsSerializedNode)
{
    // Fixed sizes are the sums of their parts: bounds is two Vector3f, 2 * 12 = 24, and a PPtr is
    // two ints, 8. Some rows differ where one might expect them alike: bytes.Array aligns but
    // sbytes.Array does not, bool nodes carry 0x900 instead of 0x800, and an array of Nested has
    // the class name as its type where other arrays have "vector".
    const NodeCase cases[] = {
        {"flag", "UInt8", 1, 0x900, true, 1},
        {"afterFlag", "int", 4, 0x800, false, 1},
        {"sb", "SInt8", 1, 0x800, true, 1},
        {"by", "UInt8", 1, 0x800, true, 1},
        {"f", "float", 4, 0x800, false, 1},
        {"d", "double", 8, 0x800, false, 1},
        {"text", "string", -1, 0x800, false, 1},
        {"text.Array", "Array", -1, 0x801, true, 1},
        {"text.Array.data", "char", 1, 0x801, false, 1},
        {"small", "UInt8", 1, 0x800, true, 1},
        {"normal", "int", 4, 0x800, false, 1},
        {"v2", "Vector2f", 8, 0x200800, false, 1},
        {"v2.y", "float", 4, 0x200800, false, 1},
        {"v3", "Vector3f", 12, 0x200800, false, 1},
        {"v4", "Vector4f", 16, 0x200800, false, 1},
        {"v4.w", "float", 4, 0x200800, false, 1},
        {"rect", "Rectf", 16, 0x800, false, 2},
        {"rect.height", "float", 4, 0x800, false, 1},
        {"q", "Quaternionf", 16, 0x200800, false, 1},
        {"m", "Matrix4x4f", 64, 0x800, false, 1},
        {"m.e32", "float", 4, 0x800, false, 1},
        {"bounds", "AABB", 24, 0x800, false, 1},
        {"bounds.m_Extent", "Vector3f", 12, 0x200800, false, 1},
        {"color", "ColorRGBA", 16, 0x200800, false, 1},
        {"color.a", "float", 4, 0x200801, false, 1},
        {"color32", "ColorRGBA", 4, 0x800, false, 2},
        {"color32.rgba", "unsigned int", 4, 0x801, false, 1},
        {"mask", "BitField", 4, 0x800, false, 2},
        {"mask.m_Bits", "unsigned int", 4, 0x400801, false, 1},
        {"transform", "PPtr<$Transform>", 8, 0x800, false, 1},
        {"transform.m_FileID", "int", 4, 0x801, false, 1},
        {"transform.m_PathID", "int", 4, 0x801, false, 1},
        {"script", "PPtr<$PlainScript>", 8, 0x800, false, 1},
        {"curve", "AnimationCurve", -1, 0x800, false, 0},
        {"gradient", "GradientNEW", -2, 0x800, false, 0},
        {"offset", "RectOffset", 16, 0x800, false, 1},
        {"offset.m_Bottom", "int", 4, 0x800, false, 1},
        {"style", "GUIStyle", -1, 0x800, false, 1},
        {"bytes", "vector", -1, 0x800, true, 1},
        {"bytes.Array", "Array", -1, 0x800, true, 1},
        {"bytes.Array.data", "UInt8", 1, 0x800, false, 1},
        {"sbytes", "vector", -1, 0x800, true, 1},
        {"sbytes.Array", "Array", -1, 0x800, false, 1},
        {"sbytes.Array.data", "SInt8", 1, 0x800, false, 1},
        {"flags", "vector", -1, 0x900, true, 1},
        {"flags.Array", "Array", -1, 0x900, true, 1},
        {"longs", "vector", -1, 0x800, false, 1},
        {"longs.Array.data", "SInt64", 8, 0x800, false, 1},
        {"chars", "vector", -1, 0x800, true, 1},
        {"chars.Array.data", "UInt16", 2, 0x800, false, 1},
        {"texts.Array.data", "string", -1, 0x800, false, 1},
        {"texts.Array.data.Array", "Array", -1, 0x801, true, 1},
        {"transforms.Array.data", "PPtr<$Transform>", 8, 0x800, false, 1},
        {"styles.Array.data", "GUIStyle", -1, 0x800, false, 1},
        {"smalls", "vector", -1, 0x800, true, 1},
        {"smalls.Array", "Array", -1, 0x800, true, 1},
        {"smalls.Array.data", "UInt8", 1, 0x800, false, 1},
        {"nested", "Nested", 4, 0x800, false, 1},
        {"nested.a", "int", 4, 0x800, false, 1},
        {"nesteds", "Nested", -1, 0x800, false, 1},
        {"nesteds.Array", "Array", -1, 0x800, false, 1},
        {"nesteds.Array.data", "Generic Mono", 4, 0x800, false, 1},
        {"nesteds.Array.data.a", "int", 4, 0x800, false, 1},
    };
    // No instance and no cache are passed, so every node below is derived from the class.
    TypeTree tree;
    BuildTree(tree, nullptr, ClassOf<TTTests::Layout>());
    for (const NodeCase& c : cases)
    {
        const TypeTree* node = FindTypeTreeChild(tree, c.path);
        // Fatal, because the checks after it read through the node. A missing node therefore ends
        // the test and leaves the later rows unchecked, while a wrong value only fails its own
        // row.
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_STREQ(node->m_Type.c_str(), c.type) << c.path;
        // Used for the gradient, whose node must have a positive size without the table fixing the
        // number.
        if (c.byteSize == -2)
        {
            EXPECT_GT(node->m_ByteSize, 0) << c.path;
        }
        else
        {
            EXPECT_EQ(node->m_ByteSize, c.byteSize) << c.path;
        }
        EXPECT_EQ(node->m_MetaFlag & ~kAlignFlags, c.metaFlags) << c.path;
        EXPECT_EQ((node->m_MetaFlag & kMetaAlignAfter) != 0, c.alignedAfter) << c.path;
        // The curve and gradient rows give 0, which leaves their version unchecked.
        if (c.version != 0)
        {
            EXPECT_EQ(node->m_Version, c.version) << c.path;
        }
    }
    // The array mark belongs to the Array node inside the vector, not to the vector node that
    // carries the field's name.
    EXPECT_EQ(FindTypeTreeChild(tree, "flags")->m_Children.front().m_IsArray, 1);
}

TEST_F(ScriptFieldTypeTreeTest, GUIStyleFieldsDeclareTheStyleLayout)
{
    TypeTree tree;
    BuildTree(tree, nullptr, ClassOf<TTTests::Layout>());
    const TypeTree* style = FindTypeTreeChild(tree, "style");
    ASSERT_NE(style, nullptr);
    // The whole list in serialized order, 26 names. Vector equality fails on a missing, extra or
    // moved member, so a change to the style layout has to be repeated here.
    const std::vector<std::string> expected = {
        "m_Name",         "m_Normal",       "m_Hover",         "m_Active",       "m_Focused",
        "m_OnNormal",     "m_OnHover",      "m_OnActive",      "m_OnFocused",    "m_Border",
        "m_Margin",       "m_Padding",      "m_Overflow",      "m_Font",         "m_FontSize",
        "m_FontStyle",    "m_Alignment",    "m_WordWrap",      "m_RichText",     "m_TextClipping",
        "m_ImagePosition", "m_ContentOffset", "m_FixedWidth",  "m_FixedHeight",  "m_StretchWidth",
        "m_StretchHeight"};
    EXPECT_EQ(ChildNames(*style), expected);

    // A state's 24 bytes are an 8-byte reference and a 16-byte colour. The bools come in pairs and
    // only the second aligns: word wrap and rich text take 1 + 1 bytes and share 2 pad bytes, and
    // so do the two stretch flags. The name node aligns itself here, whereas for a script's string
    // field the align lies on the Array node inside.
    const NodeCase cases[] = {
        {"style.m_Name", "string", -1, 0x800, true, 1},
        {"style.m_Hover", "GUIStyleState", 24, 0x800, false, 1},
        {"style.m_OnFocused.m_Background", "PPtr<Texture2D>", 8, 0x800, false, 1},
        {"style.m_OnFocused.m_TextColor", "ColorRGBA", 16, 0x800, false, 1},
        {"style.m_Overflow", "RectOffset", 16, 0x800, false, 1},
        {"style.m_Overflow.m_Left", "int", 4, 0x800, false, 1},
        {"style.m_Font", "PPtr<Font>", 8, 0x800, false, 1},
        {"style.m_Alignment", "int", 4, 0x800, false, 1},
        {"style.m_WordWrap", "bool", 1, 0x800, false, 1},
        {"style.m_RichText", "bool", 1, 0x800, true, 1},
        {"style.m_ImagePosition", "int", 4, 0x800, false, 1},
        {"style.m_ContentOffset", "Vector2f", 8, 0x200800, false, 1},
        {"style.m_ContentOffset.y", "float", 4, 0x200800, false, 1},
        {"style.m_FixedHeight", "float", 4, 0x800, false, 1},
        {"style.m_StretchWidth", "bool", 1, 0x800, false, 1},
        {"style.m_StretchHeight", "bool", 1, 0x800, true, 1},
    };
    // Unlike the loop over the script fields, this one gives -2 and 0 no special meaning: each
    // size and version is compared exactly.
    for (const NodeCase& c : cases)
    {
        const TypeTree* node = FindTypeTreeChild(tree, c.path);
        ASSERT_NE(node, nullptr) << c.path;
        EXPECT_STREQ(node->m_Type.c_str(), c.type) << c.path;
        EXPECT_EQ(node->m_ByteSize, c.byteSize) << c.path;
        EXPECT_EQ(node->m_MetaFlag & ~kAlignFlags, c.metaFlags) << c.path;
        EXPECT_EQ((node->m_MetaFlag & kMetaAlignAfter) != 0, c.alignedAfter) << c.path;
    }
}

TEST_F(ScriptFieldTypeTreeTest, AnInstanceGivesTheSameTreeAndIsLeftUntouched)
{
    auto* layout = NewConstructed<TTTests::Layout>();
    TypeTree withoutInstance;
    TypeTree withInstance;
    BuildTree(withoutInstance, nullptr, ClassOf<TTTests::Layout>());
    // Differs from the first build in both instance and cache, so the equality below covers the
    // two at once.
    BuildTree(withInstance, layout, ClassOf<TTTests::Layout>(), NewCache(ClassOf<TTTests::Layout>()));
    EXPECT_TRUE(TypeTreeEqual(withoutInstance, withInstance));
    // A write fills null nested class fields with new objects; building a type tree must not do
    // so, nor create the style.
    EXPECT_EQ(layout->nested, nullptr);
    EXPECT_EQ(layout->style, nullptr);
}

TEST_F(ScriptFieldTypeTreeTest, AnEnumOverLongIsReportedOncePerListAndLeftOut)
{
    // Stays in place for the whole test, so the counts below add up over all the builds.
    ConsoleCapture capture;
    const std::string message = "Unsupported enum type 'TTTests.Wide' used for field 'wide' in class 'WideEnum'";
    TypeTree tree;
    BuildTree(tree, nullptr, ClassOf<TTTests::WideEnum>());
    // The refused field leaves no node at all, not even an empty one, and the field after it keeps
    // its place in the tree.
    EXPECT_EQ(ChildNames(tree), std::vector<std::string>{"ok"});
    EXPECT_EQ(ConsoleCapture::Count(message), 1u) << ConsoleCapture::Text();

    // Built into the cache: the lists are reused, no further message.
    ScriptAssetCache* cache = NewCache(ClassOf<TTTests::WideEnum>());
    TypeTree cached;
    BuildTree(cached, nullptr, ClassOf<TTTests::WideEnum>(), cache);
    const size_t afterBuild = ConsoleCapture::Count(message);
    // One message came from the build without a cache, and filling the cache must add at least one
    // more. The exact number is left open, as it depends on how many lists the cache builds.
    EXPECT_GE(afterBuild, 2u);
    // A third build through the same cache must leave the count as it was, which shows that the
    // kept lists were used.
    TypeTree again;
    BuildTree(again, nullptr, ClassOf<TTTests::WideEnum>(), cache);
    EXPECT_EQ(ConsoleCapture::Count(message), afterBuild);
}

TEST_F(ScriptFieldTypeTreeTest, ReferenceTypeNamesKeepClassNamesOfAnyLength)
{
    const std::string name = ScriptApi::ClassName(ClassOf<TTTests::LongNamed>());
    // Guards the purpose of the test: were the class renamed to something short, the checks below
    // would pass without proving anything.
    ASSERT_GT(name.size(), 150u);
    CoreString buffer;
    BuildScriptPPtrTypeName(buffer, ClassOf<TTTests::LongNamed>());
    EXPECT_EQ(std::string(buffer.c_str()), "PPtr<$" + name + ">");

    TypeTree tree;
    // The same name once more, now by way of a field's node, since the tree stores its own type
    // string and could cut it separately.
    BuildTree(tree, nullptr, ClassOf<TTTests::HoldsLongNamed>());
    const TypeTree* target = FindTypeTreeChild(tree, "target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(std::string(target->m_Type.c_str()), "PPtr<$" + name + ">");
}

}  // namespace
