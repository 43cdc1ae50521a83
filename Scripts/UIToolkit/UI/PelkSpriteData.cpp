/*
 * Fills, tests and copies the record of one atlas sprite. Assign copies through the same setters
 * that callers use, and leaves the borders to AssignEdges, which also works alone for copying just
 * the nine-slice.
 */
#include "Scripts/UIToolkit/UI/PelkSpriteData.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "ScriptRuntime/ScriptRuntime.h"

namespace Pelk {

PelkSpriteData::PelkSpriteData() : name(ScriptString::NewUtf8(kDefaultName)) {}

PelkSpriteData* PelkSpriteData::New()
{
    // The default constructor is run on the object after it is allocated; that is what gives it
    // its default name.
    auto* record = NewScriptObject<PelkSpriteData>();
    ScriptRuntime::Get().RunDefaultConstructor(record);
    return record;
}

// OR rather than a sum, so opposite signs cannot cancel: borders of 1 and -1 still count as edges.
bool PelkSpriteData::get_hasEdges() const { return (edgeLeft | edgeRight | edgeTop | edgeBottom) != 0; }

bool PelkSpriteData::get_hasTrim() const { return (trimLeft | trimRight | trimTop | trimBottom) != 0; }

void PelkSpriteData::SetArea(int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    x = inX;
    y = inY;
    width = inWidth;
    height = inHeight;
}

// The order is left, bottom, right, top here and in SetEdges, while the fields are declared left,
// right, top, bottom. All are int32_t, so swapped arguments would compile unnoticed.
void PelkSpriteData::SetTrim(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    trimLeft = left;
    trimBottom = bottom;
    trimRight = right;
    trimTop = top;
}

void PelkSpriteData::SetEdges(int32_t left, int32_t bottom, int32_t right, int32_t top)
{
    edgeLeft = left;
    edgeBottom = bottom;
    edgeRight = right;
    edgeTop = top;
}

void PelkSpriteData::Assign(PelkSpriteData* other)
{
    if (other == nullptr)
        return;
    // Both records then refer to the same string object.
    name = other->name;
    SetArea(other->x, other->y, other->width, other->height);
    SetTrim(other->trimLeft, other->trimBottom, other->trimRight, other->trimTop);
    AssignEdges(other);
}

void PelkSpriteData::AssignEdges(PelkSpriteData* other)
{
    if (other != nullptr)
        SetEdges(other->edgeLeft, other->edgeBottom, other->edgeRight, other->edgeTop);
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::PelkSpriteData, ScriptObject, CLASS_ATTRIBUTE(System::SerializableAttribute), FIELD(name), FIELD(x), FIELD(y), FIELD(width), FIELD(height),
                    FIELD(edgeLeft), FIELD(edgeRight), FIELD(edgeTop), FIELD(edgeBottom), FIELD(trimLeft),
                    FIELD(trimRight), FIELD(trimTop), FIELD(trimBottom), METHOD(get_hasEdges), METHOD(get_hasTrim),
                    METHOD(SetArea), METHOD(SetTrim), METHOD(SetEdges), METHOD(Assign), METHOD(AssignEdges));
