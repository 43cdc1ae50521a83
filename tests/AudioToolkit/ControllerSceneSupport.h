/*
 * Builds a live controller scene for each test and lets the test step it by hand. SetUp starts the
 * script bindings, installs a mixing manager and puts the controller's static state back, since
 * statics outlive a scene; TearDown lets go of what is global. A test makes items, groups them
 * into categories and passes those to Controller, which wakes the controller, and then calls Frame
 * or Frames to let time pass. The clock is one variable for the whole process and is not set back
 * between tests, so tests may measure spans but not absolute times.
 */
#pragma once

// A scene for the audio controller's tests: the game's scripts loaded, an
// audio manager mixing into a WAV file, a listener, a pooled audio object
// template and a one-second tone clip; the controller's wall clock is a
// variable the test moves, and a frame runs the controller's and every live
// audio object's update.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/sound/AudioManager.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/AudioObject.h"
#include "Scripts/AudioToolkit/ComponentRegistry.h"
#include "Scripts/AudioToolkit/PoolableObject.h"
#include "Scripts/AudioToolkit/RealTimeClock.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/AudioListener.h"
#include "Scripts/EngineApi/AudioSource.h"
#include "Scripts/EngineApi/GameObject.h"
#include "TemporaryFolder.h"
#include "scripthost/bindings/BindingTestSupport.h"
#include "tests/LogRecorder.h"
#include "tests/sound/AudioTestSupport.h"

