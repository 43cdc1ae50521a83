/*
 * Builds the default GUI skin as data, driven by the kLooks table. AddDefaultSkin creates a script
 * asset and a component, binds one to the other, then fills the script object it gets back with a
 * font, a style for each slot and an empty list of custom styles. StyleOf turns one kLooks row
 * into a style, and TextureID turns the row's texture names into instance ids through the built-in
 * table. Rows are matched to slots by position alone, so a row moved in kLooks changes which
 * control it styles. The script object is fetched once the script is set, and the style cache is
 * built after the styles are in place.
 */
#include "Tools/DataBuilder/DefaultSkin.h"

#include <cstring>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/persistence/BuiltinResourceManager.h"
#include "Runtime/scripthost/ScriptAsset.h"
#include "Runtime/scripthost/ScriptBehaviour.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/GUI/GUISkin.h"
#include "Tools/DataBuilder/DataBuilder.h"

namespace {

constexpr int32_t kSkinLocalID = kDefaultSkinLocalID;
constexpr int32_t kSkinScriptLocalID = kDefaultSkinScriptLocalID;
// Names the second script asset, which the skin itself holds no reference to.
constexpr int32_t kDialogScriptLocalID = 11999;
constexpr int32_t kFontLocalID = 10102;
constexpr const char* kSkinObjectName = "GameSkin";

const ColorRGBA kLightText(0.9f, 0.9f, 0.9f, 1.0f);
const ColorRGBA kWhiteText(1.0f, 1.0f, 1.0f, 1.0f);

// The state indices of the native style.
enum State { kNormal, kHover, kActive, kFocused, kOnNormal, kOnHover, kOnActive, kOnFocused };

// How one slot looks: its textures per state (null: none), its offsets
// (left, right, top, bottom) and a few layout values.
struct SlotLook {
    // Indexed by State. A row may list fewer names than there are states, and the rest become
    // null: the button row stops after its seventh name, so kOnFocused has no texture, and its
    // explicit nullptr in fourth place keeps the "on" names from sliding into kFocused.
    const char* textures[GUIStyle::kStateCount];
    // The toggle row's {14, 0, 14, 0} therefore means 14 at the left and at the top, nothing at
    // the right and bottom.
    RectOffset border;
    RectOffset padding;
    RectOffset margin;
    int32_t alignment;
    bool wordWrap;
    // Horizontal bars set only the height (slider 12, scroll bar 15), vertical bars only the
    // width, and slider thumbs both. The scroll bar's thumb is 13 with a leading margin of 1,
    // which leaves 1 of the bar's 15 on the far side.
    float fixedWidth;
    float fixedHeight;
};

// Anchors count row by row, three to a row: middle left is 1 * 3 + 0 = 3 and middle centre 1 * 3 +
// 1 = 4.
constexpr int32_t kUpperCenter = 1;
constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kMiddleCenter = 4;

// Slot 1 to 20, in the skin's slot order.
const SlotLook kLooks[OrvaneEngine::GUISkin::kSlotCount] = {
    // box
    {{"GameSkin/box.png"}, {6, 6, 6, 6}, {4, 4, 4, 4}, {4, 4, 4, 4}, kUpperCenter, false, 0, 0},
    // button
    {{"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png", nullptr,
      "GameSkin/button on.png", "GameSkin/button on hover.png", "GameSkin/button active.png"},
     {6, 6, 6, 4}, {6, 6, 3, 3}, {4, 4, 4, 4}, kMiddleCenter, false, 0, 0},
    // toggle
    {{"GameSkin/toggle.png", "GameSkin/toggle hover.png", "GameSkin/toggle active.png", nullptr,
      "GameSkin/toggle on.png", "GameSkin/toggle on hover.png", "GameSkin/toggle on active.png"},
     {14, 0, 14, 0}, {15, 0, 3, 0}, {4, 4, 4, 4}, kMiddleLeft, false, 0, 0},
    // label
    {{}, {0, 0, 0, 0}, {3, 3, 3, 3}, {4, 4, 4, 4}, kMiddleLeft, true, 0, 0},
    // text field
    {{"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
     {3, 3, 3, 3}, {3, 3, 3, 3}, {4, 4, 4, 4}, kMiddleLeft, false, 0, 0},
    // text area
    {{"GameSkin/textfield.png", "GameSkin/textfield hover.png", nullptr, "GameSkin/textfield on.png"},
     {3, 3, 3, 3}, {3, 3, 3, 3}, {4, 4, 4, 4}, kMiddleLeft, true, 0, 0},
    // window
    {{"GameSkin/window.png", nullptr, nullptr, nullptr, "GameSkin/window on.png"}, {8, 8, 18, 8},
     {8, 8, 20, 8}, {0, 0, 0, 0}, kUpperCenter, false, 0, 0},
    // horizontal slider and its thumb
    {{"GameSkin/horizontalslider.png"}, {3, 3, 0, 0}, {-1, -1, 0, 0}, {4, 4, 4, 4},
     kMiddleLeft, false, 0, 12},
    {{"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
     {4, 4, 0, 0}, {7, 7, 0, 0}, {0, 0, 0, 0}, kMiddleLeft, false, 12, 12},
    // vertical slider and its thumb
    {{"GameSkin/verticalslider.png"}, {0, 0, 3, 3}, {0, 0, -1, -1}, {4, 4, 4, 4},
     kMiddleLeft, false, 12, 0},
    {{"GameSkin/slider thumb.png", "GameSkin/slidert humb hover.png", "GameSkin/slider thumb active.png"},
     {0, 0, 4, 4}, {0, 0, 7, 7}, {0, 0, 0, 0}, kMiddleLeft, false, 12, 12},
    // horizontal scroll bar, its thumb, its two buttons
    {{"GameSkin/horizontal scrollbar.png"}, {9, 9, 0, 0}, {0, 0, 0, 0}, {4, 4, 1, 4},
     kMiddleLeft, false, 0, 15},
    {{"GameSkin/horizontal scrollbar thumb.png"}, {6, 6, 6, 6}, {6, 6, 0, 0}, {0, 0, 1, 0},
     kMiddleLeft, false, 0, 13},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kMiddleLeft, false, 0, 0},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kMiddleLeft, false, 0, 0},
    // vertical scroll bar, its thumb, its two buttons
    {{"GameSkin/vertical scrollbar.png"}, {0, 0, 9, 9}, {0, 0, 0, 0}, {1, 4, 4, 4},
     kMiddleLeft, false, 15, 0},
    {{"GameSkin/vertical scrollbar thumb.png"}, {6, 6, 6, 6}, {0, 0, 6, 6}, {1, 0, 0, 0},
     kMiddleLeft, false, 13, 0},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kMiddleLeft, false, 0, 0},
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kMiddleLeft, false, 0, 0},
    // scroll view
    {{}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, kUpperCenter, false, 0, 0},
};

