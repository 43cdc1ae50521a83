#include "Tools/DataBuilder/CanvasBuilder.h"

#include "Runtime/canvas/RectTransform.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/DataBuilder.h"

GameObject* AddRectTransformObject(DataBuilder& builder, const std::string& fileName, const char* name,
                                   const RectTransformDescription& description, GameObject* parent)
{
    auto* go = builder.Create<GameObject>(fileName, ClassIDs::GameObject);
    auto* rectTransform = builder.Create<RectTransform>(fileName, ClassIDs::RectTransform);
    go->SetName(name);
    go->SetSelfActiveInternal(true);
    go->AddComponentInternal(rectTransform);
    if (parent != nullptr && parent->GetTransform() != nullptr)
        rectTransform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    rectTransform->SetAnchorMin(description.anchorMin);
    rectTransform->SetAnchorMax(description.anchorMax);
    rectTransform->SetAnchoredPosition(description.anchoredPosition);
    rectTransform->SetSizeDelta(description.sizeDelta);
    rectTransform->SetPivot(description.pivot);
    return go;
}

void AddCanvasLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    RectTransformDescription screen;
    screen.sizeDelta = Vector2f(1136.0f, 640.0f);
    GameObject* canvas = AddRectTransformObject(builder, level, "Canvas", screen);

    RectTransformDescription stretched;
    stretched.anchorMin = Vector2f(0.0f, 0.0f);
    stretched.anchorMax = Vector2f(1.0f, 1.0f);
    stretched.sizeDelta = Vector2f(-20.0f, -20.0f);
    GameObject* panel = AddRectTransformObject(builder, level, "Panel", stretched, canvas);

    RectTransformDescription corner;
    corner.anchorMin = Vector2f(1.0f, 1.0f);
    corner.anchorMax = Vector2f(1.0f, 1.0f);
    corner.pivot = Vector2f(1.0f, 1.0f);
    corner.sizeDelta = Vector2f(64.0f, 32.0f);
    AddRectTransformObject(builder, level, "Badge", corner, panel);

    GameObject* holder = AddGameObject(builder, level, "Holder", canvas);
    RectTransformDescription loose;
    loose.anchoredPosition = Vector2f(12.0f, -8.0f);
    AddRectTransformObject(builder, level, "Loose", loose, holder);
}

// ---- Canvases, canvas groups and canvas renderers ----
