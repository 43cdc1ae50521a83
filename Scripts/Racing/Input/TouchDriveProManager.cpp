/*
 * Lays the driving controls out on the screen from a table of numbered schemes and feeds the
 * frame's touches to the inherited finger table. Awake runs the base class's start-up, Start
 * applies the stored scheme, and Update then refreshes the screen size and the fingers.
 * ApplyScheme does the central work: it finds the scheme's row, shows or hides controls, places
 * them from the layout entries and sets the published flags and zones. Mirrored placing divides by
 * screenWidth, so the width has to be known first.
 */
#include "Scripts/Racing/Input/TouchDriveProManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ScriptRuntime/ScriptCasts.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GUI/GUI.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Input.h"
#include "Scripts/EngineApi/Screen.h"
#include "Scripts/EngineApi/Transform.h"
#include "Scripts/Racing/Input/TouchButton.h"
#include "Scripts/Racing/Input/TouchWheel.h"
#include "Scripts/Racing/Race/ScriptErrors.h"

namespace Racing {

using OrvaneEngine::Component;
using OrvaneEngine::Vector2;

namespace {

// How a scheme sets a zone.
enum class Zone { Unchanged, Whole, Right, Left, RightOrLeft, Zero };

// One row of the scheme table. `shown` has bit k - 1 set for controlk
// (1 .. 7); flags follow SetSchemeFlags' order.
struct Scheme {
    int32_t number;
    uint8_t shown;
    int32_t throttleEntry;
    int32_t brakeEntry;
    bool setsFlags;
    std::array<bool, 6> flags;  // autoAccelerate, throttleOnly, steerByTilt, pedalsShown, steerByWheel, steerByButtons
    Zone zoneA;
    Zone zoneB;
};

// Control numbers count from 1 and bits from 0: Shown({1, 3, 4}) sets bits 0, 2 and 3, giving 13.
constexpr uint8_t Shown(std::initializer_list<int> controls)
{
    uint8_t mask = 0;
    for (int control : controls)
        mask = static_cast<uint8_t>(mask | (1u << (control - 1)));
    return mask;
}

constexpr bool F = false;
constexpr bool T = true;

constexpr Scheme kSchemes[] = {
    {0, Shown({1}), 4, 2, T, {F, T, T, T, F, F}, Zone::Whole, Zone::Whole},
    {1, Shown({1, 3, 4}), 4, 2, T, {F, T, F, T, F, T}, Zone::Right, Zone::Left},
    {2, Shown({1, 7}), 4, 2, T, {F, T, F, T, T, F}, Zone::Right, Zone::Left},
    {10, Shown({2}), 4, 4, T, {T, F, T, T, F, F}, Zone::Whole, Zone::Whole},
    {11, Shown({2, 3, 4}), 4, 4, T, {T, F, F, T, F, T}, Zone::Whole, Zone::Right},
    {12, Shown({2, 7}), 4, 4, T, {T, F, F, T, T, F}, Zone::Whole, Zone::Right},
    {20, Shown({1, 2}), 1, 2, T, {F, F, T, T, F, F}, Zone::Zero, Zone::Zero},
    {21, Shown({1, 2}), 4, 3, T, {F, F, T, T, F, F}, Zone::Right, Zone::RightOrLeft},
    {22, Shown({1, 2, 3, 4}), 1, 2, T, {F, F, F, T, F, T}, Zone::Zero, Zone::Zero},
    {23, Shown({1, 2, 7}), 1, 2, T, {F, F, F, T, T, F}, Zone::Zero, Zone::Zero},
    {30, Shown({5, 6}), 1, 2, T, {T, F, F, F, F, F}, Zone::Unchanged, Zone::Unchanged},
};
constexpr int32_t kHideAll = 100;

const Scheme* FindScheme(int32_t number)
{
    for (const Scheme& scheme : kSchemes)
        if (scheme.number == number)
            return &scheme;
    return nullptr;
}

constexpr Vector2 kRightZone{0.51f, 1.0f};
constexpr Vector2 kLeftZone{-0.1f, 0.49f};
constexpr Vector2 kWholeZone{-0.1f, 1.0f};

// `current` is what the zone holds now and comes back for Unchanged, as in scheme 30. Scheme 21
// uses RightOrLeft: its brake sits at entry 3, by default on the left, so zoneB is the left range,
// or the right one when mirrored.
Vector2 ZoneValue(Zone zone, Vector2 current, bool mirrored)
{
    switch (zone)
    {
    case Zone::Whole:
        return kWholeZone;
    case Zone::Right:
        return mirrored ? kLeftZone : kRightZone;
    case Zone::Left:
        return kLeftZone;
    case Zone::RightOrLeft:
        return mirrored ? kRightZone : kLeftZone;
    case Zone::Zero:
        return {0.0f, 0.0f};
    case Zone::Unchanged:
        break;
    }
    return current;
}

// The overlay's label of each entry.
constexpr const char* kEntryNames[TouchDriveProManager::kEntryCount] = {
    "Throttle",   "Brake",      "Brake (left)", "Pedal (right)", "Steer left", "Steer right",
    "Wheel",      "Shift up",   "Shift down",   "Extra 1",       "Extra 2"};

}  // namespace

TouchDriveProManager::TouchDriveProManager()
{
    m_ReportsActive = true;
    m_PedalsShown = true;
    m_TiltSensitivity = 5.0f;
}

// The qualified name is needed: a plain Start() would run this class's own, which hides the base
// one that builds the finger table.
void TouchDriveProManager::Awake() { TouchDriveManager::Start(); }

void TouchDriveProManager::Start()
{
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    ApplyScheme(scheme);
    // Replaces the zones the scheme has just set, so a row's own zones last only from a later
    // ApplyScheme call. zoneB starts at 0 here, not at kLeftZone's -0.1.
    zoneA = kRightZone;
    zoneB = {0.0f, 0.49f};
}

void TouchDriveProManager::Update()
{
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    // With input off the slots are not cleared either: a finger held at that moment stays in the
    // table until UpdateFingers runs again.
    if (inputEnabled)
        UpdateFingers();
}

void TouchDriveProManager::OnGUI()
{
    if (!showLayoutOverlay)
        return;
    screenHeight = static_cast<float>(OrvaneEngine::Screen::get_height());
    screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());
    for (int32_t number = 1; number <= kEntryCount; ++number)
    {
        const TouchLayoutEntry& entry = Entry(number);
        if (!entry.shown)
            continue;
        const float x = std::clamp(entry.rect.x, -1.0f, 1.0f);
        const float y = std::clamp(entry.rect.y, -1.0f, 1.0f);
        char label[96];
        std::snprintf(label, sizeof label, "%s x=%g y=%g", kEntryNames[number - 1], x, y);
        // GUI y runs down from the top while entries measure up from the bottom. On a screen 600
        // pixels high, y 0.08 and height 200 give a top of 600 - 200 - 48 = 352.
        const OrvaneEngine::Rect box(x * screenWidth, screenHeight - entry.rect.w - screenHeight * y, entry.rect.z,
                                     entry.rect.w);
        OrvaneEngine::GUI::DrawBox(box, Text(label));
    }
}

