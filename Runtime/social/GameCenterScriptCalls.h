#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/GameKit/GameKit.h"

class ScriptArray;
class ScriptCallArgs;
class ScriptObject;
class ScriptString;

// What Game Center hands to the scripts: the records of the script value
// types of "OrvaneEngine.SocialPlatforms.GameCenter" (fields in the script's
// order; a text the platform did not give is a null string), the photo and
// image textures, and the calls into the script class GameCenterPlatform and
// into script leaderboards. Main thread; nothing is called when the script
// classes are not there.

struct GameCenterUserProfileRecord {
    ScriptString* userName;
    ScriptString* userID;
    int32_t isFriend;
    ScriptObject* image;
};

struct GameCenterAchievementDescriptionRecord {
    ScriptString* identifier;
    ScriptString* title;
    ScriptObject* image;
    ScriptString* achievedDescription;
    ScriptString* unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GameCenterAchievementRecord {
    ScriptString* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GameCenterScoreRecord {
    ScriptString* category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptString* formattedValue;
    ScriptString* playerID;
    int32_t rank;
};

static_assert(sizeof(GameCenterAchievementRecord) == 32, "GcAchievementData elements are 32 bytes");
static_assert(sizeof(GameCenterScoreRecord) == 48, "GcScoreData elements are 48 bytes");

GameCenterUserProfileRecord MakeUserProfileRecord(const GameKitPlayer& player);
GameCenterAchievementDescriptionRecord MakeAchievementDescriptionRecord(const GameKitAchievementDescription& description);
GameCenterAchievementRecord MakeAchievementRecord(const GameKitAchievement& achievement);
GameCenterScoreRecord MakeScoreRecord(const GameKitScore& score);

// New script arrays of the records, in order (empty for no records; null
// when the record class is not there).
ScriptArray* NewAchievementArray(const std::vector<GameKitAchievementRef>& achievements);
ScriptArray* NewScoreArray(const std::vector<GameKitScore>& scores);

// A new empty texture of 76 x 76 pixels, format 5, without mip maps.
ScriptObject* GameCenterPlaceholderImage();
// A new texture of the image's size (points, truncated), format 5, without
// mip maps, holding the decoded PNG. Data that is no PNG gives null and logs
// one error.
ScriptObject* GameCenterImageTexture(const GameKitImage& image);
// The placeholder for a failure without an image; else the image's texture
// (null for none).
ScriptObject* GameCenterPhotoResult(const std::optional<GameKitImage>& image, const GameKitFailure& failure);

// Calls the static method of GameCenterPlatform, or the method of the
// object's class on the object, with the arguments `fill` adds.
using ScriptArgumentFill = std::function<void(ScriptCallArgs&)>;
void InvokeGameCenterPlatform(const char* method, const ScriptArgumentFill& fill = {});
void InvokeGameCenterPlatform(const char* method, int32_t argument);
void InvokeOnScriptObject(ScriptObject* object, const char* method, const ScriptArgumentFill& fill);

// A script string of the text; none gives null.
ScriptString* NewOptionalScriptString(const std::optional<std::string>& text);
