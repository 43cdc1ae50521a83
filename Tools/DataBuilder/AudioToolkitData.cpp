#include "Tools/DataBuilder/AudioToolkitData.h"

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/sound/AudioClip.h"
#include "Runtime/sound/AudioSource.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/AudioToolkit/AudioController.h"
#include "Scripts/AudioToolkit/SoundCategory.h"
#include "Scripts/AudioToolkit/SoundItem.h"
#include "Scripts/AudioToolkit/SoundOnStart.h"
#include "Scripts/AudioToolkit/SoundVariant.h"
#include "Scripts/EngineApi/AudioClip.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Tools/DataBuilder/AudioBuilder.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/SceneFileWriter.h"

namespace AudioToolkitData {

namespace {

namespace OE = OrvaneEngine;

const char* const kFile = "mainData";
const char* const kToolkitNamespace = "AudioToolkit";

template <class T>
T* Wrapper(Object* object)
{
    return static_cast<T*>(ObjectToScriptWrapper(object));
}

ScriptString* Text(const char* text) { return ScriptString::NewUtf8(text); }

// The scene, described with its game objects inactive so that no component
// wakes in the builder; Build marks them active for the file.
class ToolkitScene {
public:
    explicit ToolkitScene(DataBuilder& builder) : m_Builder(builder), m_Writer(builder, kFile) {}

    bool Build(std::string& error)
    {
        Node("Listener")->AddComponentInternal(m_Builder.Create<Component>(kFile, ClassIDs::AudioListener));
        GameObject* objectTemplate = BuildTemplate();
        BuildController(objectTemplate);
        if (auto* player = AddScript<AudioToolkit::SoundOnStart>(Node("Tone player"), "SoundOnStart"))
            player->audioId = Text(kTestItemId);
        if (m_Writer.Finish())
            return true;
        error = "the game's scripts have no class " + m_Writer.MissingClass();
        return false;
    }

private:
    GameObject* Node(const char* name) { return m_Writer.Node(name); }

    // A toolkit script component on the game object, bound to its class, as
    // its script object; null when the class is missing.
    template <class T>
    T* AddScript(GameObject* go, const char* className)
    {
        return BuilderScripts::ScriptOf<T>(m_Writer.AddScriptComponent(*go, kToolkitNamespace, className));
    }

    // The template every played variant is made from: a 2D source that does
    // not play on its own, pooled, with its audio object.
    GameObject* BuildTemplate()
    {
        GameObject* go = Node("Audio object template");
        auto* source = m_Builder.Create<AudioSource>(kFile, ClassIDs::AudioSource);
        source->SetPlayOnAwake(false);
        go->AddComponentInternal(source);
        AddScript<OE::Component>(go, "PoolableObject");
        AddScript<OE::Component>(go, "AudioObject");
        return go;
    }

    void BuildController(GameObject* objectTemplate)
    {
        auto* controller = AddScript<AudioToolkit::AudioController>(Node("Audio controller"), "AudioController");
        if (controller == nullptr)
            return;
        AudioClipDescription tone;
        tone.data = MakeSineWav(kToneFrequency, kToneRate, 2, kToneSeconds, kToneAmplitude);
        tone.is3D = false;
        ::AudioClip* clip = AddAudioClip(m_Builder, kFile, kTestItemId, tone);

        auto* variant = AudioToolkit::SoundVariant::New();
        variant->clip = clip == nullptr ? nullptr : Wrapper<OE::AudioClip>(clip);
        auto* item = AudioToolkit::SoundItem::New();
        item->id = Text(kTestItemId);
        item->delay = kToneDelay;
        item->variants = Array<AudioToolkit::SoundVariant*>::New(1);
        (*item->variants)[0] = variant;
        auto* effects = AudioToolkit::SoundCategory::New();
        effects->name = Text(kEffectsCategory);
        effects->volume = kEffectsVolume;
        effects->items = Array<AudioToolkit::SoundItem*>::New(1);
        (*effects->items)[0] = item;
        controller->categories = Array<AudioToolkit::SoundCategory*>::New(1);
        (*controller->categories)[0] = effects;
        controller->objectTemplate = Wrapper<OE::GameObject>(objectTemplate);
    }

    DataBuilder& m_Builder;
    SceneFileWriter m_Writer;
};

}  // namespace

bool Build(const std::string& folder, std::string& error)
{
    DataBuilder builder(folder);
    // The data's own script manager takes the slot when it is made: the
    // scripts bind through the running one.
    GameManager* scripts = ManagerFromSlot(kScriptingManagerSlot);
    AddGlobalManagers(builder, kFile, {"Scenes/AudioToolkit.scene"});
    SetManagerSlot(kScriptingManagerSlot, scripts);
    AddLevelManagers(builder, kFile);
    ToolkitScene scene(builder);
    if (!scene.Build(error))
        return false;
    return builder.WriteAll(error);
}

}  // namespace AudioToolkitData
