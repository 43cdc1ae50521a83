// A race HUD's GUI frame (three behaviours drawing 50 native buttons, two
// windows; a layout pass and a mouse-down, then the repaint) on the recording
// device, beside the same 50 style draws made directly.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "MallocCounter.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIInputEventQueue.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/persistence/PathNamePersistentManager.h"
#include "Runtime/player/TimeManager.h"
#include "Runtime/scene/DelayedCallManager.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/shading/ScriptMapper.h"
#include "Runtime/shading/Shader.h"
#include "Runtime/shading/ShaderGlobals.h"
#include "Runtime/text/Font.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/CoreLibrary.h"
#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Tools/DataBuilder/DefaultResources.h"
#include "devices/RecordingGfxDevice.h"
#include "scene/GameObjectTestSupport.h"
#include "text/BitmapTextFont.h"

namespace {

constexpr int kControlCount = 50;
constexpr int kBehaviourCount = 3;

// Made on first use and empty until StartOnce gives it a font and a background. Both benchmarks
// draw with this one style.
GUIStyle& ButtonStyle()
{
    static GUIStyle style;
    return style;
}

NativeGUIContent& ButtonContent()
{
    static NativeGUIContent content;
    return content;
}

// Lays the buttons out in five rows of ten, 60 apart across and 30 apart down: index 23 lands at x
// = 190, y = 70. The size of 56 x 26 leaves a gap of 4 between neighbours, so no two overlap.
Rectf ControlRect(int index) { return Rectf(10.0f + float(index % 10) * 60.0f, 10.0f + float(index / 10) * 30.0f, 56, 26); }

// The buttons of one behaviour: its share of the 50.
void DrawButtons(GUIState& state, int behaviour)
{
    // Steps by the number of behaviours, so the shares interleave without overlap: behaviour 0
    // draws 0, 3, up to 48 (17 buttons), behaviour 1 also draws 17, and behaviour 2 draws 16,
    // which makes 50.
    for (int i = behaviour; i < kControlCount; i += kBehaviourCount)
        GUI::DoButton(state, ControlRect(i), ButtonContent(), ButtonStyle());
}

}  // namespace

namespace OrvaneEngine {
// The script-side inheritance chain. These classes are distinct from the engine's own types of the
// same names: StartOnce creates the global ScriptBehaviour as a component, while HudPanel derives
// from the one declared here.
class Component : public Object {};
class Behaviour : public Component {};
class ScriptBehaviour : public Behaviour {};

// Registered with the script runtime below. The bodies are empty, so the script side adds no
// layout work of its own to the frame.
struct GUIUtility : Object {
    static void BeginGUI(int32_t, int32_t, int32_t) {}
    static void EndGUI(int32_t) {}
    static bool EndGUIFromException(System::Exception*) { return false; }
};

// Does nothing with the window it is given, so the two windows have no content to draw.
struct GUI : Object {
    static void CallWindowDelegate(Object*, int32_t, Object*, bool, float, float, Object*) {}
};
}  // namespace OrvaneEngine

namespace Racing {
// One of the HUD's panels; the first also declares the two windows.
struct HudPanel : OrvaneEngine::ScriptBehaviour {
    // Written by StartOnce through the script object. It picks the panel's share of the buttons,
    // and 0 marks the panel that declares the windows.
    int32_t index;
    void OnGUI()
    {
        GUIState& state = GetGUIState();
        DrawButtons(state, index);
        // Buttons are handled on each event that reaches OnGUI, the windows only on the layout
        // event and by one panel, so an id is not declared twice in a pass.
        if (index != 0 || state.currentEvent->type != GUIInputEvent::kLayout)
            return;
        // The windows start at x = 200 and x = 400 and are 150 wide, so they don't overlap. Their
        // top at y = 200 is clear of the buttons, which end at y = 156.
        for (int32_t id : {1, 2}) {
            GUIWindowDeclaration declaration;
            declaration.id = id;
            declaration.rect = Rectf(float(id) * 200.0f, 200.0f, 150.0f, 100.0f);
            // The panel itself serves as the function object, which works here because
            // CallWindowDelegate ignores its arguments.
            declaration.function = this;
            GUIWindowSet::DoWindow(state, declaration);
        }
    }
};
}  // namespace Racing

