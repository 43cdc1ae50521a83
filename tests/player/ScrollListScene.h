#pragma once

// The scrolling list's data as the data builder writes it, for the tests that
// load it into a running player: an overlay canvas with a scroll rect masked
// by its own image, holding a vertical group of 20 texts in the built-in
// DejaVu font (sized by a content size fitter), and a vertical scrollbar
// right of it. Scene 1 is the list, scene 2 an empty level to leave it for.
#include <cstdio>
#include <string>

#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptCallableRegistry.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/text/Font.h"
#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptString.h"
#include "Scripts/EngineApi/CanvasUI/ContentSizeFitter.h"
#include "Scripts/EngineApi/CanvasUI/VerticalLayoutGroup.h"
#include "Scripts/EngineApi/CanvasUI/controls/ScrollRect.h"
#include "Scripts/EngineApi/CanvasUI/controls/Scrollbar.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Image.h"
#include "Scripts/EngineApi/CanvasUI/graphics/Text.h"
#include "Scripts/EngineApi/GUI/Font.h"
#include "Scripts/EngineApi/RectTransform.h"
#include "Tools/DataBuilder/BuilderScripts.h"
#include "Tools/DataBuilder/CanvasBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/ImageBuilder.h"
#include "Tools/DataBuilder/SceneFileWriter.h"
#include "fuzz/LevelLoadFuzzInput.h"

