/*
 * Builds a drop-down from items when opened, follows the highlight and reports the choice. Show
 * creates an object holding a background, a highlight sprite and one label per item, and each
 * label's listener leads back here: hovering highlights, pressing selects and a click closes.
 * Select passes the item's text to set_value, which notifies through TriggerCallbacks. dropDown is
 * the open state that Show and Close share, and CloseIfUnselected closes the list once the event
 * camera's selection moves away. OnEnable must have folded the hidden font and textScale fields
 * into the live ones before Show uses them.
 */
#include "Scripts/UIToolkit/Controls/UIPopupList.h"

#include <algorithm>
#include <cmath>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/AnnotationAttributes.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Camera.h"
#include "Scripts/EngineApi/Collider.h"
#include "Scripts/EngineApi/Collider2D.h"
#include "Scripts/EngineApi/SendMessageOptions.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/UIToolkit/Controls/Localization.h"
#include "Scripts/UIToolkit/Controls/PelkKeyNavigation.h"
#include "Scripts/UIToolkit/Controls/PelkPlaySound.h"
#include "Scripts/UIToolkit/Controls/PelkTweenColor.h"
#include "Scripts/UIToolkit/Controls/PelkTweenPosition.h"
#include "Scripts/UIToolkit/Controls/PelkTweenScale.h"
#include "Scripts/UIToolkit/Internal/PelkEventListener.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkRect.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"
#include "Scripts/UIToolkit/UI/UICamera.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

using namespace OrvaneEngine;

