/*
 * Holds the list of enabled toggles that belong together and turns the others off when one is
 * checked. Toggles add and remove themselves and report through OnMemberChecked, while the
 * allow-none setting is enforced in Toggle::StoreValue, which asks AnyChecked.
 */
#include "Scripts/EngineApi/CanvasUI/controls/ToggleGroup.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/CanvasUI/controls/ListRemoval.h"
#include "Scripts/EngineApi/CanvasUI/controls/Toggle.h"

namespace OrvaneEngine::CanvasUI {

namespace {
std::string NameOf(Object* object)
{
    // Gives "null" for a missing object, so the error message below can be built for a null toggle
    // too.
    return Object::op_Implicit(object) ? ScriptString::ToUtf8(object->get_name()) : std::string("null");
}
}  // namespace

ToggleGroup::ToggleGroup() : m_Members(NewScriptObject<ToggleList>()) {}

int32_t ToggleGroup::IndexOf(Toggle* toggle)
{
    for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        if ((*m_Members)[i] == toggle)
            return i;
    return -1;
}

void ToggleGroup::OnMemberChecked(Toggle* toggle)
{
    // A toggle must join before it reports; a null or unlisted one raises ArgumentException.
    if (toggle == nullptr || IndexOf(toggle) < 0)
    {
        const std::string message = "Toggle " + NameOf(toggle) + " is not part of ToggleGroup " + NameOf(this);
        ScriptRuntime& runtime = ScriptRuntime::Get();
        runtime.Raise(runtime.CorlibImage(), "System", "ArgumentException", message.c_str());
    }
    for (int32_t i = 0; i < m_Members->get_Count(); ++i)
    {
        Toggle* other = (*m_Members)[i];
        // The reporting toggle is already on, so each other member finds one checked and stays
        // off. Members that were off return at once without an event.
        if (other != toggle)
            other->set_checked(false);
    }
}

void ToggleGroup::AddMember(Toggle* toggle)
{
    // Joining twice leaves a single entry.
    if (IndexOf(toggle) < 0)
        m_Members->Add(toggle);
}

void ToggleGroup::RemoveMember(Toggle* toggle)
{
    RemoveFromList(m_Members, toggle);
}

bool ToggleGroup::AnyChecked()
{
    // Disabled toggles have left the list, so they don't count even when checked.
    for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        if ((*m_Members)[i]->get_checked())
            return true;
    return false;
}

IEnumerator ToggleGroup::CheckedMembers()
{
    for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        if ((*m_Members)[i]->get_checked())
            co_yield (*m_Members)[i];
}

void ToggleGroup::UncheckAll()
{
    const bool allowNone = m_AllowNone;
    // Without this, the last checked toggle would turn itself back on. The setting is put back
    // after the loop.
    m_AllowNone = true;
    for (int32_t i = 0; i < m_Members->get_Count(); ++i)
        (*m_Members)[i]->set_checked(false);
    m_AllowNone = allowNone;
}

}  // namespace OrvaneEngine::CanvasUI

namespace {
using OrvaneEngine::SerializeField;
}  // namespace

// The member list isn't marked SerializeField; toggles fill it as they are enabled.
ORVANE_SCRIPT_CLASS(OrvaneEngine::CanvasUI::ToggleGroup, OrvaneEngine::CanvasUI::CanvasBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "UI/Toggle Group"),
                    FIELD(m_AllowNone, SerializeField), PRIVATE_FIELD(m_Members), METHOD(get_allowNone),
                    METHOD(set_allowNone), METHOD(OnMemberChecked), METHOD(AddMember), METHOD(RemoveMember),
                    METHOD(AnyChecked), METHOD(CheckedMembers), METHOD(UncheckAll));
