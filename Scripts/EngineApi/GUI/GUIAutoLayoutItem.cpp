/*
 * Holds one layout item's size range, stretch weights, style and rectangle, and routes its virtual
 * calls. Creation stores the sizes, then applies the style and finally any options, so an option
 * can override what the style chose. The Call functions pack their arguments for a shared
 * dispatcher, which looks the item's class up in a table resolved once per class; engine
 * implementations are invoked directly and script overrides through the runtime. Groups use these
 * functions to measure and place children without knowing their classes.
 */
#include "Scripts/EngineApi/GUI/GUIAutoLayoutItem.h"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGridItem.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutGroup.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutScrollGroup.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayoutWrappedItem.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"
#include "Scripts/EngineApi/GUI/RectOffset.h"

namespace OrvaneEngine {

namespace {

// The virtual methods in slot order, as the class declares them.
enum Slot { kMargin, kMeasureWidth, kMeasureHeight, kPlaceHorizontally, kPlaceVertically, kApplyStyle,
            kApplyOptions, kToString, kSlotCount };
// Same order as Slot, since the enum value indexes both this array and the resolved methods.
constexpr const char* kSlotNames[kSlotCount] = {"get_margin",      "MeasureWidth", "MeasureHeight",
                                                "PlaceHorizontally", "PlaceVertically", "ApplyStyle",
                                                "ApplyOptions",    "ToString"};

// One slot's implementation for a class: the method, and whether it is one
// of the engine's own item classes' (called straight through its invoker) or
// a script class's (called through the runtime, which tracks the call).
struct Implementation {
    ScriptMethod* method = nullptr;
    bool engineOwn = false;
};
using Implementations = std::array<Implementation, kSlotCount>;

// Given the class that declares a method and compares exactly. A script class derived from a group
// can therefore still get direct calls for the methods it inherits, while its own overrides go
// through the runtime.
bool IsEngineItemClass(const ScriptClass* klass)
{
    return klass == ScriptClassOf<GUIAutoLayoutItem*>() || klass == ScriptClassOf<GUIAutoLayoutGroup*>() ||
           klass == ScriptClassOf<GUIAutoLayoutWrappedItem*>() || klass == ScriptClassOf<GUIAutoLayoutGridItem*>() ||
           klass == ScriptClassOf<GUIAutoLayoutScrollGroup*>();
}

// The implementations an item class uses, looked up once per class.
const Implementations& ImplementationsOf(ScriptClass* klass)
{
    // Searched linearly, and entries are not removed. Adding one can move the others, so a
    // returned reference holds only until another class is resolved.
    static std::vector<std::pair<ScriptClass*, Implementations>> resolved;
    for (const auto& [known, methods] : resolved)
        if (known == klass)
            return methods;
    ScriptClass* itemClass = ScriptClassOf<GUIAutoLayoutItem*>();
    Implementations methods{};
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // The slot is found on the item class and then mapped to what klass runs for it, so
        // inherited methods resolve too.
        ScriptMethod* method =
            klass->ImplementationOf(itemClass->FindMethod(kSlotNames[slot], -1, kSearchThisClassOnly));
        methods[static_cast<size_t>(slot)] = {method, method != nullptr && method->Invoker() != nullptr &&
                                                          IsEngineItemClass(method->Class())};
    }
    resolved.emplace_back(klass, methods);
    return resolved.back().second;
}

ScriptObject* Call(GUIAutoLayoutItem* item, Slot slot, void** args)
{
    if (item == nullptr)
        RaiseScriptException(nullptr);
    // Read only before the call starts, as a nested call may resolve another class and invalidate
    // the reference.
    const Implementation& implementation = ImplementationsOf(item->GetClass())[slot];
    ScriptRuntime& runtime = ScriptRuntime::Get();
    if (implementation.engineOwn)
        return implementation.method->Invoker()(runtime, item, args);
    // The runtime hands a script exception back through this pointer; it is raised again so that
    // the caller does not go on with a missing result.
    ScriptObject* raised = nullptr;
    ScriptObject* result = runtime.Invoke(implementation.method, item, args, &raised);
    if (raised != nullptr)
        RaiseScriptException(raised);
    return result;
}

// Raises a lower maximum along with the minimum, an unset 0 included: 50 on 0-0 gives 50-50. The
// stretch weight is left alone.
void ApplyMinimum(float value, float& minimum, float& maximum)
{
    minimum = value;
    if (value > maximum)
        maximum = value;
}

// Lowers a higher minimum too, so 40 on 60-100 gives 40-40. The stretch weight is cleared because
// a group can give a stretching child more than its maximum, which would defeat the limit.
void ApplyMaximum(float value, float& minimum, float& maximum, int32_t& stretch)
{
    maximum = value;
    if (value < minimum)
        minimum = value;
    stretch = 0;
}

std::string SizeRange(float minimum, float maximum, int32_t stretch)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%g-%g%s", minimum, maximum, stretch != 0 ? "+" : "");
    return text;
}

}  // namespace

