#pragma once

#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"

// The three geometry lists the toolkit's fills append to, emptied between
// runs with their storage kept.
struct PelkGeometryLists {
    Pelk::BufferList<OrvaneEngine::Vector3>* positions = Pelk::BufferList<OrvaneEngine::Vector3>::New();
    Pelk::BufferList<OrvaneEngine::Vector2>* texCoords = Pelk::BufferList<OrvaneEngine::Vector2>::New();
    Pelk::BufferList<OrvaneEngine::Color32>* colors = Pelk::BufferList<OrvaneEngine::Color32>::New();

    void Clear()
    {
        positions->Clear();
        texCoords->Clear();
        colors->Clear();
    }
};
