/*
 * Checks the script API call by call against the small classes of ScriptTestClasses.h: strings,
 * methods, classes, fields, arrays, objects, handles, garbage collection, exceptions and threads.
 * Many tests walk a table of cases and name the failing one in the message. The byte offsets
 * compared here fix the memory layout of script objects, in which a 16-byte header comes before
 * the data. The tests share one runtime and one heap, so those that count objects collect first
 * and compare with what is left, and the test that installs a class lookup removes it again.
 */
#include "Runtime/scripthost/ScriptApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptObjectHandles.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scriptruntime/ScriptTestClasses.h"

using namespace ScriptTests;

namespace {

// Finds a core library class by namespace and name; an unknown name gives null.
ScriptClass* Corlib(const char* nameSpace, const char* name)
{
    return ScriptApi::ClassFromName(ScriptApi::CorlibImage(), nameSpace, name);
}

// Passes the units with their count, so lone surrogates reach the string unchanged and no
// terminator is needed.
ScriptString* Utf16(std::u16string_view units)
{
    return ScriptString::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
}

// Writes each method as name/parameters@declaring class, e.g. "Reset/0@Base". An inherited method
// shows the class that declares it, so one comparison covers order, arity and origin.
std::vector<std::string> Names(const std::vector<ScriptMethod*>& methods)
{
    std::vector<std::string> names;
    for (ScriptMethod* method : methods)
        names.push_back(std::string(ScriptApi::MethodName(method)) + "/" +
                        std::to_string(ScriptApi::MethodParamCount(method)) + "@" +
                        ScriptApi::ClassName(ScriptApi::MethodClass(method)));
    return names;
}

}  // namespace

