#include "Scripts/UIToolkit/UI/PelkAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/Mathf.h"
#include "Scripts/EngineApi/Random.h"
#include "Scripts/EngineApi/Shader.h"
#include "Scripts/UIToolkit/Internal/PelkReplacementChain.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/UI/PelkSprite.h"
#include "Scripts/UIToolkit/UI/UIFont.h"
#include "Scripts/UIToolkit/UI/UILabel.h"

namespace Pelk {

using OrvaneEngine::Material;
using OrvaneEngine::Object;
using OrvaneEngine::Rect;
using OrvaneEngine::Texture;

namespace {

constexpr float kMinPixelSize = 0.25f;
constexpr float kMaxPixelSize = 4.0f;

bool Present(Object* object) { return Object::op_Implicit(object); }

bool IsEmpty(const ScriptString* s) { return s == nullptr || s->Length() == 0; }

bool SameOrdinal(const ScriptString* a, const ScriptString* b)
{
    return a != nullptr && b != nullptr && a->View() == b->View();
}

char16_t LowerUnit(char16_t c) { return PelkTools::LowerCaseUnit(c); }

std::u16string Lowered(std::u16string_view text)
{
    std::u16string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), LowerUnit);
    return lowered;
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return LowerUnit(x) == LowerUnit(y); });
}

// Words of the filter, lowered; empty words dropped.
std::vector<std::u16string> LoweredWords(std::u16string_view filter)
{
    std::vector<std::u16string> words;
    size_t start = 0;
    while (start <= filter.size())
    {
        size_t end = filter.find(u' ', start);
        if (end == std::u16string_view::npos)
            end = filter.size();
        if (end > start)
            words.push_back(Lowered(filter.substr(start, end - start)));
        start = end + 1;
    }
    return words;
}

int32_t CompareByName(PelkSpriteData* a, PelkSpriteData* b)
{
    return PelkTools::CompareNames(a == nullptr ? nullptr : a->name, b == nullptr ? nullptr : b->name);
}

// A rectangle in texture coordinates (y up) as pixels (y from the top), each
// edge rounded.
Rect TexCoordsToPixels(Rect uv, float textureWidth, float textureHeight)
{
    const float left = static_cast<float>(OrvaneEngine::Mathf::RoundAsInt(uv.x * textureWidth));
    const float right = static_cast<float>(OrvaneEngine::Mathf::RoundAsInt((uv.x + uv.width) * textureWidth));
    const float top = static_cast<float>(OrvaneEngine::Mathf::RoundAsInt((1.0f - (uv.y + uv.height)) * textureHeight));
    const float bottom = static_cast<float>(OrvaneEngine::Mathf::RoundAsInt((1.0f - uv.y) * textureHeight));
    return Rect(left, top, right - left, bottom - top);
}

int32_t Rounded(float value) { return OrvaneEngine::Mathf::RoundAsInt(value); }

}  // namespace

// ---- LegacySprite ----

PelkAtlas::LegacySprite::LegacySprite() : name(ScriptString::NewUtf8(kDefaultName)) {}

PelkAtlas::LegacySprite* PelkAtlas::LegacySprite::New()
{
    auto* old = NewScriptObject<LegacySprite>();
    ScriptRuntime::Get().RunDefaultConstructor(old);
    return old;
}

bool PelkAtlas::LegacySprite::get_hasPadding() const
{
    return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
}

// ---- PelkAtlas ----

PelkAtlas::PelkAtlas()
    : sprites(NewScriptObject<RecordList>()), legacySprites(NewScriptObject<LegacyList>()),
      nameIndex(PelkNameIndex::New())
{
}

PelkAtlas* PelkAtlas::ChainEnd()
{
    return PelkReplacementChain::EndOrOwner(this, &PelkAtlas::redirect, kMaxChainLength, chainLoopReported, "Pelk atlas", "atlas");
}

void PelkAtlas::ReportChainLoop() { PelkReplacementChain::ReportLoop(this, chainLoopReported, "Pelk atlas", "atlas"); }

Material* PelkAtlas::get_atlasMaterial() { return ChainEnd()->material; }

void PelkAtlas::set_atlasMaterial(Material* value)
{
    PelkAtlas* atlas = ChainEnd();
    if (!Present(atlas->material))
    {
        // The premultiplied answer is that of the new material, found on
        // the next question.
        atlas->premultipliedState = -1;
        atlas->material = value;
        return;
    }
    atlas->RefreshUsers();
    atlas->premultipliedState = -1;
    atlas->material = value;
    atlas->RefreshUsers();
}

