#pragma once

#include "ScriptRuntime/ScriptObject.h"
#include "ScriptRuntime/ScriptString.h"

namespace Pelk {

// The toolkit's localised texts. So far there is no language table: a key
// reads as itself (null stays null); the tables and languages come with
// the controls. Main thread only.
class Localization : public ScriptObject {
public:
    static ScriptString* Get(ScriptString* key) { return key; }
};

}  // namespace Pelk
