#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/ScriptBehaviour.h"

namespace FrontEnd {

// What a StorePageButton is for; logged on click.
enum class StorePageKind : int32_t { MoreGames = 0, RateApp = 1, Support = 2 };

// Opens one of three URLs by the build's store: the first for store 0, the
// second for store 1, the third for any other.
class StorePageButton : public OrvaneEngine::ScriptBehaviour {
public:
    ScriptString* firstURL = nullptr;
    ScriptString* secondURL = nullptr;
    ScriptString* thirdURL = nullptr;
    StorePageKind kind = StorePageKind::MoreGames;

    StorePageButton();
    // The toolkit's click message; nothing while disabled.
    void OnClick();
    // The URL for the store.
    ScriptString* URLFor(int32_t store);
};

}  // namespace FrontEnd
