/*
 * Ties one control on a game object to a player preferences entry. Awake finds which control is
 * present, OnEnable hooks a save callback to it and then restores the stored value, and OnDisable
 * unhooks it. The save callbacks read the control from its static current pointer, so they work
 * only during that control's notification. Without a control of its own, the object is treated as
 * a group of child toggles, stored by the name of the one that is on.
 */
#include "Scripts/UIToolkit/Controls/PelkSavedOption.h"

#include <string>

#include "ScriptRuntime/ScriptException.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/PlayerPrefs.h"
#include "Scripts/UIToolkit/Controls/PelkProgressBar.h"
#include "Scripts/UIToolkit/Controls/PelkToggle.h"
#include "Scripts/UIToolkit/Controls/UIPopupList.h"
#include "Scripts/UIToolkit/Internal/EventDelegate.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

// Looks the callback up by name with no parameters, so the string must match a method registered
// at the end of this file.
EventDelegate::Handler* SavedOptionHandler(ScriptObject* target, const char* method)
{
    return EventDelegate::Handler::New(target, target->GetClass()->FindMethod(method, 0, kSearchInstanceOnly));
}

// The callbacks read the notifying control; outside its notification there
// is none, which raises "System"."NullReferenceException".
template <class T>
T* Notifying(T* current)
{
    if (current == nullptr)
        RaiseScriptException(nullptr);
    return current;
}

}  // namespace

ScriptString* PelkSavedOption::get_key()
{
    if (!PelkTools::IsEmptyText(keyName))
        return keyName;
    // An object named "Music" gets the key "PelkOption Music"; objects sharing a name and leaving
    // keyName empty share one entry.
    return ScriptString::NewUtf8((kKeyPrefix + ScriptString::ToUtf8(get_gameObject()->get_name())).c_str());
}

void PelkSavedOption::Awake()
{
    // OnEnable and OnDisable choose their branch from these three fields, so they have to be
    // filled first.
    GameObject* go = get_gameObject();
    popupList = go->GetComponent<UIPopupList>();
    toggle = go->GetComponent<PelkToggle>();
    progressBar = go->GetComponent<PelkProgressBar>();
}

void PelkSavedOption::OnEnable()
{
    ScriptString* key = get_key();
    if (IsAlive(popupList)) {
        // Hooked before the restore, so a notification raised by set_value also reaches
        // SaveSelection, which writes the value back under the same key.
        EventDelegate::Add(popupList->onChange, SavedOptionHandler(this, "SaveSelection"));
        ScriptString* stored = PlayerPrefs::GetString(key, ScriptString::NewUtf8(""));
        // With nothing stored, the list keeps the selection it already has.
        if (!PelkTools::IsEmptyText(stored))
            popupList->set_value(stored);
    } else if (IsAlive(toggle)) {
        EventDelegate::Add(toggle->onChange, SavedOptionHandler(this, "SaveState"));
        // With no entry, the toggle falls back to its configured start state.
        toggle->set_value(PlayerPrefs::GetInt(key, toggle->startsActive ? 1 : 0) != 0);
    } else if (IsAlive(progressBar)) {
        EventDelegate::Add(progressBar->onChange, SavedOptionHandler(this, "SaveProgress"));
        progressBar->set_value(PlayerPrefs::GetFloat(key, progressBar->get_value()));
    } else {
        ScriptString* stored = PlayerPrefs::GetString(key, ScriptString::NewUtf8(""));
        Array<PelkToggle*>* toggles = get_gameObject()->GetComponentsInSubtree<PelkToggle>(true);
        for (int32_t i = 0; toggles != nullptr && i < toggles->Count(); ++i) {
            PelkToggle* t = (*toggles)[static_cast<uintptr_t>(i)];
            // Matching is by object name: renaming a child breaks its link to the stored choice.
            t->set_value(PelkTools::SameText(t->get_gameObject()->get_name(), stored));
        }
    }
}

void PelkSavedOption::OnDisable()
{
    if (IsAlive(toggle)) {
        EventDelegate::Remove(toggle->onChange, SavedOptionHandler(this, "SaveState"));
    } else if (IsAlive(popupList)) {
        EventDelegate::Remove(popupList->onChange, SavedOptionHandler(this, "SaveSelection"));
    } else if (IsAlive(progressBar)) {
        EventDelegate::Remove(progressBar->onChange, SavedOptionHandler(this, "SaveProgress"));
    } else {
        Array<PelkToggle*>* toggles = get_gameObject()->GetComponentsInSubtree<PelkToggle>(true);
        for (int32_t i = 0; toggles != nullptr && i < toggles->Count(); ++i) {
            PelkToggle* t = (*toggles)[static_cast<uintptr_t>(i)];
            // The first toggle found on wins; if none is on, the earlier entry stays.
            if (t->get_value()) {
                PlayerPrefs::SetString(get_key(), t->get_gameObject()->get_name());
                break;
            }
        }
    }
}

void PelkSavedOption::SaveSelection()
{
    PlayerPrefs::SetString(get_key(), Notifying(UIPopupList::current)->get_value());
}

void PelkSavedOption::SaveState()
{
    // Stored as 1 or 0, which OnEnable reads back with a test against zero.
    PlayerPrefs::SetInt(get_key(), Notifying(PelkToggle::current)->get_value() ? 1 : 0);
}

void PelkSavedOption::SaveProgress()
{
    PlayerPrefs::SetFloat(get_key(), Notifying(PelkProgressBar::current)->get_value());
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSavedOption, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSavedOption::kComponentMenu),
                    FIELD(keyName), FIELD(popupList), FIELD(toggle), FIELD(progressBar), METHOD(get_key),
                    METHOD(Awake), METHOD(OnEnable), METHOD(OnDisable), METHOD(SaveSelection), METHOD(SaveState),
                    METHOD(SaveProgress));