TEST(ScriptApiStrings, Utf16ConvertsToUtf8Leniently)
{
    // A null string reads as empty text, so callers need no check of their own.
    EXPECT_EQ(ScriptStringToUtf8(nullptr), "");
    struct Case {
        std::u16string units;
        std::string bytes;
    };
    // A surrogate without its partner is written as three bytes like any other unit: 0xD800 gives
    // ED A0 80. A proper pair becomes one four-byte character. The last literal is split because
    // the hex escape would otherwise take the following "a" as another digit.
    const Case cases[] = {
        {u"", ""},
        {u"a\u00e9", "a\xc3\xa9"},
        {std::u16string(1, char16_t(0xD800)), "\xed\xa0\x80"},
        {std::u16string(1, char16_t(0xDC01)) + u"x", "\xed\xb0\x81x"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {std::u16string{char16_t(0xD83D), u'a'}, "\xed\xa0\xbd" "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScriptStringToUtf8(Utf16(c.units)), c.bytes) << c.bytes;
}

TEST(ScriptApiStrings, Utf8TextBecomesUtf16Units)
{
    // Seven bytes in, four units out: one for "a", one for the two-byte character and a surrogate
    // pair for the four-byte one.
    ScriptString* string = ScriptApi::NewStringUtf8("a\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(string->View(), std::u16string_view(u"a\u00e9\U0001F600"));
    // The length counts bytes, and the text after it is ignored, so the input needs no terminator
    // at that place.
    EXPECT_EQ(ScriptApi::NewStringUtf8Len("abcdef", 3)->View(), u"abc");
    ScriptString* empty = ScriptApi::NewStringUtf8("");
    // Empty text still gives a real string object with length 0, not null.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Length(), 0);
    // A malformed byte becomes one replacement character; nothing is lost after it.
    EXPECT_EQ(ScriptApi::NewStringUtf8("x\xffy")->View(), u"x\uFFFDy");
    EXPECT_EQ(ScriptApi::ObjectClass(string), Corlib("System", "String"));
    // The length sits right after the header, the units after it.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(string) + 16), 3 + 1);
    // The 16-byte header and the four-byte length put the first unit at offset 20.
    EXPECT_EQ(*reinterpret_cast<char16_t*>(reinterpret_cast<char*>(string) + 20), u'a');
}

// Long ASCII runs are taken many bytes at a time: a multi-byte character or
// a stray byte at any place in texts of any length around those steps must
// come out where it stood, with every ASCII unit around it.
TEST(ScriptApiStrings, Utf8RunsOfEveryLengthKeepEachUnitInPlace)
{
    // Bytes put into the ASCII run and the units they must turn into.
    struct Insert {
        std::string bytes;
        std::u16string units;
    };
    // Nothing, a two-byte character, a stray byte that becomes one replacement character, and a
    // three-byte character. The empty entry tests the plain runs.
    const Insert inserts[] = {{"", u""}, {"\xc3\xa9", u"\u00e9"}, {"\xff", u"\uFFFD"}, {"\xe2\x82\xac", u"\u20ac"}};
    // Lengths 0 to 40 with the insert at each place from the front to the end make 861
    // combinations, times four inserts 3444 strings.
    for (size_t length = 0; length <= 40; ++length)
        for (size_t at = 0; at <= length; ++at)
            for (const Insert& insert : inserts)
            {
                std::string bytes;
                std::u16string units;
                for (size_t i = 0; i < length; ++i)
                {
                    if (i == at)
                    {
                        bytes += insert.bytes;
                        units += insert.units;
                    }
                    // With at most 40 characters the pattern never repeats within a string, so a
                    // unit that was lost, doubled or moved shows up as a difference.
                    bytes += static_cast<char>('!' + i % 90);
                    units += static_cast<char16_t>('!' + i % 90);
                }
                // The loop above stops before this position, so an insert after the last
                // character, and the one for length 0, is added here.
                if (at == length)
                {
                    bytes += insert.bytes;
                    units += insert.units;
                }
                ScriptString* string = ScriptApi::NewStringUtf8Len(bytes.data(), static_cast<int>(bytes.size()));
                ASSERT_NE(string, nullptr);
                // Stops at the first mismatch; length and position in the message are enough to
                // rebuild the input.
                ASSERT_EQ(string->View(), std::u16string_view(units)) << "length " << length << " at " << at;
            }
}

TEST(ScriptApiMethods, FindMethodFollowsCountAndFlags)
{
    ScriptClass* derived = ClassNamed("Derived");
    ScriptClass* base = ClassNamed("Base");
    // One lookup on Derived and the method it must find. A count of -1 accepts any number of
    // parameters.
    struct Case {
        const char* name;
        int count;
        int flags;
        ScriptClass* owner;  // null: no method found
        int params;
    };
    // The flags seen here are 1 for instance methods, 2 for static ones, 4 for methods without
    // parameters and 8 for this class alone. Derived is searched before Base: "Fire" with any
    // count stops at Derived's version with two parameters, while a count of 1 passes it and finds
    // Base's.
    const Case cases[] = {
        {"Fire", -1, 0, derived, 2},  // any arity: the class's own first
        {"Fire", 1, 0, base, 1},
        {"Fire", -1, 4, base, 0},  // parameterless only: the base's
        {"Go", -1, 4, derived, 0},  // parameterless overload declared later
        {"Go", -1, 0, derived, 1},
        {"Reset", -1, 8, nullptr, 0},  // this class only
        {"Reset", -1, 0, base, 0},
        {"Twice", -1, 1, nullptr, 0},  // static method, instance only asked
        {"Twice", -1, 2, base, 1},
        {"Fire", -1, 2, nullptr, 0},
        {"fire", -1, 0, nullptr, 0},  // case-sensitive
    };
    for (const Case& c : cases)
    {
        ScriptMethod* method = ScriptApi::FindMethod(derived, c.name, c.count, c.flags);
        SCOPED_TRACE(std::string(c.name) + " count " + std::to_string(c.count) + " flags " + std::to_string(c.flags));
        // Here nothing may be found, and the checks below would read through the null method.
        if (c.owner == nullptr)
        {
            EXPECT_EQ(method, nullptr);
            continue;
        }
        ASSERT_NE(method, nullptr);
        // The owner tells overloads of the same name in Derived and Base apart, which the name
        // alone could not.
        EXPECT_EQ(ScriptApi::MethodClass(method), c.owner);
        EXPECT_EQ(ScriptApi::MethodParamCount(method), c.params);
    }
}

TEST(ScriptApiMethods, CollectMethodsListsOwnMethodsBeforeTheBase)
{
    ScriptClass* derived = ClassNamed("Derived");
    std::vector<ScriptMethod*> collected;
    // Flag 4 keeps methods without parameters, and as flag 8 is not set the walk goes on into
    // Base.
    ScriptApi::CollectMethods(derived, collected, 4);
    const std::vector<std::string> names = Names(collected);
    // The order is part of the contract: Derived's methods in a fixed order, then those of Base. A
    // method without parameters added to either class has to be entered here.
    const std::vector<std::string> expected = {
        "Go/0@Derived",   "Where/0@Derived", "CurrentGear/0@Derived", "CatchFromBinding/0@Derived",
        "ThrowNative/0@Derived", "MoveNext/0@Derived", "get_Current/0@Derived", "Countdown/0@Derived",
        "Fire/0@Base",    "Reset/0@Base",    "Raise/0@Base"};
    EXPECT_EQ(names, expected);

    std::vector<ScriptMethod*> own;
    // This class alone and instance methods only. The result equals the full list of declared
    // methods because none of Derived's own is static; Twice, the static one, belongs to Base.
    ScriptApi::CollectMethods(derived, own, 8 | 1);
    std::vector<ScriptMethod*> declared;
    ScriptApi::ClassMethods(derived, declared);
    EXPECT_EQ(own, declared);
    // Counts overloads and methods with parameters too; eight of the 13 appear in the
    // parameterless list above.
    EXPECT_EQ(declared.size(), 13u);
}

TEST(ScriptApiMethods, SignaturesAndAttributesAreReflected)
{
    ScriptClass* derived = ClassNamed("Derived");
    ScriptMethod* scale = ScriptApi::FindMethod(derived, "Scale", 2, 0);
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(ScriptApi::TypeToClass(ScriptApi::MethodParamType(scale, 0)), ClassNamed("Vec2"));
    EXPECT_EQ(ScriptApi::TypeKind(ScriptApi::MethodParamType(scale, 1)), 12);
    // Scale has two parameters, so index 2 is one past the end and gives null instead of reading
    // beyond the list.
    EXPECT_EQ(ScriptApi::MethodParamType(scale, 2), nullptr);
    EXPECT_EQ(ScriptApi::TypeKind(ScriptApi::MethodReturnType(scale)), 1);
    EXPECT_TRUE(ScriptApi::MethodIsInstance(scale));
    EXPECT_FALSE(ScriptApi::MethodIsInstance(ScriptApi::FindMethod(derived, "Twice", -1, 0)));
    // The free functions take an extra last argument, null here, and must agree with the ScriptApi
    // calls.
    EXPECT_EQ(ScriptingMethodGetParamCount(scale, nullptr), 2);
    EXPECT_EQ(ScriptingMethodGetParam(scale, 1, nullptr), ScriptApi::MethodParamType(scale, 1));

    EXPECT_TRUE(ScriptApi::MethodHasAttribute(ScriptApi::FindMethod(derived, "Reset", -1, 0), ClassNamed("Marker")));
    EXPECT_FALSE(ScriptApi::MethodHasAttribute(scale, ClassNamed("Marker")));
    // Countdown returns an enumerator. MoveNext belongs to the enumerator interface but does not
    // return one, so the next check must say no.
    EXPECT_TRUE(ScriptApi::MethodReturnsEnumerator(ScriptApi::FindMethod(derived, "Countdown", 0, 0)));
    EXPECT_FALSE(ScriptApi::MethodReturnsEnumerator(ScriptApi::FindMethod(derived, "MoveNext", 0, 0)));

    // Interface methods resolve to the implementation of the object's class.
    ScriptClass* enumerator = Corlib("System.Collections", "IEnumerator");
    ScriptMethod* moveNext = ScriptApi::FindMethod(enumerator, "MoveNext", 0, 0);
    ScriptObject* object = ScriptApi::NewObject(derived);
    // The interface's own method goes in and the implementation of the object's class comes out,
    // which is the one to invoke.
    EXPECT_EQ(ScriptApi::ObjectVirtualMethod(object, moveNext), ScriptApi::FindMethod(derived, "MoveNext", 0, 0));
    // Base does not implement the interface, so there is no method to resolve to, and null is the
    // answer.
    EXPECT_EQ(ScriptApi::ObjectVirtualMethod(ScriptApi::NewObject(ClassNamed("Base")), moveNext), nullptr);
    // A method that comes from a class and not an interface, and that nothing overrides, resolves
    // to itself.
    EXPECT_EQ(ScriptApi::ObjectVirtualMethod(object, scale), scale);
}

TEST(ScriptApiClasses, ElementSizesFollowTheTypeKind)
{
    // A class and the bytes one of its values takes as an array element.
    struct Case {
        ScriptClass* klass;
        int size;
    };
    // Reference types, arrays and lists among them, take one 8-byte pointer however large the
    // object is. Value types take the size of their data: Vec2 holds two floats, so 8, and Gear
    // has Byte underneath, so 1. Void takes nothing.
    const Case cases[] = {
        {Corlib("System", "Boolean"), 1},  {Corlib("System", "Byte"), 1},   {Corlib("System", "SByte"), 1},
        {Corlib("System", "Char"), 2},     {Corlib("System", "Int16"), 2},  {Corlib("System", "Int32"), 4},
        {Corlib("System", "Single"), 4},   {Corlib("System", "Double"), 8}, {Corlib("System", "Int64"), 8},
        {Corlib("System", "String"), 8},   {Corlib("System", "Object"), 8}, {Corlib("System", "IntPtr"), 8},
        {Corlib("System", "Void"), 0},     {ClassNamed("Node"), 8},         {ClassNamed("Vec2"), 8},
        {ClassNamed("Tagged"), 16},        {ClassNamed("Gear"), 1},         {ClassNamed("Wide"), 8},
        {ScriptApi::ArrayClassOf(Corlib("System", "Int32"), 1), 8},
        {ScriptClassOf<System::Collections::Generic::List<int32_t>*>(), 8},
    };
    for (const Case& c : cases)
    {
        // A class missing from the runtime would be null here, and the lines below read it.
        ASSERT_NE(c.klass, nullptr);
        EXPECT_EQ(ScriptApi::ClassArrayElementSize(c.klass), c.size) << ScriptApi::ClassName(c.klass);
    }
    // The instance size counts the object header, so the 8 bytes of data become 24; the element
    // size in the next line leaves the header out.
    EXPECT_EQ(ScriptApi::ClassInstanceSize(ClassNamed("Vec2")), 8 + 16);
    EXPECT_EQ(ScriptApi::ArrayClassElementSize(ScriptApi::ArrayClassOf(ClassNamed("Vec2"), 1)), 8);
}

TEST(ScriptApiClasses, NamesKindsAndFlags)
{
    ScriptClass* derived = ClassNamed("Derived");
    ScriptClass* base = ClassNamed("Base");
    EXPECT_STREQ(ScriptApi::ClassName(derived), "Derived");
    EXPECT_STREQ(ScriptApi::ClassNamespace(derived), "ScriptTests");
    EXPECT_STREQ(ScriptApi::ClassImageName(derived), "GameScripts.dll");
    EXPECT_STREQ(ScriptApi::ClassImageName(Corlib("System", "Int32")), "mscorlib.dll");
    ScriptClass* engineObject =
        ScriptApi::ClassFromName(ScriptRuntime::Get().EngineImage(), "OrvaneEngine", "Object");
    ASSERT_NE(engineObject, nullptr);
    EXPECT_STREQ(ScriptApi::ClassImageName(engineObject), "OrvaneEngine.dll");
    EXPECT_EQ(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Nope"), nullptr);
    EXPECT_EQ(ScriptApi::ClassParent(derived), base);
    // Object is the root of the chain, so a walk over the parents ends with this null.
    EXPECT_EQ(ScriptApi::ClassParent(Corlib("System", "Object")), nullptr);
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(derived, base));
    // A class counts as a subclass of itself, and an implemented interface counts as well, so the
    // test suits "can be used as" questions.
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(derived, derived));
    EXPECT_TRUE(ScriptApi::ClassIsSubclassOf(derived, Corlib("System.Collections", "IEnumerator")));
    EXPECT_FALSE(ScriptApi::ClassIsSubclassOf(base, derived));
    EXPECT_TRUE(ScriptApi::ClassHasAttribute(derived, ClassNamed("Marker")));
    // Derived carries the attribute and Base does not; the question is answered for the class that
    // is asked.
    EXPECT_FALSE(ScriptApi::ClassHasAttribute(base, ClassNamed("Marker")));

    // A class, the kind number of its type and the two flags that go with it.
    struct Kind {
        ScriptClass* klass;
        int kind;
        bool valueType;
        bool isEnum;
    };
    // Structs and enums share a kind, so ClassIsEnum is needed to tell Vec2 from Gear. Arrays
    // differ by rank: one dimension gives 29, three give 20. A list of floats has a kind of its
    // own, different from that of an ordinary class.
    const Kind kinds[] = {
        {Corlib("System", "Object"), 28, false, false}, {Corlib("System", "String"), 14, false, false},
        {Corlib("System", "Int32"), 8, true, false},     {Corlib("System", "IntPtr"), 24, true, false},
        {derived, 18, false, false},                    {ClassNamed("Vec2"), 17, true, false},
        {ClassNamed("Gear"), 17, true, true},            {ScriptApi::ArrayClassOf(derived, 1), 29, false, false},
        {ScriptApi::ArrayClassOf(derived, 3), 20, false, false},
        {ScriptClassOf<System::Collections::Generic::List<float>*>(), 21, false, false},
    };
    for (const Kind& k : kinds)
    {
        SCOPED_TRACE(ScriptApi::ClassName(k.klass));
        EXPECT_EQ(ScriptApi::TypeKind(ScriptApi::ClassType(k.klass)), k.kind);
        EXPECT_EQ(ScriptApi::ClassIsValueType(k.klass), k.valueType);
        EXPECT_EQ(ScriptApi::ClassIsEnum(k.klass), k.isEnum);
        // Going from class to type and back must end at the same class, for arrays and generic
        // lists too.
        EXPECT_EQ(ScriptApi::TypeToClass(ScriptApi::ClassType(k.klass)), k.klass);
    }
    EXPECT_EQ(ScriptApi::TypeToClass(ScriptApi::EnumUnderlyingType(ClassNamed("Gear"))), Corlib("System", "Byte"));
    // Null for a class that is no enum, so the result has to be checked before use.
    EXPECT_EQ(ScriptApi::EnumUnderlyingType(derived), nullptr);
    // An array of any rank gives its element class; a type that is no array, two lines down, gives
    // its own class.
    EXPECT_EQ(ScriptApi::TypeClassOrElementClass(ScriptApi::ClassType(ScriptApi::ArrayClassOf(derived, 1))), derived);
    EXPECT_EQ(ScriptApi::TypeClassOrElementClass(ScriptApi::ClassType(ScriptApi::ArrayClassOf(derived, 3))), derived);
    EXPECT_EQ(ScriptApi::TypeClassOrElementClass(ScriptApi::ClassType(derived)), derived);

    EXPECT_EQ(ScriptApi::ClassFlags(ClassNamed("Node")) & 0x2000u, 0x2000u);
    EXPECT_EQ(ScriptApi::ClassFlags(base) & 0x2000u, 0u);
    EXPECT_TRUE(ScriptApi::ClassIsInterface(Corlib("System.Collections", "IEnumerator")));
    // Interfaces count as abstract too, so a check for abstract classes also rules them out.
    EXPECT_TRUE(ScriptApi::ClassIsAbstract(Corlib("System.Collections", "IEnumerator")));
    EXPECT_FALSE(ScriptApi::ClassIsAbstract(derived));
    EXPECT_TRUE(ScriptApi::ClassIsGeneric(Corlib("System.Collections.Generic", "List`1")));
    // The same 32 bytes as in the wrapper layout checked further down: id at 16, native pointer at
    // 24, the next field at 32.
    EXPECT_EQ(ScriptApi::ClassInstanceSize(engineObject), 32);
}

TEST(ScriptApiClasses, TypeNamesAndTypeObjects)
{
    ScriptClass* derived = ClassNamed("Derived");
    struct Case {
        ScriptClass* klass;
        const char* name;
    };
    // An array name carries one comma less than its rank, so three dimensions print as "[,,]". A
    // generic class keeps its backtick and count and lists its arguments in angle brackets.
    const Case cases[] = {
        {derived, "ScriptTests.Derived"},
        {ScriptApi::ArrayClassOf(Corlib("System", "Int32"), 1), "System.Int32[]"},
        {ScriptApi::ArrayClassOf(Corlib("System", "Int32"), 3), "System.Int32[,,]"},
        {ScriptClassOf<System::Collections::Generic::List<ScriptString*>*>(),
         "System.Collections.Generic.List`1<System.String>"},
    };
    for (const Case& c : cases)
    {
        char* name = ScriptApi::TypeName(ScriptApi::ClassType(c.klass));
        EXPECT_STREQ(name, c.name);
        // The name is handed over as memory of the C allocator, so the caller must release it with
        // free and not with delete.
        std::free(name);
    }

    EXPECT_EQ(ScriptApi::ClassTypeObject(nullptr), nullptr);
    EXPECT_EQ(ScriptApi::ClassFromTypeObject(nullptr), nullptr);
    ScriptObject* type = ScriptApi::ClassTypeObject(derived);
    ASSERT_NE(type, nullptr);
    // Asking twice gives the same object, so type objects can be compared by pointer.
    EXPECT_EQ(ScriptApi::ClassTypeObject(derived), type);
    EXPECT_EQ(ScriptApi::ClassFromTypeObject(type), derived);
    EXPECT_EQ(ScriptingClassFromTypeObject(type, nullptr), derived);
    // An object that is no type object gives null; its own class is not returned in its place.
    EXPECT_EQ(ScriptApi::ClassFromTypeObject(ScriptApi::NewObject(derived)), nullptr);
    // After a collection the type object is asked for again, and it must still lead to its class.
    ScriptApi::CollectGarbage(0);
    EXPECT_EQ(ScriptApi::ClassFromTypeObject(ScriptApi::ClassTypeObject(derived)), derived);
}

TEST(ScriptApiClasses, GenericListsExposeTheirBackingArray)
{
    ScriptClass* list = ScriptClassOf<System::Collections::Generic::List<int32_t>*>();
    EXPECT_TRUE(ScriptApi::ClassIsGenericList(list));
    EXPECT_STREQ(ScriptApi::ClassName(list), "List`1");
    // The field that holds the list's storage; for a class that is no generic list both questions
    // below say no or null.
    ScriptField* items = ScriptApi::GenericListItemsField(list);
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(ScriptApi::TypeKind(ScriptApi::FieldType(items)), 29);
    EXPECT_EQ(ScriptApi::TypeClassOrElementClass(ScriptApi::FieldType(items)), Corlib("System", "Int32"));
    EXPECT_FALSE(ScriptApi::ClassIsGenericList(ClassNamed("Derived")));
    EXPECT_EQ(ScriptApi::GenericListItemsField(ClassNamed("Derived")), nullptr);

    auto* numbers = NewScriptObject<System::Collections::Generic::List<int32_t>>();
    for (int32_t i = 0; i < 9; ++i)
        numbers->Add(i * 3);
    // Field offsets count from the start of the object, header included, so the offset is added to
    // the object pointer itself.
    auto* array = *reinterpret_cast<ScriptArray**>(reinterpret_cast<char*>(numbers) + ScriptApi::FieldOffset(items));
    EXPECT_EQ(numbers->get_Count(), 9);
    // The storage may be longer than the list, so its length is a lower bound check; the list's
    // own count says how many entries are valid.
    EXPECT_GE(ScriptApi::ArrayLength(array), 9);
    // The ninth entry is 8 * 3 = 24, which shows the field still leads to the current storage
    // after the list has grown.
    EXPECT_EQ(*static_cast<int32_t*>(ScriptApi::ArrayElementAddress(array, 8, 4)), 24);
}

TEST(ScriptApiFields, LayoutFlagsAndAttributes)
{
    ScriptClass* node = ClassNamed("Node");
    std::vector<ScriptField*> fields;
    ScriptApi::ClassFields(node, fields);
    // The checks below index up to 4, so a shorter list must end the test here.
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_STREQ(ScriptApi::FieldName(fields[0]), "next");
    // The first field sits right behind the 16-byte header, and being a pointer it moves the
    // second one to 24.
    EXPECT_EQ(ScriptApi::FieldOffset(fields[0]), 16);
    EXPECT_EQ(ScriptApi::FieldOffset(fields[1]), 24);
    EXPECT_EQ(ScriptApi::FieldParentClass(fields[0]), node);
    EXPECT_TRUE(ScriptApi::FieldIsPublic(ScriptApi::FieldFlags(fields[0])));
    EXPECT_FALSE(ScriptApi::FieldIsPublic(ScriptApi::FieldFlags(fields[3])));
    EXPECT_EQ(ScriptApi::FieldFlags(fields[3]) & 0x80, 0x80);
    EXPECT_EQ(ScriptApi::FieldFlags(fields[4]) & 0x10, 0x10);
    EXPECT_TRUE(ScriptApi::FieldHasAttribute(fields[1], ClassNamed("Marker")));
    EXPECT_FALSE(ScriptApi::FieldHasAttribute(fields[0], ClassNamed("Marker")));
    // Value-type fields count the header as if the value were boxed.
    ScriptField* y = ScriptApi::ClassFieldByName(ClassNamed("Vec2"), "y");
    ASSERT_NE(y, nullptr);
    // Within the bare struct y is at 4; with the 16 bytes of the header it becomes 20. Code that
    // reads an unboxed value has to subtract the header.
    EXPECT_EQ(ScriptApi::FieldOffset(y), 20);
    // Lookup by name goes on in the base classes.
    ScriptField* inherited = ScriptApi::ClassFieldByName(ClassNamed("Derived"), "baseValue");
    ASSERT_NE(inherited, nullptr);
    // The field is reported with the class that declares it, not with the class the search started
    // from.
    EXPECT_EQ(ScriptApi::FieldParentClass(inherited), ClassNamed("Base"));
    EXPECT_EQ(ScriptApi::ClassFieldByName(ClassNamed("Derived"), "missing"), nullptr);
    ScriptField* position = ScriptApi::ClassFieldByName(ClassNamed("Derived"), "position");
    ScriptClass* serializeField =
        ScriptApi::ClassFromName(ScriptRuntime::Get().EngineImage(), "OrvaneEngine", "SerializeField");
    EXPECT_TRUE(ScriptApi::FieldHasAttribute(position, serializeField));

    // Field x is a plain float and no enum. The formatter does not check that; it puts the field's
    // type, name and class into the text.
    ScriptField* gear = ScriptApi::ClassFieldByName(ClassNamed("Vec2"), "x");
    EXPECT_EQ(ScriptApi::FormatUnsupportedEnumTypeMessage(gear),
              "Unsupported enum type 'System.Single' used for field 'x' in class 'Vec2'");
}

TEST(ScriptApiArrays, ElementAddressingAndNullRules)
{
    // A null array has length 0, so a loop over it simply does not run.
    EXPECT_EQ(ScriptApi::ArrayLength(nullptr), 0);
    ScriptClass* int32 = Corlib("System", "Int32");
    // The arguments are the element class, the element size in bytes and the length; the size must
    // match the class.
    ScriptArray* numbers = ScriptApi::NewArray(int32, 4, 5);
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(ScriptApi::ArrayLength(numbers), 5);
    EXPECT_EQ(ScriptApi::ArrayLengthNoNullCheck(numbers), 5);
    EXPECT_EQ(ScriptApi::ObjectClass(numbers), ScriptApi::ArrayClassOf(int32, 1));
    char* start = reinterpret_cast<char*>(numbers);
    for (int i = 0; i < 5; ++i)
    {
        // Elements begin at offset 32, so for four-byte integers element 4 is at 48. A new array
        // is filled with zeros.
        EXPECT_EQ(ScriptApi::ArrayElementAddress(numbers, i, 4), start + 32 + i * 4);
        EXPECT_EQ(*static_cast<int32_t*>(ScriptApi::ArrayElementAddress(numbers, i, 4)), 0);
    }
    // The length is stored pointer-wide at offset 24, just before the elements.
    EXPECT_EQ(*reinterpret_cast<uintptr_t*>(start + 24), 5u);

    ScriptArray* strings = ScriptApi::NewArray(Corlib("System", "String"), 8, 3);
    ScriptString* text = ScriptApi::NewStringUtf8("slot");
    ScriptApi::SetArrayElementObject(strings, 2, text);
    EXPECT_EQ(ScriptApi::GetArrayElementObject(strings, 2), text);
    // Object elements are 8 bytes each, so index 2 lands at 32 + 2 * 8 = 48.
    EXPECT_EQ(ScriptApi::ArrayElementObjectAddress(strings, 2), reinterpret_cast<void**>(reinterpret_cast<char*>(strings) + 48));
    EXPECT_EQ(ScriptApi::GetArrayElementObject(strings, 0), nullptr);

    ScriptArray* cube = ScriptApi::NewArray3D(int32, 4, 2, 3, 4);
    ASSERT_NE(cube, nullptr);
    // The length of a three-dimensional array is the number of all its elements, 2 * 3 * 4, while
    // the bounds keep each dimension.
    EXPECT_EQ(ScriptApi::ArrayLength(cube), 24);
    ASSERT_NE(cube->Bounds(), nullptr);
    EXPECT_EQ(cube->Bounds()[0].length, 2u);
    EXPECT_EQ(cube->Bounds()[2].length, 4u);
    EXPECT_EQ(cube->Bounds()[1].lowerBound, 0);
    EXPECT_EQ(ScriptApi::ObjectClass(cube), ScriptApi::ArrayClassOf(int32, 3));

    // A negative length raises the overflow exception.
    for (auto make : {+[] { ScriptApi::NewArray(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Int32"), 4, -1); },
                      +[] { ScriptApi::NewArray3D(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Int32"), 4, 2, -3, 1); }})
    {
        // The call must leave by an exception; reaching the line after it is reported as a failure
        // without ending the loop.
        try
        {
            make();
            ADD_FAILURE() << "no exception";
        }
        catch (const ScriptException& error)
        {
            EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), "OverflowException");
        }
    }
}

TEST(ScriptApiObjects, WrapperFieldsAndNullRules)
{
    // Wrapper questions accept null and answer 0 or null, so a script reference that is not set
    // can be passed on unchecked.
    EXPECT_EQ(ScriptApi::WrapperInstanceID(nullptr), 0);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(nullptr), nullptr);
    EXPECT_EQ(ScriptApi::TypedNull(ClassNamed("Derived")), nullptr);
    ScriptObject* wrapper = ScriptApi::NewObject(ClassNamed("Wrapper"));
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(wrapper), 0);
    ScriptApi::SetWrapperInstanceID(wrapper, -1234);
    // A made-up address. The test stores and compares it and never reads through it.
    auto* native = reinterpret_cast<Object*>(uintptr_t(0x1000));
    ScriptApi::SetWrapperCachedPointer(wrapper, native);
    EXPECT_EQ(ScriptApi::WrapperInstanceID(wrapper), -1234);
    EXPECT_EQ(ScriptApi::WrapperCachedPointer(wrapper), native);
    // The id takes four bytes at 16; the pointer needs 8-byte alignment and so sits at 24, which
    // leaves 32 for the first field of the class itself.
    EXPECT_EQ(*reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + 16), -1234);
    EXPECT_EQ(*reinterpret_cast<Object**>(reinterpret_cast<char*>(wrapper) + 24), native);
    EXPECT_EQ(ScriptApi::FieldOffset(ScriptApi::ClassFieldByName(ClassNamed("Wrapper"), "extra")), 32);

    // The engine's hook is the runtime's once it runs.
    ASSERT_NE(ScriptObjectHandlesInstance(), nullptr);
    // The engine reaches wrappers through this hook, so it must read the same two fields as the
    // API.
    EXPECT_EQ(ScriptObjectHandlesInstance()->WrapperInstanceID(wrapper), -1234);
    EXPECT_EQ(ScriptObjectHandlesInstance()->WrapperCachedPointer(wrapper), native);
}

TEST(ScriptApiObjects, NewObjectIsZeroedAndConstructorsRunOnRequest)
{
    ScriptObject* object = ScriptApi::NewObject(ClassNamed("Derived"));
    ASSERT_NE(object, nullptr);
    auto* derived = static_cast<Derived*>(object);
    // NewObject gives zeroed memory and runs no constructor, so the initial values appear only
    // after the call below.
    EXPECT_EQ(derived->speed, 0.0f);
    EXPECT_EQ(derived->baseValue, 0);
    // Starts as something other than null, so the check for null shows that the call wrote its
    // result and did not just leave it alone.
    ScriptObject* exception = reinterpret_cast<ScriptObject*>(uintptr_t(1));
    ScriptApi::RunDefaultConstructor(object, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(derived->speed, 3.0f);
    // The value comes from Base, so the constructor of the base class ran as well.
    EXPECT_EQ(derived->baseValue, 7);
    EXPECT_EQ(derived->position.y, 2.5f);
    EXPECT_EQ(ScriptApi::ObjectClass(object), ClassNamed("Derived"));

    // A boxed value type is constructed on its data.
    ScriptObject* boxed = ScriptApi::NewObject(ClassNamed("Vec2"));
    ScriptApi::RunDefaultConstructorLogged(boxed);
    // Unbox gives the address of the data behind the header, where the constructor of a value type
    // has to write.
    EXPECT_EQ(static_cast<Vec2*>(ScriptRuntime::Unbox(boxed))->x, 1.5f);
    ScriptApi::RunDefaultConstructorLogged(nullptr);

    // Neither a null class nor an interface can be instantiated; both give null and raise nothing.
    EXPECT_EQ(ScriptApi::NewObject(nullptr), nullptr);
    EXPECT_EQ(ScriptApi::NewObject(Corlib("System.Collections", "IEnumerator")), nullptr);
}

TEST(ScriptApiObjects, WrappersComeFromTheLookupUpTheClassChain)
{
    // No lookup is installed yet, so no native class has a script class to wrap it.
    EXPECT_EQ(ScriptApi::NewWrapperForClassID(ClassIDs::Transform), nullptr);
    // Knows a script class for Object alone. A Transform still gets a wrapper because the search
    // climbs the native classes until the lookup answers.
    ScriptApi::SetWrapperClassLookup([](ClassID id) -> ScriptClass* {
        return id == ClassIDs::Object ? ClassNamed("Wrapper") : nullptr;
    });
    ScriptObject* wrapper = ScriptApi::NewWrapperForClassID(ClassIDs::Transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(ScriptApi::ObjectClass(wrapper), ClassNamed("Wrapper"));
    // A lookup that knows no class lets the climb run out at the root, and the result is null.
    ScriptApi::SetWrapperClassLookup([](ClassID) -> ScriptClass* { return nullptr; });
    EXPECT_EQ(ScriptApi::NewWrapperForClassID(ClassIDs::Transform), nullptr);
    // The lookup is shared by the whole runtime, so it is taken out again before other tests run.
    ScriptApi::SetWrapperClassLookup(nullptr);
}

TEST(ScriptApiHandles, HandlesKeepTargetsAndForgetFreedOnes)
{
    EXPECT_EQ(ScriptApi::HandleTarget(0), nullptr);
    // Handle 0 stands for no handle; freeing it does nothing.
    ScriptApi::FreeHandle(0);
    EXPECT_EQ(ScriptApi::MaxGCGeneration(), 0);
    ScriptObject* object = ScriptApi::NewObject(ClassNamed("Node"));
    const uint32_t handle = ScriptApi::NewStrongHandle(object);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(ScriptApi::HandleTarget(handle), object);
    // The handle is a root: the object survives the collection at the same address.
    ScriptApi::CollectGarbage(0);
    EXPECT_EQ(ScriptApi::HandleTarget(handle), object);
    ScriptApi::FreeHandle(handle);
    // A freed handle reads as null at once, before any collection.
    EXPECT_EQ(ScriptApi::HandleTarget(handle), nullptr);
    ScriptApi::FreeHandle(handle);  // no live handle any more: ignored
    ScriptApi::CollectGarbage(0);
    EXPECT_EQ(ScriptApi::HandleTarget(handle), nullptr);
    // A stale handle does not reach the slot's next user.
    ScriptObject* other = ScriptApi::NewObject(ClassNamed("Node"));
    const uint32_t reused = ScriptApi::NewStrongHandle(other);
    // The values must differ even if the new handle uses the old one's place, so a late free of
    // the old value leaves the new object alone.
    EXPECT_NE(reused, handle);
    ScriptApi::FreeHandle(handle);
    EXPECT_EQ(ScriptApi::HandleTarget(reused), other);
    // A value that was never handed out reads as null too.
    EXPECT_EQ(ScriptApi::HandleTarget(0xFFFFFFFFu), nullptr);
}

TEST(ScriptApiHandles, GrownHeapsAreCollectedAtTheFloorAndAtTwiceTheSurvivors)
{
    ScriptHeap& heap = ScriptRuntime::Get().Heap();
    ScriptObject* kept = ScriptApi::NewObject(ClassNamed("Node"));
    const uint32_t handle = ScriptApi::NewStrongHandle(kept);
    // Clears what earlier tests left behind, so the count below holds live objects alone and the
    // limits can be worked out from it.
    ScriptApi::CollectGarbage(0);
    const size_t survivors = heap.ObjectCount();
    // Makes nodes that nothing refers to, so a collection may take each of them.
    auto makeGarbage = [](size_t count) {
        for (size_t i = 0; i < count; ++i)
            ScriptApi::NewObject(ClassNamed("Node"));
    };
    // Below twice the survivors nothing is collected, whatever the floor.
    makeGarbage(survivors - 1);
    // With 10 survivors 9 nodes of garbage make 19, one short of 20. The floor of 1 is long
    // passed, so the rule of twice the survivors is what holds the collection back.
    ScriptApi::CollectGarbageWhenGrown(1);
    EXPECT_EQ(heap.ObjectCount(), 2 * survivors - 1);
    // Twice the survivors, but under the floor: still nothing.
    makeGarbage(1);
    // Now there are 20 objects, which is twice the survivors, but the floor of 40 is not reached.
    ScriptApi::CollectGarbageWhenGrown(4 * survivors);
    EXPECT_EQ(heap.ObjectCount(), 2 * survivors);
    // Past both: the garbage goes, the rooted object stays.
    ScriptApi::CollectGarbageWhenGrown(2 * survivors);
    // The collection ran with 20 objects and a floor of 20, so both limits count as reached when
    // they are met exactly.
    EXPECT_EQ(heap.ObjectCount(), survivors);
    EXPECT_EQ(ScriptApi::HandleTarget(handle), kept);
    ScriptApi::FreeHandle(handle);
}

// A few large arrays hold much memory: their bytes alone start a collection.
TEST(ScriptApiHandles, LargeArraysOfTheLargeByteCountAreCollectedWhateverTheirNumber)
{
    ScriptHeap& heap = ScriptRuntime::Get().Heap();
    ScriptApi::CollectGarbage(0);
    const size_t survivors = heap.ObjectCount();
    constexpr size_t kArrayBytes = 1u << 20;
    // As many arrays of this size as it takes to reach the byte limit; derived from the constant,
    // so the test follows a change of it.
    constexpr size_t kArrays = ScriptApi::kCollectionLargeBytes / kArrayBytes;
    // Makes one array less than needed, so the heap stays just below the limit.
    for (size_t i = 0; i + 1 < kArrays; ++i)
        Array<uint8_t>::New(kArrayBytes);
    ScriptApi::CollectGarbageWhenGrown();
    // Still one array short, so all of them are kept although nothing refers to them.
    EXPECT_EQ(heap.ObjectCount(), survivors + kArrays - 1);
    // This array reaches the limit. The number of objects stays small, so it is the bytes that set
    // off the collection.
    Array<uint8_t>::New(kArrayBytes);
    ScriptApi::CollectGarbageWhenGrown();
    EXPECT_EQ(heap.ObjectCount(), survivors);
    // The sweep sets the byte count back to zero; otherwise each later call would collect again.
    EXPECT_EQ(heap.LargeBytesSinceSweep(), 0u);
}

TEST(ScriptApiRaising, MessagesAreCutAt5119Bytes)
{
    // Longer than the limit, so the cut is certain to happen; the message must equal the first
    // 5119 characters and nothing more.
    const std::string text(6000, 'm');
    try
    {
        ScriptApi::RaiseOrvaneException("%s", text.c_str());
    }
    catch (const ScriptException& error)
    {
        EXPECT_STREQ(ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object())), "OrvaneException");
        EXPECT_STREQ(ScriptApi::ClassImageName(ScriptApi::ObjectClass(error.Object())), "OrvaneEngine.dll");
        EXPECT_EQ(MessageOf(error.Object()), text.substr(0, 5119));
        // Leaves the test on success, so the failure below is reached only when nothing was
        // raised.
        return;
    }
    FAIL() << "nothing raised";
}

TEST(ScriptApiRaising, EachRaiseUsesItsClassAndMessage)
{
    struct Case {
        // A plain function pointer; the plus sign before each lambda turns it into one, which
        // works because the lambdas capture nothing.
        void (*raise)();
        const char* nameSpace;
        const char* name;
        const char* message;
    };
    // The first two entries show that arguments are formatted into the message. A raise for an
    // object has an empty message, while a failed CheckNotNull says "(null)".
    const Case cases[] = {
        {+[] { ScriptApi::RaiseNullReferenceException("n%d", 1); }, "System", "NullReferenceException", "n1"},
        {+[] { ScriptApi::RaiseIndexOutOfRangeException("i%s", "x"); }, "System", "IndexOutOfRangeException", "ix"},
        {+[] { ScriptApi::RaiseArgumentException("bad"); }, "System", "ArgumentException", "bad"},
        {+[] { ScriptApi::RaiseSecurityException("sec"); }, "System.Security", "SecurityException", "sec"},
        {+[] { ScriptApi::RaiseNullReferenceForObject(); }, "System", "NullReferenceException", ""},
        {+[] { ScriptApi::CheckNotNull(nullptr); }, "System", "NullReferenceException", "(null)"},
        {+[] { ScriptApi::RaiseException("System", "OverflowException", "o"); }, "System", "OverflowException", "o"},
        // An unknown class still raises, as the base exception class.
        {+[] { ScriptApi::RaiseException("System", "NoSuchException", "u"); }, "System", "Exception", "u"},
    };
    for (const Case& c : cases)
    {
        try
        {
            c.raise();
            // Reported without stopping, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": nothing raised";
        }
        catch (const ScriptException& error)
        {
            ScriptClass* klass = ScriptApi::ObjectClass(error.Object());
            EXPECT_STREQ(ScriptApi::ClassNamespace(klass), c.nameSpace);
            EXPECT_STREQ(ScriptApi::ClassName(klass), c.name);
            EXPECT_EQ(MessageOf(error.Object()), c.message);
        }
    }
    int value = 3;
    // A pointer that is not null comes back unchanged, so the check can stand inside an
    // expression.
    EXPECT_EQ(ScriptApi::CheckNotNull(&value), &value);
}

TEST(ScriptApiThreads, MainThreadIsAttachedAndDomainIsShared)
{
    ScriptDomain* domain = ScriptApi::CurrentDomain();
    ASSERT_NE(domain, nullptr);
    // Each call gives the same domain, so callers may ask again instead of keeping it.
    EXPECT_EQ(ScriptApi::CurrentDomain(), domain);
    ScriptThread* main = ScriptApi::CurrentThread();
    ASSERT_NE(main, nullptr);
    // Attaching a thread that is already attached gives back its existing thread object and makes
    // no second one.
    EXPECT_EQ(ScriptApi::ThreadAttach(domain), main);
}
