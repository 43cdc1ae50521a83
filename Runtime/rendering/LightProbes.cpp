/*
 * Blends baked light-probe coefficients at a point. Interpolate has FindCell walk the cell mesh:
 * GetBarycentric computes four weights for the current cell, and the smallest picks the neighbour
 * to try next until none is negative or the walk gives up. Interpolate then sums the vertices'
 * coefficients by those weights. Cells outside the hull first need an equation solved for t, which
 * the two free solvers do. Loading and SetData both end in CheckLoadedData, so lookups use a
 * cell's probe indices without testing them again.
 */
#include "Runtime/rendering/LightProbes.h"

#include <cmath>
#include <cstdio>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TransferFlags.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Renderer.h"

namespace {

// Indexed 4 * row + column, while the matrix stores its floats by column: Get(1, 2) reads m[7] but
// takes its name from entry 6, "e12".
const char* const kMatrixElementNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                             "e12", "e13", "e20", "e21", "e22", "e23"};
const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};

constexpr float kQuadraticEpsilon = 1e-5f;

struct ShNames {
    char names[ProbeCoefficients::kCount][16];
    ShNames()
    {
        for (int i = 0; i < ProbeCoefficients::kCount; ++i)
            std::snprintf(names[i], sizeof(names[i]), "sh[%d]", i);
    }
};

const ShNames& CoefficientNames()
{
    static const ShNames names;
    return names;
}

// Row r of the matrix applied to (p, 1).
float ApplyRow(const ProbeCellMatrix& m, int row, const Vector3f& p)
{
    return m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
}

// Barycentric weights of p in the triangle (q0, q1, q2) projected along its
// normal's largest axis.
void ProjectedBarycentric(const Vector3f& q0, const Vector3f& q1, const Vector3f& q2, const Vector3f& p,
                          float weights[4])
{
    // The normal's largest component marks the axis whose removal shrinks the triangle least,
    // which keeps the denominator below away from zero. A normal of (0, 0, 5) keeps x and y; on a
    // tie x is dropped first, then y.
    const Vector3f n = Cross(q1 - q0, q2 - q0);
    const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    int u = 1, v = 2;  // drop x
    if (!(ax >= ay && ax >= az)) {
        if (ay >= ax && ay >= az) {
            u = 0;
            v = 2;
        } else {
            u = 0;
            v = 1;
        }
    }
    const float u0 = q0[u], v0 = q0[v], u1 = q1[u], v1 = q1[v], u2 = q2[u], v2 = q2[v];
    // Twice the signed area of the projected triangle; the sign cancels in the divisions, so
    // either winding works. For (0, 0), (1, 0), (0, 1) and p = (0.25, 0.25) it is 1, du is 0.25
    // and dv is -0.75, giving weights 0.5, 0.25 and 0.25.
    const float denominator = (v1 - v2) * (u0 - u2) + (u2 - u1) * (v0 - v2);
    const float du = p[u] - u2, dv = p[v] - v2;
    weights[0] = ((v1 - v2) * du + (u2 - u1) * dv) / denominator;
    weights[1] = ((v2 - v0) * du + (u0 - u2) * dv) / denominator;
    weights[2] = 1.0f - weights[0] - weights[1];
    // An outer cell has no fourth vertex. Zero passes FindCell's >= 0 test and cannot be the
    // smallest once another weight is negative, so the walk then leaves through a side face.
    weights[3] = 0.0f;
}

}  // namespace

template <class TransferT>
void ProbeCellMatrix::Transfer(TransferT& transfer)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(Get(row, column), kMatrixElementNames[4 * row + column]);
}

template <class TransferT>
void ProbeCell::Transfer(TransferT& transfer)
{
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template <class TransferT>
void ProbeCoefficients::Transfer(TransferT& transfer)
{
    for (int i = 0; i < kCount; ++i)
        transfer.Transfer(sh[i], CoefficientNames().names[i]);
}

// Tools write probe data of their own.
template void ProbeCell::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);
template void ProbeCoefficients::Transfer<BinaryWriteTransfer>(BinaryWriteTransfer&);

LightProbes::LightProbes(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Positions(LabelAllocator<Vector3f>(label)),
      m_Coefficients(LabelAllocator<ProbeCoefficients>(label)),
      m_Cells(LabelAllocator<ProbeCell>(label)),
      m_HullRays(LabelAllocator<Vector3f>(label))
{
}

ClassID LightProbes::GetClassID() const { return ClassIDs::LightProbes; }

template <class TransferT>
void LightProbes::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Positions, "bakedPositions", kMetaHideInDisplay);
    transfer.Transfer(m_Coefficients, "bakedCoefficients");
    transfer.Transfer(m_Cells, "tetrahedra", kMetaHideInDisplay);
    transfer.Transfer(m_HullRays, "hullRays", kMetaHideInDisplay);
}

void LightProbes::TransferWrite(BinaryWriteTransfer& transfer)
{
    NamedObject::TransferWrite(transfer);
    TransferFields(transfer);
}

