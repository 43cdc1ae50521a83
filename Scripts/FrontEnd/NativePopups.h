#pragma once

#include <cstdint>

#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/EventAction.h"
#include "Scripts/FrontEnd/PersistentSingleton.h"

namespace FrontEnd {

// The system popups of the native-services plugin (a message, a two-button
// dialog, the rating prompt) and when to ask the player to rate the game:
// every 17th count opens the rating prompt until the player has answered it.
// The popups go through NativePopupServiceInUse(); on a device without the
// plugin nothing opens and nothing answers. Main thread only.
class NativePopups : public PersistentSingleton<NativePopups> {
public:
    using Callback = OrvaneEngine::EventAction<>;

    static constexpr const char* kRateTitle = "Enjoying the race?";
    static constexpr const char* kRateMessage = "If you like the game, please take a moment to rate it.";
    static constexpr const char* kMessageDone = "NativePopups: message closed";
    static constexpr const char* kDialogAnswered = "NativePopups: dialog answered";
    static constexpr const char* kRateAnswered2 = "NativePopups: rating prompt answered 2";
    static constexpr const char* kRateAnswered3 = "NativePopups: rating prompt answered 3";
    static constexpr const char* kRateAnswered4 = "NativePopups: rating prompt answered 4";
    // The plugin's parameterless operations behind the two static calls.
    static constexpr const char* kReviewPageOperation = "openReviewPage";
    static constexpr const char* kMoreGamesOperation = "openMoreGames";
    // The counts between two rating prompts.
    static constexpr int32_t kPromptEvery = 17;

    // Counts towards the next rating prompt; not saved.
    int32_t promptCounter = 0;
    // Set when the singleton initialises; while false nothing is counted.
    bool promptEnabled = false;

    // A one-button message; onDone (may be null) runs when it is closed.
    static void ShowMessage(ScriptString* title, ScriptString* message, Callback* onDone, ScriptString* button);
    // A two-button dialog with buttons A and B: onClosed, then onAnswer1 for
    // code 1 or onAnswer0 for code 0, each when set.
    static void ShowDialog(ScriptString* title, ScriptString* message, Callback* onClosed, Callback* onAnswer1,
                           Callback* onAnswer0, ScriptString* textB, ScriptString* textA);
    // The rating prompt: onClosed, then the callback of code 2, 3 or 4, each
    // when set; another code runs only onClosed.
    static void ShowRatePrompt(ScriptString* title, ScriptString* message, Callback* onClosed, Callback* onAnswer2,
                               Callback* onAnswer3, Callback* onAnswer4);
    static void OpenReviewPage();
    static void OpenMoreGames();

    // One count: the 17th since the last prompt opens the rating prompt,
    // unless the player has answered it (the save data's ratingAnswered).
    void CountForRatePrompt();

    void Initialize();
    void Start() {}

    // The prompt's answers: 2 and 4 mark the prompt answered, 3 asks again later.
    static void OnRateAnswered2();
    static void OnRateAnswered3() {}
    static void OnRateAnswered4();

private:
    ORVANE_SCRIPT_ACCESS;

    // The three answer callbacks, made at the first prompt and reused.
    Callback* rateAnswer2 = nullptr;
    Callback* rateAnswer3 = nullptr;
    Callback* rateAnswer4 = nullptr;
};

}  // namespace FrontEnd
