#include "Scripts/EngineApi/GUI/RectOffset.h"

#include <typeinfo>

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/ValueTypeSupport.h"

namespace OrvaneEngine {

namespace {

constexpr const char* kOffsetText = "RectOffset (l:{0} r:{1} t:{2} b:{3})";

ScriptObject* BoxedInt(int32_t value) { return ValueTypeSupport::BoxValue(typeid(int32_t), &value); }

}  // namespace

RectOffset::RectOffset() { Init(); }

RectOffset* RectOffset::New(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    RectOffset* offset = NewScriptObject<RectOffset>();
    offset->Init();
    offset->set_left(left);
    offset->set_right(right);
    offset->set_top(top);
    offset->set_bottom(bottom);
    return offset;
}

RectOffset* RectOffset::New(ScriptObject* sourceStyle, void* source)
{
    RectOffset* offset = NewScriptObject<RectOffset>();
    offset->m_SourceStyle = sourceStyle;
    offset->m_Ptr = source;
    return offset;
}

void RectOffset::Finalize()
{
    // A view into a style frees nothing; nothing may leave a finalizer.
    if (m_SourceStyle != nullptr)
        return;
    try
    {
        Cleanup();
    }
    catch (const ScriptException&)
    {
    }
}

void RectOffset::Init()
{
    static ScriptCallable<void(RectOffset*)> call("OrvaneEngine.RectOffset::Init()");
    call(this);
}

void RectOffset::Cleanup()
{
    static ScriptCallable<void(RectOffset*)> call("OrvaneEngine.RectOffset::Cleanup()");
    call(this);
}

int32_t RectOffset::get_left()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_left()");
    return call(this);
}

void RectOffset::set_left(int32_t value)
{
    static ScriptCallable<void(RectOffset*, int32_t)> call("OrvaneEngine.RectOffset::set_left(System.Int32)");
    call(this, value);
}

int32_t RectOffset::get_right()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_right()");
    return call(this);
}

void RectOffset::set_right(int32_t value)
{
    static ScriptCallable<void(RectOffset*, int32_t)> call("OrvaneEngine.RectOffset::set_right(System.Int32)");
    call(this, value);
}

int32_t RectOffset::get_top()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_top()");
    return call(this);
}

void RectOffset::set_top(int32_t value)
{
    static ScriptCallable<void(RectOffset*, int32_t)> call("OrvaneEngine.RectOffset::set_top(System.Int32)");
    call(this, value);
}

int32_t RectOffset::get_bottom()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_bottom()");
    return call(this);
}

void RectOffset::set_bottom(int32_t value)
{
    static ScriptCallable<void(RectOffset*, int32_t)> call("OrvaneEngine.RectOffset::set_bottom(System.Int32)");
    call(this, value);
}

int32_t RectOffset::get_horizontal()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_horizontal()");
    return call(this);
}

int32_t RectOffset::get_vertical()
{
    static ScriptCallable<int32_t(RectOffset*)> call("OrvaneEngine.RectOffset::get_vertical()");
    return call(this);
}

Rect RectOffset::INTERNAL_CALL_Add(Rect* rect)
{
    static ScriptCallable<Rect(RectOffset*, Rect*)> call(
        "OrvaneEngine.RectOffset::INTERNAL_CALL_Add(OrvaneEngine.RectOffset,OrvaneEngine.Rect&)");
    return call(this, rect);
}

Rect RectOffset::INTERNAL_CALL_Remove(Rect* rect)
{
    static ScriptCallable<Rect(RectOffset*, Rect*)> call(
        "OrvaneEngine.RectOffset::INTERNAL_CALL_Remove(OrvaneEngine.RectOffset,OrvaneEngine.Rect&)");
    return call(this, rect);
}

Rect RectOffset::Add(Rect rect) { return INTERNAL_CALL_Add(&rect); }
Rect RectOffset::Remove(Rect rect) { return INTERNAL_CALL_Remove(&rect); }

ScriptString* RectOffset::ToString()
{
    return ValueTypeSupport::FormatObjects(
        kOffsetText, {BoxedInt(get_left()), BoxedInt(get_right()), BoxedInt(get_top()), BoxedInt(get_bottom())});
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::RectOffset, System::Object, PRIVATE_FIELD(m_Ptr), PRIVATE_FIELD(m_SourceStyle),
                    METHOD(get_left), METHOD(set_left), METHOD(get_right), METHOD(set_right), METHOD(get_top),
                    METHOD(set_top), METHOD(get_bottom), METHOD(set_bottom), METHOD(get_horizontal),
                    METHOD(get_vertical), METHOD(Add), METHOD(Remove), METHOD(ToString));