bool PelkAtlas::get_usesPremultiply()
{
    PelkAtlas* atlas = ChainEnd();
    if (atlas->premultipliedState == -1)
    {
        bool premultiplied = false;
        if (Present(atlas->material))
        {
            OrvaneEngine::Shader* shader = atlas->material->get_shader();
            if (Present(shader))
            {
                const std::string name = ScriptString::ToUtf8(shader->get_name());
                premultiplied = name.find(kPremultipliedMarker) != std::string::npos;
            }
        }
        atlas->premultipliedState = premultiplied ? 1 : 0;
    }
    return atlas->premultipliedState == 1;
}

Texture* PelkAtlas::get_texture()
{
    Material* m = ChainEnd()->material;
    return Present(m) ? m->get_mainTex() : nullptr;
}

float PelkAtlas::GetPixelSize() { return ChainEnd()->pixelSize; }

void PelkAtlas::set_pixelSize(float value)
{
    PelkAtlas* atlas = ChainEnd();
    if (std::isnan(value))
        return;
    const float clamped = std::clamp(value, kMinPixelSize, kMaxPixelSize);
    if (clamped == atlas->pixelSize)
        return;
    atlas->pixelSize = clamped;
    atlas->RefreshUsers();
}

PelkAtlas::RecordList* PelkAtlas::RecordsHere()
{
    if (sprites == nullptr)
        sprites = NewScriptObject<RecordList>();
    return sprites;
}

PelkAtlas::RecordList* PelkAtlas::get_records()
{
    PelkAtlas* atlas = ChainEnd();
    if (atlas->RecordsHere()->get_Count() == 0)
        atlas->ConvertLegacy();
    return atlas->RecordsHere();
}

void PelkAtlas::set_records(RecordList* value) { ChainEnd()->sprites = value; }

PelkSpriteData* PelkAtlas::FindRecord(ScriptString* name) { return ChainEnd()->FindRecordHere(name); }

PelkSpriteData* PelkAtlas::FindRecordHere(ScriptString* name)
{
    if (IsEmpty(name))
        return nullptr;
    RecordList* list = RecordsHere();
    if (list->get_Count() == 0 && (!ConvertLegacy() || list->get_Count() == 0))
        return nullptr;
    if (nameIndex == nullptr || nameIndex->get_Count() != list->get_Count())
        RebuildNameIndex();
    int32_t index = -1;
    ScriptString* key = nullptr;
    if (!nameIndex->TryGetEntry(name, index, key))
        return FindBySearch(name);
    // The index is checked against the list: in range and still naming
    // the record (the list may have been shortened, reordered or renamed).
    if (index >= 0 && index < list->get_Count())
    {
        PelkSpriteData* record = (*list)[index];
        if (record != nullptr && (record->name == key || SameOrdinal(record->name, name)))
            return record;
    }
    RebuildNameIndex();
    if (!nameIndex->TryGetValue(name, index))
        return nullptr;
    return (*list)[index];
}

PelkSpriteData* PelkAtlas::FindBySearch(ScriptString* name)
{
    RecordList* list = RecordsHere();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        PelkSpriteData* record = (*list)[i];
        if (record == nullptr || IsEmpty(record->name) || !SameOrdinal(record->name, name))
            continue;
        RebuildNameIndex();
        return record;
    }
    return nullptr;
}

void PelkAtlas::RebuildNameIndex()
{
    if (nameIndex == nullptr)
        nameIndex = PelkNameIndex::New();
    nameIndex->Clear();
    RecordList* list = RecordsHere();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
        if (PelkSpriteData* record = (*list)[i])
            nameIndex->Set(record->name, i);
}

ScriptString* PelkAtlas::PickRandomName(ScriptString* prefix)
{
    if (prefix == nullptr)
        return nullptr;
    if (FindRecord(prefix) != nullptr)
        return prefix;
    RecordList* list = get_records();
    std::vector<ScriptString*> names;
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        PelkSpriteData* record = (*list)[i];
        if (record != nullptr && record->name != nullptr && record->name->View().starts_with(prefix->View()))
            names.push_back(record->name);
    }
    if (names.empty())
        return nullptr;
    return names[static_cast<size_t>(OrvaneEngine::Random::Range(0, static_cast<int32_t>(names.size())))];
}

