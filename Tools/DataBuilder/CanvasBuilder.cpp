/*
 * Builds user-interface objects in a DataBuilder's file: rect transforms first, then the canvases,
 * groups and renderers that sit on them. AddRectTransformObject makes the game object and LayOut
 * fills its rect; AddCanvas, AddCanvasGroup and AddCanvasRenderer then each attach one component
 * to an object made earlier. AddCanvasLevel and AddCanvasScene are ready-made scenes put together
 * from these steps. Parents are built before their children, because a child is linked through its
 * parent's transform at the moment it is created.
 */
#include "Tools/DataBuilder/CanvasBuilder.h"

#include "Runtime/canvas/Canvas.h"
#include "Runtime/canvas/CanvasGroup.h"
#include "Runtime/canvas/CanvasRenderer.h"
#include "Runtime/canvas/RectTransform.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/scene/GameObject.h"
#include "Tools/DataBuilder/DataBuilder.h"

void LayOut(RectTransform& rectTransform, const RectTransformDescription& description)
{
    rectTransform.SetAnchorMin(description.anchorMin);
    rectTransform.SetAnchorMax(description.anchorMax);
    rectTransform.SetAnchoredPosition(description.anchoredPosition);
    rectTransform.SetSizeDelta(description.sizeDelta);
    rectTransform.SetPivot(description.pivot);
}

GameObject* AddRectTransformObject(DataBuilder& builder, const std::string& fileName, const char* name,
                                   const RectTransformDescription& description, GameObject* parent)
{
    auto* go = builder.Create<GameObject>(fileName, ClassIDs::GameObject);
    auto* rectTransform = builder.Create<RectTransform>(fileName, ClassIDs::RectTransform);
    go->SetName(name);
    go->SetSelfActiveInternal(true);
    // The component must be on the object before the object can serve as a parent: a later call
    // for a child asks it for GetTransform() and leaves the child a root when there is none.
    go->AddComponentInternal(rectTransform);
    if (parent != nullptr && parent->GetTransform() != nullptr)
        rectTransform->SetParent(parent->GetTransform(), SetParentMode::KeepLocal);
    // Laid out last, after the parent is set, so the described values are the ones that stand.
    LayOut(*rectTransform, description);
    return go;
}

void AddCanvasLevel(DataBuilder& builder, const std::string& level)
{
    AddLevelManagers(builder, level);
    // The default anchors are both at the centre, a single point, so the size delta is the size
    // itself.
    RectTransformDescription screen;
    screen.sizeDelta = Vector2f(1136.0f, 640.0f);
    GameObject* canvas = AddRectTransformObject(builder, level, "Canvas", screen);

    // With the anchors on the parent's corners the size delta is added to the parent's size: 1136
    // - 20 by 640 - 20 gives 1116 x 620, and the centred pivot splits the 20 units into 10 on each
    // side.
    RectTransformDescription stretched;
    stretched.anchorMin = Vector2f(0.0f, 0.0f);
    stretched.anchorMax = Vector2f(1.0f, 1.0f);
    stretched.sizeDelta = Vector2f(-20.0f, -20.0f);
    GameObject* panel = AddRectTransformObject(builder, level, "Panel", stretched, canvas);

    // Anchors and pivot all lie at (1, 1) and the anchored position stays zero, so the badge's own
    // top right corner falls on the panel's and the badge extends inwards from there.
    RectTransformDescription corner;
    corner.anchorMin = Vector2f(1.0f, 1.0f);
    corner.anchorMax = Vector2f(1.0f, 1.0f);
    corner.pivot = Vector2f(1.0f, 1.0f);
    corner.sizeDelta = Vector2f(64.0f, 32.0f);
    AddRectTransformObject(builder, level, "Badge", corner, panel);

    // Holder is made by AddGameObject rather than AddRectTransformObject, so that a rect transform
    // under a plain transform is covered too.
    GameObject* holder = AddGameObject(builder, level, "Holder", canvas);
    RectTransformDescription loose;
    loose.anchoredPosition = Vector2f(12.0f, -8.0f);
    AddRectTransformObject(builder, level, "Loose", loose, holder);
}

// ---- Canvases, canvas groups and canvas renderers ----

Canvas* AddCanvas(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                  const CanvasDescription& description)
{
    auto* canvas = builder.Create<Canvas>(fileName, ClassIDs::Canvas);
    canvas->SetRenderMode(description.renderMode);
    // The description names a game object, so its camera component is looked up here and must
    // already be attached when this runs.
    if (description.camera != nullptr)
        canvas->SetCamera(static_cast<Camera*>(description.camera->QueryComponentExact(ClassIDs::Camera)));
    canvas->SetPlaneDistance(description.planeDistance);
    canvas->SetPixelPerfect(description.pixelPerfect);
    canvas->SetOverrideSorting(description.overrideSorting);
    canvas->SetOverridePixelPerfect(description.overridePixelPerfect);
    canvas->SetSortingLayerID(description.sortingLayerID);
    canvas->SetSortingOrder(description.sortingOrder);
    gameObject.AddComponentInternal(canvas);
    return canvas;
}

