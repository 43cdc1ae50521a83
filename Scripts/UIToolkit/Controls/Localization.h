#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

// The toolkit's localised texts. So far there is no language table: a key
// reads as itself (null stays null), and a change of language tells every
// interface root (kLanguageChangedMessage) so that localised widgets
// refresh; the tables come with the controls. Main thread only.
class Localization : public ScriptObject {
public:
    // Broadcast through every root after the language changed.
    static constexpr const char* kLanguageChangedMessage = "OnLanguageChanged";

    // The selected language; null before one is set.
    static ScriptString* languageName;

    static ScriptString* Get(ScriptString* key) { return key; }
    static ScriptString* get_language() { return languageName; }
    // A different language is kept and announced; the same one does nothing.
    static void set_language(ScriptString* value);
};

}  // namespace Pelk
