// orvane-test: game-scripts
// Virtual slots: each class's own method found and called, typed or through
// its invoker, for as many classes as a table meets; the base's method where
// a class keeps it; null targets and abstract slots raised.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/UIToolkit/Internal/PelkVirtualSlots.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace PelkVirtualSlotsTests {

// The base of the shapes: Sides is overridden by each numbered shape, Scale
// by none, Area is abstract.
class Shape : public ScriptObject {
public:
    // Not virtual in C++: called through a Shape pointer it would give 0 for any shape. A result
    // of 100 or more can thus come only from the slot table finding the object's own class.
    int32_t Sides() { return 0; }
    // No shape replaces this, so a factor of 1.5 gives 3.0 for all of them.
    float Scale(float factor) { return factor * 2.0f; }
};

// A shape that keeps every method of the base.
class PlainShape : public Shape {};

// Hides the base's Sides with a value that names the class: Shape7 returns 107. Even Shape0
// returns 100, which cannot be mistaken for the base's 0.
#define PELK_SLOTS_TEST_SHAPE(n)                  \
    class Shape##n : public Shape {               \
    public:                                       \
        int32_t Sides() { return 100 + (n); }     \
    };
// The shapes are separate classes, not objects of one class, because it is the number of classes
// met that makes the table grow.
PELK_SLOTS_TEST_SHAPE(0)
PELK_SLOTS_TEST_SHAPE(1)
PELK_SLOTS_TEST_SHAPE(2)
PELK_SLOTS_TEST_SHAPE(3)
PELK_SLOTS_TEST_SHAPE(4)
PELK_SLOTS_TEST_SHAPE(5)
PELK_SLOTS_TEST_SHAPE(6)
PELK_SLOTS_TEST_SHAPE(7)
PELK_SLOTS_TEST_SHAPE(8)
PELK_SLOTS_TEST_SHAPE(9)
PELK_SLOTS_TEST_SHAPE(10)
PELK_SLOTS_TEST_SHAPE(11)
PELK_SLOTS_TEST_SHAPE(12)
PELK_SLOTS_TEST_SHAPE(13)
PELK_SLOTS_TEST_SHAPE(14)
PELK_SLOTS_TEST_SHAPE(15)
PELK_SLOTS_TEST_SHAPE(16)
PELK_SLOTS_TEST_SHAPE(17)
PELK_SLOTS_TEST_SHAPE(18)
PELK_SLOTS_TEST_SHAPE(19)

enum Slot { kSides, kScale, kArea, kSlotCount };
// Indexed by Slot, so the order must match the enum. kSlotCount closes the enum and gives both the
// array's length and the count passed to the tables.
constexpr const char* kSlotNames[kSlotCount] = {"Sides", "Scale", "Area"};

// The tables take the address of this function, not the class itself.
ScriptClass* ShapeClass() { return ScriptClassOf<Shape*>(); }

// Runs the call and returns the script class name of what it raised. A call that raises nothing
// gives a text that matches no expected class name, so the failure message reads plainly. C++
// exceptions of other types are not caught here and fail the test through gtest.
std::string RaisedClassName(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const ScriptException& error)
    {
        // The C++ exception carries the script object that was raised; its class name comes
        // without a namespace, as the expectations below spell it.
        return ScriptApi::ClassName(ScriptApi::ObjectClass(error.Object()));
    }
    return "nothing raised";
}

class PelkVirtualSlotsTable : public ::testing::Test {
protected:
    // The script runtime must be up before a test asks for a class or creates a script object.
    void SetUp() override { StartScriptBindings(true); }
};

}  // namespace PelkVirtualSlotsTests

// Area has no C++ member to take a signature from, so it is written out as float(). The slot
// exists by name, but there is no body behind it.
ORVANE_SCRIPT_CLASS(PelkVirtualSlotsTests::Shape, ScriptObject, VIRTUAL_METHOD(Sides), VIRTUAL_METHOD(Scale),
                    ABSTRACT_METHOD(Area, float()));
// Registers no methods of its own, so a lookup on this class has to reach Shape's.
ORVANE_SCRIPT_CLASS(PelkVirtualSlotsTests::PlainShape, PelkVirtualSlotsTests::Shape);
// Naming Sides again is what gives the numbered class its own method in the script runtime; hiding
// it in C++ alone would not be seen there.
#define PELK_SLOTS_TEST_REGISTER(n) \
    ORVANE_SCRIPT_CLASS(PelkVirtualSlotsTests::Shape##n, PelkVirtualSlotsTests::Shape, VIRTUAL_METHOD(Sides))
// One line for each class generated above: a new shape needs its entry here and one in the test's
// list as well.
PELK_SLOTS_TEST_REGISTER(0);
PELK_SLOTS_TEST_REGISTER(1);
PELK_SLOTS_TEST_REGISTER(2);
PELK_SLOTS_TEST_REGISTER(3);
PELK_SLOTS_TEST_REGISTER(4);
PELK_SLOTS_TEST_REGISTER(5);
PELK_SLOTS_TEST_REGISTER(6);
PELK_SLOTS_TEST_REGISTER(7);
PELK_SLOTS_TEST_REGISTER(8);
PELK_SLOTS_TEST_REGISTER(9);
PELK_SLOTS_TEST_REGISTER(10);
PELK_SLOTS_TEST_REGISTER(11);
PELK_SLOTS_TEST_REGISTER(12);
PELK_SLOTS_TEST_REGISTER(13);
PELK_SLOTS_TEST_REGISTER(14);
PELK_SLOTS_TEST_REGISTER(15);
PELK_SLOTS_TEST_REGISTER(16);
PELK_SLOTS_TEST_REGISTER(17);
PELK_SLOTS_TEST_REGISTER(18);
PELK_SLOTS_TEST_REGISTER(19);
// Half of the shapes are called through their typed bodies, half through
// their invokers.
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape, Sides);
// This body serves all the shapes, as none of them has a Scale of its own. Area gets none.
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape, Scale);
// The even numbers from 0 to 18 have a typed body. The odd ones are left out on purpose of the
// list, so the same CallTyped has to work for them through the invoker.
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape0, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape2, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape4, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape6, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape8, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape10, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape12, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape14, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape16, Sides);
PELK_NATIVE_BODY(PelkVirtualSlotsTests::Shape18, Sides);

