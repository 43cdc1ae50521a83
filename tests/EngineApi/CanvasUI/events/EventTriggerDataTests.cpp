// orvane-test: engine-api
// An event trigger with stored callbacks, written by the data builder and
// loaded back by the player's persistent manager, then fired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleCapture.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/CanvasUI/events/EventTrigger.h"
#include "Scripts/EngineApi/CanvasUI/events/PointerEventInfo.h"
#include "Scripts/EngineApi/StoredCall.h"
#include "Scripts/EngineApi/StoredCallGroup.h"
#include "TemporaryFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "scripthost/bindings/BindingTestSupport.h"

namespace EventTriggerDataTests {

using namespace OrvaneEngine::CanvasUI;

// Static because the listener that writes here is created by loading, and the test holds no
// pointer to it.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
// Keeps the arguments themselves, in step with Heard(), to show that a callback gets the fired
// record and not a copy.
std::vector<ScriptObject*>& HeardRecords()
{
    static std::vector<ScriptObject*> records;
    return records;
}

// The target of the trigger's stored callbacks.
struct TriggerListener : OrvaneEngine::ScriptBehaviour {
    // Declared with the base record type, although the test fires a PointerEventInfo.
    void OnClicked(UIEventData* eventData)
    {
        Heard().push_back("clicked");
        HeardRecords().push_back(eventData);
    }
    void OnReleased(UIEventData* eventData)
    {
        Heard().push_back("released");
        HeardRecords().push_back(eventData);
    }
};

}  // namespace EventTriggerDataTests

// Stored calls name their target method as text, so both methods have to be registered under the
// names used in BuildTriggerFile.
ORVANE_SCRIPT_CLASS(EventTriggerDataTests::TriggerListener, OrvaneEngine::ScriptBehaviour, METHOD(OnClicked),
                    METHOD(OnReleased));

