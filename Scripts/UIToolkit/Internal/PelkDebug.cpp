/*
 * Keeps a short list of log lines and draws it as labels, one text per line, each time the engine
 * calls OnGUI. Text enters through Log, which joins several objects into one line, or directly
 * through AddLogText, which in play mode stores it and makes the overlay object that draws it. The
 * line list, the hover flag and the overlay pointer are static, so callers need no instance. While
 * the list is empty, OnGUI falls back to the path of the object last hit by the event camera's ray
 * cast.
 */
#include "Scripts/UIToolkit/Internal/PelkDebug.h"

#include <string>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptFormat.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Color.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GUI/GUIAutoLayout.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/UICamera.h"

namespace Pelk {

using OrvaneEngine::Application;
using OrvaneEngine::Color;
using OrvaneEngine::GameObject;
using OrvaneEngine::Object;
using OrvaneEngine::Vector3;

namespace {

// The text with every occurrence of the cut taken out.
std::string WithoutText(std::string text, const std::string& cut)
{
    // The search resumes where the cut was taken out, so "A(Clone)/B(Clone)" becomes "A/B". The
    // cut must not be empty, since an empty one is found at every position and the loop would not
    // end.
    for (size_t at = text.find(cut); at != std::string::npos; at = text.find(cut, at))
        text.erase(at, cut.size());
    return text;
}

}  // namespace

bool PelkDebug::showHoverPath = false;
BufferList<ScriptString*>* PelkDebug::lines = nullptr;
PelkDebug* PelkDebug::instance = nullptr;

BufferList<ScriptString*>* PelkDebug::GetLines()
{
    if (lines == nullptr)
        lines = BufferList<ScriptString*>::New();
    return lines;
}

void PelkDebug::set_debugRaycast(bool value)
{
    // Outside play mode the flag keeps its old value, whichever value is passed.
    if (!Application::get_isPlaying())
        return;
    showHoverPath = value;
    // Clearing the flag leaves the overlay object in place, because it still draws the log lines.
    if (value)
        CreateInstance();
}

void PelkDebug::CreateInstance()
{
    if (Object::op_Implicit(instance))
        return;
    GameObject* go = GameObject::New(ScriptString::NewUtf8(kObjectName));
    instance = go->AddComponent<PelkDebug>();
    Object::DontDestroyOnLoad(go);
}

void PelkDebug::Log(Array<ScriptObject*>* objects)
{
    // Both null checks come before AddLogText, so a failing call adds no partial line.
    if (objects == nullptr)
        RaiseScriptException(nullptr);
    std::string text;
    const int32_t count = objects->Count();
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptObject* item = (*objects)[static_cast<uintptr_t>(i)];
        if (item == nullptr)
            RaiseScriptException(nullptr);
        if (i > 0)
            text += kListSeparator;
        text += ScriptFormat::ArgumentText(item, "");
    }
    AddLogText(ScriptString::NewUtf8(text.c_str()));
}

void PelkDebug::AddLogText(ScriptString* text)
{
    if (!Application::get_isPlaying())
    {
        OrvaneEngine::Debug::LogMessage(text);
        return;
    }
    BufferList<ScriptString*>* list = GetLines();
    // The test runs before the append, so the list settles at 21 lines: with 20 held nothing is
    // dropped and 21 result, and with 21 held the oldest goes before the new one is added.
    if (list->size > kMaxLinesBeforeAppend)
        list->RemoveAt(0);
    list->Add(text);
    CreateInstance();
}

void PelkDebug::Clear() { GetLines()->Clear(); }

void PelkDebug::ShowBounds(OrvaneEngine::Bounds bounds)
{
    const Vector3 centre = bounds.get_center();
    const Vector3 lo = centre - bounds.get_extent();
    const Vector3 hi = centre + bounds.get_extent();
    // The outline is flat: the box's depth is ignored and all four lines lie at the centre's z.
    const float z = centre.z;
    const Color red = Color::get_pureRed();
    OrvaneEngine::Debug::DrawLine({lo.x, lo.y, z}, {hi.x, lo.y, z}, red);
    OrvaneEngine::Debug::DrawLine({lo.x, lo.y, z}, {lo.x, hi.y, z}, red);
    OrvaneEngine::Debug::DrawLine({hi.x, lo.y, z}, {hi.x, hi.y, z}, red);
    OrvaneEngine::Debug::DrawLine({lo.x, hi.y, z}, {hi.x, hi.y, z}, red);
}

ScriptString* PelkDebug::HoverText()
{
    if (!showHoverPath || !Object::op_Implicit(UICamera::rayHitObject) || !Application::get_isPlaying())
        return nullptr;
    const std::string path = WithoutText(PelkTools::HierarchyPath(UICamera::rayHitObject), kRemovedFromPath);
    return ScriptString::NewUtf8((kRayHitPrefix + path).c_str());
}

void PelkDebug::OnGUI()
{
    BufferList<ScriptString*>* list = GetLines();
    // The hover path appears only while the list is empty; one log line hides it until Clear is
    // called.
    if (list->size == 0)
    {
        if (ScriptString* hover = HoverText())
            OrvaneEngine::GUIAutoLayout::DrawLabel(hover);
        return;
    }
    for (int32_t i = 0; i < list->size; ++i)
        OrvaneEngine::GUIAutoLayout::DrawLabel((*list)[i]);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkDebug, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkDebug::kComponentMenu),
                    STATIC_FIELD(showHoverPath), STATIC_FIELD(lines), STATIC_FIELD(instance),
                    METHOD(get_debugRaycast), METHOD(set_debugRaycast), METHOD(CreateInstance), METHOD(Log),
                    METHOD(AddLogText), METHOD(Clear), METHOD(ShowBounds), METHOD(OnGUI));
