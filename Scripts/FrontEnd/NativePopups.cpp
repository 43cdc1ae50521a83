/*
 * Connects script callbacks to the platform's popups. Each Show method converts its strings to
 * UTF-8, wraps its callbacks with HandlerFor and opens a popup; the code the service answers with
 * then decides which callbacks run. PopupCallbacks holds the callbacks by strong handles in
 * between. On top of this, CountForRatePrompt counts its calls and shows the rate prompt at
 * intervals, until ratingAnswered is set in the save data.
 */
#include "Scripts/FrontEnd/NativePopups.h"

#include <memory>
#include <string>
#include <utility>

#include "Platform/NativeServices/NativePopupService.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/FrontEnd/FrontEndSupport.h"
#include "Scripts/FrontEnd/ProgressStore.h"

namespace FrontEnd {

namespace {

using Callback = NativePopups::Callback;

// Null text becomes an empty string.
std::string TextOf(ScriptString* text) { return text == nullptr ? std::string() : ScriptString::ToUtf8(text); }

void Log(const char* line) { OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(line)); }

// The caller's callbacks of one open popup, kept from the collector until
// the popup answers (or the service drops the popup unanswered).
class PopupCallbacks {
public:
    // Takes at most four callbacks, the size of m_Handles. A null callback keeps its place with
    // handle 0, so the answer code can still be turned into an index.
    explicit PopupCallbacks(std::initializer_list<Callback*> callbacks)
    {
        size_t i = 0;
        for (Callback* callback : callbacks)
            m_Handles[i++] = callback == nullptr ? 0 : ScriptApi::NewStrongHandle(callback);
    }
    ~PopupCallbacks() { Release(); }
    // A copy would own the same handles and free them a second time.
    PopupCallbacks(const PopupCallbacks&) = delete;
    PopupCallbacks& operator=(const PopupCallbacks&) = delete;

    // The callbacks in the order given; after the first answer the popup's
    // handler is cleared: a later one finds none.
    bool Answer(Callback* (&out)[4])
    {
        if (m_Answered)
            return false;
        m_Answered = true;
        for (size_t i = 0; i < 4; ++i)
            out[i] = static_cast<Callback*>(ScriptApi::HandleTarget(m_Handles[i]));
        return true;
    }
    void Release()
    {
        // Each slot is zeroed as its handle is freed, so the destructor's Release after an
        // answered popup does not free the same handle twice.
        for (uint32_t& handle : m_Handles)
            ScriptApi::FreeHandle(std::exchange(handle, 0u));
    }

private:
    uint32_t m_Handles[4] = {};
    bool m_Answered = false;
};


// The popup's completion handler: detaches itself, then hands the callbacks
// (released from their handles first, so a callback that opens another
// popup starts clean) to the answer.
template <class OnAnswer>
NativePopupService::Answer HandlerFor(std::initializer_list<Callback*> callbacks, OnAnswer onAnswer)
{
    // Copies of the returned handler share this object, so an answer through one copy counts for
    // all, and the handles are freed at the latest when the last copy goes.
    auto held = std::make_shared<PopupCallbacks>(callbacks);
    return [held, onAnswer](int code) {
        Callback* found[4] = {};
        if (!held->Answer(found))
            return;
        held->Release();
        onAnswer(code, found);
    };
}

}  // namespace

void NativePopups::ShowMessage(ScriptString* title, ScriptString* message, Callback* onDone, ScriptString* button)
{
    NativePopupServiceInUse().OpenMessage(TextOf(title), TextOf(message), TextOf(button),
                                          HandlerFor({onDone}, [](int, Callback* (&found)[4]) {
                                              Log(kMessageDone);
                                              RunWhenSet(found[0]);
                                          }));
}

void NativePopups::ShowDialog(ScriptString* title, ScriptString* message, Callback* onClosed, Callback* onAnswer1,
                              Callback* onAnswer0, ScriptString* textB, ScriptString* textA)
{
    // The button texts go to the service as textA then textB, the reverse of this method's
    // parameter order.
    NativePopupServiceInUse().OpenDialog(TextOf(title), TextOf(message), TextOf(textA), TextOf(textB),
                                         HandlerFor({onClosed, onAnswer1, onAnswer0}, [](int code, Callback* (&found)[4]) {
                                             Log(kDialogAnswered);
                                             // onClosed runs first, whatever the code. Code 1 then
                                             // runs onAnswer1 and code 0 runs onAnswer0; another
                                             // code runs nothing more.
                                             RunWhenSet(found[0]);
                                             if (code == 1)
                                                 RunWhenSet(found[1]);
                                             else if (code == 0)
                                                 RunWhenSet(found[2]);
                                         }));
}

void NativePopups::ShowRatePrompt(ScriptString* title, ScriptString* message, Callback* onClosed, Callback* onAnswer2,
                                  Callback* onAnswer3, Callback* onAnswer4)
{
    NativePopupServiceInUse().OpenRatePrompt(
        TextOf(title), TextOf(message),
        HandlerFor({onClosed, onAnswer2, onAnswer3, onAnswer4}, [](int code, Callback* (&found)[4]) {
            RunWhenSet(found[0]);
            static constexpr const char* kLines[] = {kRateAnswered2, kRateAnswered3, kRateAnswered4};
            // Keeps both indexes below in range; onClosed has already run by now, even for a code
            // outside 2 to 4.
            if (code < 2 || code > 4)
                return;
            Log(kLines[code - 2]);
            // Slot 0 is onClosed, so the answers start at slot 1: code 3 logs kLines[1] and runs
            // found[2], which is onAnswer3.
            RunWhenSet(found[code - 1]);
        }));
}

void NativePopups::OpenReviewPage() { NativePopupServiceInUse().RunOperation(kReviewPageOperation); }

void NativePopups::OpenMoreGames() { NativePopupServiceInUse().RunOperation(kMoreGamesOperation); }

void NativePopups::Initialize() { promptEnabled = true; }

void NativePopups::CountForRatePrompt()
{
    // Calls made before Initialize, or once the rating is answered, are not counted.
    if (!promptEnabled || ProgressStore::GetSaveData()->ratingAnswered)
        return;
    const int32_t old = promptCounter++;
    // The test uses the count before this call: with a kPromptEvery of 5, old values 0 to 3 return
    // and the fifth call, with old value 4, shows the prompt.
    if (old < kPromptEvery - 1)
        return;
    promptCounter = 0;
    // The callbacks are made once and reused. rateAnswer2 stands for all three in this test, so
    // they must be set together.
    if (rateAnswer2 == nullptr) {
        rateAnswer2 = Callback::New(&NativePopups::OnRateAnswered2);
        rateAnswer3 = Callback::New(&NativePopups::OnRateAnswered3);
        rateAnswer4 = Callback::New(&NativePopups::OnRateAnswered4);
    }
    ShowRatePrompt(ScriptString::NewUtf8(kRateTitle), ScriptString::NewUtf8(kRateMessage), nullptr, rateAnswer2,
                   rateAnswer3, rateAnswer4);
}

// Setting the flag makes CountForRatePrompt return early from now on.
void NativePopups::OnRateAnswered2() { ProgressStore::GetSaveData()->ratingAnswered = true; }

// Has the same effect as answer 2: no further prompts are counted.
void NativePopups::OnRateAnswered4() { ProgressStore::GetSaveData()->ratingAnswered = true; }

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