Rect GUIAutoLayoutItem::s_DummyRect = Rect(0, 0, 1, 1);
// Shared by all items so that nested ToString calls know how deep they are; groups raise it around
// their children.
int32_t GUIAutoLayoutItem::s_IndentDepth = 0;

GUIAutoLayoutItem* GUIAutoLayoutItem::New(GUIStyle* style, float minWidth, float maxWidth, float minHeight,
                                          float maxHeight)
{
    GUIAutoLayoutItem* item = NewScriptObject<GUIAutoLayoutItem>();
    item->InitSizes(style, minWidth, maxWidth, minHeight, maxHeight);
    return item;
}

GUIAutoLayoutItem* GUIAutoLayoutItem::New(float minWidth, float maxWidth, float minHeight, float maxHeight,
                                          GUIStyle* style, Options* options)
{
    GUIAutoLayoutItem* item = New(style, minWidth, maxWidth, minHeight, maxHeight);
    // Called directly, as the object was just made as a plain item and has no override.
    item->ApplyOptions(options);
    return item;
}

void GUIAutoLayoutItem::InitSizes(GUIStyle* style, float minWidth, float maxWidth, float minHeight, float maxHeight)
{
    m_MinWidth = minWidth;
    m_MaxWidth = maxWidth;
    m_MinHeight = minHeight;
    m_MaxHeight = maxHeight;
    m_Rect = Rect(0, 0, 0, 0);
    // Comes last because it dispatches to the class's own ApplyStyle, which then finds the sizes
    // and rectangle set.
    set_style(style);
}

void GUIAutoLayoutItem::set_style(GUIStyle* value)
{
    // Null becomes the empty style, so get_margin can read m_Style without a check.
    if (value == nullptr)
        value = GUIStyle::get_none();
    m_Style = value;
    CallApplyStyle(this, value);
}

RectOffset* GUIAutoLayoutItem::get_margin() { return m_Style->get_margin(); }

void GUIAutoLayoutItem::PlaceHorizontally(float x, float width)
{
    m_Rect.x = x;
    m_Rect.width = width;
}

void GUIAutoLayoutItem::PlaceVertically(float y, float height)
{
    m_Rect.y = y;
    m_Rect.height = height;
}

