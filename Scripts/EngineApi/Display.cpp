/*
 * Keeps the script-side list of displays and forwards size, buffer and activation requests to the
 * engine, passing each display's native handle. The list, the primary display and the change
 * callback are static state shared by all callers. Reading the list or the primary display creates
 * a one-display default on demand, and RecreateDisplayList later swaps in a new array. Replacing
 * the list does not run the handlers; FireDisplaysUpdated does that separately.
 */
#include "Scripts/EngineApi/Display.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace OrvaneEngine {

Array<Display*>* Display::s_Displays = nullptr;
Display* Display::s_MainDisplay = nullptr;
Display::DisplaysUpdatedDelegate* Display::s_ListChanged = nullptr;

namespace {

struct Extent {
    int32_t width = 0;
    int32_t height = 0;
};

struct Buffers {
    RenderBuffer color;
    RenderBuffer depth;
};

Extent RenderingExtent(void* nativeDisplay)
{
    // A function-local static, so the callable is constructed on the first call only and reused
    // for every display.
    static ScriptCallable<void(void*, int32_t*, int32_t*)> call(
        "OrvaneEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    Extent extent;
    call(nativeDisplay, &extent.width, &extent.height);
    return extent;
}

Extent SystemExtent(void* nativeDisplay)
{
    static ScriptCallable<void(void*, int32_t*, int32_t*)> call(
        "OrvaneEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    Extent extent;
    call(nativeDisplay, &extent.width, &extent.height);
    return extent;
}

// The engine call fills both buffers at once, so a caller wanting one still fetches the pair.
Buffers RenderingBuffers(void* nativeDisplay)
{
    static ScriptCallable<void(void*, RenderBuffer*, RenderBuffer*)> call(
        "OrvaneEngine.Display::GetRenderingBuffersImpl(System.IntPtr,OrvaneEngine.RenderBuffer&,"
        "OrvaneEngine.RenderBuffer&)");
    Buffers buffers;
    call(nativeDisplay, &buffers.color, &buffers.depth);
    return buffers;
}

}  // namespace

Display* Display::New(void* nativeDisplay)
{
    Display* display = NewScriptObject<Display>();
    display->m_NativeDisplay = nativeDisplay;
    return display;
}

// Nothing is cached: every getter asks the engine again and drops the half of the pair it does not
// need. Reading width and then height therefore makes two calls.
int32_t Display::get_renderWidth() { return RenderingExtent(m_NativeDisplay).width; }
int32_t Display::get_renderHeight() { return RenderingExtent(m_NativeDisplay).height; }
int32_t Display::get_nativeWidth() { return SystemExtent(m_NativeDisplay).width; }
int32_t Display::get_nativeHeight() { return SystemExtent(m_NativeDisplay).height; }
RenderBuffer Display::get_colorSurface() { return RenderingBuffers(m_NativeDisplay).color; }
RenderBuffer Display::get_depthSurface() { return RenderingBuffers(m_NativeDisplay).depth; }

void Display::ActivateDisplay()
{
    static ScriptCallable<void(void*)> call("OrvaneEngine.Display::ActivateDisplayImpl(System.IntPtr)");
    call(m_NativeDisplay);
}

void Display::SetRenderResolution(int32_t width, int32_t height)
{
    static ScriptCallable<void(void*, int32_t, int32_t)> call(
        "OrvaneEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,System.Int32)");
    call(m_NativeDisplay, width, height);
}

void Display::EnsureDisplayList()
{
    // The list pointer alone marks the set-up as done. An empty list is not null, so after
    // RecreateDisplayList got an empty array the default display is not made again.
    if (s_Displays != nullptr)
        return;
    s_Displays = Array<Display*>::New(1);
    (*s_Displays)[0] = New(nullptr);
    s_MainDisplay = (*s_Displays)[0];
}

Array<Display*>* Display::get_displays()
{
    EnsureDisplayList();
    return s_Displays;
}

Display* Display::get_primary()
{
    EnsureDisplayList();
    return s_MainDisplay;
}

void Display::add_listChanged(DisplaysUpdatedDelegate* handler)
{
    // Combining yields a new delegate and leaves the old one as it was, so the result has to be
    // stored back.
    s_ListChanged = static_cast<DisplaysUpdatedDelegate*>(ScriptDelegate::Combine(s_ListChanged, handler));
}

void Display::remove_listChanged(DisplaysUpdatedDelegate* handler)
{
    s_ListChanged = static_cast<DisplaysUpdatedDelegate*>(ScriptDelegate::Remove(s_ListChanged, handler));
}

void Display::RecreateDisplayList(Array<void*>* nativeDisplays)
{
    // Runs before the null check, so even a call that raises for a null array leaves a list and a
    // primary display behind.
    EnsureDisplayList();
    if (nativeDisplays == nullptr)
        RaiseScriptException(nullptr);
    const int32_t count = nativeDisplays->Count();
    Array<Display*>* displays = Array<Display*>::New(count);
    // Makes a new Display for every handle, including handles already listed, so a Display kept
    // from the earlier list is not the object in the new one. Handles {null, h} give two displays,
    // the first being the device's own.
    for (int32_t i = 0; i < count; ++i)
        (*displays)[static_cast<uintptr_t>(i)] = New((*nativeDisplays)[static_cast<uintptr_t>(i)]);
    // Stored before the empty check on purpose of order: with count 0 the list becomes the empty
    // array, while s_MainDisplay still points to the earlier primary display when the exception
    // leaves.
    s_Displays = displays;
    if (count == 0)
    {
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "IndexOutOfRangeException",
                      "Index was outside the bounds of the array.");
    }
    // Reached only with at least one display, as Raise does not return.
    s_MainDisplay = (*displays)[0];
}

void Display::FireDisplaysUpdated()
{
    // Delegates do not change: a handler that adds or removes handlers makes
    // a new callback, which the next update runs.
    if (DisplaysUpdatedDelegate* handlers = s_ListChanged)
        handlers->Invoke();
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::Display, System::Object, PRIVATE_FIELD(m_NativeDisplay), STATIC_FIELD(s_Displays),
                    STATIC_FIELD(s_MainDisplay), STATIC_FIELD(s_ListChanged), METHOD(RecreateDisplayList),
                    METHOD(FireDisplaysUpdated));
ORVANE_SCRIPT_CLASS(OrvaneEngine::Display::DisplaysUpdatedDelegate, System::MulticastDelegate,
                    CLASS_FLAGS(kClassSealed), METHOD(Invoke));
