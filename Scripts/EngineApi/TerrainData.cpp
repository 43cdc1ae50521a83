#include "Scripts/EngineApi/TerrainData.h"

#include "Runtime/scripthost/ScriptCallable.h"
#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Texture2D.h"

namespace OrvaneEngine {

bool TerrainData::HasUser(GameObject* user)
{
    static ScriptCallable<int32_t(TerrainData*, GameObject*)> call(
        "OrvaneEngine.TerrainData::HasUser(OrvaneEngine.GameObject)");
    return call(this, user) != 0;
}

int32_t TerrainData::get_heightmapWidth()
{
    static ScriptCallable<int32_t(TerrainData*)> call("OrvaneEngine.TerrainData::get_heightmapWidth()");
    return call(this);
}

int32_t TerrainData::get_heightmapHeight()
{
    static ScriptCallable<int32_t(TerrainData*)> call("OrvaneEngine.TerrainData::get_heightmapHeight()");
    return call(this);
}

void TerrainData::INTERNAL_get_heightmapScale(Vector3* value)
{
    static ScriptCallable<void(TerrainData*, Vector3*)> call(
        "OrvaneEngine.TerrainData::INTERNAL_get_heightmapScale(OrvaneEngine.Vector3&)");
    call(this, value);
}

void TerrainData::INTERNAL_get_size(Vector3* value)
{
    static ScriptCallable<void(TerrainData*, Vector3*)> call(
        "OrvaneEngine.TerrainData::INTERNAL_get_size(OrvaneEngine.Vector3&)");
    call(this, value);
}

Vector3 TerrainData::get_heightmapScale()
{
    Vector3 value;
    INTERNAL_get_heightmapScale(&value);
    return value;
}

Vector3 TerrainData::get_size()
{
    Vector3 value;
    INTERNAL_get_size(&value);
    return value;
}

float TerrainData::GetHeight(int32_t x, int32_t y)
{
    static ScriptCallable<float(TerrainData*, int32_t, int32_t)> call(
        "OrvaneEngine.TerrainData::GetHeight(System.Int32,System.Int32)");
    return call(this, x, y);
}

Vector3 TerrainData::GetInterpolatedNormal(float x, float y)
{
    static ScriptCallable<Vector3(TerrainData*, float, float)> call(
        "OrvaneEngine.TerrainData::GetInterpolatedNormal(System.Single,System.Single)");
    return call(this, x, y);
}

ScriptArray* TerrainData::GetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height)
{
    static ScriptCallable<ScriptArray*(TerrainData*, int32_t, int32_t, int32_t, int32_t)> call(
        "OrvaneEngine.TerrainData::GetAlphamaps(System.Int32,System.Int32,System.Int32,System.Int32)");
    return call(this, x, y, width, height);
}

int32_t TerrainData::get_alphamapWidth()
{
    static ScriptCallable<int32_t(TerrainData*)> call("OrvaneEngine.TerrainData::get_alphamapWidth()");
    return call(this);
}

int32_t TerrainData::get_alphamapHeight()
{
    static ScriptCallable<int32_t(TerrainData*)> call("OrvaneEngine.TerrainData::get_alphamapHeight()");
    return call(this);
}

Array<SplatPrototype*>* TerrainData::get_splatPrototypes()
{
    static ScriptCallable<Array<SplatPrototype*>*(TerrainData*)> call(
        "OrvaneEngine.TerrainData::get_splatPrototypes()");
    return call(this);
}

}  // namespace OrvaneEngine

ORVANE_SCRIPT_CLASS(OrvaneEngine::TerrainData, OrvaneEngine::Object, METHOD(HasUser), METHOD(get_heightmapWidth),
                    METHOD(get_heightmapHeight), METHOD(get_heightmapScale), METHOD(get_size), METHOD(GetHeight),
                    METHOD(GetInterpolatedNormal), METHOD(GetAlphamaps), METHOD(get_alphamapWidth),
                    METHOD(get_alphamapHeight), METHOD(get_splatPrototypes));
ORVANE_SCRIPT_CLASS(OrvaneEngine::SplatPrototype, System::Object, PRIVATE_FIELD(m_Texture),
                    PRIVATE_FIELD(m_NormalMap), PRIVATE_FIELD(m_TileSize), PRIVATE_FIELD(m_TileOffset),
                    METHOD(get_splatTexture));
ORVANE_SCRIPT_STRUCT(OrvaneEngine::TreeInstance, FIELD(position), FIELD(widthScale), FIELD(heightScale),
                     FIELD(color), FIELD(lightmapColor), FIELD(index), FIELD(temporaryDistance));