namespace EventTriggerDataTests {

constexpr const char* kFile = "triggers.assets";
// Ids of the four objects within kFile. They have to differ from each other, and kTriggerID is
// used once more to find the trigger when loading.
constexpr int32_t kTriggerScriptID = 1;
constexpr int32_t kListenerScriptID = 2;
constexpr int32_t kListenerID = 3;
constexpr int32_t kTriggerID = 4;

// A field of a script object, by name, written through its offset.
template <class F>
void SetField(ScriptObject* object, const char* name, F value)
{
    // F has to be the field's exact type, since the value is written over the raw memory at its
    // offset. For an unknown name the assertion leaves only this function; the caller carries on.
    ScriptField* field = object->GetClass()->FieldByName(name);
    ASSERT_NE(field, nullptr) << name;
    *reinterpret_cast<F*>(reinterpret_cast<char*>(object) + field->Offset()) = value;
}

// Allocates and then runs the script class's default constructor. EntryOf depends on that: it uses
// the new entry's callback at once without having assigned one.
template <class T>
T* Constructed()
{
    T* object = NewScriptObject<T>();
    ScriptRuntime::Get().RunDefaultConstructor(object);
    return object;
}

// A stored call of the event's own argument to the method of the target.
OrvaneEngine::StoredCall* CallTo(OrvaneEngine::Object* target, const char* method)
{
    auto* call = Constructed<OrvaneEngine::StoredCall>();
    // The type is spelled out so that the pointer is stored as the base type of the field,
    // whatever the caller passes.
    SetField<OrvaneEngine::Object*>(call, "m_Target", target);
    SetField<ScriptString*>(call, "m_MethodName", ScriptString::NewUtf8(method));
    return call;
}

TriggerEntry* EntryOf(int32_t number, OrvaneEngine::Object* target, const char* method)
{
    auto* entry = Constructed<TriggerEntry>();
    entry->triggerKind = number;
    // Replaces the list of the callback's stored calls by one that holds a single call, so each
    // entry fires exactly one method.
    auto* calls = NewScriptObject<System::Collections::Generic::List<OrvaneEngine::StoredCall*>>();
    calls->Add(CallTo(target, method));
    SetField(entry->callback->GetStoredCallGroup(), "m_Calls", calls);
    return entry;
}

// Creates two objects in the file, the script asset and the component that uses it. The asset is
// initialised and rebuilt before the component refers to it, because BuildTriggerFile asks for the
// component's script object right afterwards.
ScriptBehaviour* AddComponent(DataBuilder& builder, int32_t scriptID, int32_t componentID, const char* nameSpace,
                              const char* className, const char* assembly)
{
    auto* script = static_cast<ScriptAsset*>(builder.CreateAt(kFile, ClassIDs::ScriptAsset, scriptID));
    script->Init(CoreString(), className, nameSpace, assembly, false);
    script->Rebuild();
    auto* component = static_cast<ScriptBehaviour*>(builder.CreateAt(kFile, ClassIDs::ScriptBehaviour, componentID));
    component->SetScript(script->GetInstanceID(), nullptr);
    return component;
}

// A trigger whose click entry and release entry call the listener.
void BuildTriggerFile(const std::string& folder)
{
    DataBuilder builder(folder);
    // The listener is made before the entries, since its wrapper is the target that their calls
    // store.
    ScriptBehaviour* listener = AddComponent(builder, kListenerScriptID, kListenerID, "EventTriggerDataTests",
                                             "TriggerListener", "GameScripts.dll");
    ScriptBehaviour* component =
        AddComponent(builder, kTriggerScriptID, kTriggerID, "OrvaneEngine.CanvasUI", "EventTrigger", "OrvaneEngine.dll");
    auto* trigger = static_cast<EventTrigger*>(component->GetScriptObject());
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(listener->GetScriptObject(), nullptr);
    auto* target = static_cast<OrvaneEngine::Object*>(ObjectToScriptWrapper(listener));
    trigger->triggers = NewScriptObject<EventTrigger::EntryList>();
    // The click entry comes first and the release entry second; the test checks the loaded list by
    // these positions.
    trigger->triggers->Add(EntryOf(static_cast<int32_t>(UIEventKind::PointerClick), target, "OnClicked"));
    trigger->triggers->Add(EntryOf(static_cast<int32_t>(UIEventKind::PointerRelease), target, "OnReleased"));
    std::string error;
    ASSERT_TRUE(builder.WriteAll(error)) << error;
}

TEST(EventTriggerData, AStoredTriggerLoadsAndFiresItsStoredCallbacks)
{
    StartScriptBindings(true);
    TemporaryFolder folder;
    BuildTriggerFile(folder.Path());
    // A fatal assertion inside BuildTriggerFile returns only from that function, so the test has
    // to stop itself here before it reads a file that may not exist.
    if (testing::Test::HasFatalFailure())
        return;

    PathNamePersistentManager manager;
    // Installed before anything is read, so that references met while loading are resolved through
    // this manager.
    SetPersistentManagerInstance(&manager);
    ConsoleCapture console;
    const std::string path = folder.Path() + "/" + kFile;
    // Only the trigger is asked for by id. The listener is reached through the target stored in
    // its calls.
    auto* loaded = dynamic_cast<ScriptBehaviour*>(
        manager.ReadObject(manager.InstanceIDForPathAndLocalID(path.c_str(), kTriggerID)));
    ASSERT_NE(loaded, nullptr) << ConsoleCapture::Text();
    auto* trigger = static_cast<EventTrigger*>(loaded->GetScriptObject());
    ASSERT_NE(trigger, nullptr) << ConsoleCapture::Text();
    ASSERT_NE(trigger->triggers, nullptr);
    ASSERT_EQ(trigger->triggers->get_Count(), 2);
    // The release entry kept its place in the list and its stored number.
    EXPECT_EQ((*trigger->triggers)[1]->triggerKind, 3);

    PointerEventInfo* record = PointerEventInfo::New(nullptr);
    trigger->OnPointerClick(record);
    trigger->OnPointerRelease(record);
    // There is no entry for this kind, so the call must add nothing: two lines are expected from
    // three events.
    trigger->OnPointerEnter(record);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"clicked", "released"})) << ConsoleCapture::Text();
    EXPECT_EQ(HeardRecords(), (std::vector<ScriptObject*>{record, record}));
    // The manager is a local of this test, so the global pointer is taken back before it goes out
    // of scope.
    SetPersistentManagerInstance(nullptr);
}

}  // namespace EventTriggerDataTests