void LightProbes::TransferRead(BinaryReadTransfer& transfer)
{
    NamedObject::TransferRead(transfer);
    TransferFields(transfer);
    // Has to follow the fields, because the check compares the loaded arrays with each other.
    CheckLoadedData();
}

void LightProbes::TransferTypeTree(TypeTreeTransfer& transfer)
{
    NamedObject::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void LightProbes::SetData(const LabeledArray<Vector3f>& positions,
                          const LabeledArray<ProbeCoefficients>& coefficients, const LabeledArray<ProbeCell>& cells,
                          const LabeledArray<Vector3f>& hullRays)
{
    m_Positions.assign(positions.begin(), positions.end());
    m_Coefficients.assign(coefficients.begin(), coefficients.end());
    m_Cells.assign(cells.begin(), cells.end());
    m_HullRays.assign(hullRays.begin(), hullRays.end());
    CheckLoadedData();
}

void LightProbes::CheckLoadedData()
{
    const size_t probeCount = m_Positions.size();
    // Signed because neighbours may be negative: compared with a size_t, -1 would become a huge
    // value and a cell on the border would count as faulty.
    const int64_t cellCount = static_cast<int64_t>(m_Cells.size());
    const char* fault = nullptr;
    if (m_Coefficients.size() != probeCount)
        fault = "the coefficient count differs from the probe count";
    else if (m_HullRays.size() != probeCount)
        fault = "the hull ray count differs from the probe count";
    for (size_t c = 0; c < m_Cells.size() && fault == nullptr; ++c) {
        const ProbeCell& cell = m_Cells[c];
        // An outer cell's indices[3] selects its equation and names no probe, so it is left out of
        // the check.
        const int vertexCount = cell.IsOuter() ? 3 : 4;
        for (int i = 0; i < vertexCount; ++i)
            if (cell.indices[i] < 0 || static_cast<size_t>(cell.indices[i]) >= probeCount)
                fault = "a cell names a probe that does not exist";
        for (int i = 0; i < 4; ++i)
            if (cell.neighbors[i] >= cellCount)
                fault = "a cell names a neighbour that does not exist";
    }
    if (fault == nullptr)
        return;
    const CoreString message = CoreString("Light probes '") + GetName() + "' are not used: " + fault + ".";
    ErrorString(message.c_str(), GetInstanceID());
    // Dropping the cells is enough to turn lookups off, since Interpolate returns early at a cell
    // count of 0. The other arrays stay readable.
    m_Cells.clear();
}

// ---- Lookups ----

void LightProbes::Interpolate(const Vector3f& position, Renderer* renderer,
                              float coefficients[ProbeCoefficients::kCount], int& cell, float weights[4],
                              float& t) const
{
    for (int j = 0; j < ProbeCoefficients::kCount; ++j)
        coefficients[j] = 0.0f;
    const int cellCount = GetCellCount();
    if (cellCount == 0) {
        cell = -1;
        weights[0] = weights[1] = weights[2] = weights[3] = 0.0f;
        return;
    }
    // The remembered cell is only a starting guess that can shorten the walk; FindCell replaces it
    // with 0 when it is out of range.
    if ((cell < 0 || cell >= cellCount) && renderer != nullptr)
        cell = renderer->GetLastLightProbeCell();
    int steps = 0;
    FindCell(position, cell, weights, t, steps);
    if (cell < 0 || cell >= cellCount)
        return;
    if (renderer != nullptr)
        renderer->SetLastLightProbeCell(cell);
    const ProbeCell& found = m_Cells[cell];
    const int vertexCount = found.IsOuter() ? 3 : 4;
    // Weights can still be negative when the walk ended without finding a containing cell; they
    // are blended as they are, not clamped.
    for (int i = 0; i < vertexCount; ++i) {
        const float* sh = m_Coefficients[found.indices[i]].sh;
        for (int j = 0; j < ProbeCoefficients::kCount; ++j)
            coefficients[j] += weights[i] * sh[j];
    }
}

void LightProbes::FindCell(const Vector3f& position, int& cell, float weights[4], float& t, int& steps) const
{
    const int cellCount = GetCellCount();
    if (cell < 0 || cell >= cellCount)
        cell = 0;
    int previous = -1, beforePrevious = -1;
    for (steps = 0; steps < cellCount; ++steps) {
        GetBarycentric(cell, position, weights, t);
        if (weights[0] >= 0.0f && weights[1] >= 0.0f && weights[2] >= 0.0f && weights[3] >= 0.0f)
            return;
        // Two cells that each point to the other would pass the walk back and forth. Visiting 4, 7
        // and 4 again ends it here, after the weights for 4 have been computed.
        if (cell == beforePrevious)
            return;
        const int32_t* neighbors = m_Cells[cell].neighbors;
        int next;
        // Steps through the face opposite the vertex with the smallest weight: (0.2, -0.5, 0.9,
        // 0.4) leads to neighbors[1]. The comparisons are strict, so a tie goes to the later
        // vertex.
        if (weights[0] < weights[1] && weights[0] < weights[2] && weights[0] < weights[3])
            next = neighbors[0];
        else if (weights[1] < weights[2] && weights[1] < weights[3])
            next = neighbors[1];
        else if (weights[2] < weights[3])
            next = neighbors[2];
        else
            next = neighbors[3];
        // A face on the mesh's border: nowhere further to go.
        if (next < 0 || next >= cellCount)
            return;
        beforePrevious = previous;
        previous = cell;
        cell = next;
    }
}

void LightProbes::GetBarycentric(int cell, const Vector3f& p, float weights[4], float& t) const
{
    if (m_Cells[cell].IsOuter())
        GetBarycentricOuter(cell, p, weights, t);
    else
        GetBarycentricInner(cell, p, weights);
}

void LightProbes::GetBarycentricInner(int cell, const Vector3f& p, float weights[4]) const
{
    const ProbeCell& c = m_Cells[cell];
    // Measured from vertex 3: at that vertex d is zero and the weights come out as 0, 0, 0 and 1.
    const Vector3f d = p - m_Positions[c.indices[3]];
    for (int row = 0; row < 3; ++row)
        weights[row] = c.matrix.Get(row, 0) * d.x + c.matrix.Get(row, 1) * d.y + c.matrix.Get(row, 2) * d.z;
    weights[3] = 1.0f - weights[0] - weights[1] - weights[2];
}

void LightProbes::GetBarycentricOuter(int cell, const Vector3f& p, float weights[4], float& t) const
{
    const ProbeCell& c = m_Cells[cell];
    const Vector3f& p0 = m_Positions[c.indices[0]];
    const Vector3f& p1 = m_Positions[c.indices[1]];
    const Vector3f& p2 = m_Positions[c.indices[2]];
    const float side = Dot(p - p0, Cross(p2 - p0, p1 - p0));
    t = side;
    // The point is behind the hull face, so no equation is solved. The lone -1 makes FindCell take
    // neighbors[3], the tetrahedron behind the face; t holds the signed side value, not a root.
    if (side < 0.0f) {
        weights[0] = weights[1] = weights[2] = 0.0f;
        weights[3] = -1.0f;
        return;
    }
    const float a = ApplyRow(c.matrix, 0, p), b = ApplyRow(c.matrix, 1, p), k = ApplyRow(c.matrix, 2, p);
    t = static_cast<float>(c.indices[3] == -1 ? SolveProbeCellCubic(a, b, k) : SolveProbeCellQuadratic(a, b, k));
    // Moving the corners along their hull rays by t brings the triangle's plane to p, so p can be
    // weighted within it. At t = 0 the triangle is the hull face itself.
    const Vector3f q0 = p0 + m_HullRays[c.indices[0]] * t;
    const Vector3f q1 = p1 + m_HullRays[c.indices[1]] * t;
    const Vector3f q2 = p2 + m_HullRays[c.indices[2]] * t;
    ProjectedBarycentric(q0, q1, q2, p, weights);
}

double SolveProbeCellCubic(double a, double b, double c)
{
    // Substituting t = x - a/3 removes the square term and leaves x^3 + 3g x + 2i = 0. The sign of
    // d = g^3 + i^2 then decides between the cube root and the cosine form.
    const double f = a / 3.0;
    const double g = b / 3.0 - f * f;
    const double h = g * g * g;
    const double i = f * f * f - f * b / 2.0 + c / 2.0;
    const double d = h + i * i;
    if (d >= 0.0) {
        // For t^3 + 3t - 4 = 0, g is 1, i is -2 and d is 5: u is the cube root of 4.236, about
        // 1.618, and u - 1/u gives the root 1.
        const double u = std::cbrt(std::sqrt(d) - i);
        return u - g / u - f;
    }
    // A negative d means three real roots and a negative h, so this square root is defined. theta
    // / 3 lies between 0 and 60 degrees, which selects the largest root: t^3 - 7t + 6 = 0 has
    // roots -3, 1 and 2 and yields 2.
    const double rho = std::sqrt(-h);
    const double theta = std::acos(-i / rho);
    const double root = std::cbrt(rho);
    return (root - g / root) * std::cos(theta / 3.0) - f;
}

double SolveProbeCellQuadratic(double a, double b, double c)
{
    if (std::fabs(a) < kQuadraticEpsilon)
        return std::fabs(b) > kQuadraticEpsilon ? -c / b : 0.0;
    const double delta = b * b - 4.0 * a * c;
    if (delta < 0.0)
        return 0.0;
    // The larger root when a is positive: a = 1, b = 1, c = -6 has delta 25 and gives (5 - 1) / 2
    // = 2.
    return (std::sqrt(delta) - b) / (2.0 * a);
}

void DeclareLightProbesClass()
{
    Object::DeclareBaseClass(ClassIDs::NamedObject);
    Object::AddClassRecord(ClassIDs::LightProbes, ClassIDs::NamedObject, "LightProbes", sizeof(LightProbes),
                           &ProduceObject<LightProbes>, false);
}
