/*
 * Checks that attributes declared on classes, fields and methods come back through reflection as
 * live objects holding their declared values. The ORVANE_SCRIPT_CLASS lines attach the attributes,
 * the ScriptApi calls ask for them, and Describe turns each returned array into a list of strings.
 * A test thereby compares kind, values and order in one step. The expected strings mirror the
 * declarations, so the two have to be changed together.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace AttributeTests {

using Former = OrvaneEngine::Serialization::FormerlySerializedAsAttribute;

// An attribute holding a path and an order (0 from the one-argument form).
class Menu : public System::Attribute {
public:
    explicit Menu(const char* path, int32_t order = 0) : m_Path(ScriptString::NewUtf8(path)), m_Order(order) {}

    ScriptString* m_Path;
    int32_t m_Order;
};

// An attribute without fields.
class Note : public System::Attribute {};

// An attribute holding a type.
class Requires : public System::Attribute {
public:
    // Keeps the reflection object of the class and not the class itself, so a reader has to
    // convert back with ClassFromTypeObject, as Describe does.
    explicit Requires(ScriptClass* type) : m_Type(ScriptApi::ClassTypeObject(type)) {}

    ScriptObject* m_Type;
};

struct Base : ScriptObject {
    int32_t speed;
};

// The members cover the cases on purpose: topSpeed carries several attributes, grip none, and
// Drive one with both of its values given.
struct Car : Base {
    int32_t topSpeed;
    int32_t grip;
    void Drive() {}
};

}  // namespace AttributeTests

ORVANE_SCRIPT_CLASS(AttributeTests::Menu, System::Attribute, PRIVATE_FIELD(m_Path), PRIVATE_FIELD(m_Order));
ORVANE_SCRIPT_CLASS(AttributeTests::Note, System::Attribute);
ORVANE_SCRIPT_CLASS(AttributeTests::Requires, System::Attribute, PRIVATE_FIELD(m_Type));
// The Menu here is what would wrongly appear among the attributes of Car if a request also
// collected those of the base class.
ORVANE_SCRIPT_CLASS(AttributeTests::Base, System::Object, CLASS_ATTRIBUTE(AttributeTests::Menu, "Base/Menu", 1),
                    FIELD(speed, AttributeTests::Note));
// The order of the entries matters, because the tests expect the attributes back in this order.
// "UI/Button" leaves out the second value, so it must read back with order 0.
ORVANE_SCRIPT_CLASS(AttributeTests::Car, AttributeTests::Base, CLASS_ATTRIBUTE(AttributeTests::Note),
                    CLASS_ATTRIBUTE(AttributeTests::Menu, "UI/Button"),
                    CLASS_ATTRIBUTE(AttributeTests::Requires, ScriptClassOf<AttributeTests::Base*>()),
                    FIELD(topSpeed, ATTRIBUTE(AttributeTests::Former, "speed"), AttributeTests::Note,
                          ATTRIBUTE(AttributeTests::Former, "maxSpeed")),
                    FIELD(grip), METHOD(Drive, ATTRIBUTE(AttributeTests::Menu, "Event/Event System", 5)));

namespace {

using namespace AttributeTests;

// Finds a class by the name it is registered under in the script image, so the lookup by name is
// exercised as well, which ScriptClassOf would bypass.
ScriptClass* ClassOf(const char* name)
{
    return ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "AttributeTests", name);
}

// Each attribute as "<class>" or "<class>(<values>)".
std::vector<std::string> Describe(ScriptArray* attributes)
{
    std::vector<std::string> out;
    // The array must be a one-dimensional array of System.Attribute whatever it contains; the call
    // for grip applies this check to an empty result too.
    EXPECT_EQ(ScriptApi::ObjectClass(attributes),
              ScriptApi::ArrayClassOf(ScriptApi::ClassFromName(ScriptApi::CorlibImage(), "System", "Attribute"), 1));
    for (int i = 0; i < ScriptApi::ArrayLength(attributes); ++i)
    {
        auto* attribute = static_cast<ScriptObject*>(ScriptApi::GetArrayElementObject(attributes, i));
        std::string text = ScriptApi::ClassName(ScriptApi::ObjectClass(attribute));
        if (ScriptApi::ObjectClass(attribute) == ClassOf("Menu"))
        {
            // The cast is valid only because the exact class was compared just before; the
            // attribute classes have different fields.
            auto* menu = static_cast<Menu*>(attribute);
            text += "(" + ScriptStringToUtf8(menu->m_Path) + "," + std::to_string(menu->m_Order) + ")";
        }
        else if (ScriptApi::ObjectClass(attribute) == ClassOf("Requires"))
        {
            ScriptClass* type = ScriptApi::ClassFromTypeObject(static_cast<Requires*>(attribute)->m_Type);
            // A null class is written as "null", since building a std::string from a null pointer
            // is undefined.
            text += "(" + std::string(type == nullptr ? "null" : ScriptApi::ClassName(type)) + ")";
        }
        else if (ScriptApi::ObjectClass(attribute) == ScriptClassOf<Former*>())
            text += "(" + ScriptStringToUtf8(static_cast<Former*>(attribute)->get_oldName()) + ")";
        // A class without a branch above, such as Note, is listed by its bare name.
        out.push_back(text);
    }
    return out;
}

using Texts = std::vector<std::string>;

}  // namespace

TEST(ScriptAttributes, ReflectionHandsOutTheDeclaredAttributesWithTheirValuesInOrder)
{
    ScriptClass* car = ClassOf("Car");
    ASSERT_NE(car, nullptr);
    // Own attributes only: the base class's menu is not the derived class's.
    EXPECT_EQ(Describe(ScriptApi::ClassAttributes(car)), (Texts{"Note", "Menu(UI/Button,0)", "Requires(Base)"}));
    EXPECT_EQ(Describe(ScriptApi::ClassAttributes(ClassOf("Base"))), (Texts{"Menu(Base/Menu,1)"}));
    // The same attribute class appears twice on one field with another between, so repeated
    // attributes must be neither merged nor grouped.
    EXPECT_EQ(Describe(ScriptApi::FieldAttributes(ScriptApi::ClassFieldByName(car, "topSpeed"))),
              (Texts{"FormerlySerializedAsAttribute(speed)", "Note", "FormerlySerializedAsAttribute(maxSpeed)"}));
    EXPECT_EQ(Describe(ScriptApi::FieldAttributes(ScriptApi::ClassFieldByName(car, "grip"))), Texts{});
    EXPECT_EQ(Describe(ScriptApi::MethodAttributes(ScriptApi::FindMethod(car, "Drive", 0, 0))),
              (Texts{"Menu(Event/Event System,5)"}));

    // Attributes with values are attributes like any other for the tests by class.
    EXPECT_TRUE(ScriptApi::ClassHasAttribute(car, ClassOf("Menu")));
    EXPECT_TRUE(ScriptApi::FieldHasAttribute(ScriptApi::ClassFieldByName(car, "topSpeed"), ScriptClassOf<Former*>()));
    EXPECT_FALSE(ScriptApi::FieldHasAttribute(ScriptApi::ClassFieldByName(car, "grip"), ClassOf("Note")));
}

TEST(ScriptAttributes, EveryRequestMakesNewInstances)
{
    ScriptClass* car = ClassOf("Car");
    ScriptArray* first = ScriptApi::ClassAttributes(car);
    ScriptArray* second = ScriptApi::ClassAttributes(car);
    // Has to stop the test on a mismatch, since the lines below index into the arrays. Element 1
    // is the Menu, between Note and Requires, which makes the later cast to Menu valid.
    ASSERT_EQ(ScriptApi::ArrayLength(second), 3);
    EXPECT_NE(first, second);
    EXPECT_NE(ScriptApi::GetArrayElementObject(first, 1), ScriptApi::GetArrayElementObject(second, 1));
    // Changing one instance leaves what the next request makes alone.
    static_cast<Menu*>(ScriptApi::GetArrayElementObject(first, 1))->m_Order = 99;
    // Were the instances shared or cached, the menu would now read "Menu(UI/Button,99)".
    EXPECT_EQ(Describe(ScriptApi::ClassAttributes(car)), (Texts{"Note", "Menu(UI/Button,0)", "Requires(Base)"}));
}
