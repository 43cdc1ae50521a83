/*
 * Turns kit values into script strings, records, arrays and textures, and invokes methods on the
 * platform class or on a given script object. Records are built as plain values and then assigned
 * into the elements of a script array. The script classes come from the scripting manager; when a
 * class is not available, the result is a null array or a call that is not made. Images are
 * decoded first and then copied into a texture of the decoded size.
 */
#include "Runtime/social/GameCenterScriptCalls.h"

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/managers/ManagerSlotTable.h"
#include "Runtime/scripthost/CommonScriptClasses.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingInvocation.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/images/ImageDecodeDestination.h"
#include "Runtime/textures/images/PNGCodec.h"
#include "Runtime/textures/images/PixelImage.h"

namespace {

constexpr int32_t kTextureAwakeFromCode = 4;
constexpr int32_t kGameCenterTextureFormat = 5;
constexpr int kPlaceholderSize = 76;

const CommonScriptClasses* Classes()
{
    // Checked first because the class table is reached through the manager; the null answer is
    // passed down by PlatformClass and the array builders.
    if (!HasManagerInSlot(kScriptingManagerSlot))
        return nullptr;
    return &ScriptingManagerInstance().GetCommonClasses();
}

ScriptClass* PlatformClass()
{
    const CommonScriptClasses* classes = Classes();
    return classes != nullptr ? classes->gameCenterPlatform : nullptr;
}

// The fraction is cut toward zero: 12.9 gives 12.
int32_t WholeSeconds(double secondsSince1970) { return static_cast<int32_t>(static_cast<int64_t>(secondsSince1970)); }

// Gives an initialised texture or null. One that fails InitTexture is destroyed here, so the
// caller has nothing to free.
Texture2D* NewEmptyTexture(int width, int height)
{
    Texture2D* texture = CreateTexture2DObject(kTextureAwakeFromCode, MemoryLabel::Texture);
    if (texture == nullptr)
        return nullptr;
    if (!texture->InitTexture(width, height, kGameCenterTextureFormat, 0, 1))
    {
        DestroyObjectAndFree(texture);
        return nullptr;
    }
    return texture;
}

// Record must match the layout of klass's elements, since its size is the element size here and
// again in RecordAt.
template <class Record>
ScriptArray* NewRecordArray(ScriptClass* klass, size_t count)
{
    if (klass == nullptr)
        return nullptr;
    return ScriptApi::NewArray(klass, sizeof(Record), static_cast<intptr_t>(count));
}

template <class Record>
Record& RecordAt(ScriptArray* array, size_t index)
{
    return *static_cast<Record*>(ScriptApi::ArrayElementAddress(array, static_cast<int>(index), sizeof(Record)));
}

}  // namespace

// Absent text becomes a null script reference, while text that is present but empty is still
// passed on, with length 0.
ScriptString* NewOptionalScriptString(const std::optional<std::string>& text)
{
    return text ? ScriptApi::NewStringUtf8Len(text->data(), static_cast<int>(text->size())) : nullptr;
}

// ---- Records ----

GameCenterUserProfileRecord MakeUserProfileRecord(const GameKitPlayer& player)
{
    return {NewOptionalScriptString(player.alias), NewOptionalScriptString(player.playerID), player.isFriend ? 1 : 0,
            nullptr};
}

GameCenterAchievementDescriptionRecord MakeAchievementDescriptionRecord(const GameKitAchievementDescription& description)
{
    return {NewOptionalScriptString(description.identifier),
            NewOptionalScriptString(description.title),
            nullptr,
            NewOptionalScriptString(description.achievedDescription),
            NewOptionalScriptString(description.unachievedDescription),
            description.hidden ? 1 : 0,
            description.maximumPoints};
}

GameCenterAchievementRecord MakeAchievementRecord(const GameKitAchievement& achievement)
{
    return {NewOptionalScriptString(achievement.identifier), achievement.percentComplete, achievement.completed ? 1 : 0,
            achievement.hidden ? 1 : 0, WholeSeconds(achievement.lastReportedDate)};
}

GameCenterScoreRecord MakeScoreRecord(const GameKitScore& score)
{
    // The 64-bit score travels as two 32-bit halves, low half first. 4294967298 gives 2 and then
    // 1; -1 gives -1 in both. The unsigned copy makes the shift independent of the sign.
    const auto value = static_cast<uint64_t>(score.value);
    return {NewOptionalScriptString(score.category),
            static_cast<int32_t>(static_cast<uint32_t>(value)),
            static_cast<int32_t>(static_cast<uint32_t>(value >> 32)),
            WholeSeconds(score.date),
            NewOptionalScriptString(score.formattedValue),
            NewOptionalScriptString(score.playerID),
            score.rank};
}

