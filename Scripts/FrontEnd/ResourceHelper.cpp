/*
 * Loads text and prefabs by resource path and builds a small hand-written coroutine that starts
 * another one after a delay. A missing text asset or an instance that is no game object raises a
 * script error naming the path.
 */
#include "Scripts/FrontEnd/ResourceHelper.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/TextAsset.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace FrontEnd {

using OrvaneEngine::Object;

bool ResourceHelper::DelayedStart::MoveNext()
{
    switch (state)
    {
    // The first step yields the wait. The second hands the routine to the host and finishes
    // without waiting for it; state -1 makes further calls return false.
    case 0:
        current = OrvaneEngine::WaitForSeconds::New(seconds);
        state = 1;
        return true;
    case 1:
        host->StartCoroutine_Auto(routine);
        state = -1;
        return false;
    default:
        return false;
    }
}

void ResourceHelper::DelayedStart::Reset()
{
    Racing::RaiseScriptError("NotSupportedException", "A delayed start cannot be reset");
}

std::istringstream ResourceHelper::OpenTextReader(ScriptString* path)
{
    Object* loaded = OrvaneEngine::Resources::Load(path, ScriptCasts::TypeOf<OrvaneEngine::TextAsset>());
    const std::string where = path == nullptr ? std::string() : ScriptString::ToUtf8(path);
    if (loaded == nullptr)
        Racing::RaiseScriptError("NullReferenceException", "No text asset at the resource path \"" + where + "\"");
    auto* asset = ScriptCasts::StrictCast<OrvaneEngine::TextAsset>(loaded);
    ScriptString* text = asset->get_text();
    // The stream owns a converted copy of the text, so reading it no longer depends on the asset.
    // A null text gives an empty stream.
    return std::istringstream(text == nullptr ? std::string() : ScriptString::ToUtf8(text));
}

OrvaneEngine::Component* ResourceHelper::ComponentOfNewInstance(const std::string& path, System::Type* type)
{
    Object* prefab = OrvaneEngine::Resources::Load(ScriptString::NewUtf8(path.c_str()));
    // Each call creates another instance, and the caller receives only its component.
    auto* instance = ScriptCasts::TestCast<OrvaneEngine::GameObject>(Object::Instantiate(prefab));
    if (instance == nullptr)
        Racing::RaiseScriptError("NullReferenceException", "The instance of \"" + path + "\" is no game object");
    return instance->GetComponent(type);
}

OrvaneEngine::IEnumerator ResourceHelper::StartAfter(float seconds, System::Collections::IEnumerator* routine,
                                                     OrvaneEngine::ScriptBehaviour* host)
{
    // Nothing is timed yet: the delay begins when the returned enumerator is itself run as a
    // coroutine.
    auto* start = NewScriptObject<DelayedStart>();
    start->seconds = seconds;
    start->routine = routine;
    start->host = host;
    start->state = 0;
    start->current = nullptr;
    return OrvaneEngine::IEnumerator(start);
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::ResourceHelper::DelayedStart, System::Object,
                    IMPLEMENTS(System::Collections::IEnumerator), IMPLEMENTS(System::IDisposable),
                    CLASS_FLAGS(kClassSealed), FIELD(seconds), FIELD(routine), FIELD(host), FIELD(state),
                    FIELD(current), VIRTUAL_METHOD(MoveNext), VIRTUAL_METHOD(get_Current), VIRTUAL_METHOD(Reset),
                    VIRTUAL_METHOD(Dispose));
