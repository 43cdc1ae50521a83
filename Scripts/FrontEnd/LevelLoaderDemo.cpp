/*
 * Loads a level from a coroutine while Update keeps logging frames. Awake marks the object to
 * outlive the level change, so Start can resume after its yield and report the level that is then
 * loaded.
 */
#include "Scripts/FrontEnd/LevelLoaderDemo.h"

#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Time.h"

namespace FrontEnd {

namespace {

std::string Utf8(ScriptString* text)
{
    // A null name becomes an empty string, so the log texts can be joined without a check.
    return text == nullptr ? std::string() : ScriptString::ToUtf8(text);
}

void Log(const std::string& text, OrvaneEngine::SourceLocation caller = OrvaneEngine::SourceLocation::Current())
{
    OrvaneEngine::Debug::LogMessage(ScriptString::NewUtf8(text.c_str()), caller);
}

}  // namespace

void LevelLoaderDemo::Awake()
{
    OrvaneEngine::Object::DontDestroyOnLoad(get_gameObject());
}

OrvaneEngine::IEnumerator LevelLoaderDemo::Start()
{
    Log("Loading level Menu in the background");
    // Suspends here until the load is done; the line after it therefore logs the newly loaded
    // level's name.
    co_yield OrvaneEngine::Application::LoadLevelAsync(ScriptString::NewUtf8("Menu"));
    Log("Level " + Utf8(OrvaneEngine::Application::get_loadedLevelName()) + " loaded");
}

void LevelLoaderDemo::Update()
{
    Log("Frame " + std::to_string(OrvaneEngine::Time::get_frameCount()) + " in level " +
        Utf8(OrvaneEngine::Application::get_loadedLevelName()));
}

}  // namespace FrontEnd

ORVANE_SCRIPT_CLASS(FrontEnd::LevelLoaderDemo, OrvaneEngine::ScriptBehaviour, METHOD(Awake), METHOD(Start),
                    METHOD(Update));
