#pragma once

#include <cstdint>

#include "Runtime/core/math/Vector3f.h"
#include "Runtime/core/memory/LabeledArray.h"
#include "Runtime/core/objects/NamedObject.h"

class Renderer;

// Twelve floats in memory column by column (e00, e10, e20, e01, ...); the
// file holds them row by row ("e00", "e01", "e02", "e03", "e10", ...).
struct ProbeCellMatrix {
    static constexpr const char* kTypeName = "Matrix3x4f";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    float Get(int row, int column) const { return m[3 * column + row]; }
    float& Get(int row, int column) { return m[3 * column + row]; }

    float m[12] = {};
};

// One cell of the probe mesh. An inner tetrahedron has four probe indices and
// a matrix whose left 3x3 part maps p - P3 to the weights of vertices 0..2.
// An outer cell (indices[3] negative: -1 solved as a cubic, any other
// negative value as a quadratic) extends the hull face of vertices 0..2 along
// the probes' hull rays; its matrix rows applied to (p, 1) give the
// coefficients of its equation in t. neighbors[i] is the cell across the
// face opposite vertex i (an outer cell's neighbors[3]: the tetrahedron
// behind its face).
struct ProbeCell {
    static constexpr const char* kTypeName = "Tetrahedron";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    bool IsOuter() const { return indices[3] < 0; }

    int32_t indices[4] = {};
    int32_t neighbors[4] = {-1, -1, -1, -1};
    ProbeCellMatrix matrix;
};

// A probe's 27 spherical-harmonics coefficients: coefficient k of channel c
// (0 red, 1 green, 2 blue) at index 3k + c.
struct ProbeCoefficients {
    static constexpr int kCount = 27;
    static constexpr const char* kTypeName = "LightmapData";
    static const char* GetTypeString() { return kTypeName; }
    template <class TransferT>
    void Transfer(TransferT& transfer);

    float sh[kCount] = {};
};

// A light-probe asset (ClassID 197, base NamedObject): probe positions with
// their coefficients, and a tetrahedral mesh over them whose outer faces run
// to infinity along per-probe hull rays. Immutable once loaded.
//
// Loaded data is checked: every probe needs its coefficients and hull ray,
// every vertex index must name a probe and every neighbour a cell (or be
// negative). Data that fails logs one error and keeps no cells, so lookups
// give zero coefficients. Main thread.
class LightProbes : public NamedObject {
public:
    static constexpr const char* kTypeName = "LightProbes";

    LightProbes(MemoryLabel label, ObjectCreationMode mode);

    ClassID GetClassID() const override;
    // After the NamedObject fields: "bakedPositions", "bakedCoefficients",
    // "tetrahedra", "hullRays". Reading checks the data (see above).
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    // Replaces the data (baking tools, tests) and checks it like a load.
    void SetData(const LabeledArray<Vector3f>& positions, const LabeledArray<ProbeCoefficients>& coefficients,
                 const LabeledArray<ProbeCell>& cells, const LabeledArray<Vector3f>& hullRays);

    const LabeledArray<Vector3f>& GetPositions() const { return m_Positions; }
    const LabeledArray<ProbeCoefficients>& GetCoefficients() const { return m_Coefficients; }
    const LabeledArray<ProbeCell>& GetCells() const { return m_Cells; }
    const LabeledArray<Vector3f>& GetHullRays() const { return m_HullRays; }
    int GetCellCount() const { return static_cast<int>(m_Cells.size()); }

    // The blended coefficients at a position (27 floats, cleared first). The
    // walk starts at `cell`, or at the renderer's remembered cell when `cell`
    // is out of range and a renderer is given; the cell found is written back
    // to both. Without cells: cell -1 and zero weights.
    void Interpolate(const Vector3f& position, Renderer* renderer, float coefficients[ProbeCoefficients::kCount],
                     int& cell, float weights[4], float& t) const;
    // The walk from `cell` (0 when out of range) towards the position: stops
    // when all four weights are >= 0, when it would step back to the cell of
    // two steps before, when a neighbour is no cell, or after as many steps
    // as there are cells. `cell` is the last cell visited.
    void FindCell(const Vector3f& position, int& cell, float weights[4], float& t, int& steps) const;

    // Weights of a position in an inner tetrahedron or an outer cell.
    void GetBarycentricInner(int cell, const Vector3f& p, float weights[4]) const;
    void GetBarycentricOuter(int cell, const Vector3f& p, float weights[4], float& t) const;

private:
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    // Drops the cells (logging why) when the data does not hold together.
    void CheckLoadedData();
    void GetBarycentric(int cell, const Vector3f& p, float weights[4], float& t) const;

    LabeledArray<Vector3f> m_Positions;
    LabeledArray<ProbeCoefficients> m_Coefficients;
    LabeledArray<ProbeCell> m_Cells;
    LabeledArray<Vector3f> m_HullRays;
};

// The real root t of t^3 + a t^2 + b t + c = 0 the outer cells use, in double
// precision.
double SolveProbeCellCubic(double a, double b, double c);
// The root (sqrt(b^2 - 4ac) - b) / 2a of a t^2 + b t + c = 0; the linear root
// when |a| < 1e-5 (0 when |b| is also that small); 0 without a real root.
double SolveProbeCellQuadratic(double a, double b, double c);

// Register callback: ("LightProbes", 197, base NamedObject).
void DeclareLightProbesClass();
