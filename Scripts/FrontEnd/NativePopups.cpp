#include "Scripts/FrontEnd/NativePopups.h"

#include "ScriptRuntime/ScriptReflection.h"

namespace FrontEnd {

// Bodies follow with the save data's rating flag.
void NativePopups::ShowMessage(ScriptString*, ScriptString*, Callback*, ScriptString*) {}
void NativePopups::ShowDialog(ScriptString*, ScriptString*, Callback*, Callback*, Callback*, ScriptString*,
                              ScriptString*) {}
void NativePopups::ShowRatePrompt(ScriptString*, ScriptString*, Callback*, Callback*, Callback*, Callback*) {}
void NativePopups::OpenReviewPage() {}
void NativePopups::OpenMoreGames() {}
void NativePopups::Initialize() { promptEnabled = true; }
void NativePopups::CountForRatePrompt() {}
void NativePopups::OnRateAnswered2() {}
void NativePopups::OnRateAnswered4() {}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::NativePopups, OrvaneEngine::ScriptBehaviour,
                    FIELD(promptCounter),
                    FIELD(promptEnabled),
                    FIELD(rateAnswer2, System::NonSerializedAttribute),
                    FIELD(rateAnswer3, System::NonSerializedAttribute),
                    FIELD(rateAnswer4, System::NonSerializedAttribute), METHOD(Awake), METHOD(OnDestroy),
                    METHOD(get_Instance), METHOD(ShowMessage), METHOD(ShowDialog), METHOD(ShowRatePrompt),
                    METHOD(OpenReviewPage), METHOD(OpenMoreGames), METHOD(CountForRatePrompt), METHOD(Initialize),
                    METHOD(Start), METHOD(OnRateAnswered2), METHOD(OnRateAnswered3), METHOD(OnRateAnswered4));
