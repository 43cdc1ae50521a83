// orvane-test: engine-api
// orvane-test: own-program (its script content class is its own)
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/core/math/ColorRGBA.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/bindings/ScriptGUIContent.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace IMGUIBindingTests {

// Stands in for the script GUIContent.
struct Content : ScriptObject {
    // The fields must sit at the same offsets as in ScriptGUIContentFields, which the assertions
    // below check for the text and the tooltip. Reordering them or putting a field in front breaks
    // the build rather than the window title.
    ScriptString* m_Text;
    ScriptObject* m_Image;
    ScriptString* m_Tooltip;
};
static_assert(offsetof(Content, m_Text) == offsetof(ScriptGUIContentFields, m_Text));
static_assert(offsetof(Content, m_Tooltip) == offsetof(ScriptGUIContentFields, m_Tooltip));

}  // namespace IMGUIBindingTests

// Names each field of Content, so a field added to the struct has to be added here as well.
ORVANE_SCRIPT_CLASS(IMGUIBindingTests::Content, System::Object, PRIVATE_FIELD(m_Text), PRIVATE_FIELD(m_Image),
                    PRIVATE_FIELD(m_Tooltip));

namespace {

using Content = IMGUIBindingTests::Content;
using DoWindowFn = Rectf(int32_t, const Rectf*, ScriptObject*, ScriptObject*, ScriptObject*, ScriptObject*, int32_t);
using DoModalWindowFn = Rectf(int32_t, const Rectf*, ScriptObject*, ScriptObject*, ScriptObject*, ScriptObject*);

// Finds a binding by its registered name and casts it to the signature given by the caller.
// Nothing compares that signature with the real function, so the parameter and return types must
// match it exactly; a wrong one is undefined behaviour, not a test failure. An unknown name is
// reported here, but the null pointer is still returned, because a fatal assertion cannot be used
// in a function that returns a value.
template <class Signature>
Signature* Row(const char* name)
{
    ScriptCallableFunction function = ResolveScriptCallable(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<Signature*>(function);
}

class IMGUIBindings : public ::testing::Test {
protected:
    // The GUI state is created anew for each test, so values set by one test do not reach the
    // next.
    void SetUp() override
    {
        StartScriptBindings();
        CreateGUIState();
    }
    void TearDown() override
    {
        // The windows are deleted separately, and the pointer is cleared before the state is
        // destroyed, so that the state is never left pointing at freed windows.
        ORVANE_DELETE(GetGUIState().windows, MemoryLabel::Default);
        GetGUIState().windows = nullptr;
        DestroyGUIState();
    }

    // Fills in only the text; image and tooltip are not assigned. The window test also uses such
    // an object where a window function is expected.
    static Content* Title(const char* text)
    {
        auto* content = NewScriptObject<Content>();
        content->m_Text = ScriptApi::NewStringUtf8(text);
        return content;
    }
};

// Script booleans cross the binding as 32-bit integers, so any nonzero value has to be reduced to
// 1: both 7 and -1 are stored as 1.
TEST_F(IMGUIBindings, FlagsAreStoredAsZeroOrOne)
{
    GUIState& state = GetGUIState();
    // With 0 in the middle, the stored flag has to change on each round: 1, then 0, then 1 again.
    // A setter that did nothing would fail at least one of them.
    for (int32_t value : {7, 0, -1}) {
        SCOPED_TRACE(value);
        const int32_t expected = value != 0 ? 1 : 0;
        Row<void(int32_t)>("OrvaneEngine.GUI::set_enabled")(value);
        EXPECT_EQ(state.enabled, expected);
        EXPECT_EQ(Row<int32_t()>("OrvaneEngine.GUI::get_enabled")(), expected);
        Row<void(int32_t)>("OrvaneEngine.GUI::set_changed")(value);
        EXPECT_EQ(state.changed, expected);
        Row<void(int32_t)>("OrvaneEngine.GUIUtility::set_mouseUsed")(value);
        // Checked through the getter alone, whereas the enabled flag is compared with the state as
        // well.
        EXPECT_EQ(Row<int32_t()>("OrvaneEngine.GUIUtility::get_mouseUsed")(), expected);
    }
}

TEST_F(IMGUIBindings, StateValuesGoThroughUnchanged)
{
    GUIState& state = GetGUIState();
    // Colours are passed by pointer in both directions. The alpha of 0.5 makes a lost or forced
    // alpha visible.
    const ColorRGBA red(1.0f, 0.0f, 0.0f, 0.5f);
    Row<void(const ColorRGBA*)>("OrvaneEngine.GUI::INTERNAL_set_color")(&red);
    ColorRGBA read;
    Row<void(ColorRGBA*)>("OrvaneEngine.GUI::INTERNAL_get_color")(&read);
    EXPECT_EQ(read, red);
    const ColorRGBA blue(0.0f, 0.0f, 1.0f, 1.0f);
    Row<void(const ColorRGBA*)>("OrvaneEngine.GUI::INTERNAL_set_backgroundColor")(&blue);
    EXPECT_EQ(state.backgroundColor, blue);
    // Depth is signed, and a negative value must not be clamped.
    Row<void(int32_t)>("OrvaneEngine.GUI::set_depth")(-3);
    EXPECT_EQ(state.depth, -3);
    Row<void(int32_t)>("OrvaneEngine.GUIUtility::Internal_SetHotControl")(12);
    // The state keeps the id unsigned, while the binding takes and returns a signed integer.
    EXPECT_EQ(state.controlState->hotControl, 12u);
    EXPECT_EQ(Row<int32_t()>("OrvaneEngine.GUIUtility::Internal_GetHotControl")(), 12);
    // Lets go of the hot control before the remaining checks run.
    Row<void(int32_t)>("OrvaneEngine.GUIUtility::Internal_SetHotControl")(0);
    EXPECT_EQ(Row<int32_t()>("OrvaneEngine.GUI::get_usePageScrollbars")(), 1);
    EXPECT_EQ(Row<int32_t()>("OrvaneEngine.GUIUtility::Internal_GetGUIDepth")(), state.guiNesting);
    // Outside GUI code control ids come straight from the counter.
    const int32_t first = Row<int32_t(int32_t, int32_t)>("OrvaneEngine.GUIUtility::GetControlID")(5, 1);
    const Rectf rect(0, 0, 10, 10);
    const int32_t second = Row<int32_t(int32_t, int32_t, const Rectf*)>(
        "OrvaneEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2")(5, 1, &rect);
    EXPECT_GT(second, first);
}

// Reading before anything was copied gives an empty string, and what is set afterwards is read
// back through the same getter.
TEST_F(IMGUIBindings, TheCopyBufferStartsEmptyAndKeepsWhatWasSet)
{
    auto get = Row<ScriptString*()>("OrvaneEngine.GUIUtility::get_systemCopyBuffer");
    EXPECT_EQ(ScriptStringToUtf8(get()), "");
    Row<void(ScriptString*)>("OrvaneEngine.GUIUtility::set_systemCopyBuffer")(ScriptApi::NewStringUtf8("abc"));
    EXPECT_EQ(ScriptStringToUtf8(get()), "abc");
}

TEST_F(IMGUIBindings, ClipRowsWorkOnTheStateStack)
{
    auto unclip = Row<void(Vector2f*)>("OrvaneEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2");
    // Starts away from zero so that the result shows the point was overwritten and not merely left
    // alone.
    Vector2f point(3.0f, 4.0f);
    unclip(&point);
    EXPECT_EQ(point, Vector2f(0.0f, 0.0f));  // outside a GUI pass

    GUIState& state = GetGUIState();
    // Opens a GUI pass, which puts one base clip on the stack. That is why the count is 2 after
    // one Push and 1 after the Pop.
    state.clipState.BeginFrame(*state.currentEvent);
    const Rectf clip(10, 10, 100, 50);
    const Vector2f zero(0.0f, 0.0f);
    Row<void(const Rectf*, const Vector2f*, const Vector2f*, int32_t)>("OrvaneEngine.GUIClip::INTERNAL_CALL_Push")(
        &clip, &zero, &zero, 0);
    EXPECT_EQ(state.clipState.GetCount(), 2);
    // With no scrolling and no offset, the origin of the clip maps to its corner on screen, so (0,
    // 0) becomes (10, 10).
    point = Vector2f(0.0f, 0.0f);
    unclip(&point);
    EXPECT_EQ(point, Vector2f(10.0f, 10.0f));
    Row<void()>("OrvaneEngine.GUIClip::Pop")();
    EXPECT_EQ(state.clipState.GetCount(), 1);
    // One changed element is enough to recognise the matrix when it is read back.
    Matrix4x4f scale;
    scale.MakeIdentity();
    scale.Get(0, 0) = 2.0f;
    Row<void(const Matrix4x4f*)>("OrvaneEngine.GUIClip::INTERNAL_CALL_SetMatrix")(&scale);
    EXPECT_EQ(Row<Matrix4x4f()>("OrvaneEngine.GUIClip::GetMatrix")().Get(0, 0), 2.0f);
    // Closes the pass opened above. The Push was already undone, so just the base clip remains at
    // this point.
    state.clipState.EndFrame(*state.currentEvent);
}

TEST_F(IMGUIBindings, WindowRowsDeclareMoveAndRefuseASecondModalWindow)
{
    auto getRect = Row<Rectf(int32_t)>("OrvaneEngine.GUILayoutUtility::Internal_GetWindowRect");
    // Asking for a window that was never declared gives an empty rectangle and raises nothing.
    EXPECT_EQ(getRect(1), Rectf());
    Row<void(int32_t)>("OrvaneEngine.GUI::BringWindowToFront")(1);  // no windows yet: nothing

    auto doWindow = Row<DoWindowFn>("OrvaneEngine.GUI::INTERNAL_CALL_DoWindow");
    auto doModal = Row<DoModalWindowFn>("OrvaneEngine.GUI::INTERNAL_CALL_DoModalWindow");
    // Any script object will do as the window function, because this test only declares windows
    // and never runs their contents.
    ScriptObject* function = Title("function");
    const Rectf rect(10, 20, 200, 100);
    // The binding returns the window's current rectangle, which for a new window is the one passed
    // in. The final 0 is what leaves forceRect false.
    EXPECT_EQ(doWindow(1, &rect, function, Title("Pit stop"), nullptr, nullptr, 0), rect);
    const GUIWindow* window = GetGUIState().windows->FindWindow(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title.text, TextBuffer("Pit stop"));
    EXPECT_FALSE(window->forceRect);

    // After the move, the stored rectangle wins over the one the script passes: the next call
    // still gives (10, 20) but gets (50, 60) back.
    const Rectf moved(50, 60, 200, 100);
    Row<void(int32_t, const Rectf*)>("OrvaneEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow")(1, &moved);
    EXPECT_EQ(getRect(1), moved);
    EXPECT_EQ(doWindow(1, &rect, function, Title("Pit stop"), nullptr, nullptr, 1), moved);
    // The pointer found earlier is still used here, as a repeated call with id 1 updates the
    // existing window and does not create another.
    EXPECT_TRUE(window->forceRect);

    const Rectf modalRect(0, 0, 80, 40);
    EXPECT_EQ(doModal(2, &modalRect, function, Title("Quit?"), nullptr, nullptr), modalRect);
    ConsoleCapture console;
    // Window 2 is already modal, so this call only hands its rectangle back, logs one message and
    // creates no window 3.
    const Rectf second(5, 5, 10, 10);
    EXPECT_EQ(doModal(3, &second, function, nullptr, nullptr, nullptr), second);
    EXPECT_EQ(ConsoleCapture::Count("You cannot show two modal windows at once"), 1u);
    EXPECT_EQ(GetGUIState().windows->FindWindow(3), nullptr);
    // Has to run while the windows still exist; TearDown deletes them next.
    GetGUIState().windows->ReleaseScriptReferences();
}

}  // namespace