namespace Pelk {

namespace {

ScriptString* PopupText(const char* text) { return ScriptString::NewUtf8(text); }

// Halves to even, as the toolkit rounds sizes.
int32_t PopupRound(float value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Ease-out, as every animation of the list.
template <class T>
void PopupEaseOut(T* tween)
{
    // Accepts null so that the result of a Begin call can be passed straight in.
    if (tween != nullptr)
        tween->method = PelkTweener::Method::EaseOut;
}

}  // namespace

// The list whose callbacks are running, null outside of them; TriggerCallbacks also uses it as its
// guard against re-entry.
UIPopupList* UIPopupList::current = nullptr;

UIPopupList::UIPopupList()
    : items(NewScriptObject<System::Collections::Generic::List<ScriptString*>>()),
      itemData(NewScriptObject<System::Collections::Generic::List<ScriptObject*>>()),
      onChange(NewScriptObject<EventDelegate::List>()),
      messageName(PopupText(kDefaultMessageName)),
      labels(NewScriptObject<System::Collections::Generic::List<UILabel*>>())
{
}

// ---- Properties ----

void UIPopupList::set_value(ScriptString* value)
{
    // The text isn't checked against items here; Show drops a selection it can't find there.
    // Setting the same value again notifies again, while null clears the selection silently.
    selectedItem = value;
    if (value != nullptr)
        TriggerCallbacks();
}

// Items and data are paired by index and the first matching text wins, so duplicate texts all
// yield the data of the first. A data list shorter than items gives null for the rest.
ScriptObject* UIPopupList::get_data()
{
    for (int32_t i = 0; items != nullptr && i < items->get_Count(); ++i) {
        if (!PelkTools::SameText((*items)[i], selectedItem))
            continue;
        return itemData != nullptr && i < itemData->get_Count() ? (*itemData)[i] : nullptr;
    }
    return nullptr;
}

bool UIPopupList::get_isValid() { return IsAlive(bitmapFont) || IsAlive(trueTypeFont); }

int32_t UIPopupList::get_activeFontSize()
{
    // A vector font takes precedence and uses fontSize. A bitmap font alone reports its own
    // default size, and get_activeFontScale makes up the difference.
    return IsAlive(trueTypeFont) || !IsAlive(bitmapFont) ? fontSize : bitmapFont->get_defaultSize();
}

float UIPopupList::get_activeFontScale()
{
    if (IsAlive(trueTypeFont) || !IsAlive(bitmapFont))
        return 1.0f;
    // With fontSize 24 and a default size of 16 this is 1.5, and 16 * 1.5 gives the 24 that Show
    // uses as row height.
    return static_cast<float>(fontSize) / static_cast<float>(bitmapFont->get_defaultSize());
}

ScriptObject* UIPopupList::get_assignedFont()
{
    if (IsAlive(trueTypeFont))
        return trueTypeFont;
    if (IsAlive(bitmapFont))
        return bitmapFont;
    return font;
}

void UIPopupList::set_assignedFont(ScriptObject* value)
{
    // Null and objects of other types leave the fonts as they are. A match clears the two other
    // fields, so get_assignedFont returns what was set.
    if (value == nullptr)
        return;
    if (auto* dynamic = ScriptCasts::TestCast<Font>(value); dynamic != nullptr) {
        trueTypeFont = dynamic;
        bitmapFont = nullptr;
        font = nullptr;
    } else if (auto* bitmap = ScriptCasts::TestCast<UIFont>(value); bitmap != nullptr) {
        bitmapFont = bitmap;
        trueTypeFont = nullptr;
        font = nullptr;
    }
}

// The list handles keys itself only while no enabled PelkKeyNavigation sits on the same object, so
// one key press isn't acted on twice. Show claims the keys and Close hands them back.
bool UIPopupList::get_handleEvents()
{
    auto* keys = get_gameObject()->GetComponent<PelkKeyNavigation>();
    return !IsAlive(keys) || !keys->get_enabled();
}

void UIPopupList::set_handleEvents(bool value)
{
    auto* keys = get_gameObject()->GetComponent<PelkKeyNavigation>();
    if (IsAlive(keys))
        keys->set_enabled(!value);
}

// ---- Items ----

void UIPopupList::Clear()
{
    // Both lists are emptied together because get_data pairs them by index.
    items->Clear();
    itemData->Clear();
}

void UIPopupList::AddItem(ScriptString* text) { AddItem(text, nullptr); }

void UIPopupList::AddItem(ScriptString* text, ScriptObject* data)
{
    // An item without data still adds a null entry, which keeps the later pairs aligned.
    items->Add(text);
    itemData->Add(data);
}

// ---- Notification ----

void UIPopupList::TriggerCallbacks()
{
    // A callback that sets the value of this same list stores it without starting a second round
    // of notifications.
    if (current == this)
        return;
    UIPopupList* previous = current;
    // Puts back the outer list, not null, since a callback of one list may set the value of
    // another; it also runs when a callback throws.
    struct Restore {
        UIPopupList* previous;
        ~Restore() { current = previous; }
    } restore{previous};
    current = this;
    // The legacy event fires in every case. The message to messageTarget is only a fallback for
    // when onChange has nothing valid to call.
    if (legacyEvent != nullptr)
        legacyEvent->Invoke(selectedItem);
    if (EventDelegate::IsValid(onChange)) {
        EventDelegate::Execute(onChange);
    } else if (IsAlive(messageTarget) && !PelkTools::IsEmptyText(messageName)) {
        messageTarget->SendMessage(messageName, selectedItem, SendMessageOptions::DontRequireReceiver);
    }
}

// ---- Engine messages ----

void UIPopupList::OnEnable()
{
    // A valid onChange makes the message fallback unreachable, so its target and name are dropped.
    if (EventDelegate::IsValid(onChange)) {
        messageTarget = nullptr;
        messageName = nullptr;
    }
    // Moves the hidden font into the field that fits its kind. A bitmap font already assigned wins
    // over a non-dynamic one, and clearing the field afterwards makes the step run once.
    if (IsAlive(font)) {
        if (font->get_isDynamic()) {
            trueTypeFont = font->get_dynamicFont();
            fontStyle = font->get_dynamicFontStyle();
            useDynamicFont = true;
        } else if (!IsAlive(bitmapFont)) {
            bitmapFont = font;
            useDynamicFont = false;
        }
        font = nullptr;
    }
    // A non-zero scale is turned into a size: a bitmap font of default size 20 at 1.5 gives 30,
    // and without a bitmap font the size is 16. Zero then marks it as converted.
    if (textScale != 0.0f) {
        fontSize = IsAlive(bitmapFont) ? PopupRound(static_cast<float>(bitmapFont->get_defaultSize()) * textScale) : 16;
        textScale = 0.0f;
    }
    // Comes after the size conversion because it clears bitmapFont, which that step reads.
    if (!IsAlive(trueTypeFont) && IsAlive(bitmapFont) && bitmapFont->get_isDynamic()) {
        trueTypeFont = bitmapFont->get_dynamicFont();
        bitmapFont = nullptr;
    }
}

void UIPopupList::OnValidate()
{
    // With both fonts set, useDynamicFont decides: false drops the bitmap font here, true lets the
    // branches below look at it.
    if (IsAlive(trueTypeFont) && (!IsAlive(bitmapFont) || !useDynamicFont)) {
        bitmapFont = nullptr;
        return;
    }
    // A dynamic bitmap font only wraps a vector font, so its font, style and size are copied out
    // and the wrapper is let go.
    if (IsAlive(bitmapFont) && bitmapFont->get_isDynamic()) {
        trueTypeFont = bitmapFont->get_dynamicFont();
        fontStyle = bitmapFont->get_dynamicFontStyle();
        fontSize = bitmapFont->get_defaultSize();
        bitmapFont = nullptr;
    } else if (IsAlive(bitmapFont)) {
        useDynamicFont = false;
    } else {
        useDynamicFont = true;
    }
}

void UIPopupList::Start()
{
    // The label is hooked up before the first notification below, so it shows the initial value.
    // Clearing the field keeps the handler from being added twice.
    if (IsAlive(textLabel)) {
        EventDelegate::Add(onChange, EventDelegate::Handler::New(textLabel, textLabel->GetClass()->FindMethod(
                                                                                 "ShowNotifyingSelection", 0,
                                                                                 kSearchInstanceOnly)));
        textLabel = nullptr;
    }
    // Outside play mode the selection isn't touched and nobody is notified.
    if (!Application::get_isPlaying())
        return;
    // Listeners hear the starting value either way: the first item when nothing is selected,
    // otherwise the stored selection. An empty list with no selection stays silent.
    if (PelkTools::IsEmptyText(selectedItem)) {
        if (items->get_Count() > 0)
            set_value((*items)[0]);
    } else {
        TriggerCallbacks();
    }
}

void UIPopupList::OnDisable() { Close(); }

// ---- UI event messages ----

void UIPopupList::OnClick()
{
    // ClickOrTap accepts any pointer, while RightClick also requires the pointer id to be -2.
    if (openOn == OpenOn::ClickOrTap || (openOn == OpenOn::RightClick && UICamera::currentPointerId == -2))
        Show();
}

void UIPopupList::OnDoubleClick()
{
    if (openOn == OpenOn::DoubleClick)
        Show();
}

void UIPopupList::OnSelect(bool isSelected)
{
    if (!isSelected)
        Close();
}

void UIPopupList::OnLanguageChanged()
{
    // The selection holds the untranslated text and doesn't change; notifying again gives
    // listeners the chance to translate it anew.
    if (isLocalized)
        TriggerCallbacks();
}

// Gives -1 when nothing is highlighted and also while the list is closed, since Close empties
// labels.
int32_t UIPopupList::IndexOfHighlighted()
{
    for (int32_t i = 0; i < labels->get_Count(); ++i)
        if ((*labels)[i] == highlightedLabel)
            return i;
    return -1;
}

void UIPopupList::OnKey(KeyCode key)
{
    if (!get_enabled() || !get_gameObject()->get_activeInHierarchy() || !get_handleEvents())
        return;
    const int32_t index = IndexOfHighlighted();
    // Stepping stops at both ends without wrapping round. Each step goes through Select, so the
    // value changes and callbacks run while the list is still open. With index -1, the forward
    // step takes max(-1, 0) + 1 = 1, as if the first label had been current.
    switch (static_cast<int32_t>(key)) {
    case 27:
        Close();
        break;
    case 274: {
        const int32_t next = std::max(index, 0) + 1;
        if (next < labels->get_Count())
            Select((*labels)[next], false);
        break;
    }
    case 273:
        if (index > 0)
            Select((*labels)[index - 1], false);
        break;
    default:
        break;
    }
}

// ---- Item events ----

ScriptObject* UIPopupList::ListenerParameter(GameObject* go)
{
    auto* listener = IsAlive(go) ? go->GetComponent<PelkEventListener>() : nullptr;
    return IsAlive(listener) ? listener->userValue : nullptr;
}

void UIPopupList::OnItemHover(GameObject* go, bool isOver)
{
    // Hovering moves the highlight only; the value changes on a press.
    if (isOver && IsAlive(go))
        Highlight(go->GetComponent<UILabel>(), false);
}

void UIPopupList::OnItemPress(GameObject* go, bool isPressed)
{
    if (isPressed && IsAlive(go))
        Select(go->GetComponent<UILabel>(), true);
}

// The press that came before has already made the selection, so the click only has to close.
void UIPopupList::OnItemClick(GameObject*) { Close(); }

void UIPopupList::Select(UILabel* label, bool instant)
{
    Highlight(label, instant);
    // The text comes from the listener, not the label, because the label may show a translation.
    // Without a text the selection is cleared and no callback runs.
    ScriptObject* parameter = IsAlive(label) ? ListenerParameter(label->get_gameObject()) : nullptr;
    if (auto* text = ScriptCasts::TestCast<ScriptString>(parameter); text != nullptr)
        set_value(text);
    else
        selectedItem = nullptr;
    PlayClickSounds();
}

// The list's own click sounds, at their volumes and the normal pitch.
void UIPopupList::PlayClickSounds()
{
    auto* sounds = get_gameObject()->GetComponents<PelkPlaySound>();
    if (sounds == nullptr)
        return;
    for (int32_t i = 0; i < sounds->Count(); ++i) {
        PelkPlaySound* sound = (*sounds)[static_cast<uintptr_t>(i)];
        if (IsAlive(sound) && sound->trigger == PelkPlaySound::Trigger::OnClick)
            PelkTools::PlayUISound(sound->audioClip, sound->volume, 1.0f);
    }
}

// ---- Highlight ----

Vector3 UIPopupList::GetHighlightPosition()
{
    if (!IsAlive(highlightedLabel) || !IsAlive(highlight) || !IsAlive(atlas))
        return Vector3(0.0f, 0.0f, 0.0f);
    PelkSpriteData* record = atlas->FindRecord(highlightSprite);
    if (record == nullptr)
        return Vector3(0.0f, 0.0f, 0.0f);
    const float pixel = atlas->GetPixelSize();
    const Vector3 at = highlightedLabel->get_transform()->get_localPosition();
    // Shifts by the sprite's left and top borders so that they lie outside the text: a label at
    // (10, -20) with borders 4 and 6 and pixel size 1 gives (6, -14). Show widens the sprite by
    // twice these borders to match.
    const float left = static_cast<float>(record->edgeLeft) * pixel;
    const float top = static_cast<float>(record->edgeTop) * pixel;
    return Vector3(at.x - left, at.y + top, at.z + 1.0f);
}

void UIPopupList::Highlight(UILabel* label, bool instant)
{
    // Without a sprite, as when the list is closed, not even highlightedLabel changes.
    if (!IsAlive(highlight))
        return;
    // Must be set before GetHighlightPosition, which reads it.
    highlightedLabel = label;
    if (!IsAlive(atlas) || atlas->FindRecord(highlightSprite) == nullptr)
        return;
    const Vector3 target = GetHighlightPosition();
    if (instant || !isAnimated) {
        highlight->get_transform()->set_localPosition(target);
        return;
    }
    PopupEaseOut(PelkTweenPosition::Begin(highlight->get_gameObject(), kHighlightSeconds, target));
    // One coroutine serves all highlight moves: it reads highlightedLabel anew each frame, so a
    // second one would only repeat its work.
    if (!tweening) {
        tweening = true;
        StartCoroutine(PopupText(kUpdateTweenPositionRoutine));
    }
}

OrvaneEngine::IEnumerator UIPopupList::UpdateTweenPosition()
{
    for (;;) {
        PelkTweenPosition* tween =
            IsAlive(highlight) ? highlight->get_gameObject()->GetComponent<PelkTweenPosition>() : nullptr;
        if (!IsAlive(tween) || !tween->get_enabled() || !IsAlive(highlightedLabel))
            break;
        // The target is refreshed every frame because the label may itself still be sliding into
        // place from the opening animation.
        tween->to = GetHighlightPosition();
        co_yield nullptr;
    }
    // Lets the next Highlight start the coroutine again.
    tweening = false;
}

OrvaneEngine::IEnumerator UIPopupList::CloseIfUnselected()
{
    // Skips the frame in which the list opens, so the first comparison is made one frame later.
    co_yield nullptr;
    for (;;) {
        if (UICamera::GetSelectedObject() != selectionAtOpen) {
            Close();
            break;
        }
        co_yield nullptr;
    }
}

// ---- Animations ----

void UIPopupList::AnimateColor(PelkWidget* widget)
{
    const Color c = widget->get_color();
    // Starts transparent and fades to the colour the widget had, so colours must be set before
    // this is called.
    widget->set_color(Color(c.r, c.g, c.b, 0.0f));
    PopupEaseOut(PelkTweenColor::Begin(widget->get_gameObject(), kAnimationSeconds, c));
}

void UIPopupList::AnimatePosition(PelkWidget* widget, bool placeAbove, float bottom)
{
    Transform* t = widget->get_transform();
    const Vector3 target = t->get_localPosition();
    // Rows start together at the edge nearest the trigger and spread out to their places: from the
    // top when the list hangs below, from bottom when it stands above.
    t->set_localPosition(Vector3(target.x, placeAbove ? bottom : 0.0f, target.z));
    PopupEaseOut(PelkTweenPosition::Begin(widget->get_gameObject(), kAnimationSeconds, target));
}

void UIPopupList::AnimateScale(PelkWidget* widget, bool placeAbove, float)
{
    GameObject* go = widget->get_gameObject();
    Transform* t = widget->get_transform();
    const Vector3 target = t->get_localPosition();
    // The background starts one row high, borders included: 24 + 2 * 5 = 34, which for a full
    // height of 170 is a scale of 0.2.
    const float minSize = static_cast<float>(get_activeFontSize()) * get_activeFontScale() + backgroundBorder * 2.0f;
    t->set_localScale(Vector3(1.0f, minSize / static_cast<float>(widget->get_height()), 1.0f));
    PopupEaseOut(PelkTweenScale::Begin(go, kAnimationSeconds, Vector3(1.0f, 1.0f, 1.0f)));
    // The pivot is at the top, so a shrunken background would float at the far end of a list above
    // the trigger. Starting it lower by height - minSize, here 136, holds the bottom edge still
    // while it grows.
    if (placeAbove) {
        const float height = static_cast<float>(widget->get_height());
        t->set_localPosition(Vector3(target.x, target.y - height + minSize, target.z));
        PopupEaseOut(PelkTweenPosition::Begin(go, kAnimationSeconds, target));
    }
}

void UIPopupList::Animate(PelkWidget* widget, bool placeAbove, float bottom)
{
    AnimateColor(widget);
    AnimatePosition(widget, placeAbove, bottom);
}

// ---- Show ----

void UIPopupList::PlaceDropDown(Vector3& triggerMin, Vector3& triggerMax, Vector3& reference)
{
    Transform* dropTransform = dropDown->get_transform();
    // Opened by hand while another object holds the selection, the list appears at the pointer,
    // and the trigger becomes a single point with no width or height. selectionAtOpen must be set
    // before this runs.
    if (openOn == OpenOn::Manual && selectionAtOpen != get_gameObject()) {
        const Vector2 pointer = UICamera::lastPointerPosition;
        Camera* cam = panel->GetAnchorCamera();
        Vector3 at = IsAlive(cam) ? cam->ScreenToWorldPoint(Vector3(pointer.x, pointer.y, 0.0f)) : Vector3();
        at = dropTransform->get_parent()->InverseTransformPoint(at);
        dropTransform->set_localPosition(at);
        triggerMin = at;
        triggerMax = at;
        reference = dropTransform->get_position();
        return;
    }
    Transform* own = get_transform();
    // Measured in the parent's coordinates, which the drop-down shares as a sibling. Its origin
    // goes to the lower left corner, so the list hangs below unless Show moves it.
    const Bounds bounds = PelkMathUtil::RelativeWidgetBounds(own->get_parent(), own, false, false);
    triggerMin = bounds.get_min();
    triggerMax = bounds.get_max();
    dropTransform->set_localPosition(triggerMin);
    reference = own->get_position();
}

UILabel* UIPopupList::AddItemLabel(int32_t index, Vector2 origin, float y)
{
    ScriptString* item = (*items)[index];
    auto* label = PelkTools::AddChildWidget<UILabel>(dropDown);
    label->get_gameObject()->set_name(ScriptString::NewUtf8(std::to_string(index).c_str()));
    label->set_pivot(PivotPoint::TopLeft);
    label->set_bitmapFont(bitmapFont);
    if (IsAlive(trueTypeFont))
        label->set_vectorFont(trueTypeFont);
    label->set_fontSize(fontSize);
    label->set_fontStyle(fontStyle);
    label->set_text(isLocalized ? Localization::Get(item) : item);
    label->set_color(textColor);
    const Vector2 pivotOffset = label->GetPivotOffset();
    label->get_transform()->set_localPosition(Vector3(origin.x + padding.x - pivotOffset.x, y, -1.0f));
    // Lets the label take its natural size, so that Show can find the widest one before fixing a
    // common width.
    label->set_overflowMethod(UILabel::Overflow::GrowBoth);
    label->set_alignment(static_cast<PelkText::Alignment>(alignment));
    auto* listener = PelkEventListener::GetOrAdd(label->get_gameObject());
    // Handlers are looked up by name and parameter count on the object's own class, so these names
    // must stay in step with the METHOD entries.
    auto* type = GetClass();
    auto method = [type](const char* name, int32_t parameters) {
        return type->FindMethod(name, parameters, kSearchInstanceOnly);
    };
    listener->onHover = PelkEventListener::BoolHandler::New(this, method("OnItemHover", 2));
    listener->onPress = PelkEventListener::BoolHandler::New(this, method("OnItemPress", 2));
    listener->onClick = PelkEventListener::Handler::New(this, method("OnItemClick", 1));
    // Keeps the untranslated item, which Select later uses as the value.
    listener->userValue = item;
    return label;
}

void UIPopupList::FitItemColliders(float width, float labelHeight)
{
    const Vector3 center(width * 0.5f, -labelHeight * 0.5f, 0.0f);
    // Boxes are one row pitch high, so neighbours meet without a gap. With labelHeight 24 and
    // padding.y 4, a box reaches from +2 to -26 around its label, and the next one, 28 lower,
    // starts at -26.
    const Vector3 size(width, labelHeight + padding.y, 1.0f);
    for (int32_t i = 0; i < labels->get_Count(); ++i) {
        UILabel* label = (*labels)[i];
        GameObject* go = label->get_gameObject();
        PelkTools::AttachWidgetCollider(go);
        label->keepColliderSized = false;
        if (auto* box = go->GetComponent<BoxCollider>(); IsAlive(box)) {
            box->set_center(Vector3(center.x, center.y, box->get_center().z));
            box->set_size(size);
        } else if (auto* box2D = go->GetComponent<BoxCollider2D>(); IsAlive(box2D)) {
            box2D->set_center(Vector2(center.x, center.y));
            box2D->set_size(Vector2(size.x, size.y));
        }
    }
}

void UIPopupList::Show()
{
    GameObject* own = get_gameObject();
    // An open list also lands here, so a second Show closes it.
    if (!get_enabled() || !own->get_activeInHierarchy() || dropDown != nullptr || !IsAlive(atlas) || !get_isValid() ||
        items->get_Count() == 0) {
        Close();
        return;
    }
    labels->Clear();
    if (!IsAlive(panel)) {
        panel = UIPanel::FindFor(get_transform(), false);
        if (!IsAlive(panel))
            return;
    }
    // Takes the keys over from the key navigation until Close returns them.
    set_handleEvents(true);

    Transform* parent = get_transform()->get_parent();
    dropDown = PelkTools::CreateChild(IsAlive(parent) ? parent->get_gameObject() : own);
    dropDown->set_name(PopupText(kDropDownName));
    dropDown->set_layer(own->get_layer());
    // Without a parent the drop-down was created under this object and is now detached, so it ends
    // up at the root like its owner.
    if (!IsAlive(parent))
        dropDown->get_transform()->set_parent(nullptr);

    // Stops a watcher left from an earlier opening before selectionAtOpen changes under it.
    StopCoroutine(PopupText(kCloseIfUnselectedRoutine));
    // Something has to be selected for the watcher to notice a change, so this object takes the
    // selection when it is free.
    if (!IsAlive(UICamera::GetSelectedObject())) {
        selectionAtOpen = own;
        UICamera::SetSelectedObject(own);
    } else {
        selectionAtOpen = UICamera::GetSelectedObject();
    }
    Vector3 triggerMin, triggerMax, reference;
    PlaceDropDown(triggerMin, triggerMax, reference);
    StartCoroutine(PopupText(kCloseIfUnselectedRoutine));
    Transform* dropTransform = dropDown->get_transform();
    dropTransform->set_localRotation(Quaternion::get_identityRotation());
    dropTransform->set_localScale(Vector3(1.0f, 1.0f, 1.0f));

    background = PelkTools::CreateChildSprite(dropDown, atlas, backgroundSprite);
    background->set_pivot(PivotPoint::TopLeft);
    // Taken before the highlight and labels exist, which places the background above what the
    // panel already holds.
    background->set_depth(PelkTools::NextFreeDepth(panel->get_gameObject()));
    background->set_color(backgroundColor);
    const Vector4 border = background->get_border();
    // Kept in a field for AnimateScale, which needs the border for its starting height.
    backgroundBorder = border.y;
    background->get_transform()->set_localPosition(Vector3(0.0f, border.y, 0.0f));

    highlight = PelkTools::CreateChildSprite(dropDown, atlas, highlightSprite);
    highlight->set_pivot(PivotPoint::TopLeft);
    highlight->set_color(highlightColor);
    PelkSpriteData* record = atlas->FindRecord(highlightSprite);
    if (record == nullptr)
        return;
    const float hlLeft = static_cast<float>(record->edgeLeft);
    const float hlTop = static_cast<float>(record->edgeTop);
    const float scale = get_activeFontScale();
    const float labelHeight = static_cast<float>(get_activeFontSize()) * scale;
    float x = 0.0f;
    float y = -padding.y;

    // A selection no longer among the items is dropped without a callback.
    bool listed = false;
    for (int32_t i = 0; i < items->get_Count() && !listed; ++i)
        listed = PelkTools::SameText((*items)[i], selectedItem);
    if (!listed)
        selectedItem = nullptr;
    for (int32_t i = 0; i < items->get_Count(); ++i) {
        UILabel* label = AddItemLabel(i, Vector2(border.x, 0.0f), y);
        // Row tops with labelHeight 24 and padding.y 4 are -4, -32 and -60, and y ends at -88
        // after three rows.
        y -= labelHeight + padding.y;
        x = std::max(x, label->get_measuredSize().x);
        ScriptString* item = (*items)[i];
        // With nothing selected the first row is highlighted but not chosen. The move is instant
        // because the sprite has no earlier place to come from.
        if (PelkTools::SameText(item, selectedItem) || (i == 0 && PelkTools::IsEmptyText(selectedItem)))
            Highlight(label, true);
        labels->Add(label);
    }
    const float inset = (border.x + padding.x) * 2.0f;
    // Makes the list at least as wide as its trigger: for a trigger of 200, scale 1 and an inset
    // of 20, labels are at least 180 wide.
    x = std::max(x, (triggerMax.x - triggerMin.x) * scale - inset);
    FitItemColliders(x, labelHeight);

    const int32_t labelWidth = PopupRound(x);
    x += inset;
    // Adds the lower border, so y is now the background's bottom edge. With border.y 6 the three
    // rows above give -94 and a height of 6 + 94 = 100.
    y -= border.y;
    background->set_width(PopupRound(x));
    background->set_height(PopupRound(border.y - y));
    for (int32_t i = 0; i < labels->get_Count(); ++i) {
        UILabel* label = (*labels)[i];
        // Measuring is done, so all labels get the common width, and text too large for it
        // shrinks.
        label->set_overflowMethod(UILabel::Overflow::ShrinkContent);
        label->set_width(labelWidth);
    }
    const float pixel = atlas->GetPixelSize();
    highlight->set_width(PopupRound(x - inset + hlLeft * 2.0f * pixel));
    highlight->set_height(PopupRound(labelHeight + hlTop * 2.0f * pixel));

    bool placeAbove = position == Position::Above;
    // Opens upwards when the reference point is in the lower half of the event camera's view;
    // without such a camera it opens downwards.
    if (position == Position::Auto) {
        UICamera* eventCamera = UICamera::FindByLayer(selectionAtOpen->get_layer());
        if (eventCamera != nullptr && IsAlive(eventCamera->ownCamera()))
            placeAbove = eventCamera->ownCamera()->WorldToViewportPoint(reference).y < 0.5f;
    }
    if (isAnimated) {
        const float bottom = y + labelHeight;
        Animate(highlight, placeAbove, bottom);
        for (int32_t i = 0; i < labels->get_Count(); ++i)
            Animate((*labels)[i], placeAbove, bottom);
        AnimateColor(background);
        AnimateScale(background, placeAbove, bottom);
    }
    if (placeAbove)
        dropTransform->set_localPosition(Vector3(triggerMin.x, triggerMax.y - y - border.y, triggerMin.z));

    // Read back after both placements, so the correction that keeps the list within the panel
    // applies to its final position.
    const Vector3 at = dropTransform->get_localPosition();
    const Vector2 min(at.x, at.y);
    const Vector2 max(min.x + static_cast<float>(background->get_width()),
                      min.y - static_cast<float>(background->get_height()));
    dropTransform->set_localPosition(at + panel->ConstrainOffsetFor(min, max));
}

// ---- Close ----

void UIPopupList::Close()
{
    // Runs even when nothing is open, so repeated calls are harmless.
    StopCoroutine(PopupText(kCloseIfUnselectedRoutine));
    selectionAtOpen = nullptr;
    if (dropDown == nullptr)
        return;
    // Emptied at once, not after the fade, so OnKey has no labels to step through in the meantime.
    labels->Clear();
    set_handleEvents(false);
    if (isAnimated && IsAlive(dropDown)) {
        Array<PelkWidget*>* widgets = dropDown->GetComponentsInSubtree<PelkWidget>();
        for (int32_t i = 0; widgets != nullptr && i < widgets->Count(); ++i) {
            PelkWidget* w = (*widgets)[static_cast<uintptr_t>(i)];
            const Color c = w->get_color();
            PopupEaseOut(PelkTweenColor::Begin(w->get_gameObject(), kAnimationSeconds, Color(c.r, c.g, c.b, 0.0f)));
        }
        // The list stays on screen while it fades, and with its colliders off it can't be hovered
        // or pressed any more.
        Array<Collider*>* colliders = dropDown->GetComponentsInSubtree<Collider>();
        for (int32_t i = 0; colliders != nullptr && i < colliders->Count(); ++i)
            (*colliders)[static_cast<uintptr_t>(i)]->set_enabled(false);
        Array<Collider2D*>* colliders2D = dropDown->GetComponentsInSubtree<Collider2D>();
        for (int32_t i = 0; colliders2D != nullptr && i < colliders2D->Count(); ++i)
            (*colliders2D)[static_cast<uintptr_t>(i)]->set_enabled(false);
        // The delay equals the fade time, so the object goes just as it has become transparent.
        OrvaneEngine::Object::Destroy(dropDown, kAnimationSeconds);
    } else {
        OrvaneEngine::Object::Destroy(dropDown);
    }
    // Dropped before the delayed destruction happens, so Show can build a new list while the old
    // one is still fading.
    background = nullptr;
    highlight = nullptr;
    dropDown = nullptr;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::UIPopupList::Position);
ORVANE_SCRIPT_ENUM(Pelk::UIPopupList::OpenOn);
ORVANE_SCRIPT_CLASS(Pelk::UIPopupList::LegacyEvent, System::MulticastDelegate);

namespace {
using AddItemOne = void(ScriptString*);
using AddItemTwo = void(ScriptString*, ScriptObject*);
}  // namespace

// The two coroutines are started by name and the item handlers found by name, so renaming any of
// them means changing the entry here as well. AddItem needs METHOD_SIG with a signature to tell
// its two overloads apart.
ORVANE_SCRIPT_CLASS(
    Pelk::UIPopupList, OrvaneEngine::ScriptBehaviour,
    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::UIPopupList::kComponentMenu), STATIC_FIELD(current),
    FIELD(atlas), FIELD(bitmapFont), FIELD(trueTypeFont), FIELD(fontSize), FIELD(fontStyle), FIELD(backgroundSprite),
    FIELD(highlightSprite), FIELD(position), FIELD(alignment), FIELD(items), FIELD(itemData), FIELD(padding),
    FIELD(textColor), FIELD(backgroundColor), FIELD(highlightColor), FIELD(isAnimated), FIELD(isLocalized),
    FIELD(openOn), FIELD(onChange), FIELD(messageTarget, OrvaneEngine::HideInInspector),
    FIELD(messageName, OrvaneEngine::HideInInspector), FIELD(textScale, OrvaneEngine::HideInInspector),
    FIELD(font, OrvaneEngine::HideInInspector), FIELD(textLabel, OrvaneEngine::HideInInspector),
    PRIVATE_FIELD(selectedItem), PRIVATE_FIELD(panel), PRIVATE_FIELD(dropDown), PRIVATE_FIELD(background),
    PRIVATE_FIELD(highlight), PRIVATE_FIELD(highlightedLabel), PRIVATE_FIELD(labels), PRIVATE_FIELD(backgroundBorder),
    PRIVATE_FIELD(selectionAtOpen), PRIVATE_FIELD(legacyEvent, OrvaneEngine::HideInInspector),
    PRIVATE_FIELD(useDynamicFont, OrvaneEngine::HideInInspector), PRIVATE_FIELD(tweening), METHOD(get_value),
    METHOD(set_value), METHOD(get_selection), METHOD(set_selection), METHOD(get_data), METHOD(get_isOpen),
    METHOD(get_isValid), METHOD(get_activeFontSize), METHOD(get_activeFontScale), METHOD(get_assignedFont),
    METHOD(set_assignedFont), METHOD(get_handleEvents), METHOD(set_handleEvents), METHOD(Clear),
    METHOD_SIG(AddItem, AddItemOne), METHOD_SIG(AddItem, AddItemTwo), METHOD(Show), METHOD(Close),
    METHOD(TriggerCallbacks), METHOD(OnEnable), METHOD(OnValidate), METHOD(Start), METHOD(OnDisable), METHOD(OnClick),
    METHOD(OnDoubleClick), METHOD(OnSelect), METHOD(OnKey), METHOD(OnLanguageChanged), METHOD(OnItemHover),
    METHOD(OnItemPress), METHOD(OnItemClick), METHOD(CloseIfUnselected), METHOD(UpdateTweenPosition));