void TouchDriveProManager::SetSchemeFlags(bool autoAccelerate, bool throttleOnly, bool steerByTilt,
                                          bool pedalsShown, bool steerByWheel, bool steerByButtons)
{
    m_AutoAccelerate = autoAccelerate;
    m_ThrottleOnly = throttleOnly;
    m_SteerByTilt = steerByTilt;
    m_PedalsShown = pedalsShown;
    m_SteerByWheel = steerByWheel;
    m_SteerByButtons = steerByButtons;
}

// Out-of-range numbers are clamped: 0 gives entry1 and 12 gives entry11. The reference is to the
// member itself, so writing through it changes the layout.
TouchLayoutEntry& TouchDriveProManager::Entry(int32_t number)
{
    TouchLayoutEntry* entries[kEntryCount] = {&entry1, &entry2, &entry3, &entry4,  &entry5, &entry6,
                                              &entry7, &entry8, &entry9, &entry10, &entry11};
    return *entries[std::clamp(number, 1, kEntryCount) - 1];
}

// Mirroring needs the width as a fraction of the screen, since x is the left edge: x 0.84 and 100
// pixels on a screen 1000 wide give 1 - 0.84 - 0.1 = 0.06.
float TouchDriveProManager::PlacedX(float x, float width) const
{
    return mirrored ? 1.0f - x - width / screenWidth : x;
}