namespace ControllerSceneSupport {

namespace OE = OrvaneEngine;
using AudioToolkit::AudioController;
using AudioToolkit::AudioObject;
using AudioToolkit::SoundCategory;
using AudioToolkit::SoundItem;
using AudioToolkit::SoundVariant;

inline ScriptString* Text(const std::string& text) { return ScriptString::NewUtf8(text.c_str()); }

// Returned by reference so that Frame adds to the same variable that ReadWallClock reads. The
// function's static is shared by the files that include this header and keeps its value from test
// to test.
inline double& WallClockNow()
{
    static double now = 5000.0;
    return now;
}
inline double ReadWallClock() { return WallClockNow(); }

// How many log entries contain `part`.
inline size_t LoggedWith(const std::string& part)
{
    // An entry counts once however often it contains the text; an empty text matches each entry.
    size_t count = 0;
    for (const LoggedEntry& entry : LogRecorder::Entries())
        count += entry.message.find(part) != std::string::npos ? 1 : 0;
    return count;
}

template <class T>
T* Add(OE::GameObject* go)
{
    return static_cast<T*>(go->AddComponent(TypeOf<T>()));
}

class ControllerScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bindings have to run before the first script object is made, which happens further
        // down with the clip's wrapper and the listener.
        StartScriptBindings(true);
        manager = MakeWavAudioManager(folder.Path() + "/mix.wav");
        ASSERT_NE(manager, nullptr);
        AudioToolkit::RealTimeClock::SetWallClock(&ReadWallClock);
        // These statics survive from the previous test, and so would its music, playlist and
        // history.
        AudioController::s_LastClockReading = -1.0;
        AudioController::s_RealTime = 0.0;
        AudioController::s_RealDeltaTime = -1.0;
        AudioController::currentMusic.Reset();
        AudioController::playlistActive = false;
        AudioController::trackHistory = nullptr;
        engineClip = MakeToneClip(false);
        ASSERT_NE(engineClip, nullptr);
        clip = Script<OE::AudioClip>(engineClip);
        listener = OE::GameObject::New(Text("Listener"));
        Add<OE::AudioListener>(listener);
        prefab = OE::GameObject::New(Text("AudioObjectTemplate"));
        auto* source = Add<OE::AudioSource>(prefab);
        // A source that plays on awake would start by itself in a clone, before the controller has
        // set it up.
        source->set_playOnAwake(false);
        poolable = Add<AudioToolkit::PoolableObject>(prefab);
        Add<AudioObject>(prefab);
    }
    void TearDown() override
    {
        // The static music reference, the clock function and the manager slot would otherwise
        // outlast the scene they belong to.
        AudioController::currentMusic.Reset();
        AudioToolkit::RealTimeClock::SetWallClock(nullptr);
        SetManagerSlot(kAudioManagerSlot, nullptr);
    }

    // An item of one clip variant (the tone) with the ID.
    SoundItem* Item(const std::string& id, OE::AudioClip* itemClip = nullptr)
    {
        SoundItem* item = SoundItem::New();
        item->id = Text(id);
        SoundVariant* variant = SoundVariant::New();
        variant->clip = itemClip != nullptr ? itemClip : clip;
        item->variants = Array<SoundVariant*>::New(1);
        (*item->variants)[0] = variant;
        return item;
    }
    SoundCategory* Category(const std::string& name, std::vector<SoundItem*> items)
    {
        SoundCategory* category = SoundCategory::New();
        category->name = Text(name);
        category->items = Array<SoundItem*>::New(static_cast<intptr_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*category->items)[i] = items[i];
        return category;
    }
    // A controller over the categories, awake when `configure` has run.
    template <class Configure>
    AudioController* Controller(std::vector<SoundCategory*> categories, Configure&& configure,
                                const std::string& name = "AudioController")
    {
        OE::GameObject* host = OE::GameObject::New(Text(name));
        // A component added to a switched-off host does not wake yet, so the template, the
        // categories and configure's settings are in place when SetActive(true) below wakes the
        // controller. On an active host it would wake with these fields unset.
        host->SetActive(false);
        auto* controller = Add<AudioController>(host);
        controller->objectTemplate = prefab;
        controller->categories = Array<SoundCategory*>::New(static_cast<intptr_t>(categories.size()));
        for (size_t i = 0; i < categories.size(); ++i)
            (*controller->categories)[i] = categories[i];
        configure(controller);
        host->SetActive(true);
        return controller;
    }
    AudioController* Controller(std::vector<SoundCategory*> categories)
    {
        return Controller(std::move(categories), [](AudioController*) {});
    }

    // Moves the wall clock and runs one frame of the controller and the
    // live audio objects.
    void Frame(double seconds)
    {
        // The clock moves first so that the controller's Update sees the new time; the manager and
        // then the audio objects follow within the same frame.
        WallClockNow() += seconds;
        if (AudioController* primary = AudioController::get_Instance())
            primary->Update();
        manager->Update();
        // LiveObjects returns a copy, so an object that leaves the registry during its update does
        // not upset the loop.
        for (AudioObject* object : LiveObjects())
            object->Update();
    }
    void Frames(double seconds, double step = 1.0 / 60.0)
    {
        // The tolerance absorbs the rounding of repeated addition: Frames(0.5) runs 30 steps of
        // 1/60, and a sum ending a hair below 0.5 does not add a 31st. A span that is no multiple
        // of the step is rounded up, so Frames(0.01) moves the clock by a whole 1/60.
        for (double done = 0.0; done + 1e-9 < seconds; done += step)
            Frame(step);
    }
    std::vector<AudioObject*> LiveObjects()
    {
        std::vector<AudioObject*> objects;
        Array<AudioObject*>* all = AudioToolkit::ComponentRegistry::GetAll<AudioObject>();
        for (int32_t i = 0; i < all->Count(); ++i)
            objects.push_back((*all)[static_cast<uintptr_t>(i)]);
        return objects;
    }
    static int32_t Count(const std::string& id, bool includePaused = false)
    {
        return AudioController::CountActiveObjects(Text(id), includePaused);
    }

    TemporaryFolder folder;
    AudioManager* manager = nullptr;
    ::AudioClip* engineClip = nullptr;
    // The script-side wrapper of engineClip, which Item uses when it is given no clip.
    OE::AudioClip* clip = nullptr;
    OE::GameObject* listener = nullptr;
    OE::GameObject* prefab = nullptr;
    AudioToolkit::PoolableObject* poolable = nullptr;
};

}  // namespace ControllerSceneSupport
