/*
 * Plays the atlas sprites whose names start with a prefix, in name order, on a PelkSprite.
 * RebuildFrameList collects and sorts the names; Update adds up elapsed time and moves frameIndex,
 * and ShowCurrent gives the sprite the name at that index. The list is a snapshot of names, so a
 * change of the atlas or its records shows only after a rebuild.
 */
#include "Scripts/UIToolkit/UI/PelkSpriteAnimation.h"

#include <algorithm>
#include <string_view>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/UIToolkit/Internal/PelkRealClock.h"
#include "Scripts/UIToolkit/UI/PelkAtlas.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

namespace Pelk {

namespace {

// Null reads as empty, so a null prefix and an empty one are equal and both match all named
// records.
std::u16string_view ViewOf(ScriptString* text) { return text == nullptr ? std::u16string_view() : text->View(); }

// Folds only A to Z; other letters compare by their code unit.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c; }

// The culture's order of names: compared ignoring case first, then lower
// case before upper case.
bool ComesBefore(ScriptString* a, ScriptString* b)
{
    const std::u16string_view x = ViewOf(a), y = ViewOf(b);
    const size_t common = std::min(x.size(), y.size());
    // Digits compare one by one, so "run10" comes before "run2"; frame numbers need leading zeros
    // to play in order.
    for (size_t i = 0; i < common; ++i)
        if (Lower(x[i]) != Lower(y[i]))
            return Lower(x[i]) < Lower(y[i]);
    if (x.size() != y.size())
        return x.size() < y.size();
    // Only names differing in case alone get this far: "run" comes before "Run". Identical names
    // return false, as the sort requires.
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return Lower(x[i]) == x[i];
    return false;
}

}  // namespace

void PelkSpriteAnimation::set_framePrefix(ScriptString* value)
{
    if (ViewOf(value) == ViewOf(framePrefix))
        return;
    framePrefix = value;
    RebuildFrameList();
}

void PelkSpriteAnimation::RebuildFrameList()
{
    if (!IsAlive(sprite))
        sprite = GetComponent<PelkSprite>();
    if (frameNames == nullptr)
        frameNames = NewScriptObject<NameList>();
    // Empties the list by hand but keeps its array; the slots are nulled so that old names are not
    // kept reachable.
    for (int32_t i = 0; i < frameNames->get_Count(); ++i)
        (*frameNames)[i] = nullptr;
    frameNames->_size = 0;
    ++frameNames->_version;
    PelkAtlas* atlas = IsAlive(sprite) ? sprite->GetAtlas() : nullptr;
    if (!IsAlive(atlas))
        return;
    PelkAtlas::RecordList* records = atlas->get_records();
    const std::u16string_view prefix = ViewOf(framePrefix);
    for (int32_t i = 0; records != nullptr && i < records->get_Count(); ++i)
    {
        PelkSpriteData* record = (*records)[i];
        if (record != nullptr && record->name != nullptr && record->name->View().starts_with(prefix))
            frameNames->Add(record->name);
    }
    ScriptString** names = frameNames->_items == nullptr ? nullptr : frameNames->_items->Elements();
    // Sorts only the filled part, as the array may be longer than the count.
    if (names != nullptr)
        std::stable_sort(names, names + frameNames->get_Count(), &ComesBefore);
}

void PelkSpriteAnimation::ShowCurrent()
{
    // Needs a live sprite and a frameIndex inside frameNames; Update and Restart check both before
    // calling.
    sprite->SetSpriteByName((*frameNames)[frameIndex]);
    if (snapToSize)
        PelkWidget::CallSnapToPixels(sprite);
}

void PelkSpriteAnimation::Update()
{
    const int32_t count = get_frameCount();
    if (!active || count < 2 || !OrvaneEngine::Application::get_isPlaying() || frameRate < 1)
        return;
    elapsed += PelkRealClock::get_deltaTime();
    const float rate = 1.0f / static_cast<float>(frameRate);
    if (!(rate < elapsed))
        return;
    // The remainder carries over to keep the average pace: at 10 frames a second, 0.13 leaves
    // 0.03. A long stall is worked off one frame per update.
    elapsed = rate > 0.0f ? elapsed - rate : 0.0f;
    if (++frameIndex >= count)
    {
        frameIndex = 0;
        // Without repeat the index returns to 0 but nothing is shown, so the last frame stays
        // visible.
        active = repeat;
    }
    if (active && IsAlive(sprite))
        ShowCurrent();
}

void PelkSpriteAnimation::Restart()
{
    // Set even while the list is empty; Update stays idle until it holds two names.
    active = true;
    frameIndex = 0;
    if (IsAlive(sprite) && get_frameCount() > 0)
        ShowCurrent();
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSpriteAnimation, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkSpriteAnimation::kComponentMenu),
                    FIELD(frameRate), FIELD(framePrefix), FIELD(repeat), FIELD(snapToSize), FIELD(sprite),
                    FIELD(elapsed), FIELD(frameIndex), FIELD(active), FIELD(frameNames), METHOD(get_frameCount),
                    METHOD(get_frameRate), METHOD(set_frameRate), METHOD(get_framePrefix), METHOD(set_framePrefix),
                    METHOD(get_repeat), METHOD(set_repeat), METHOD(get_running), METHOD(Play), METHOD(Pause),
                    METHOD(Restart), METHOD(RebuildFrameList), METHOD(Start), METHOD(Update));