CanvasGroup* AddCanvasGroup(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                            const CanvasGroupDescription& description)
{
    auto* group = builder.Create<CanvasGroup>(fileName, ClassIDs::CanvasGroup);
    group->SetAlpha(description.alpha);
    group->SetInteractable(description.interactable);
    group->SetBlocksRaycasts(description.blocksRaycasts);
    group->SetIgnoreParentGroups(description.ignoreParentGroups);
    gameObject.AddComponentInternal(group);
    return group;
}

CanvasRenderer* AddCanvasRenderer(DataBuilder& builder, const std::string& fileName, GameObject& gameObject,
                                  const std::vector<UIVertex>& vertices, bool isMask)
{
    auto* renderer = builder.Create<CanvasRenderer>(fileName, ClassIDs::CanvasRenderer);
    gameObject.AddComponentInternal(renderer);
    // An empty vector is passed as a count of 0, with a pointer that may then be null.
    renderer->SetVertices(vertices.data(), static_cast<int>(vertices.size()));
    renderer->SetIsMask(isMask);
    return renderer;
}

// The corners run from (x, y) up the left side, across and down the right side. CanvasQuad(-50,
// -50, 100, 100) gives (-50, -50), (-50, 50), (50, 50), (50, -50). The first corner's uv0 and the
// colours are left as UIVertex sets them by default.
std::vector<UIVertex> CanvasQuad(float x, float y, float width, float height)
{
    std::vector<UIVertex> quad(4);
    quad[0].position = Vector3f(x, y, 0.0f);
    quad[1].position = Vector3f(x, y + height, 0.0f);
    quad[2].position = Vector3f(x + width, y + height, 0.0f);
    quad[3].position = Vector3f(x + width, y, 0.0f);
    quad[1].uv0 = Vector2f(0.0f, 1.0f);
    quad[2].uv0 = Vector2f(1.0f, 1.0f);
    quad[3].uv0 = Vector2f(1.0f, 0.0f);
    return quad;
}

void AddCanvasScene(DataBuilder& builder, const std::string& fileName)
{
    RectTransformDescription full;
    full.anchorMin = Vector2f(0.0f, 0.0f);
    full.anchorMax = Vector2f(1.0f, 1.0f);
    full.sizeDelta = Vector2f(0.0f, 0.0f);
    RectTransformDescription box;

    GameObject* overlay = AddRectTransformObject(builder, fileName, "Overlay Canvas", full);
    CanvasDescription overlayCanvas;
    overlayCanvas.sortingOrder = 1;
    AddCanvas(builder, fileName, *overlay, overlayCanvas);
    CanvasGroupDescription faded;
    faded.alpha = 0.8f;
    AddCanvasGroup(builder, fileName, *overlay, faded);
    GameObject* mask = AddRectTransformObject(builder, fileName, "Mask", box, overlay);
    AddCanvasRenderer(builder, fileName, *mask, CanvasQuad(-50.0f, -50.0f, 100.0f, 100.0f), true);
    GameObject* masked = AddRectTransformObject(builder, fileName, "Masked", box, mask);
    // Wider than the mask but lower: it spans -80 to 80 against the mask's -50 to 50, so 30 units
    // stick out on each side, while its height of -20 to 20 lies within.
    AddCanvasRenderer(builder, fileName, *masked, CanvasQuad(-80.0f, -20.0f, 160.0f, 40.0f));
    GameObject* popup = AddRectTransformObject(builder, fileName, "Popup Canvas", box, overlay);
    CanvasDescription popupCanvas;
    // Nested under the overlay canvas, which has order 1; the override gives this canvas a sorting
    // order of its own, 5.
    popupCanvas.overrideSorting = true;
    popupCanvas.sortingOrder = 5;
    AddCanvas(builder, fileName, *popup, popupCanvas);

    // The camera object has to exist before the canvas that refers to it is described.
    GameObject* camera = AddCamera(builder, fileName, "UI Camera", Vector3f(0.0f, 0.0f, -10.0f));
    GameObject* cameraCanvasObject = AddRectTransformObject(builder, fileName, "Camera Canvas", full);
    CanvasDescription cameraCanvas;
    cameraCanvas.renderMode = 1;
    cameraCanvas.camera = camera;
    cameraCanvas.planeDistance = 20.0f;
    cameraCanvas.pixelPerfect = true;
    AddCanvas(builder, fileName, *cameraCanvasObject, cameraCanvas);

    GameObject* world = AddRectTransformObject(builder, fileName, "World Canvas", box);
    CanvasDescription worldCanvas;
    worldCanvas.renderMode = 2;
    AddCanvas(builder, fileName, *world, worldCanvas);
    GameObject* sign = AddRectTransformObject(builder, fileName, "Sign", box, world);
    CanvasGroupDescription alone;
    alone.alpha = 0.5f;
    alone.interactable = false;
    alone.ignoreParentGroups = true;
    AddCanvasGroup(builder, fileName, *sign, alone);
    AddCanvasRenderer(builder, fileName, *sign, CanvasQuad(0.0f, 0.0f, 10.0f, 10.0f));
}
