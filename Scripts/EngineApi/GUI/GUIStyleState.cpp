/*
 * Reads and writes the background and text colour of one style state through engine calls that
 * take the object itself. An object is either an owner, whose record comes from Init, or a view,
 * given a pointer into a style's record by New. m_SourceStyle tells the two apart and decides
 * whether Finalize releases anything.
 */
#include "Scripts/EngineApi/GUI/GUIStyleState.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUIStyle.h"

namespace OrvaneEngine {

GUIStyleState::GUIStyleState() { Init(); }

GUIStyleState* GUIStyleState::New(GUIStyle* sourceStyle, void* source)
{
    GUIStyleState* state = NewScriptObject<GUIStyleState>();
    state->m_Ptr = source;
    state->m_SourceStyle = sourceStyle;
    // Needs m_Ptr in place, because the engine reaches the record through the object it is given.
    state->m_Background = state->GetBackgroundInternal();
    return state;
}

void GUIStyleState::Finalize()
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

Texture2D* GUIStyleState::get_background()
{
    m_Background = GetBackgroundInternal();
    return m_Background;
}

void GUIStyleState::set_background(Texture2D* value)
{
    // The engine call goes first: if it raises, m_Background keeps its former value.
    SetBackgroundInternal(value);
    m_Background = value;
}

// The colour is not kept in a field of this object, unlike the background; it goes only to the
// engine, by the address of the local copy.
void GUIStyleState::set_textColor(Color value) { INTERNAL_set_textColor(&value); }

void GUIStyleState::Init()
{
    static ScriptCallable<void(GUIStyleState*)> call("OrvaneEngine.GUIStyleState::Init()");
    call(this);
}

void GUIStyleState::Cleanup()
{
    static ScriptCallable<void(GUIStyleState*)> call("OrvaneEngine.GUIStyleState::Cleanup()");
    call(this);
}

Texture2D* GUIStyleState::GetBackgroundInternal()
{
    static ScriptCallable<Texture2D*(GUIStyleState*)> call("OrvaneEngine.GUIStyleState::GetBackgroundInternal()");
    return call(this);
}

void GUIStyleState::SetBackgroundInternal(Texture2D* value)
{
    static ScriptCallable<void(GUIStyleState*, Texture2D*)> call(
        "OrvaneEngine.GUIStyleState::SetBackgroundInternal(OrvaneEngine.Texture2D)");
    call(this, value);
}

void GUIStyleState::INTERNAL_set_textColor(Color* value)
{
    static ScriptCallable<void(GUIStyleState*, Color*)> call(
        "OrvaneEngine.GUIStyleState::INTERNAL_set_textColor(OrvaneEngine.Color&)");
    call(this, value);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIStyleState, System::Object, PRIVATE_FIELD(m_Ptr), PRIVATE_FIELD(m_SourceStyle),
                    PRIVATE_FIELD(m_Background), METHOD(get_background), METHOD(set_background),
                    METHOD(set_textColor));
