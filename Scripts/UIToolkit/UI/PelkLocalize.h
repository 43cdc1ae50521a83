#pragma once

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace Pelk {

// Puts the localised text of a key into the widget on its object: a label's
// text (or the placeholder of the input field whose text label it is), or a
// sprite's name (and its button's normal sprite when the sprite is the
// button's tint target). Refreshes at Start, and once started at every
// enable and every language change. Main thread only.
class PelkLocalize : public OrvaneEngine::ScriptBehaviour {
public:
    static constexpr const char* kComponentMenu = "Pelk/UI/Localize";

    // ---- Fields, in scene-data order ----
    // Empty: the label's text at the first refresh is the key (kept).
    ScriptString* textKey = nullptr;
    bool hasStarted = false;

    // An empty or missing text, or a widget that is neither a label nor a
    // sprite, changes nothing.
    void SetLocalizedValue(ScriptString* text);

    // ---- Engine and toolkit messages ----
    void Start();
    void OnEnable();
    // Localization's language-change message.
    void OnLanguageChanged();

private:
    void Refresh();
};

}  // namespace Pelk