namespace ScrollListScene {

namespace OE = OrvaneEngine;
namespace UI = OrvaneEngine::CanvasUI;
using BuilderScripts::ScriptOf;
using BuilderScripts::Wrapper;

constexpr int kRows = 20;
constexpr float kViewWidth = 120.0f;
constexpr float kViewHeight = 80.0f;
constexpr float kBarWidth = 10.0f;

// A rect centred on its parent, of the size, offset from the centre.
inline RectTransformDescription Centred(float width, float height, float x = 0.0f)
{
    RectTransformDescription place;
    place.anchoredPosition = Vector2f(x, 0.0f);
    place.sizeDelta = Vector2f(width, height);
    return place;
}

// Stretched over the whole parent.
inline RectTransformDescription Stretched()
{
    RectTransformDescription place;
    place.anchorMin = Vector2f(0.0f, 0.0f);
    place.anchorMax = Vector2f(1.0f, 1.0f);
    place.sizeDelta = Vector2f(0.0f, 0.0f);
    return place;
}

// Across the top of the parent, as wide as it, its height left to layout.
inline RectTransformDescription AlongTheTop()
{
    RectTransformDescription place;
    place.anchorMin = Vector2f(0.0f, 1.0f);
    place.anchorMax = Vector2f(1.0f, 1.0f);
    place.pivot = Vector2f(0.5f, 1.0f);
    place.sizeDelta = Vector2f(0.0f, 0.0f);
    return place;
}

template <class T>
T* AddEngineScript(SceneFileWriter& level, GameObject* go, const char* className)
{
    return ScriptOf<T>(level.AddEngineScriptComponent(*go, "OrvaneEngine.CanvasUI", className));
}

inline OE::RectTransform* RectOf(GameObject* go)
{
    return Wrapper<OE::RectTransform>(go->QueryComponentExact(ClassIDs::RectTransform));
}

// The scroll rect's content: a vertical group of the rows, fitted to their
// preferred height, each row a text in the font, dark on the view's white.
inline GameObject* AddRows(DataBuilder& builder, SceneFileWriter& level, GameObject* view, ::Font* font)
{
    GameObject* content = level.RectNode("Rows", AlongTheTop(), view);
    if (auto* group = AddEngineScript<UI::VerticalLayoutGroup>(level, content, "VerticalLayoutGroup")) {
        group->set_gap(2);
        group->set_stretchAllHeight(false);
    }
    if (auto* fitter = AddEngineScript<UI::ContentSizeFitter>(level, content, "ContentSizeFitter"))
        fitter->set_heightRule(UI::ContentSizeFitter::kPreferredSize);
    for (int i = 0; i < kRows; ++i) {
        const std::string name = "Row " + std::to_string(i + 1);
        GameObject* row = level.RectNode(name.c_str(), Centred(100.0f, 10.0f), content);
        AddCanvasRenderer(builder, level.FileName(), *row);
        if (auto* text = AddEngineScript<UI::Text>(level, row, "Text")) {
            text->set_font(Wrapper<OE::Font>(font));
            text->set_fontSize(16);
            text->set_color(OE::Color(0.1f, 0.1f, 0.3f, 1.0f));  // dark blue on the view's white
            text->set_text(ScriptString::NewUtf8(name.c_str()));
        }
    }
    return content;
}

// A vertical bar right of the view: its track and a handle inside it.
inline UI::Scrollbar* AddBar(DataBuilder& builder, SceneFileWriter& level, GameObject* canvas)
{
    GameObject* track = level.RectNode("Bar", Centred(kBarWidth, kViewHeight, (kViewWidth + kBarWidth) / 2 + 4), canvas);
    AddImage(builder, level, *track, ImageDescription{});
    GameObject* area = level.RectNode("Sliding area", Stretched(), track);
    GameObject* handle = level.RectNode("Handle", Stretched(), area);
    AddImage(builder, level, *handle, ImageDescription{});
    auto* bar = AddEngineScript<UI::Scrollbar>(level, track, "Scrollbar");
    if (bar != nullptr) {
        bar->set_valueDirection(UI::ValueDirection::BottomToTop);
        bar->set_handle(RectOf(handle));
    }
    return bar;
}

// The list's scene: an overlay canvas with its raycaster, the event system
// driven by touches, the masked scroll rect and its bar.
inline std::string AddListScene(DataBuilder& builder, const std::string& file)
{
    AddLevelManagers(builder, file);
    auto* font = static_cast<::Font*>(builder.Find(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::Font));
    if (font == nullptr)
        return "the built-in font";
    builder.AddExternal(file, BuiltinResourceTable::kDefaultResourcesPath);
    SceneFileWriter level(builder, file);
    GameObject* events = level.Node("Event system");
    level.AddEngineScriptComponent(*events, "OrvaneEngine.CanvasUI", "EventSystem");
    level.AddEngineScriptComponent(*events, "OrvaneEngine.CanvasUI", "TouchInputModule");

    GameObject* canvas = level.RectNode("Canvas", Stretched());
    AddCanvas(builder, file, *canvas, CanvasDescription{});
    level.AddEngineScriptComponent(*canvas, "OrvaneEngine.CanvasUI", "GraphicRaycaster");

    GameObject* view = level.RectNode("List", Centred(kViewWidth, kViewHeight), canvas);
    AddImage(builder, level, *view, ImageDescription{});
    level.AddEngineScriptComponent(*view, "OrvaneEngine.CanvasUI", "Mask");
    GameObject* content = AddRows(builder, level, view, font);
    UI::Scrollbar* bar = AddBar(builder, level, canvas);
    if (auto* scroll = AddEngineScript<UI::ScrollRect>(level, view, "ScrollRect")) {
        scroll->set_content(RectOf(content));
        scroll->set_allowHorizontal(false);
        scroll->set_edgeBehaviour(UI::MovementType::Clamped);
        scroll->set_keepsMomentum(false);
        scroll->m_VerticalBar = bar;
    }
    return level.Finish() ? std::string() : level.MissingClass();
}

// A script manager over the engine's script API in its slot, so that the
// writer binds the library's components to their classes.
inline void StartEngineScripts()
{
    ScriptApi::CurrentDomain();
    auto* scripts = static_cast<ScriptingManager*>(
        Object::CreateByClassID(ClassIDs::ScriptingManager, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    ScriptingManager::AssemblyNames names{LabelAllocator<CoreString>(MemoryLabel::ScriptManager)};
    names.emplace_back("OrvaneEngine.dll");
    scripts->SetAssemblyNames(names);
    SetManagerSlot(kScriptingManagerSlot, scripts);
    scripts->OnAwake(1);
    RegisterScriptCallablesWithModules();
}

// Runs in the harness's child process.
inline bool WriteListData(const std::string& dataFolder)
{
    StartDataBuilderRuntime();
    StartEngineScripts();
    DataBuilder builder(dataFolder);
    GameManager* scripts = ManagerFromSlot(kScriptingManagerSlot);
    AddGlobalManagers(builder, "mainData", {"Scenes/Main.scene", "Scenes/List.scene", "Scenes/Empty.scene"});
    SetManagerSlot(kScriptingManagerSlot, scripts);
    AddGameObject(builder, "mainData", "Main");
    const std::string missing = AddListScene(builder, LevelFileName(1));
    AddLevelManagers(builder, LevelFileName(2));
    AddGameObject(builder, LevelFileName(2), "Empty");
    std::string error;
    if (!missing.empty() || !builder.WriteAll(error)) {
        std::fprintf(stderr, "scroll list: %s%s\n", missing.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The loaded scene's script component of class T on the named game object.
template <class T>
T* Loaded(const char* name)
{
    for (const auto& [found, transform] : LoadedComponentsByName<Transform>(ClassIDs::Transform)) {
        if (found != name)
            continue;
        for (int i = 0; i < transform->GetGameObject().GetComponentCount(); ++i) {
            auto* behaviour = dynamic_cast<ScriptBehaviour*>(transform->GetGameObject().GetComponentAtIndex(i));
            if (behaviour != nullptr && ScriptCasts::IsInstance<T>(behaviour->GetScriptObject()))
                return static_cast<T*>(behaviour->GetScriptObject());
        }
    }
    return nullptr;
}

}  // namespace ScrollListScene
