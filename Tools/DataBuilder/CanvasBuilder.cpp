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

// ---- Canvases, canvas groups and canvas renderers ----