using namespace PelkVirtualSlotsTests;

TEST_F(PelkVirtualSlotsTable, EveryClassCallsItsOwnMethodAsTheTableGrows)
{
    Pelk::PelkVirtualSlots slots(&ShapeClass, kSlotNames, kSlotCount);
    // The position in the list is the shape's number, which is why the loops can expect 100 + i.
    const std::vector<ScriptObject*> shapes = {
        NewScriptObject<Shape0>(),  NewScriptObject<Shape1>(),  NewScriptObject<Shape2>(),  NewScriptObject<Shape3>(),
        NewScriptObject<Shape4>(),  NewScriptObject<Shape5>(),  NewScriptObject<Shape6>(),  NewScriptObject<Shape7>(),
        NewScriptObject<Shape8>(),  NewScriptObject<Shape9>(),  NewScriptObject<Shape10>(), NewScriptObject<Shape11>(),
        NewScriptObject<Shape12>(), NewScriptObject<Shape13>(), NewScriptObject<Shape14>(), NewScriptObject<Shape15>(),
        NewScriptObject<Shape16>(), NewScriptObject<Shape17>(), NewScriptObject<Shape18>(), NewScriptObject<Shape19>()};
    // Each class met for the first time, then all again once the table has
    // grown past them (every earlier class must still be found), backwards.
    for (size_t i = 0; i < shapes.size(); ++i)
        EXPECT_EQ(slots.CallTyped<int32_t>(shapes[i], kSides), 100 + static_cast<int32_t>(i)) << i;
    // The comparison comes before the decrement, so the body sees 19 down to 0 and the unsigned
    // index is not used after it has passed zero.
    for (size_t i = shapes.size(); i-- > 0;)
    {
        EXPECT_EQ(slots.CallTyped<int32_t>(shapes[i], kSides), 100 + static_cast<int32_t>(i)) << i;
        // The untyped way in: Sides takes no arguments, so null is passed for them, and ValueOf
        // unpacks the returned object. It must agree with the typed call for shapes with and
        // without a typed body.
        EXPECT_EQ(Pelk::PelkVirtualSlots::ValueOf<int32_t>(slots.Call(shapes[i], kSides, nullptr)),
                  100 + static_cast<int32_t>(i))
            << i;
        // Overrides asks whether the class replaced the base's method, not whether the slot can be
        // called: Scale answers false here and is still called below.
        EXPECT_TRUE(slots.Overrides(shapes[i], kSides)) << i;
        EXPECT_FALSE(slots.Overrides(shapes[i], kScale)) << i;
        EXPECT_FLOAT_EQ(slots.CallTyped<float>(shapes[i], kScale, 1.5f), 3.0f) << i;
    }
}

// 0 is the value of Shape's own Sides, so the call fell back to the base and Overrides has to
// report false for both slots.
TEST_F(PelkVirtualSlotsTable, AClassKeepingTheBaseMethodCallsIt)
{
    Pelk::PelkVirtualSlots slots(&ShapeClass, kSlotNames, kSlotCount);
    ScriptObject* plain = NewScriptObject<PlainShape>();
    EXPECT_EQ(slots.CallTyped<int32_t>(plain, kSides), 0);
    EXPECT_FALSE(slots.Overrides(plain, kSides));
    EXPECT_FALSE(slots.Overrides(plain, kScale));
}

// Two different failures: without a target there is no class to look in, while a PlainShape has a
// class but no body for Area anywhere up to the base.
TEST_F(PelkVirtualSlotsTable, ANullTargetAndAnAbstractSlotRaise)
{
    Pelk::PelkVirtualSlots slots(&ShapeClass, kSlotNames, kSlotCount);
    ScriptObject* plain = NewScriptObject<PlainShape>();
    // The calls are wrapped in lambdas so that they raise inside the helper's try block and not
    // while its argument is being evaluated.
    EXPECT_EQ(RaisedClassName([&] { slots.CallTyped<int32_t>(nullptr, kSides); }), "NullReferenceException");
    EXPECT_EQ(RaisedClassName([&] { slots.CallTyped<float>(plain, kArea); }), "MissingMethodException");
    // The class stays usable after the raise.
    EXPECT_EQ(slots.CallTyped<int32_t>(plain, kSides), 0);
}
