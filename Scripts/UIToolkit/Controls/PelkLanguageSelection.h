#pragma once

#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

class UIPopupList;

// Fills the popup list on its game object with the languages the
// localisation table knows, shows the current one, and selects the language
// the player picks. Main thread only.
class PelkLanguageSelection : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/Interaction/Language Selection";

    // Finds the popup list and fills it.
    void Awake();
    // Then follows its changes.
    void Start();
    // The known languages as the list's items, the current one its value.
    void Refresh();

private:
    ORVANE_SCRIPT_ACCESS;

    // The list's change callback: the language of the list that changed.
    static void SelectCurrentLanguage();

    UIPopupList* list = nullptr;
};

}  // namespace Pelk
