#pragma once

// What one sprite fill appended, read back quad by quad, and a comparison
// of rectangles (x0, y0, x1, y1) for the toolkit's sprite tests.

#include <cmath>

#include <gtest/gtest.h>

#include "Scripts/EngineApi/Color32.h"
#include "Scripts/EngineApi/Vector2.h"
#include "Scripts/EngineApi/Vector3.h"
#include "Scripts/EngineApi/Vector4.h"
#include "Scripts/UIToolkit/Internal/BufferList.h"
#include "Scripts/UIToolkit/Internal/PelkWidget.h"

namespace PelkFilledQuads {

using OrvaneEngine::Vector2;
using OrvaneEngine::Vector3;
using OrvaneEngine::Vector4;

struct Filled {
    Pelk::BufferList<Vector3>* positions = Pelk::BufferList<Vector3>::New();
    Pelk::BufferList<Vector2>* uvs = Pelk::BufferList<Vector2>::New();
    Pelk::BufferList<OrvaneEngine::Color32>* colors = Pelk::BufferList<OrvaneEngine::Color32>::New();

    // The widget's own fill into new lists.
    static Filled Of(Pelk::PelkWidget* widget)
    {
        Filled out;
        Pelk::PelkWidget::CallFillGeometry(widget, out.positions, out.uvs, out.colors);
        return out;
    }
    int Quads() const { return positions->size / 4; }
    // Corner 0 and corner 2 of quad q: (x0, y0, x1, y1).
    Vector4 QuadRect(int q) const
    {
        const Vector3 a = (*positions)[q * 4], c = (*positions)[q * 4 + 2];
        return {a.x, a.y, c.x, c.y};
    }
    Vector4 QuadUVs(int q) const
    {
        const Vector2 a = (*uvs)[q * 4], c = (*uvs)[q * 4 + 2];
        return {a.x, a.y, c.x, c.y};
    }
    bool AllFinite() const
    {
        for (int i = 0; i < positions->size; ++i)
            if (!std::isfinite((*positions)[i].x) || !std::isfinite((*positions)[i].y) ||
                !std::isfinite((*uvs)[i].x) || !std::isfinite((*uvs)[i].y))
                return false;
        return true;
    }
};

inline ::testing::AssertionResult SameRect(Vector4 got, Vector4 want)
{
    const float e = 1e-4f;
    if (std::abs(got.x - want.x) < e && std::abs(got.y - want.y) < e && std::abs(got.z - want.z) < e &&
        std::abs(got.w - want.w) < e)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ", " << got.w
                                         << ") instead of (" << want.x << ", " << want.y << ", " << want.z << ", "
                                         << want.w << ")";
}

}  // namespace PelkFilledQuads
