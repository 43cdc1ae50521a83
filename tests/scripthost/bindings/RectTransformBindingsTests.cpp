// orvane-test: engine-api
#include <gtest/gtest.h>

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "canvas/RectTransformTestSupport.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace {

// Looks up a callable by its full registered name and casts it to the given signature. The cast is
// unchecked, so Signature must match the registered function exactly. An unknown name is reported
// with its text but does not end the test by itself.
template <class Signature>
Signature* RegisteredFunction(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

using GetVector = void(ScriptObject*, Vector2f*);
using SetVector = void(ScriptObject*, const Vector2f*);

// Pairs a native rect transform with its script wrapper, so that a test can write through the
// bindings and read the native object. A missing wrapper fails fatally in SetUp, and the test body
// is then skipped.
class RectTransformBindings : public testing::Test {
protected:
    void SetUp() override
    {
        StartScriptBindings();
        rect = MakeRectTransformObject("rect");
        wrapper = ObjectToScriptWrapper(rect);
        ASSERT_NE(wrapper, nullptr);
    }

    RectTransform* rect = nullptr;
    ScriptObject* wrapper = nullptr;
};

}  // namespace

TEST_F(RectTransformBindings, LayoutValuesTravelBothWaysThroughTheSetters)
{
    const char* names[] = {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"};
    for (const char* name : names) {
        const std::string prefix = std::string("OrvaneEngine.RectTransform::INTERNAL_");
        // Two different components reveal swapped axes, and both values are exact in binary, so
        // they can be compared exactly after the round trip.
        const Vector2f value(0.25f, 0.75f);
        RegisteredFunction<SetVector>((prefix + "set_" + name).c_str())(wrapper, &value);
        Vector2f read;
        RegisteredFunction<GetVector>((prefix + "get_" + name).c_str())(wrapper, &read);
        EXPECT_EQ(read, value) << name;
    }
    // Matching getters and setters could agree with each other and still miss the object, so the
    // pivot is also read natively.
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.25f, 0.75f));

    // Within the tolerance nothing is stored.
    const Vector2f near(0.25f + 5e-5f, 0.75f);
    RegisteredFunction<SetVector>("OrvaneEngine.RectTransform::INTERNAL_set_pivot")(wrapper, &near);
    EXPECT_EQ(rect->GetPivot(), Vector2f(0.25f, 0.75f));

    Rectf r;
    RegisteredFunction<void(ScriptObject*, Rectf*)>("OrvaneEngine.RectTransform::INTERNAL_get_rect")(wrapper, &r);
    EXPECT_EQ(r, rect->GetRect());
    Vector2f ignored;
    // The expected text is the exception's class, a colon and then the message, which is blank for
    // a null wrapper.
    EXPECT_EQ(RaisedBy([&] { RegisteredFunction<GetVector>("OrvaneEngine.RectTransform::INTERNAL_get_pivot")(nullptr, &ignored); }),
              "System.NullReferenceException:");
}

// Unlike the pivot getter, these functions accept null objects without raising, so the test checks
// the fallback result of each.
TEST_F(RectTransformBindings, UtilitiesTakeMissingOrForeignObjectsAsNull)
{
    using Contains = bool(ScriptObject*, const Vector2f*, ScriptObject*);
    using AdjustPoint = void(const Vector2f*, ScriptObject*, ScriptObject*, Vector2f*);
    using AdjustRect = Rectf(ScriptObject*, ScriptObject*);
    auto* contains = RegisteredFunction<Contains>("OrvaneEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint");
    auto* adjustPoint = RegisteredFunction<AdjustPoint>("OrvaneEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint");
    auto* adjustRect = RegisteredFunction<AdjustRect>("OrvaneEngine.RectTransformUtility::PixelAdjustRect");

    const Vector2f far(1000, 1000);
    // Without a rect nothing limits the point, so even (1000, 1000) counts as contained; the real
    // rect on the next line does not reach that far.
    EXPECT_TRUE(contains(nullptr, &far, nullptr));
    EXPECT_FALSE(contains(wrapper, &far, nullptr));
    // A plain transform is not a rect transform: it counts as none.
    GameObject* plain = MakeGameObject("plain", false);
    EXPECT_TRUE(contains(ObjectToScriptWrapper(plain->GetTransform()), &far, nullptr));

    const Vector2f point(10.3f, 4.9f);
    Vector2f adjusted;
    // With the second object null there is nothing to adjust to, and (10.3, 4.9) must come back
    // unrounded.
    adjustPoint(&point, wrapper, nullptr, &adjusted);
    EXPECT_EQ(adjusted, point);
    EXPECT_EQ(adjustRect(nullptr, nullptr), Rectf(0, 0, 0, 0));
    EXPECT_EQ(adjustRect(wrapper, nullptr), rect->GetRect());
}