void PelkAtlas::SortByName()
{
    RecordList* list = RecordsHere();
    if (list->get_Count() < 2)
        return;
    PelkSpriteData** first = list->_items->Elements();
    std::stable_sort(first, first + list->get_Count(),
                     [](PelkSpriteData* a, PelkSpriteData* b) { return CompareByName(a, b) < 0; });
    ++list->_version;
}

BufferList<ScriptString*>* PelkAtlas::ListNames()
{
    RecordList* list = get_records();
    auto* names = BufferList<ScriptString*>::New();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        PelkSpriteData* record = (*list)[i];
        if (record != nullptr && !IsEmpty(record->name))
            names->Add(record->name);
    }
    return names;
}

BufferList<ScriptString*>* PelkAtlas::ListNames(ScriptString* filter)
{
    if (IsEmpty(filter))
        return ListNames();
    RecordList* list = get_records();
    auto* names = BufferList<ScriptString*>::New();
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        PelkSpriteData* record = (*list)[i];
        if (record != nullptr && !IsEmpty(record->name) && SameIgnoringCase(record->name->View(), filter->View()))
        {
            names->Add(record->name);
            return names;
        }
    }
    const std::vector<std::u16string> words = LoweredWords(filter->View());
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        PelkSpriteData* record = (*list)[i];
        if (record == nullptr || IsEmpty(record->name))
            continue;
        const std::u16string lowered = Lowered(record->name->View());
        if (std::all_of(words.begin(), words.end(),
                        [&](const std::u16string& word) { return lowered.find(word) != std::u16string::npos; }))
            names->Add(record->name);
    }
    return names;
}

void PelkAtlas::set_redirect(PelkAtlas* value)
{
    if (!PelkReplacementChain::TakesLink(this, value, &PelkAtlas::redirect, &PelkAtlas::set_redirect, kMaxChainLength,
                                         "Pelk atlas"))
        return;
    if (Present(redirect))
        RefreshUsers();
    redirect = value;
    if (value != nullptr)
        material = nullptr;
    RefreshUsers();
}

bool PelkAtlas::RedirectsTo(PelkAtlas* atlas)
{
    return Present(atlas) && PelkReplacementChain::Holds(this, atlas, &PelkAtlas::redirect, kMaxChainLength);
}

bool PelkAtlas::AreLinked(PelkAtlas* a, PelkAtlas* b)
{
    if (!Present(a) || !Present(b))
        return false;
    return a == b || a->RedirectsTo(b) || b->RedirectsTo(a);
}

void PelkAtlas::RefreshUsers() { RefreshUsersHere(0); }

void PelkAtlas::RefreshUsersHere(int32_t depth)
{
    if (Present(redirect))
    {
        if (depth < kMaxChainLength)
            redirect->RefreshUsersHere(depth + 1);
        else
            ReportChainLoop();
    }
    RefreshSprites();
    RefreshFontsAndLabels();
}

void PelkAtlas::RefreshSprites()
{
    // Every loaded sprite of a linked atlas looks its record up afresh.
    Array<PelkSprite*>* users = PelkTools::FindAllOfType<PelkSprite>();
    if (users == nullptr)
        return;
    for (int32_t i = 0, n = users->Count(); i < n; ++i)
    {
        PelkSprite* sprite = (*users)[static_cast<uintptr_t>(i)];
        if (!Present(sprite) || !AreLinked(sprite->GetAtlas(), this))
            continue;
        PelkAtlas* used = sprite->GetAtlas();
        sprite->SetAtlas(nullptr);
        sprite->SetAtlas(used);
    }
}

void PelkAtlas::RefreshFontsAndLabels()
{
    // Bitmap fonts drawn from a linked atlas take it again, then the labels
    // over such fonts take their font again.
    if (Array<UIFont*>* fonts = PelkTools::FindAllOfType<UIFont>())
        for (int32_t i = 0, n = fonts->Count(); i < n; ++i)
        {
            UIFont* font = (*fonts)[static_cast<uintptr_t>(i)];
            if (!Present(font) || !AreLinked(font->get_atlas(), this))
                continue;
            PelkAtlas* used = font->get_atlas();
            font->set_atlas(nullptr);
            font->set_atlas(used);
        }
    if (Array<UILabel*>* labels = PelkTools::FindAllOfType<UILabel>())
        for (int32_t i = 0, n = labels->Count(); i < n; ++i)
        {
            UILabel* label = (*labels)[static_cast<uintptr_t>(i)];
            UIFont* font = Present(label) ? label->get_bitmapFont() : nullptr;
            if (!Present(font) || !AreLinked(font->get_atlas(), this))
                continue;
            label->set_bitmapFont(nullptr);
            label->set_bitmapFont(font);
        }
}