ORVANE_SCRIPT_CLASS(OrvaneEngine::Component, OrvaneEngine::Object);
ORVANE_SCRIPT_CLASS(OrvaneEngine::Behaviour, OrvaneEngine::Component);
ORVANE_SCRIPT_CLASS(OrvaneEngine::ScriptBehaviour, OrvaneEngine::Behaviour);
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUIUtility, OrvaneEngine::Object, METHOD(BeginGUI), METHOD(EndGUI),
                    METHOD(EndGUIFromException));
ORVANE_SCRIPT_CLASS(OrvaneEngine::GUI, OrvaneEngine::Object, METHOD(CallWindowDelegate));
// StartOnce looks this class up by its namespace and name, so a rename here must be made there
// too.
ORVANE_SCRIPT_CLASS(Racing::HudPanel, OrvaneEngine::ScriptBehaviour, FIELD(index), METHOD(OnGUI));

namespace {

// The device that StartOnce makes current once the shaders are built. Its list of calls is emptied
// after each frame.
RecordingGfxDevice& Device()
{
    static RecordingGfxDevice device;
    return device;
}

// The GUI shaders, a bitmap font, a 4 x 4 button background, the script
// manager and the three panels under the GUI manager; made once.
void StartOnce()
{
    // Both benchmarks call this, and the library may run each more than once. The flag is set at
    // the very end, after the last panel is awake.
    static bool started = false;
    if (started)
        return;
    GetGraphicsCaps() = GraphicsCaps();
    StartSceneRuntime();
    Tintscript::InitShaderGlobals();
    // The GUI shaders are built for the renderer-neutral null device; the
    // frames then draw on the recording one.
    static GfxDeviceNull builder(GfxRenderer::None);
    SetCurrentGfxDevice(&builder);
    static PathNamePersistentManager persistentManager;
    SetPersistentManagerInstance(&persistentManager);
    BuiltinResourcesInstance().Fill();
    auto* mapper = CreateSceneObject<ScriptMapper>(ClassIDs::ScriptMapper);
    SetManagerSlot(kScriptMapperSlot, mapper);
    const std::string shaderText = GUITextureShaderText();
    const size_t open = shaderText.find('"');
    // Takes the text between the first pair of quotes. In Shader "Foo" the quotes are at 7 and 11,
    // so three characters are read from position 8.
    const std::string shaderName = shaderText.substr(open + 1, shaderText.find('"', open + 1) - open - 1);
    // Four shader objects are made from the same text and mapped under the same name. They differ
    // in their instance IDs, which come from the default resources path and the local ID.
    for (int32_t localID : {9000, 9001, 9002, 9003}) {
        const InstanceID id =
            persistentManager.InstanceIDForPathAndLocalID(BuiltinResourceTable::kDefaultResourcesPath, localID);
        auto* shader = static_cast<Shader*>(
            Object::CreateByClassID(ClassIDs::Shader, id, MemoryLabel::BaseObject, ObjectCreationMode::Register));
        shader->SetHideFlags(15);
        mapper->AddShader(shader, shaderName.c_str());
        shader->SetScriptText(shaderText.c_str());
    }
    // Must stay after the shader loop, which needs the null device to be current. From here on,
    // draws are recorded.
    SetCurrentGfxDevice(&Device());
    auto* font = CreateSceneObject<Font>(ClassIDs::Font);
    font->Reset();
    BitmapTextFont::Fill(*font);
    auto* background = CreateSceneObject<Texture2D>(ClassIDs::Texture2D);
    background->InitTexture(4, 4, 5, 0);
    // The style refers to its font and background by instance ID, not by pointer, so both objects
    // have to stay alive while it is drawn with.
    ButtonStyle().font = font->GetInstanceID();
    ButtonStyle().states[0].background = background->GetInstanceID();
    ButtonContent().text = TextBuffer("Go");

    // Called for its effect, as the result is dropped: the script domain is asked for before the
    // scripting manager and the class lookup need it.
    ScriptApi::CurrentDomain();
    SetManagerSlot(kTimeManagerSlot, CreateSceneObject<TimeManager>(ClassIDs::TimeManager));
    SetManagerSlot(kDelayedCallManagerSlot, CreateSceneObject<DelayedCallManager>(ClassIDs::DelayedCallManager));
    auto* manager = CreateSceneObject<ScriptingManager>(ClassIDs::ScriptingManager);
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    names.emplace_back("GameScripts.dll");
    // The names are in place before the manager is woken. The second is the image in which the
    // panel class is looked up below.
    manager->SetAssemblyNames(names);
    manager->OnAwake(1);
    CreateIMGUIManager();
    ScriptClass* panelClass =
        ScriptApi::ClassFromName(ScriptRuntime::Get().FindImage("GameScripts.dll"), "Racing", "HudPanel");
    for (int i = 0; i < kBehaviourCount; ++i) {
        GameObject* go = MakeGameObject("Hud", false);
        auto* component = CreateSceneObject<ScriptBehaviour>(ClassIDs::ScriptBehaviour);
        go->AddComponentInternal(component);
        // The class comes first, since the script object fetched on the next line is an instance
        // of it. That cast is unchecked and relies on panelClass being Racing::HudPanel. The index
        // is written before OnAwake, so the panel knows its share before its first OnGUI.
        component->SetClass(panelClass, nullptr);
        static_cast<Racing::HudPanel*>(component->GetScriptObject())->index = i;
        component->OnAwake(4);
    }
    started = true;
}

// Runs one whole frame: DoGUIEvents works through the queued mouse-down, then Repaint draws. The
// queue and the recorded calls are emptied at the end, so each frame starts from the same state.
void HudFrame()
{
    GUIInputEvent down;
    down.type = GUIInputEvent::kMouseDown;
    // The buttons reach x = 606 and y = 156, the windows x = 550 and y = 300, so this point is
    // beyond both.
    down.mousePosition = Vector2f(700.0f, 500.0f);  // on no control
    GetGUIInputEventQueue().QueueEvent(down);
    GetIMGUIManager()->DoGUIEvents();
    GetIMGUIManager()->Repaint();
    GetGUIInputEventQueue().Clear();
    // Without this the recording would grow with the number of iterations and weigh on later
    // frames.
    Device().calls.clear();
}

void BM_IMGUIHudFrame(benchmark::State& state)
{
    StartOnce();
    for (int i = 0; i < 3; ++i)
        HudFrame();  // warm-up: caches, lists and the window set
    // Read after the warm-up, so that one-time allocations don't raise the average per frame.
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
        HudFrame();
    state.counters["mallocs/frame"] = double(t_MallocCalls - before) / double(state.iterations());
}
BENCHMARK(BM_IMGUIHudFrame)->Unit(benchmark::kMicrosecond);

// The same 50 buttons' style draws, made directly in one repaint frame.
void BM_BaselineFiftyStyleDraws(benchmark::State& state)
{
    StartOnce();
    GUIState& gui = GetGUIState();
    GUIInputEvent repaint;
    repaint.type = GUIInputEvent::kRepaint;
    // Lives outside the lambda, so the frames reuse one owner state instead of building a new one
    // each time.
    OwnerGUIState owner;
    auto draws = [&] {
        // The event is set first because the clip state begins and ends its frame with
        // currentEvent. The draws then sit inside the GUI call, which closes before the clip frame
        // does.
        gui.SetEvent(repaint);
        gui.clipState.BeginFrame(*gui.currentEvent);
        gui.StartGUICall(owner);
        // Draws through the style directly, without DoButton, the panels or the event queue, so
        // the gap to the HUD row shows what those add.
        for (int i = 0; i < kControlCount; ++i)
            ButtonStyle().Draw(gui, ControlRect(i), ButtonContent(), false, false, false, false);
        gui.EndGUICall();
        gui.clipState.EndFrame(*gui.currentEvent);
        Device().calls.clear();
    };
    // The same three warm-up frames as in the HUD row, so that first-use costs are left out of
    // both.
    for (int i = 0; i < 3; ++i)
        draws();
    const uint64_t before = t_MallocCalls;
    for (auto _ : state)
        draws();
    state.counters["mallocs/frame"] = double(t_MallocCalls - before) / double(state.iterations());
}
BENCHMARK(BM_BaselineFiftyStyleDraws)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
