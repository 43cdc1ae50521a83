// The script-callable functions behind the script-side TerrainData: the
// heightmap's size and queries, the alphamap weights and the splat layers.
#include <cstdint>
#include <vector>

#include "Runtime/core/math/Vector2f.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scripthost/ScriptApi.h"
#include "Runtime/scripthost/ScriptCallableRegistration.h"
#include "Runtime/scripthost/ScriptWrappers.h"
#include "Runtime/scripthost/ScriptingManager.h"
#include "Runtime/terrain/TerrainData.h"
#include "Runtime/textures/Texture2D.h"
#include "ScriptRuntime/ScriptArray.h"

template <>
struct ScriptBindingClassID<TerrainData> {
    static constexpr ClassID value = ClassIDs::TerrainData;
};

namespace {

// The script splat prototype's fields, in order after the object header.
struct ScriptSplatPrototype : ScriptObject {
    ScriptObject* texture;
    ScriptObject* normalMap;
    Vector2f tileSize;
    Vector2f tileOffset;
};

TerrainData& SelfTerrainData(ScriptObject* self)
{
    return *ScriptWrapperToObjectChecked<TerrainData>(self);
}

int32_t TerrainData_HasUser(ScriptObject* self, ScriptObject* user)
{
    return SelfTerrainData(self).HasUser(ScriptWrapperToObject<GameObject>(user)) ? 1 : 0;
}

int32_t TerrainData_get_heightmapWidth(ScriptObject* self)
{
    return SelfTerrainData(self).GetHeightmap().GetWidth();
}

int32_t TerrainData_get_heightmapHeight(ScriptObject* self)
{
    return SelfTerrainData(self).GetHeightmap().GetHeightSamples();
}

void TerrainData_INTERNAL_get_heightmapScale(ScriptObject* self, Vector3f* value)
{
    *value = SelfTerrainData(self).GetHeightmap().GetScale();
}

void TerrainData_INTERNAL_get_size(ScriptObject* self, Vector3f* value)
{
    *value = SelfTerrainData(self).GetHeightmap().GetSize();
}

float TerrainData_GetHeight(ScriptObject* self, int32_t x, int32_t y)
{
    return SelfTerrainData(self).GetHeightmap().GetHeight(x, y);
}

Vector3f TerrainData_GetInterpolatedNormal(ScriptObject* self, float x, float y)
{
    return SelfTerrainData(self).GetHeightmap().GetInterpolatedNormal(x, y);
}

// [row][column][layer]: the weight of each layer at texel (x + column, y + row).
ScriptArray* TerrainData_GetAlphamaps(ScriptObject* self, int32_t x, int32_t y, int32_t width, int32_t height)
{
    const SplatDatabase& splats = SelfTerrainData(self).GetSplatDatabase();
    if (const char* error = SplatDatabase::CheckAlphamapRequest(x, y, width, height))
        ScriptApi::RaiseArgumentException("%s", error);
    const int layers = int(splats.GetSplatPrototypes().size());
    ScriptClass* single = ScriptApi::CheckNotNull(ScriptingManagerInstance().GetCommonClasses().floatSingle);
    ScriptArray* weights = ScriptApi::NewArray3D(single, sizeof(float), height, width, layers);
    if (int64_t(width) * height * layers > 0)
        splats.GetAlphamaps(x, y, width, height, reinterpret_cast<float*>(weights->Data()));
    return weights;
}

int32_t TerrainData_get_alphamapResolution(ScriptObject* self)
{
    return SelfTerrainData(self).GetSplatDatabase().GetAlphamapResolution();
}

ScriptArray* TerrainData_get_splatPrototypes(ScriptObject* self)
{
    const std::vector<SplatPrototype>& prototypes = SelfTerrainData(self).GetSplatDatabase().GetSplatPrototypes();
    ScriptClass* klass = ScriptApi::CheckNotNull(ScriptingManagerInstance().GetCommonClasses().splatPrototype);
    const int count = int(prototypes.size());
    ScriptArray* array = ScriptApi::NewArray(klass, sizeof(ScriptObject*), count);
    // A script class too small for the fields gets none written.
    const bool fits = ScriptApi::ClassInstanceSize(klass) >= int(sizeof(ScriptSplatPrototype));
    for (int i = 0; i < count; ++i) {
        ScriptObject* element = ScriptApi::NewObject(klass);
        if (element != nullptr && fits) {
            const SplatPrototype& prototype = prototypes[size_t(i)];
            auto* fields = static_cast<ScriptSplatPrototype*>(element);
            fields->texture = ObjectToScriptWrapper(prototype.texture.Resolve());
            fields->normalMap = ObjectToScriptWrapper(prototype.normalMap.Resolve());
            fields->tileSize = prototype.tileSize;
            fields->tileOffset = prototype.tileOffset;
        }
        ScriptApi::SetArrayElementObject(array, i, element);
    }
    return array;
}

}  // namespace

ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::HasUser", &TerrainData_HasUser);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_heightmapWidth", &TerrainData_get_heightmapWidth);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_heightmapHeight", &TerrainData_get_heightmapHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::INTERNAL_get_heightmapScale",
                       &TerrainData_INTERNAL_get_heightmapScale);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::INTERNAL_get_size", &TerrainData_INTERNAL_get_size);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetHeight", &TerrainData_GetHeight);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetInterpolatedNormal", &TerrainData_GetInterpolatedNormal);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::GetAlphamaps", &TerrainData_GetAlphamaps);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_alphamapWidth", &TerrainData_get_alphamapResolution);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_alphamapHeight", &TerrainData_get_alphamapResolution);
ORVANE_SCRIPT_CALLABLE("OrvaneEngine.TerrainData::get_splatPrototypes", &TerrainData_get_splatPrototypes);