// The instance id of a skin texture of the built-in table, 0 for none.
InstanceID TextureID(DataBuilder& builder, const BuiltinResourceTable& table, const char* name)
{
    // A null name is the normal case of a state without a background, and must be caught before
    // strcmp, which cannot take null.
    if (name == nullptr)
        return 0;
    // The class is tested along with the name, so an entry of another class under the same name is
    // passed over. The first match wins.
    for (const BuiltinResourceEntry& entry : table.GetEntries())
        if (entry.classID == ClassIDs::Texture2D && std::strcmp(entry.name, name) == 0)
            return builder.InstanceIDFor(BuiltinResourceTable::kDefaultResourcesPath, entry.localID);
    // A name the table lacks gives the same 0 as a null one, so the strings in kLooks have to
    // match the table's names to the letter, case included.
    return 0;
}

// A new script style whose record looks as the slot's look says.
OrvaneEngine::GUIStyle* StyleOf(DataBuilder& builder, const BuiltinResourceTable& table, const SlotLook& look)
{
    auto* style = NewScriptObject<OrvaneEngine::GUIStyle>();
    // Has to run before m_Ptr is read: the next line dereferences that pointer as the native
    // record, and the writes below go straight into it.
    ScriptRuntime::Get().RunDefaultConstructor(style);
    auto& record = *static_cast<GUIStyle*>(style->m_Ptr);
    for (int state = 0; state < GUIStyle::kStateCount; ++state) {
        record.states[state].background = TextureID(builder, table, look.textures[state]);
        record.states[state].textColor = state == kNormal ? kLightText : kWhiteText;
    }
    record.border = look.border;
    record.padding = look.padding;
    record.margin = look.margin;
    record.alignment = look.alignment;
    record.wordWrap = look.wordWrap;
    record.fixedWidth = look.fixedWidth;
    record.fixedHeight = look.fixedHeight;
    return style;
}