bool PelkAtlas::ConvertLegacy()
{
    PelkAtlas* atlas = ChainEnd();
    RecordList* list = atlas->RecordsHere();
    LegacyList* old = atlas->legacySprites;
    if (list->get_Count() != 0 || old == nullptr || old->get_Count() == 0 || !Present(atlas->material))
        return false;
    Texture* texture = atlas->material->get_mainTex();
    const bool inUV = atlas->legacyCoordinates == LegacyUnits::InUV;
    // Fractions need the texture's size; without one the old records stay.
    if (inUV && !Present(texture))
        return false;
    const float w = Present(texture) ? static_cast<float>(texture->get_width()) : 0.0f;
    const float h = Present(texture) ? static_cast<float>(texture->get_height()) : 0.0f;
    for (int32_t i = 0, n = old->get_Count(); i < n; ++i)
        if (LegacySprite* record = (*old)[i])
            list->Add(Converted(record, inUV ? w : 0.0f, inUV ? h : 0.0f));
    old->_size = 0;
    ++old->_version;
    atlas->RebuildNameIndex();
    return true;
}

// textureWidth 0: the rectangles are in pixels already.
PelkSpriteData* PelkAtlas::Converted(LegacySprite* old, float textureWidth, float textureHeight)
{
    Rect outer = old->outer, inner = old->inner;
    if (textureWidth != 0.0f)
    {
        outer = TexCoordsToPixels(outer, textureWidth, textureHeight);
        inner = TexCoordsToPixels(inner, textureWidth, textureHeight);
    }
    PelkSpriteData* record = PelkSpriteData::New();
    record->name = old->name;
    record->SetArea(Rounded(outer.x), Rounded(outer.y), Rounded(outer.width), Rounded(outer.height));
    record->trimLeft = Rounded(old->paddingLeft * outer.width);
    record->trimRight = Rounded(old->paddingRight * outer.width);
    record->trimBottom = Rounded(old->paddingBottom * outer.height);
    record->trimTop = Rounded(old->paddingTop * outer.height);
    record->edgeLeft = Rounded(inner.x - outer.x);
    record->edgeRight = Rounded((outer.x + outer.width) - (inner.x + inner.width));
    record->edgeBottom = Rounded((outer.y + outer.height) - (inner.y + inner.height));
    record->edgeTop = Rounded(inner.y - outer.y);
    return record;
}

}  // namespace Pelk

ORVANE_SCRIPT_ENUM(Pelk::PelkAtlas::LegacyUnits);
ORVANE_SCRIPT_CLASS(Pelk::PelkAtlas::LegacySprite, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(name), FIELD(outer), FIELD(inner),
                    FIELD(rotated), FIELD(paddingLeft), FIELD(paddingRight), FIELD(paddingTop), FIELD(paddingBottom),
                    METHOD(get_hasPadding));
ORVANE_SCRIPT_CLASS(Pelk::PelkAtlas, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, Pelk::PelkAtlas::kComponentMenu),
                    FIELD(material), FIELD(sprites), FIELD(pixelSize), FIELD(redirect), FIELD(legacyCoordinates),
                    FIELD(legacySprites), PRIVATE_FIELD(premultipliedState, System::NonSerializedAttribute),
                    PRIVATE_FIELD(nameIndex, System::NonSerializedAttribute),
                    PRIVATE_FIELD(chainLoopReported, System::NonSerializedAttribute),
                    METHOD(get_atlasMaterial), METHOD(set_atlasMaterial), METHOD(get_usesPremultiply),
                    METHOD(get_texture), METHOD(GetPixelSize), METHOD(set_pixelSize), METHOD(get_records),
                    METHOD(set_records), METHOD(FindRecord), METHOD(RebuildNameIndex), METHOD(PickRandomName),
                    METHOD(SortByName), METHOD_SIG(ListNames, Pelk::BufferList<ScriptString*>*()),
                    METHOD_SIG(ListNames, Pelk::BufferList<ScriptString*>*(ScriptString*)),
                    METHOD(get_redirect), METHOD(set_redirect), METHOD(RedirectsTo),
                    METHOD(AreLinked), METHOD(RefreshUsers),
                    METHOD(ConvertLegacy));