namespace {

// The pedal and steering slots' controls, checked before anything changes.
void CheckSchemeControls(Component* const (&slots)[7])
{
    for (int32_t i = 0; i < 6; ++i)
        if (slots[i] != nullptr)
            ScriptCasts::StrictCast<TouchButton>(slots[i]);
    if (slots[6] != nullptr)
        ScriptCasts::StrictCast<TouchWheel>(slots[6]);
}

}  // namespace

void TouchDriveProManager::ApplyScheme(int32_t value)
{
    scheme = value;
    const Scheme* row = FindScheme(value);
    // An unknown number such as 5 ends here: it is stored, but controls, flags and zones keep
    // their state.
    if (row == nullptr && value != kHideAll)
        return;
    Component* const slots[7] = {control1, control2, control3, control4, control5, control6, control7};
    // A wrong type raises here, with the scheme number already stored but no control shown, hidden
    // or moved.
    CheckSchemeControls(slots);
    const uint8_t shown = row == nullptr ? 0 : row->shown;
    for (int32_t i = 0; i < 7; ++i)
        if (Alive(slots[i]))
            slots[i]->get_gameObject()->SetActiveRecursively((shown & (1u << i)) != 0);
    if (row == nullptr)
        return;
    if (screenWidth <= 0.0f)  // placed before the first frame: a mirrored x would divide by zero
        screenWidth = static_cast<float>(OrvaneEngine::Screen::get_width());

    auto place = [this](Component* control, int32_t entryNumber) {
        if (!Alive(control))
            return;
        // The entry's own shown flag plays no part here; it only governs the overlay box.
        const OrvaneEngine::Vector4 rect = Entry(entryNumber).rect;
        control->get_transform()->set_position({PlacedX(rect.x, rect.z), rect.y, rect.z});
    };
    place(control1, row->throttleEntry);
    place(control2, row->brakeEntry);
    // Swapping the entries keeps control3 to the left of control4 after mirroring: with the
    // default entries on a screen 1000 pixels wide they land at 0.737 and 0.83.
    place(control3, mirrored ? 6 : 5);
    place(control4, mirrored ? 5 : 6);
    place(control7, 7);
    place(control5, mirrored ? 9 : 8);
    place(control6, mirrored ? 8 : 9);
    // These two are outside the seven masked slots, so a scheme moves them without showing or
    // hiding them.
    place(control12, 10);
    place(control13, 11);

    const std::array<bool, 6>& f = row->flags;
    // All six are bools, so a swapped pair would still compile; the table's order must match the
    // parameters.
    SetSchemeFlags(f[0], f[1], f[2], f[3], f[4], f[5]);
    zoneA = ZoneValue(row->zoneA, zoneA, mirrored);
    zoneB = ZoneValue(row->zoneB, zoneB, mirrored);
}

}  // namespace Racing

ORVANE_SCRIPT_STRUCT(Racing::TouchLayoutEntry, FIELD(shown), FIELD(rect));

ORVANE_SCRIPT_CLASS(Racing::TouchDriveProManager, Racing::TouchDriveManager, IMPLEMENTS(Racing::TouchControlSetPro),
                    FIELD(inputEnabled), FIELD(scheme), FIELD(mirrored), FIELD(publishedFactor),
                    FIELD(showLayoutOverlay), FIELD(entry1), FIELD(entry2), FIELD(entry3), FIELD(entry4),
                    FIELD(entry5), FIELD(entry6), FIELD(entry7), FIELD(entry8), FIELD(entry9), FIELD(entry10),
                    FIELD(entry11), FIELD(screenHeight, System::NonSerializedAttribute),
                    FIELD(screenWidth, System::NonSerializedAttribute), FIELD(zoneA, System::NonSerializedAttribute),
                    FIELD(zoneB, System::NonSerializedAttribute), METHOD(Awake), METHOD(Start), METHOD(Update),
                    METHOD(OnGUI), METHOD(ApplyScheme), METHOD(SetSchemeFlags));
