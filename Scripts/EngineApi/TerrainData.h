#pragma once

#include <cstdint>

#include "ScriptRuntime/EngineLibrary.h"
#include "ScriptRuntime/ScriptArray.h"
#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"

namespace OrvaneEngine {

class GameObject;
class Texture2D;

// One texture layer of a terrain, as the engine hands it out: the texture, its
// normal map and how it tiles over the terrain.
class SplatPrototype : public ScriptObject {
public:
    Texture2D* m_Texture;
    Texture2D* m_NormalMap;
    Vector2 m_TileSize;
    Vector2 m_TileOffset;

    Texture2D* get_splatTexture() const { return m_Texture; }
};

// One placed tree, laid out as the engine's record: position normalized over
// the terrain (x and z across, y of its height), scales, colours and the
// prototype index.
struct TreeInstance {
    Vector3 position;
    float widthScale;
    float heightScale;
    Color32 color;
    Color32 lightmapColor;
    int32_t index;
    float temporaryDistance;
};

// A terrain's height field and layers, as an asset: scripts hand it to a
// terrain and its collider and read heights, normals and layer weights.
class TerrainData : public Object {
public:
    // Whether the terrain of that game object uses this data.
    bool HasUser(GameObject* user);

    int32_t get_heightmapWidth();
    int32_t get_heightmapHeight();
    Vector3 get_heightmapScale();
    Vector3 get_size();
    // The height at an integer sample.
    float GetHeight(int32_t x, int32_t y);
    // The surface normal at normalized coordinates.
    Vector3 GetInterpolatedNormal(float x, float y);
    // A new [height][width][layer] array of layer weights from texel (x, y).
    ScriptArray* GetAlphamaps(int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t get_alphamapWidth();
    int32_t get_alphamapHeight();
    // A new array of the data's texture layers.
    Array<SplatPrototype*>* get_splatPrototypes();

private:
    void INTERNAL_get_heightmapScale(Vector3* value);
    void INTERNAL_get_size(Vector3* value);
};

}  // namespace OrvaneEngine
