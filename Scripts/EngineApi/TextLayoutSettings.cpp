/*
 * Decides whether two layout requests match, which is what lets a text generator keep its last
 * result. Equals tries a plain comparison of the fields first and falls back to a tolerant one
 * only when that fails. Both passes leave out allowOutOfBounds, so a caller to whom that flag
 * matters has to compare it separately.
 */
#include "Scripts/EngineApi/TextLayoutSettings.h"

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Mathf.h"

namespace OrvaneEngine {

namespace {

// Equal and finite: nearly equal without working out the tolerance (an
// infinity or NaN takes the full comparison).
bool SameFinite(float a, float b) { return a - b == 0.0f; }

// Stricter than ColorsMatch: a miss here does not make the settings unequal, it only sends Equals
// on to the byte comparison.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SamePoint(Vector2 a, Vector2 b) { return SameFinite(a.x, b.x) && SameFinite(a.y, b.y); }

}  // namespace

bool TextLayoutSettings::ColorsMatch(Color left, Color right)
{
    // Differences smaller than one byte step vanish: with channels scaled to 0 to 255, 0.2 and
    // 0.201 give 51 and 51.255, both stored as 51.
    const Color32 a = Color32::op_Implicit(left);
    const Color32 b = Color32::op_Implicit(right);
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool TextLayoutSettings::PointsMatch(Vector2 left, Vector2 right)
{
    return Mathf::NearlyEqual(left.x, right.x) && Mathf::NearlyEqual(left.y, right.y);
}

bool TextLayoutSettings::Equals(const TextLayoutSettings& other) const
{
    // The usual answer first: a caller asking again with what it asked last
    // time passes the same values and the same font object, which the full
    // comparison below would find equal too.
    if (font == other.font && SameColor(color, other.color) && fontSize == other.fontSize &&
        SameFinite(scaleFactor, other.scaleFactor) && SameFinite(lineSpacing, other.lineSpacing) &&
        bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize &&
        fontStyle == other.fontStyle && richText == other.richText && anchor == other.anchor &&
        bestFit == other.bestFit && updateBounds == other.updateBounds && verticalWrap == other.verticalWrap &&
        horizontalWrap == other.horizontalWrap && SamePoint(extents, other.extents) && SamePoint(pivot, other.pivot))
        return true;
    // Reached when some field differs exactly or a float is infinite or NaN. The font test stands
    // last, so it runs only once the rest agrees; unlike the pointer test above, it can match two
    // different dead fonts.
    return ColorsMatch(color, other.color) && fontSize == other.fontSize &&
           Mathf::NearlyEqual(scaleFactor, other.scaleFactor) && Mathf::NearlyEqual(lineSpacing, other.lineSpacing) &&
           bestFitMinSize == other.bestFitMinSize && bestFitMaxSize == other.bestFitMaxSize &&
           fontStyle == other.fontStyle && richText == other.richText && anchor == other.anchor &&
           bestFit == other.bestFit && updateBounds == other.updateBounds && verticalWrap == other.verticalWrap &&
           horizontalWrap == other.horizontalWrap && PointsMatch(extents, other.extents) &&
           PointsMatch(pivot, other.pivot) && Object::op_Equality(font, other.font);
}

}  // namespace OrvaneEngine

// Names allowOutOfBounds too, although Equals ignores it.
ORVANE_SCRIPT_STRUCT(OrvaneEngine::TextLayoutSettings, FIELD(font), FIELD(color), FIELD(fontSize), FIELD(lineSpacing),
                     FIELD(richText), FIELD(scaleFactor), FIELD(fontStyle), FIELD(anchor), FIELD(bestFit),
                     FIELD(bestFitMinSize), FIELD(bestFitMaxSize), FIELD(updateBounds), FIELD(verticalWrap),
                     FIELD(horizontalWrap), FIELD(extents), FIELD(pivot), FIELD(allowOutOfBounds),
                     METHOD(Equals));