void GUIAutoLayoutItem::ApplyStyle(GUIStyle* style)
{
    // A fixed size rules out stretching. A style gives a weight of at most 1; options can set a
    // larger one.
    m_StretchWidth = style->get_fixedWidth() == 0 && style->get_stretchWidth() ? 1 : 0;
    m_StretchHeight = style->get_fixedHeight() == 0 && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUIAutoLayoutItem::ApplyOptions(Options* options)
{
    if (options == nullptr)
        return;
    // Options apply in order and later ones win: minimum 50 then maximum 40 gives 40-40, the other
    // way round 50-50.
    for (uintptr_t index = 0; index < options->Length(); ++index)
    {
        GUIAutoLayoutOption* option = (*options)[index];
        if (option == nullptr)
            continue;
        switch (option->m_Kind)
        {
        case GUIAutoLayoutOption::kFixedWidth:
            m_MinWidth = m_MaxWidth = option->FloatValue();
            m_StretchWidth = 0;
            break;
        case GUIAutoLayoutOption::kFixedHeight:
            m_MinHeight = m_MaxHeight = option->FloatValue();
            m_StretchHeight = 0;
            break;
        case GUIAutoLayoutOption::kMinWidth:
            ApplyMinimum(option->FloatValue(), m_MinWidth, m_MaxWidth);
            break;
        case GUIAutoLayoutOption::kMaxWidth:
            ApplyMaximum(option->FloatValue(), m_MinWidth, m_MaxWidth, m_StretchWidth);
            break;
        case GUIAutoLayoutOption::kMinHeight:
            ApplyMinimum(option->FloatValue(), m_MinHeight, m_MaxHeight);
            break;
        case GUIAutoLayoutOption::kMaxHeight:
            ApplyMaximum(option->FloatValue(), m_MinHeight, m_MaxHeight, m_StretchHeight);
            break;
        case GUIAutoLayoutOption::kStretchWidth:
            // The number is stored as the weight, so 2 takes twice the share of 1 when a group
            // spreads leftover space, and 0 turns stretching off.
            m_StretchWidth = option->IntValue();
            break;
        case GUIAutoLayoutOption::kStretchHeight:
            m_StretchHeight = option->IntValue();
            break;
        default:
            break;
        }
    }
    // Catches a range that was already reversed when the item was made, such as 60-40, which
    // becomes 60-60. A maximum of 0 is kept, because a group reads it as not set.
    if (m_MaxWidth != 0 && m_MaxWidth < m_MinWidth)
        m_MaxWidth = m_MinWidth;
    if (m_MaxHeight != 0 && m_MaxHeight < m_MinHeight)
        m_MaxHeight = m_MinHeight;
}

std::string GUIAutoLayoutItem::DescribeLine()
{
    std::string line(static_cast<size_t>(s_IndentDepth > 0 ? s_IndentDepth : 0), ' ');
    line += m_Style != nullptr ? ScriptString::ToUtf8(m_Style->get_name()) : std::string("(no style)");
    char placed[96];
    // Prints edges rather than sizes: x 10 with width 100 reads 10-110. Text longer than the
    // buffer is cut off.
    std::snprintf(placed, sizeof(placed), " %s x %g-%g y %g-%g", GetClass()->Name(), m_Rect.x,
                  m_Rect.x + m_Rect.width, m_Rect.y, m_Rect.y + m_Rect.height);
    line += placed;
    line += "  w " + SizeRange(m_MinWidth, m_MaxWidth, m_StretchWidth);
    line += "  h " + SizeRange(m_MinHeight, m_MaxHeight, m_StretchHeight);
    return line;
}

ScriptString* GUIAutoLayoutItem::ToString() { return ScriptString::NewUtf8(DescribeLine().c_str()); }

// ---- Dispatch ----

RectOffset* GUIAutoLayoutItem::CallMargin(GUIAutoLayoutItem* item)
{
    return static_cast<RectOffset*>(Call(item, kMargin, nullptr));
}

void GUIAutoLayoutItem::CallMeasureWidth(GUIAutoLayoutItem* item) { Call(item, kMeasureWidth, nullptr); }

void GUIAutoLayoutItem::CallMeasureHeight(GUIAutoLayoutItem* item) { Call(item, kMeasureHeight, nullptr); }

void GUIAutoLayoutItem::CallPlaceHorizontally(GUIAutoLayoutItem* item, float x, float width)
{
    // Floats are passed by address, whereas style and options objects go in as the pointer itself.
    // The addresses are of locals, so they are good only during the call.
    void* args[] = {&x, &width};
    Call(item, kPlaceHorizontally, args);
}

void GUIAutoLayoutItem::CallPlaceVertically(GUIAutoLayoutItem* item, float y, float height)
{
    void* args[] = {&y, &height};
    Call(item, kPlaceVertically, args);
}

void GUIAutoLayoutItem::CallApplyStyle(GUIAutoLayoutItem* item, GUIStyle* style)
{
    void* args[] = {style};
    Call(item, kApplyStyle, args);
}

void GUIAutoLayoutItem::CallApplyOptions(GUIAutoLayoutItem* item, Options* options)
{
    void* args[] = {options};
    Call(item, kApplyOptions, args);
}

ScriptString* GUIAutoLayoutItem::CallToString(GUIAutoLayoutItem* item)
{
    return static_cast<ScriptString*>(Call(item, kToString, nullptr));
}

}  // namespace OrvaneEngine

// The virtual method names have to match kSlotNames, which the dispatch lookup searches for on
// this class.
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIAutoLayoutItem, System::Object, FIELD(m_MinWidth), FIELD(m_MaxWidth),
                    FIELD(m_MinHeight), FIELD(m_MaxHeight), FIELD(m_Rect), FIELD(m_StretchWidth),
                    FIELD(m_StretchHeight), FIELD(m_Style), STATIC_FIELD(s_DummyRect), STATIC_FIELD(s_IndentDepth),
                    VIRTUAL_METHOD(get_margin), VIRTUAL_METHOD(MeasureWidth), VIRTUAL_METHOD(MeasureHeight),
                    VIRTUAL_METHOD(PlaceHorizontally), VIRTUAL_METHOD(PlaceVertically), VIRTUAL_METHOD(ApplyStyle),
                    VIRTUAL_METHOD(ApplyOptions), VIRTUAL_METHOD(ToString));