ScriptArray* NewAchievementArray(const std::vector<GameKitAchievementRef>& achievements)
{
    const CommonScriptClasses* classes = Classes();
    ScriptArray* array =
        NewRecordArray<GameCenterAchievementRecord>(classes ? classes->gcAchievementData : nullptr, achievements.size());
    // A null array skips the loop. The right side of the assignment is evaluated first, so the
    // record's strings exist before the element address is taken. Every reference in the list must
    // be set, as it is dereferenced unchecked.
    for (size_t i = 0; array != nullptr && i < achievements.size(); ++i)
        RecordAt<GameCenterAchievementRecord>(array, i) = MakeAchievementRecord(*achievements[i]);
    return array;
}

ScriptArray* NewScoreArray(const std::vector<GameKitScore>& scores)
{
    const CommonScriptClasses* classes = Classes();
    ScriptArray* array = NewRecordArray<GameCenterScoreRecord>(classes ? classes->gcScoreData : nullptr, scores.size());
    for (size_t i = 0; array != nullptr && i < scores.size(); ++i)
        RecordAt<GameCenterScoreRecord>(array, i) = MakeScoreRecord(scores[i]);
    return array;
}

// ---- Textures ----

ScriptObject* GameCenterPlaceholderImage()
{
    return ObjectToScriptWrapper(NewEmptyTexture(kPlaceholderSize, kPlaceholderSize));
}

ScriptObject* GameCenterImageTexture(const GameKitImage& image)
{
    // The decoder gives the file's pixels as ARGB32, the textures' format.
    PixelImage decoded;
    PixelImageDecodeDestination destination(decoded);
    if (!DecodePNGImage(image.png.data(), image.png.size(), destination))
    {
        ErrorString("Game Center image is not a PNG image that can be decoded; no texture made");
        return nullptr;
    }
    // Made at the image's size in points, then holding the file's pixels.
    Texture2D* texture = NewEmptyTexture(static_cast<int>(image.width), static_cast<int>(image.height));
    // The size in points loses its fraction in the cast, so 0.5 becomes 0; if no texture can be
    // made at that size, the decoded size is tried.
    if (texture == nullptr)
        texture = NewEmptyTexture(decoded.GetWidth(), decoded.GetHeight());
    if (texture == nullptr)
        return nullptr;
    PixelImageRef level;
    // The copy needs equal sizes. A 38 x 38 point image whose file holds 76 x 76 pixels gets a 38
    // x 38 texture first, which is then initialised again at 76 x 76.
    const bool sized = texture->GetDataWidth() == decoded.GetWidth() && texture->GetDataHeight() == decoded.GetHeight();
    if ((sized || texture->InitTexture(decoded.GetWidth(), decoded.GetHeight(), kGameCenterTextureFormat, 0, 1)) &&
        texture->ExtractImage(level, 0, 0))
        BlitImage(level, decoded, kBlitCopy);
    texture->UpdateImageData();
    return ObjectToScriptWrapper(texture);
}

ScriptObject* GameCenterPhotoResult(const std::optional<GameKitImage>& image, const GameKitFailure& failure)
{
    // An image wins even when a failure is also set. Without one, a failure gives the placeholder
    // and no failure gives null.
    if (!image)
        return failure ? GameCenterPlaceholderImage() : nullptr;
    return GameCenterImageTexture(*image);
}

// ---- Calls ----

void InvokeGameCenterPlatform(const char* method, const ScriptArgumentFill& fill)
{
    // Without the class the call is dropped before fill runs, so fill must not do work that is
    // needed elsewhere.
    ScriptClass* klass = PlatformClass();
    if (klass == nullptr)
        return;
    ScriptingInvocation invocation(klass, method);
    if (fill)
        fill(invocation.arguments);
    invocation.Invoke();
}

void InvokeGameCenterPlatform(const char* method, int32_t argument)
{
    // The lambda converts to ScriptArgumentFill, which selects the other overload instead of
    // calling this one again.
    InvokeGameCenterPlatform(method, [argument](ScriptCallArgs& arguments) { arguments.AddInt(argument); });
}

void InvokeOnScriptObject(ScriptObject* object, const char* method, const ScriptArgumentFill& fill)
{
    if (object == nullptr)
        return;
    // The method is looked up from the object's own class, and the target makes it a call on that
    // instance.
    ScriptingInvocation invocation(ScriptApi::ObjectClass(object), method);
    invocation.target = object;
    // Here fill must hold a callable; only the platform call accepts an empty one.
    fill(invocation.arguments);
    invocation.Invoke();
}