// A built-in script asset of the engine's script API at its local id; null
// when the id is taken.
ScriptAsset* AddEngineScript(DataBuilder& builder, int32_t localID, const char* className)
{
    auto* script = static_cast<ScriptAsset*>(
        builder.CreateAt(BuiltinResourceTable::kDefaultResourcesPath, ClassIDs::ScriptAsset, localID));
    if (script == nullptr)
        return nullptr;
    // The class is identified by its name, namespace and assembly, all set here before Rebuild
    // runs.
    script->Init(CoreString(), className, "OrvaneEngine", "OrvaneEngine.dll", false);
    script->Rebuild();
    return script;
}

}  // namespace

bool AddDefaultSkin(DataBuilder& builder, std::string& error)
{
    const char* file = BuiltinResourceTable::kDefaultResourcesPath;
    ScriptAsset* script = AddEngineScript(builder, kSkinScriptLocalID, "GUISkin");
    auto* component = static_cast<ScriptBehaviour*>(builder.CreateAt(file, ClassIDs::ScriptBehaviour, kSkinLocalID));
    // Both objects are requested before either is checked, so one message covers a clash on either
    // id.
    if (script == nullptr || component == nullptr) {
        error = "the default skin's local ids are taken";
        return false;
    }
    // The engine adds the authorization dialog by its class name.
    if (AddEngineScript(builder, kDialogScriptLocalID, "UserAuthorizationDialog") == nullptr) {
        error = "the authorization dialog's script id is taken";
        return false;
    }
    component->SetName(kSkinObjectName);
    // The component refers to the script by instance id, which is why the script asset has to
    // exist first.
    component->SetScript(script->GetInstanceID(), nullptr);
    auto* skin = static_cast<OrvaneEngine::GUISkin*>(component->GetScriptObject());
    // Null here means that no script object came out of the binding; nothing of the skin has been
    // filled yet.
    if (skin == nullptr) {
        error = "the script class OrvaneEngine.GUISkin is missing";
        return false;
    }

    BuiltinResourceTable table;
    // The table must be filled before the slot loop, since TextureID searches its entries for each
    // background.
    table.Fill();
    // The skin's field holds a script object, so the font's id is resolved to the native object
    // and that is wrapped.
    skin->m_Font = static_cast<OrvaneEngine::Font*>(
        ObjectToScriptWrapper(PPtr<Object>(builder.InstanceIDFor(file, kFontLocalID)).Resolve()));
    // SlotMember gives a pointer to the member for a slot counted from 0, so slot 0 takes the
    // first row, the box, and the last slot the scroll view.
    for (int32_t slot = 0; slot < OrvaneEngine::GUISkin::kSlotCount; ++slot)
        skin->*OrvaneEngine::GUISkin::SlotMember(slot) = StyleOf(builder, table, kLooks[slot]);
    // An empty array rather than null: the skin has no styles beyond its slots.
    skin->m_CustomStyles = Array<OrvaneEngine::GUIStyle*>::New(0);
    // Names every slot's style.
    skin->BuildStyleCache();
    return true;
}
