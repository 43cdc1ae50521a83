/*
 * Turns the live particles of a particle system into vertices in the device's dynamic buffer, as
 * quads or as mesh copies, and draws them. Draw runs Prepare, which syncs the particle jobs,
 * gathers, sorts and evaluates the particles, then hands the result to DrawQuadChunks or
 * DrawMeshes; DrawBatch packs several quad renderers into one chunk through DrawGroup. Child
 * systems whose object has no renderer are drawn and bounded with their parent. Quad corners are
 * computed in camera space and drawn with an identity view, while mesh vertices stay in particle
 * space and need the view and a world matrix. Mesh mode reads a cache of index lists that OnAwake
 * rebuilds, not the serialized references.
 */
#include "Runtime/geometry/particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Quaternionf.h"
#include "Runtime/core/math/Vector2f.h"
#include "Runtime/core/math/Vector4f.h"
#include "Runtime/devices/ChannelAssigns.h"
#include "Runtime/devices/DynamicVBO.h"
#include "Runtime/devices/GfxDevice.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/geometry/mesh/TriangleStrips.h"
#include "Runtime/geometry/particles/ParticleArrays.h"
#include "Runtime/geometry/particles/ParticleRandom.h"
#include "Runtime/geometry/particles/ParticleSystem.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/Camera.h"
#include "Runtime/rendering/CameraRegistry.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/scene/Transform.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// cos(45 degrees). A plain billboard's corner directions (s - co, s + co) have length sqrt(2);
// this factor, put into the bend, brings their share of the normal back to unit scale.
constexpr float kHalfDiagonal = 0.70710677f;

// The rotation part of a rigid view matrix, inverted (its transpose).
Vector3f CameraToWorldDirection(const Matrix4x4f& view, const Vector3f& v)
{
    // The indices run down the columns, so this multiplies by the transpose. That equals the
    // inverse only while the view has no scale. The translation is left out because v is a
    // direction, not a point.
    return Vector3f(view.Get(0, 0) * v.x + view.Get(1, 0) * v.y + view.Get(2, 0) * v.z,
                    view.Get(0, 1) * v.x + view.Get(1, 1) * v.y + view.Get(2, 1) * v.z,
                    view.Get(0, 2) * v.x + view.Get(1, 2) * v.y + view.Get(2, 2) * v.z);
}

// Sines and cosines of particle rotations, four at a time: the angle is
// reduced to [-pi/4, pi/4] by the nearest multiple of pi/4 (subtracted in
// three parts, exact for |angle| up to 8192), and the sine and cosine
// polynomials of that range are swapped and signed by the octant. Within
// 2 ulp of the library's values. The scalar form makes the same operations in
// the same order, so a particle's result never depends on its lane; angles
// beyond the range (and NaN) go to the library.
constexpr float kFourOverPi = 1.27323954473516f;
// The first part is 201/256, which has 8 significant bits. The octant stays below 2^14 for angles
// up to 8192, so their product fits a float's 24 bits and the first subtraction loses nothing.
// Merging the parts into one constant would lose that.
constexpr float kPiOver4Part1 = 0.78515625f;
constexpr float kPiOver4Part2 = 2.4187564849853515625e-4f;
constexpr float kPiOver4Part3 = 3.77489497744594108e-8f;
constexpr float kSin1 = -1.9515295891e-4f, kSin2 = 8.3321608736e-3f, kSin3 = -1.6666654611e-1f;
constexpr float kCos1 = 2.443315711809948e-5f, kCos2 = -1.388731625493765e-3f, kCos3 = 4.166664568298827e-2f;
constexpr float kReducedRangeLimit = 8192.0f;

// Worked example for angle 1.0: x * 4/pi is 1.27, so octant becomes 2 and r = 1.0 - 1.5708 =
// -0.5708. Bit 2 of the octant swaps the polynomials: s = cos(r) = 0.8415, and c = sin(r) =
// -0.5403, which negateCos turns into 0.5403.
void SinCos(float angle, float& s, float& c)
{
    const float x = std::fabs(angle);
    // Written as a negated comparison so that NaN also takes the library path; converting NaN or a
    // huge value to int32_t below would be undefined.
    if (!(x <= kReducedRangeLimit)) {
        s = std::sin(angle);
        c = std::cos(angle);
        return;
    }
    // Rounds up to an even octant: 0 stays 0, 1 and 2 give 2, 3 and 4 give 4. That keeps the
    // remainder r within a quarter of pi on either side of zero.
    const int32_t octant = (int32_t(x * kFourOverPi) + 1) & ~1;
    const float y = float(octant);
    const float r = ((x - y * kPiOver4Part1) - y * kPiOver4Part2) - y * kPiOver4Part3;
    const float z = r * r;
    const float cosine = ((kCos1 * z + kCos2) * z + kCos3) * z * z - 0.5f * z + 1.0f;
    const float sine = ((kSin1 * z + kSin2) * z + kSin3) * z * r + r;
    const bool swap = (octant & 2) != 0;
    // signbit, not a comparison with zero, so that -0.0 yields a sine of -0.0, just as the sign
    // mask does in the four-lane form.
    const bool negateSin = std::signbit(angle) != ((octant & 4) != 0);
    // Cosine is negative around octants 2 and 4 and positive around 0 and 6. Subtracting 2 maps
    // the first pair to values with bit 4 clear and the second to values with it set, octant 0
    // through two's complement (-2).
    const bool negateCos = ((octant - 2) & 4) == 0;
    s = swap ? cosine : sine;
    c = swap ? sine : cosine;
    s = negateSin ? -s : s;
    c = negateCos ? -c : c;
}

// s[i], c[i] = sine and cosine of angles[i] + offset, for i < n.
void SinCosOfEach(const float* angles, float offset, size_t n, float* s, float* c)
{
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 signBit = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0x80000000u)));
    const __m128i one = _mm_set1_epi32(1), two = _mm_set1_epi32(2), four = _mm_set1_epi32(4);
    const __m128 add = _mm_set1_ps(offset);
    // Loads and stores are unaligned, so the arrays need no special alignment. The last n % 4
    // angles fall through to the scalar loop at the end, which also does all the work where SSE2
    // is absent.
    for (; i + 4 <= n; i += 4) {
        const __m128 angle = _mm_add_ps(_mm_loadu_ps(angles + i), add);
        // Clearing the sign bit is fabs; the sign itself is taken again from angle when sinSign is
        // built.
        const __m128 x = _mm_andnot_ps(signBit, angle);
        // Out of range or NaN: these four one at a time.
        if (_mm_movemask_ps(_mm_cmpnle_ps(x, _mm_set1_ps(kReducedRangeLimit))) != 0) {
            for (size_t k = i; k < i + 4; ++k)
                SinCos(angles[k] + offset, s[k], c[k]);
            continue;
        }
        // andnot with one is the scalar form's & ~1. The truncating conversion matches the int32_t
        // cast, so both forms pick the same octant.
        const __m128i octant = _mm_andnot_si128(
            one, _mm_add_epi32(_mm_cvttps_epi32(_mm_mul_ps(x, _mm_set1_ps(kFourOverPi))), one));
        const __m128 y = _mm_cvtepi32_ps(octant);
        __m128 r = _mm_sub_ps(x, _mm_mul_ps(y, _mm_set1_ps(kPiOver4Part1)));
        r = _mm_sub_ps(r, _mm_mul_ps(y, _mm_set1_ps(kPiOver4Part2)));
        r = _mm_sub_ps(r, _mm_mul_ps(y, _mm_set1_ps(kPiOver4Part3)));
        const __m128 z = _mm_mul_ps(r, r);
        __m128 cosine = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kCos1), z), _mm_set1_ps(kCos2));
        cosine = _mm_add_ps(_mm_mul_ps(cosine, z), _mm_set1_ps(kCos3));
        cosine = _mm_mul_ps(_mm_mul_ps(cosine, z), z);
        cosine = _mm_add_ps(_mm_sub_ps(cosine, _mm_mul_ps(_mm_set1_ps(0.5f), z)), _mm_set1_ps(1.0f));
        __m128 sine = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(kSin1), z), _mm_set1_ps(kSin2));
        sine = _mm_add_ps(_mm_mul_ps(sine, z), _mm_set1_ps(kSin3));
        sine = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(sine, z), r), r);
        // All ones in a lane where the two polynomials trade places, all zeros elsewhere; the
        // and/andnot pairs below use it to select without branching.
        const __m128 swap = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(octant, two), two));
        // Shifting the octant's bit of value 4 left by 29 puts it on the float's sign bit (4 << 29
        // is 2^31). Xor with the angle's own sign then flips the sine when exactly one of the two
        // is set.
        const __m128 sinSign = _mm_xor_ps(_mm_and_ps(angle, signBit),
                                          _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(octant, four), 29)));
        // andnot yields 4 where bit 4 of octant - 2 is clear, which is the scalar negateCos
        // condition, and the shift moves it to the sign bit.
        const __m128 cosSign = _mm_castsi128_ps(
            _mm_slli_epi32(_mm_andnot_si128(_mm_sub_epi32(octant, two), four), 29));
        const __m128 sinValue = _mm_or_ps(_mm_and_ps(swap, cosine), _mm_andnot_ps(swap, sine));
        const __m128 cosValue = _mm_or_ps(_mm_and_ps(swap, sine), _mm_andnot_ps(swap, cosine));
        _mm_storeu_ps(s + i, _mm_xor_ps(sinValue, sinSign));
        _mm_storeu_ps(c + i, _mm_xor_ps(cosValue, cosSign));
    }
#endif
    for (; i < n; ++i)
        SinCos(angles[i] + offset, s[i], c[i]);
}

// A rectangle of texture coordinates. The defaults cover the whole texture, which is what
// WriteQuads uses when there is no sheet.
struct SheetFrame {
    float uLeft = 0.0f, vBottom = 0.0f, uRight = 1.0f, vTop = 1.0f;
};

// Row 0 is the top row while v grows upwards, hence the subtraction from 1. With 4 x 2 tiles,
// column 1 of row 0 gives u 0.25 to 0.5 and v 0.5 to 1.
SheetFrame FrameAt(int64_t column, int64_t row, float tileWidth, float tileHeight)
{
    SheetFrame f;
    f.uLeft = tileWidth * float(column);
    f.vBottom = 1.0f - tileHeight - tileHeight * float(row);
    f.uRight = f.uLeft + tileWidth;
    f.vTop = f.vBottom + tileHeight;
    return f;
}

// Column and row of a frame; one division, in 32 bits when it fits.
void SplitFrame(int64_t frame, int tilesX, int64_t& column, int64_t& row)
{
    // tilesX must be positive; WriteQuads raises it to at least 1 before calling. Frames outside
    // the 32-bit range take the 64-bit division, where a negative frame truncates towards zero:
    // frame -1 with 4 columns gives row 0, column -1.
    if (frame >= 0 && frame <= int64_t(UINT32_MAX)) {
        const uint32_t f = uint32_t(frame), x = uint32_t(tilesX);
        row = f / x;
        column = f - uint32_t(row) * x;
    } else {
        row = frame / tilesX;
        column = frame - row * tilesX;
    }
}

// The rectangles of a sheet frame and of the frame after it (one column
// on, or the first of the next row), which the vertices blend between.
struct SheetFrames {
    SheetFrame now, next;
};

// With 4 columns, frame 2 is followed by column 3 of the same row, while frame 3 wraps to column 0
// of the next row.
SheetFrames FramesOf(int64_t frame, int tilesX, float tileWidth, float tileHeight)
{
    int64_t column, row;
    SplitFrame(frame, tilesX, column, row);
    const bool wraps = column + 1 == tilesX;
    return {FrameAt(column, row, tileWidth, tileHeight),
            FrameAt(wraps ? 0 : column + 1, wraps ? row + 1 : row, tileWidth, tileHeight)};
}

// Answers a particle system's question about the renderer on its own game object;
// InitializeParticleSystemRendererClass installs it. Returns false and leaves out untouched when
// the object or the renderer is absent.
bool QueryStretch(const ParticleSystem& system, ParticleRendererStretch& out)
{
    GameObject* go = system.GetGameObjectPtr();
    auto* renderer = go != nullptr ? static_cast<ParticleSystemRenderer*>(
                                         go->QueryComponentDerived(ClassIDs::ParticleSystemRenderer))
                                   : nullptr;
    if (renderer == nullptr)
        return false;
    out.stretched = renderer->renderMode == kParticleStretch;
    out.velocityScale = renderer->velocityScale;
    out.lengthScale = renderer->lengthScale;
    return true;
}

// Passes a mesh's deletion on to the renderer. The cast to Mesh relies on this handler being
// registered for the mesh deletion message; OnMeshDeleted uses the pointer just to compare
// addresses.
void HandleMeshDeleted(Object* receiver, int32_t, MessagePayload& payload)
{
    if (auto* renderer = dynamic_cast<ParticleSystemRenderer*>(receiver))
        renderer->OnMeshDeleted(static_cast<const Mesh*>(payload.value.object));
}

} // namespace

// Starts out not visible; UpdateRenderer switches visibility on once the game object is found to
// hold a particle system.
ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem)
{
    UpdateVisibility(false);
}

ClassID ParticleSystemRenderer::GetClassID() const
{
    return ClassIDs::ParticleSystemRenderer;
}

// Restores the serialized fields to their defaults, drops the mesh references and empties the
// local bounds. The cached index lists are not touched here; they follow the references when
// OnAwake runs RebuildMeshCache.
void ParticleSystemRenderer::Reset()
{
    Renderer::Reset();
    renderMode = kParticleBillboard;
    maxParticleSize = 0.5f;
    cameraVelocityScale = 0.0f;
    velocityScale = 0.0f;
    lengthScale = 2.0f;
    sortingFudge = 0.0f;
    normalDirection = 1.0f;
    sortMode = kParticleSortNone;
    for (PPtr<Mesh>& mesh : meshes)
        mesh = PPtr<Mesh>();
    m_LocalAABB = AABB();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    // The negated test catches NaN as well as negative values, and both become 0. A maximum of 0
    // makes the size limit in WriteQuads 0.
    if (!(maxParticleSize > 0.0f))
        maxParticleSize = 0.0f;
    // std::clamp hands NaN back unchanged, because its comparisons are all false, so NaN is
    // replaced first. SetUpAxesAndNormals maps the range 0 to 1 onto an angle of 0 to 90 degrees.
    normalDirection = std::isnan(normalDirection) ? 0.0f : std::clamp(normalDirection, 0.0f, 1.0f);
}

// One field list serves writing, reading, type trees and reference remapping, so the four cannot
// drift apart. The order is the order of the serialized data: moving, adding or removing a line
// changes the layout for all of them. Each caller runs the Renderer base's transfer first.
template <class TransferT>
void ParticleSystemRenderer::TransferFields(TransferT& transfer)
{
    transfer.Transfer(renderMode, "m_RenderMode");
    transfer.Transfer(maxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(cameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(velocityScale, "m_VelocityScale");
    transfer.Transfer(lengthScale, "m_LengthScale");
    transfer.Transfer(sortingFudge, "m_SortingFudge");
    transfer.Transfer(normalDirection, "m_NormalDirection");
    transfer.Transfer(sortMode, "m_SortMode");
    transfer.Transfer(meshes[0], "m_Mesh");
    transfer.Transfer(meshes[1], "m_Mesh1");
    transfer.Transfer(meshes[2], "m_Mesh2");
    transfer.Transfer(meshes[3], "m_Mesh3");
}

void ParticleSystemRenderer::TransferWrite(BinaryWriteTransfer& transfer)
{
    Renderer::TransferWrite(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferRead(BinaryReadTransfer& transfer)
{
    Renderer::TransferRead(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Renderer::TransferTypeTree(transfer);
    TransferFields(transfer);
}

void ParticleSystemRenderer::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Renderer::TransferReferences(transfer);
    TransferFields(transfer);
}

bool ParticleSystemRenderer::GetLocalBounds(AABB& bounds) const
{
    bounds = m_LocalAABB;
    return true;
}

// Replaces the box and then marks the bounds dirty and links the renderer as pending, so that the
// change is taken up. TakeBoundsFrom ends here.
void ParticleSystemRenderer::SetLocalBounds(const AABB& bounds)
{
    m_LocalAABB = bounds;
    MarkBoundsDirty();
    LinkPending();
}

namespace {

// With first set, low and high are overwritten without being read, so callers may pass them
// uninitialised, as TakeBoundsFrom does. Later boxes can only widen the range.
void GrowBounds(Vector3f& low, Vector3f& high, const Vector3f& boxLow, const Vector3f& boxHigh, bool first)
{
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = first ? boxLow[axis] : std::min(low[axis], boxLow[axis]);
        high[axis] = first ? boxHigh[axis] : std::max(high[axis], boxHigh[axis]);
    }
}

} // namespace

// Unites the system's box with those of its descendants that have no renderer of their own. The
// walk uses the same rules as CollectDrawnSystems; change both together, or particles will be
// drawn outside the bounds.
void ParticleSystemRenderer::ComputeBounds(const ParticleSystem& system, Vector3f& low, Vector3f& high,
                                           bool first) const
{
    const ParticleRunState& state = system.GetRunState();
    // From corners to centre and half size: a box from -1 to 3 on one axis becomes centre 1,
    // extent 2.
    AABB box((state.boundsMin + state.boundsMax) * 0.5f, (state.boundsMax - state.boundsMin) * 0.5f);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // Every box is brought into this renderer's frame (pose without scale):
    // a child's particles are drawn where they are in the world.
    Transform* own = EffectiveTransform();
    // The box is already in this frame when the system simulates locally on this very transform.
    // Otherwise a locally simulated box goes through its own pose to the world first, while a
    // world-simulated one needs just the inverse of this renderer's pose.
    if (transform != nullptr && own != nullptr && (transform != own || !system.GetMainSettings().moveWithTransform)) {
        if (system.GetMainSettings().moveWithTransform)
            box = TransformAABBByPose(box, transform->GetPosition(), transform->GetRotation());
        box = InverseTransformAABBByPose(box, own->GetPosition(), own->GetRotation());
    }
    GrowBounds(low, high, box.m_Center - box.m_Extent, box.m_Center + box.m_Extent, first);
    if (transform == nullptr)
        return;
    // A child with its own renderer is skipped along with everything below it, since that renderer
    // handles them. A child without a particle system also ends the walk: its own children are not
    // looked at.
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr || childObject->QueryComponentDerived(ClassIDs::ParticleSystemRenderer) != nullptr)
            continue;
        if (auto* childSystem =
                static_cast<ParticleSystem*>(childObject->QueryComponentDerived(ClassIDs::ParticleSystem)))
            ComputeBounds(*childSystem, low, high, false);
    }
}

// Passing first as true makes the system's own box seed the range, so the result does not always
// include the origin.
void ParticleSystemRenderer::TakeBoundsFrom(const ParticleSystem& system)
{
    Vector3f low, high;
    ComputeBounds(system, low, high, true);
    SetLocalBounds(AABB((low + high) * 0.5f, (high - low) * 0.5f));
}

ParticleSystem* ParticleSystemRenderer::FindSystem() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<ParticleSystem*>(go->QueryComponentDerived(ClassIDs::ParticleSystem)) : nullptr;
}

// Run when the renderer's state must follow its game object: with a particle system present it
// becomes visible and its bounds are marked dirty, without one it is unlinked. The base update
// follows in both cases.
void ParticleSystemRenderer::UpdateRenderer()
{
    if (FindSystem() != nullptr) {
        UpdateVisibility(true);
        MarkBoundsDirty();
    } else {
        UnlinkPending();
    }
    Renderer::UpdateRenderer();
}

// Moves the local box by position and rotation, leaving out scale, to match the frame
// ComputeBounds works in. Without a transform the local box is returned as it is.
AABB ParticleSystemRenderer::GetWorldBoundsNoScale() const
{
    GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return m_LocalAABB;
    return TransformAABBByPose(m_LocalAABB, transform->GetPosition(), transform->GetRotation());
}

// Reorders the particles in place so that those to be drawn last, and so on top, come last. The
// optional arrays hold values already worked out per particle and are permuted alongside; pass
// null for those evaluated afterwards. An unknown mode or fewer than two particles leaves the
// order alone.
void ParticleSystemRenderer::SortParticles(ParticleArrays& particles, int32_t mode, const Matrix4x4f& toCamera,
                                           ColorRGBA32* colors, float* sizes, float* sheetIndices)
{
    const size_t count = particles.Count();
    if (mode < kParticleSortDistance || mode > kParticleSortYoungestInFront || count < 2)
        return;
    // Integer keys: depth or age in units of 1/40000.
    struct Entry {
        uint32_t index;
        int32_t key;
    };
    std::vector<Entry> entries(count);
    // The third row of the matrix gives camera-space z. Its translation is left out because it
    // adds the same amount to every key and cannot change the order.
    const float r0 = toCamera.Get(2, 0), r1 = toCamera.Get(2, 1), r2 = toCamera.Get(2, 2);
    for (size_t i = 0; i < count; ++i) {
        float key;
        // Camera space looks along negative z, so ascending keys put the farthest particles first:
        // z = -10 gives -400000 and is drawn before z = -2 with -80000.
        if (mode == kParticleSortDistance) {
            const Vector3f& p = particles.position[i];
            key = (r0 * p.x + r1 * p.y + r2 * p.z) * 40000.0f;
        } else {
            // Start lifetime minus lifetime is the age. For oldest in front, the key grows with
            // age, so the oldest comes last and is drawn on top; the negative factor reverses this
            // for youngest in front.
            key = (particles.startLifetime[i] - particles.lifetime[i]) *
                  (mode == kParticleSortOldestInFront ? 40000.0f : -40000.0f);
        }
        // 2147483520 is the largest float below 2^31, so the cast to int32_t cannot overflow.
        // Depths beyond about 53687 units share the end key. NaN would make the cast undefined and
        // is given key 0.
        key = std::isnan(key) ? 0.0f : std::clamp(key, -2147483520.0f, 2147483520.0f);
        entries[i] = {uint32_t(i), int32_t(key)};
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    // Target slot of each particle, applied by cycles of swaps.
    std::vector<uint32_t> target(count);
    for (size_t slot = 0; slot < count; ++slot)
        target[entries[slot].index] = uint32_t(slot);
    // Each swap puts one particle into its final slot, so there are fewer than count swaps in all.
    // With targets {2, 0, 1}, swapping 0 with 2 gives {1, 0, 2}, and swapping 0 with 1 gives {0,
    // 1, 2}. Every parallel array must be swapped in the same step or it would no longer match the
    // particles.
    for (size_t i = 0; i < count; ++i) {
        while (target[i] != i) {
            const uint32_t j = target[i];
            particles.SwapParticles(i, j);
            if (colors != nullptr)
                std::swap(colors[i], colors[j]);
            if (sizes != nullptr)
                std::swap(sizes[i], sizes[j]);
            if (sheetIndices != nullptr)
                std::swap(sheetIndices[i], sheetIndices[j]);
            std::swap(target[i], target[j]);
        }
    }
}

// Lists the system first, then its descendants depth first, descending only through children that
// have a system and no renderer. Prepare and CountDrawnParticles both build on this list, so their
// counts agree as long as the particles do not change in between.
void ParticleSystemRenderer::CollectDrawnSystems(ParticleSystem& system, std::vector<ParticleSystem*>& out)
{
    out.push_back(&system);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildCount(); ++i) {
        Transform* child = transform->ChildAt(i);
        GameObject* childObject = child != nullptr ? child->GetGameObjectPtr() : nullptr;
        if (childObject == nullptr || childObject->QueryComponentDerived(ClassIDs::ParticleSystemRenderer) != nullptr)
            continue;
        if (auto* childSystem =
                static_cast<ParticleSystem*>(childObject->QueryComponentDerived(ClassIDs::ParticleSystem)))
            CollectDrawnSystems(*childSystem, out);
    }
}

namespace {

// Appends the system's particles at `at`, in world space, with their
// render values.
void GatherSystem(ParticleSystem& system, ParticleArrays& into, size_t at, ColorRGBA32* colors, float* sizes,
                  float* sheet, bool withAxis)
{
    // The arrays behind colors, sizes and sheet must hold at least at + n entries; Prepare sizes
    // them for the total of all drawn systems before the first call.
    const ParticleArrays& own = system.GetParticles();
    const size_t n = own.Count();
    into.AppendFrom(own, at, withAxis, false);
    GameObject* go = system.GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->GetTransform() : nullptr;
    // Systems that simulate in world space need no conversion. For the others, positions are
    // rotated and moved, while velocities and axes are directions and are rotated only. Scale is
    // not applied, as in the ungathered path.
    if (system.GetMainSettings().moveWithTransform && transform != nullptr) {
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        for (size_t i = at; i < at + n; ++i) {
            into.position[i] = RotateVectorByQuat(rotation, into.position[i]) + position;
            into.velocity[i] = RotateVectorByQuat(rotation, into.velocity[i]);
            into.animatedVelocity[i] = RotateVectorByQuat(rotation, into.animatedVelocity[i]);
            if (withAxis)
                into.axisOfRotation[i] = RotateVectorByQuat(rotation, into.axisOfRotation[i]);
        }
    }
    // Evaluated by the system that owns the particles, before the gathered set is sorted, so each
    // child keeps its own colours and sizes.
    system.EvaluateRenderValues(colors + at, sizes + at, 0, n, sheet != nullptr ? sheet + at : nullptr);
}

} // namespace

// Besides the base's own work, the change of visibility is passed to the particle system on the
// same object, if there is one.
void ParticleSystemRenderer::NotifyBecameVisible()
{
    Renderer::NotifyBecameVisible();
    if (ParticleSystem* system = FindSystem())
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::NotifyBecameInvisible()
{
    Renderer::NotifyBecameInvisible();
    if (ParticleSystem* system = FindSystem())
        system->RendererBecameInvisible();
}

// Writes four vertices for each particle in [first, end), so out needs room for (end - first) * 4.
// The particle arrays are indexed by absolute position, but colors, sizes and sheetIndices are
// relative to first: callers must advance those pointers themselves. sheetIndices may be null only
// when k.hasSheet is false.
void ParticleSystemRenderer::WriteQuads(const ParticleGeometryConstants& k, const ParticleArrays& particles,
                                        const ColorRGBA32* colors, const float* sizes, const float* sheetIndices,
                                        size_t first, size_t end, ParticleBillboardVertex* out)
{
    // Tile counts below 1 are raised to 1, which protects the divisions here and in SplitFrame.
    const int tilesX = std::max(k.tilesX, 1), tilesY = std::max(k.tilesY, 1);
    const float frameCount = float(int64_t(tilesX) * int64_t(tilesY));
    const float tileWidth = 1.0f / float(tilesX), tileHeight = 1.0f / float(tilesY);
    const bool stretch = k.renderMode == kParticleStretch;
    const bool flat = k.renderMode == kParticleHorizontalBillboard || k.renderMode == kParticleVerticalBillboard;
    // The camera's right and up in the world, scaled by the bend: the
    // billboard normals' offsets are sums of these.
    const Vector3f bendRight = CameraToWorldDirection(k.view, Vector3f(k.bend, 0.0f, 0.0f));
    const Vector3f bendUp = CameraToWorldDirection(k.view, Vector3f(0.0f, k.bend, 0.0f));
    // The rectangles of every frame, once per call when the particles are at
    // least as many as the frames; other frames are worked out per particle.
    std::vector<SheetFrames> frameTable;
    const int64_t frames = int64_t(tilesX) * int64_t(tilesY);
    // Filling the table pays off only if there are enough particles to use it: a 4 x 4 sheet needs
    // at least 16 particles in the range. An empty range builds no table, because there is at
    // least one frame.
    if (k.hasSheet && frames <= int64_t(end - first)) {
        frameTable.resize(size_t(frames));
        for (int64_t frame = 0; frame < frames; ++frame)
            frameTable[size_t(frame)] = FramesOf(frame, tilesX, tileWidth, tileHeight);
    }
    const int64_t tableFrames = int64_t(frameTable.size());
    // The rotations' sines and cosines, a block of particles at a time.
    constexpr size_t kBlock = 64;
    float sines[kBlock], cosines[kBlock];
    for (size_t block = first; block < end; block += kBlock) {
        const size_t blockEnd = std::min(end, block + kBlock);
        // Stretched quads take their direction from velocity and never read the sines. Flat quads
        // add 45 degrees, so that the two rotated axes point at corners rather than at edge
        // midpoints.
        if (!stretch)
            SinCosOfEach(particles.rotation.data() + block, flat ? 0.7853982f : 0.0f, blockEnd - block, sines,
                         cosines);
        for (size_t i = block; i < blockEnd; ++i, out += 4) {
            const size_t r = i - first;
            // From here on positions are in camera space with the eye at the origin, which the
            // size limit and the stretch code both depend on.
            const Vector3f P = k.toCamera.MultiplyPoint3(particles.position[i]);
            const float size = sizes[r];
            // Half the size after the limit. In front of a perspective camera P.z and the slope
            // are both negative, so the limit grows with distance: slope -0.577 at z = -10 allows
            // a size of 5.77. In orthographic views the constant alone sets it.
            const float h = std::min(k.maxSizeConstant + k.maxSizeSlope * P.z, size) * 0.5f;
            Vector3f c[4], n[4];
            if (stretch) {
                // The camera's velocity was already turned into camera space by Prepare, so it can
                // be subtracted directly from the rotated particle velocity.
                Vector3f v = k.view.MultiplyVector3(particles.velocity[i] + particles.animatedVelocity[i]) -
                             k.cameraVelocity * k.cameraVelocityScale;
                const float speed2 = SqrMagnitude(v);
                // Start values for a particle that barely moves: both ends coincide, so the quad
                // has no length. The threshold below also keeps the division by the speed away
                // from zero.
                Vector3f T = P;
                float sx = 1.0f, sy = 0.0f;
                if (speed2 > 0.00001f) {
                    // The tail lies behind the particle by speed * velocityScale + size *
                    // lengthScale. At speed 4, with scales 0.1 and 2 and size 0.5, that is 0.4 +
                    // 1.0 = 1.4 units. The unlimited size is used here; the limit h affects the
                    // width only.
                    T = P - v * (k.velocityScale + k.lengthScale * size / std::sqrt(speed2));
                    // P and T are both vectors from the eye, so their cross product is
                    // perpendicular to the plane holding the eye and the streak. Its xy part is
                    // the direction in which to widen the quad. If the streak points straight at
                    // the eye the product vanishes and the width becomes zero instead of NaN.
                    const Vector3f cross = Cross(P, T) * -1.0f;
                    const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y);
                    sx = length > 0.0f ? cross.x / length : 0.0f;
                    sy = length > 0.0f ? cross.y / length : 0.0f;
                }
                const Vector3f side(sx * h, sy * h, 0.0f);
                c[0] = P + side, c[1] = T + side, c[2] = T - side, c[3] = P - side;
                const Vector3f bent = CameraToWorldDirection(k.view, Vector3f(sx, sy, 0.0f) * k.bend);
                // Both ends of one long side share a normal, so the shading varies across the
                // streak and not along it.
                n[0] = n[1] = k.normalBase + bent;
                n[2] = n[3] = k.normalBase - bent;
            } else if (flat) {
                const float s = sines[i - block], co = cosines[i - block];
                // The quad's axes turned in their own plane. With unit axes, A and B are unit
                // vectors to two neighbouring corners, so corners lie h from the centre: a size of
                // 1 gives a side of 0.707, where a plain billboard gives 1.
                const Vector3f A = k.axisUp * s + k.axisRight * co, B = k.axisUp * co - k.axisRight * s;
                c[0] = P + A * h, c[1] = P + B * h, c[2] = P - A * h, c[3] = P - B * h;
                const Vector3f bentA = CameraToWorldDirection(k.view, A * k.bend);
                const Vector3f bentB = CameraToWorldDirection(k.view, B * k.bend);
                n[0] = k.normalBase + bentA, n[1] = k.normalBase + bentB;
                n[2] = k.normalBase - bentA, n[3] = k.normalBase - bentB;
            } else {
                const float s = sines[i - block], co = cosines[i - block];
                // At rotation 0, ef is (-h, h) and fg is (h, h): corners run top left, top right,
                // bottom right, bottom left, the order in which the texture coordinates are
                // assigned below. At 90 degrees ef becomes (h, h), so positive angles turn
                // clockwise on screen.
                const Vector3f ef((s - co) * h, (s + co) * h, 0.0f), fg((s + co) * h, (co - s) * h, 0.0f);
                c[0] = P + ef, c[1] = P + fg, c[2] = P - ef, c[3] = P - fg;
                // The same corner directions in world space, built from bendRight and bendUp to
                // spare a matrix product for each corner.
                const Vector3f b0 = bendRight * (s - co) + bendUp * (s + co);
                const Vector3f b1 = bendRight * (s + co) + bendUp * (co - s);
                n[0] = k.normalBase + b0, n[1] = k.normalBase + b1, n[2] = k.normalBase - b0,
                n[3] = k.normalBase - b1;
            }
            SheetFrames sheet;
            float blend = 0.0f;
            if (k.hasSheet) {
                // The index is a fraction of the whole sheet. On 4 x 4 tiles, 0.40625 gives f =
                // 6.5: frame 6 blended half and half with frame 7.
                const float f = frameCount * sheetIndices[r];
                const int64_t frame = int64_t(f);
                blend = f - float(frame);
                // An index of 1 gives a frame one past the table, so the range is tested and such
                // frames are worked out directly. The same branch serves calls that built no
                // table.
                sheet = frame >= 0 && frame < tableFrames ? frameTable[size_t(frame)]
                                                          : FramesOf(frame, tilesX, tileWidth, tileHeight);
            }
            const SheetFrame& now = sheet.now;
            const SheetFrame& next = sheet.next;
            const ColorRGBA32 color = colors[r];
            out[0] = {c[0], n[0], color, now.uLeft, now.vTop, next.uLeft, next.vTop, blend, 0.0f};
            out[1] = {c[1], n[1], color, now.uRight, now.vTop, next.uRight, next.vTop, blend, 0.0f};
            out[2] = {c[2], n[2], color, now.uRight, now.vBottom, next.uRight, next.vBottom, blend, 0.0f};
            out[3] = {c[3], n[3], color, now.uLeft, now.vBottom, next.uLeft, next.vBottom, blend, 0.0f};
        }
    }
}

// Needs k.view and k.renderMode to be set already. normalDirection 0 bends normals fully outwards
// in the quad's plane, 1 points them along the quad's facing direction, and 0.5 mixes both at
// 0.707.
void ParticleSystemRenderer::SetUpAxesAndNormals(ParticleGeometryConstants& k, float normalDirection)
{
    const float a = normalDirection * 90.0f * kDegreesToRadians;
    const bool flat = k.renderMode == kParticleHorizontalBillboard || k.renderMode == kParticleVerticalBillboard;
    k.bend = std::cos(a) * (k.renderMode == kParticleBillboard ? kHalfDiagonal : 1.0f);
    // Camera-space +z points back at the viewer, so this part of the normal faces the camera. Sine
    // here and cosine in the bend keep the sum at unit length.
    k.normalBase = CameraToWorldDirection(k.view, Vector3f(0.0f, 0.0f, std::sin(a)));
    if (!flat)
        return;
    // Axes taken in the world, then brought into camera space: the
    // horizontal quad lies in XZ, the vertical one stands upright and turns
    // about world up towards the camera.
    Vector3f right(-1.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 1.0f);
    if (k.renderMode == kParticleVerticalBillboard) {
        // w is the world direction towards the viewer, and r is horizontal and at right angles to
        // it: w = (0, 0, 1) gives r = (1, 0, 0). When the camera looks straight up or down r has
        // no length; right then becomes zero instead of NaN and the quads collapse.
        const Vector3f w = CameraToWorldDirection(k.view, Vector3f(0.0f, 0.0f, 1.0f));
        const Vector3f r(w.z, 0.0f, -w.x);
        const float length = Magnitude(r);
        right = length > 0.00001f ? r * (1.0f / length) : Vector3f();
        up = Vector3f(0.0f, 1.0f, 0.0f);
    }
    k.axisRight = k.view.MultiplyVector3(right);
    k.axisUp = k.view.MultiplyVector3(up);
    const Vector3f normal = Cross(right, up);
    const float length = Magnitude(normal);
    // Replaces the camera-facing base set above with one along the quad's own normal, again
    // guarding against a zero cross product.
    k.normalBase = length > 0.00001f ? normal * (std::sin(a) / length) : Vector3f();
}

// Everything one render reads, set up by Prepare.
struct ParticleSystemRenderer::PreparedDraw {
    ParticleGeometryConstants k;
    // Identity when the particles are already in world space, whether simulated there or gathered.
    Matrix4x4f drawMatrix;  // particle space to world (M)
    size_t count = 0;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes, sheet;
    ParticleArrays gathered;
    // Points at the system's own arrays or at gathered in this same object. In the second case a
    // copy of the struct would still point into the original, so keep it where Prepare filled it.
    ParticleArrays* particles = nullptr;
    const float* SheetData() const { return k.hasSheet ? sheet.data() : nullptr; }
};

// Reads the particle counts without syncing jobs itself; DrawBatch calls SyncAll before using it.
size_t ParticleSystemRenderer::CountDrawnParticles() const
{
    ParticleSystem* system = FindSystem();
    if (system == nullptr)
        return 0;
    std::vector<ParticleSystem*> drawn;
    CollectDrawnSystems(*system, drawn);
    size_t count = 0;
    for (ParticleSystem* s : drawn)
        count += s->GetParticles().Count();
    return count;
}

// Fills d and returns true only if there is something to draw. A false result covers a missing
// system, camera or device, a render mode outside the known range, and no live particles; callers
// must then not use d. It may reorder the system's own particles although it is const.
bool ParticleSystemRenderer::Prepare(PreparedDraw& d) const
{
    ParticleSystem* system = FindSystem();
    CameraRegistry* registry = CurrentCameraRegistry();
    Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    GfxDevice* device = CurrentGfxDevice();
    if (system == nullptr || camera == nullptr || device == nullptr)
        return false;
    if (renderMode < kParticleBillboard || renderMode > kParticleMesh)
        return false;
    // Has to come before any particle array is counted or read, since jobs may still be writing to
    // them.
    ParticleSystem::SyncAll();
    std::vector<ParticleSystem*> drawn;
    CollectDrawnSystems(*system, drawn);
    size_t count = 0;
    for (ParticleSystem* s : drawn)
        count += s->GetParticles().Count();
    if (count == 0)
        return false;
    const bool meshes = renderMode == kParticleMesh;
    if (meshes)
        for (ParticleSystem* s : drawn)
            s->EnableAxisOfRotation();
    // Child systems' particles are gathered with the system's, in world space.
    const bool gather = count > system->GetParticles().Count();
    d.count = count;

    ParticleGeometryConstants& k = d.k;
    // The view is taken from the device, so callers must not have replaced it with identity yet.
    k.view = device->GetViewMatrix();
    d.drawMatrix.MakeIdentity();
    Transform* transform = EffectiveTransform();
    // Gathered particles are in world space already; applying the transform to them as well would
    // move them twice.
    if (!gather && system->GetMainSettings().moveWithTransform && transform != nullptr)
        d.drawMatrix = transform->GetLocalToWorldMatrixNoScale();
    k.toCamera = k.view;
    k.toCamera *= d.drawMatrix;
    k.cameraVelocity = k.view.MultiplyVector3(camera->GetVelocity());
    k.renderMode = renderMode;
    k.cameraVelocityScale = cameraVelocityScale;
    k.velocityScale = velocityScale;
    k.lengthScale = lengthScale;

    // Size limit: a share of the view width at the particle's depth.
    const float far = camera->GetFar();
    // Example: field of view 60 degrees, aspect 1, far 1000 and maxParticleSize 0.5 give a width
    // of 1154.7 at the far plane and a slope of -0.577. At depth 10 the view is 11.55 wide and the
    // limit is 5.77, half of it. A far distance of 0 gives slope 0 instead of a division by zero.
    const float fovRadians = camera->GetFieldOfView() * kDegreesToRadians;
    const float widthAtFar = camera->GetOrthographic() ? 2.0f * camera->GetOrthographicSize() * camera->GetAspect()
                                                       : 2.0f * far * std::tan(fovRadians * 0.5f) * camera->GetAspect();
    if (camera->GetOrthographic())
        k.maxSizeConstant = widthAtFar * maxParticleSize;
    else
        k.maxSizeSlope = far != 0.0f ? -(widthAtFar * maxParticleSize) / far : 0.0f;

    SetUpAxesAndNormals(k, normalDirection);
    // Tile counts and the sheet switch come from the main system and apply to gathered child
    // particles too.
    system->GetSheetTiles(k.tilesX, k.tilesY);
    k.hasSheet = system->GetUVModule().GetEnabled();

    d.colors.resize(count);
    d.sizes.resize(count);
    d.sheet.resize(k.hasSheet ? count : 0);
    float* sheetData = k.hasSheet ? d.sheet.data() : nullptr;
    d.particles = &system->GetParticles();
    if (gather) {
        if (meshes)
            d.gathered.EnableAxisOfRotation();
        d.gathered.Resize(count);
        size_t at = 0;
        for (ParticleSystem* s : drawn) {
            GatherSystem(*s, d.gathered, at, d.colors.data(), d.sizes.data(), sheetData, meshes);
            at += s->GetParticles().Count();
        }
        // Gathered positions are in world space, so the plain view gives their depth. Their
        // colours, sizes and sheet indices are already evaluated and have to move with them.
        SortParticles(d.gathered, sortMode, k.view, d.colors.data(), d.sizes.data(), sheetData);
        d.particles = &d.gathered;
    } else {
        // Sorting comes first here and changes the system's own arrays; the render values are
        // evaluated afterwards in the new order, so no parallel arrays are passed.
        SortParticles(*d.particles, sortMode, k.toCamera);
        system->EvaluateRenderValues(d.colors.data(), d.sizes.data(), 0, count, sheetData);
    }
    return true;
}

void ParticleSystemRenderer::Draw(int /*subsetIndex*/, const ChannelAssigns& channels)
{
    PreparedDraw d;
    if (!Prepare(d))
        return;
    if (renderMode == kParticleMesh)
        DrawMeshes(d, channels);
    else
        DrawQuadChunks(d, channels);
}

// Draws the prepared quads in pieces of at most kMaxParticlesPerChunk particles. Prepare must have
// run before this, because it reads the device's view, which is replaced here.
void ParticleSystemRenderer::DrawQuadChunks(PreparedDraw& d, const ChannelAssigns& channels) const
{
    GfxDevice& device = *CurrentGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    Matrix4x4f identity;
    identity.MakeIdentity();
    // The vertices are already in camera space, so the view must not be applied again. The saved
    // one is put back on the way out.
    device.SetViewMatrix(identity);
    if (const PropertyBlock* block = GetCustomProperties())
        device.SetMaterialProperties(*block);
    DynamicVBO& buffer = device.GetDynamicVBO();
    const float* sheet = d.SheetData();
    // A refused chunk leaves the loop rather than the function, so that the view is still
    // restored. The value pointers are advanced by first because WriteQuads counts them from the
    // start of its range.
    for (size_t first = 0; first < d.count; first += kMaxParticlesPerChunk) {
        const size_t end = std::min(d.count, first + kMaxParticlesPerChunk);
        const uint32_t vertices = uint32_t((end - first) * 4);
        void* memory = nullptr;
        void* indices = nullptr;
        // A refused chunk draws nothing this frame.
        if (!buffer.GetChunk(kChannelMask, vertices, 0, kDrawQuads, &memory, &indices))
            break;
        WriteQuads(d.k, *d.particles, d.colors.data() + first, d.sizes.data() + first,
                   sheet != nullptr ? sheet + first : nullptr, first, end,
                   static_cast<ParticleBillboardVertex*>(memory));
        buffer.ReleaseChunk(vertices, 0);
        buffer.DrawChunk(channels);
    }
    device.SetViewMatrix(savedView);
}

// ---- Mesh mode ----

namespace {

constexpr uint32_t kMeshRandomOffset = 0xBC524E5F;
// Indices are 16 bits wide and reach 65535 at most, so a batch can address no more vertices than
// this.
constexpr uint32_t kMaxMeshBatchVertices = 65536;
// Tested against the indices gathered before the next mesh is added, so a batch may end above it:
// at 31000, a mesh of 6000 still joins, and the particle after it starts a new batch.
constexpr uint32_t kMaxMeshBatchIndicesSoFar = 31999;

// Bytes per vertex: position 12, colour 4 and texture coordinates 8 make 24; a normal adds 12 and
// a tangent 16. These must match what WriteMeshParticle puts. An unknown layout gives 0, which
// that method reports as an error.
uint32_t MeshLayoutStride(uint32_t layout)
{
    switch (layout) {
    case ParticleSystemRenderer::kMeshLayoutPlain: return 24;
    case ParticleSystemRenderer::kMeshLayoutNormals: return 36;
    case ParticleSystemRenderer::kMeshLayoutTangents: return 52;
    default: return 0;
    }
}

// The mask grows by 2 when normals are added and by another 32 for tangents. It has to describe
// the same fields as MeshLayoutStride and WriteMeshParticle.
uint32_t MeshLayoutChannels(uint32_t layout)
{
    return layout == ParticleSystemRenderer::kMeshLayoutPlain     ? 13u
           : layout == ParticleSystemRenderer::kMeshLayoutNormals ? 15u
                                                                   : 47u;
}

template <class T>
T ReadAt(const uint8_t* base, uint32_t stride, uint32_t index)
{
    // Copied with memcpy because an interleaved stream need not be aligned for T.
    T value;
    std::memcpy(&value, base + size_t(index) * stride, sizeof(T));
    return value;
}

void Put(uint8_t*& out, const void* value, size_t bytes)
{
    std::memcpy(out, value, bytes);
    out += bytes;
}

// The first of n meshes whose share of [0, 1] holds u; mesh 0 when none does.
int ChooseMesh(float u, int n)
{
    // Both ends of a share count, and the lower mesh wins a tie: with two meshes, u = 0.5 picks
    // mesh 0 and u = 0.6 picks mesh 1.
    for (int k = 0; k < n; ++k)
        if (float(k) / float(n) <= u && u <= float(k + 1) / float(n))
            return k;
    return 0;
}

// The rotation about the particle's axis (normalised; up when too short).
Matrix4x4f ParticleRotation(const ParticleArrays& particles, size_t i)
{
    // Up also serves when the particles carry no axis array. Normalising matters because the
    // quaternion built below is a pure rotation only for a unit axis.
    Vector3f axis(0.0f, 1.0f, 0.0f);
    if (particles.HasAxisOfRotation()) {
        const float length = Magnitude(particles.axisOfRotation[i]);
        if (length > 1e-5f)
            axis = particles.axisOfRotation[i] * (1.0f / length);
    }
    const float half = particles.rotation[i] * 0.5f;
    const float s = std::sin(half);
    Matrix4x4f m;
    QuaternionToMatrix4x4(Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(half)), m);
    return m;
}

} // namespace

// Points this source at the mesh's vertex streams and a cached triangle list; it copies neither,
// so it is valid only while both stay unchanged. Fails without float positions of three
// components, vertices or indices, or if an index reaches past the vertices: highest index 99
// needs at least 100 vertices.
bool ParticleMeshSource::Bind(const Mesh& mesh, const uint16_t* triangleList, uint32_t count, uint32_t highestIndex)
{
    const VertexData& data = mesh.GetVertexData();
    const ChannelFormatTable formats = data.ChannelFormatPairs();
    auto floats = [&](int channel, int dimension) {
        return formats[channel].format == kChannelFormatFloat && formats[channel].dimension >= dimension &&
               data.ChannelPointer(channel) != nullptr;
    };
    vertexCount = mesh.GetVertexCount();
    if (!floats(kChannelVertex, 3) || vertexCount == 0 || count == 0 || highestIndex >= vertexCount)
        return false;
    positions = data.ChannelPointer(kChannelVertex), positionStride = data.ChannelStride(kChannelVertex);
    // The optional channels become null when missing or in another format; WriteMeshParticle then
    // writes zeros, or white for the colour.
    normals = floats(kChannelNormal, 3) ? data.ChannelPointer(kChannelNormal) : nullptr;
    normalStride = normals != nullptr ? data.ChannelStride(kChannelNormal) : 0;
    tangents = floats(kChannelTangent, 4) ? data.ChannelPointer(kChannelTangent) : nullptr;
    tangentStride = tangents != nullptr ? data.ChannelStride(kChannelTangent) : 0;
    uvs = floats(kChannelUV, 2) ? data.ChannelPointer(kChannelUV) : nullptr;
    uvStride = uvs != nullptr ? data.ChannelStride(kChannelUV) : 0;
    const bool hasColors = formats[kChannelColor].format == kChannelFormatColor &&
                           formats[kChannelColor].dimension >= 1 && data.ChannelPointer(kChannelColor) != nullptr;
    colors = hasColors ? data.ChannelPointer(kChannelColor) : nullptr;
    colorStride = hasColors ? data.ChannelStride(kChannelColor) : 0;
    indices = triangleList;
    indexCount = count;
    return true;
}

uint32_t ParticleSystemRenderer::MeshLayoutFor(uint32_t shaderChannels)
{
    // Keeps only the normal and tangent bits of what the shader asks for. There is no layout with
    // tangents but no normals, so tangents bring normals along.
    uint32_t layout = shaderChannels & (kMeshLayoutNormals | 32u);
    if ((layout & 32u) != 0)
        layout |= kMeshLayoutNormals;
    return layout;
}

// Writes all vertices of one mesh copy and returns the bytes written, which the caller adds to its
// cursor. out must have room for the layout's stride times vertexCount. The field order is
// position, normal, colour, texture coordinates, tangent.
size_t ParticleSystemRenderer::WriteMeshParticle(const ParticleMeshSource& mesh, uint32_t layout,
                                                 const Matrix4x4f& rotation, const Vector3f& position, float size,
                                                 ColorRGBA32 color, uint8_t* out)
{
    const uint32_t stride = MeshLayoutStride(layout);
    if (stride == 0) {
        ErrorString("Invalid normalTangentMask");
        return 0;
    }
    const bool normals = layout != kMeshLayoutPlain, tangents = layout == kMeshLayoutTangents;
    uint8_t* const start = out;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        // Scaled, then rotated, then moved. The size is the same on every axis, so normals and
        // tangents need just the rotation.
        const Vector3f p = rotation.MultiplyVector3(ReadAt<Vector3f>(mesh.positions, mesh.positionStride, v) * size) +
                           position;
        Put(out, &p, sizeof p);
        if (normals) {
            const Vector3f n = mesh.normals != nullptr
                                   ? rotation.MultiplyVector3(ReadAt<Vector3f>(mesh.normals, mesh.normalStride, v))
                                   : Vector3f();
            Put(out, &n, sizeof n);
        }
        const ColorRGBA32 meshColor =
            mesh.colors != nullptr ? ReadAt<ColorRGBA32>(mesh.colors, mesh.colorStride, v) : ColorRGBA32(0xFFFFFFFFu);
        uint32_t rgba = 0;
        // Multiplies each 8-bit channel by the mesh colour plus one, over 256, so that 255 leaves
        // the particle's value unchanged: 200 with 255 stays 200, 200 with 127 gives 100.
        for (int shift = 0; shift < 32; shift += 8)
            rgba |= ((((color.rgba >> shift) & 0xFFu) * (((meshColor.rgba >> shift) & 0xFFu) + 1u)) >> 8) << shift;
        Put(out, &rgba, 4);
        const Vector2f uv = mesh.uvs != nullptr ? ReadAt<Vector2f>(mesh.uvs, mesh.uvStride, v) : Vector2f(0.0f, 0.0f);
        Put(out, &uv, sizeof uv);
        if (tangents) {
            Vector4f t(0.0f, 0.0f, 0.0f, 0.0f);
            if (mesh.tangents != nullptr) {
                t = ReadAt<Vector4f>(mesh.tangents, mesh.tangentStride, v);
                const Vector3f d = rotation.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                // w is not part of the direction and is carried over unrotated.
                t = Vector4f(d.x, d.y, d.z, t.w);
            }
            Put(out, &t, sizeof t);
        }
    }
    return size_t(out - start);
}

// Counts usable slots from the front and stops at the first gap, because ChooseMesh picks from 0
// to n - 1 without checking the slots. A usable mesh behind an unusable one is not counted.
int ParticleSystemRenderer::UsableMeshCount() const
{
    int n = 0;
    while (n < kMaxMeshes && m_CachedMeshes[n] != nullptr && !m_MeshIndices[n].empty() &&
           m_CachedMeshes[n]->GetVertexData().GetDataPtr() != nullptr && m_CachedMeshes[n]->GetVertexCount() > 0)
        ++n;
    return n;
}

void ParticleSystemRenderer::ClearMeshSlot(int slot)
{
    m_MeshUsers[slot].Detach();
    m_CachedMeshes[slot] = nullptr;
    m_MeshIndices[slot].clear();
    m_MeshHighestIndex[slot] = 0;
}

// Refills the slots from the serialized references. Meshes that do not resolve or do not have
// exactly one submesh are passed over and the rest move up: {none, A, none, B} becomes slots {A,
// B}.
void ParticleSystemRenderer::RebuildMeshCache()
{
    for (int slot = 0; slot < kMaxMeshes; ++slot)
        ClearMeshSlot(slot);
    int next = 0;
    for (const PPtr<Mesh>& reference : meshes) {
        Mesh* mesh = reference.Resolve();
        if (mesh == nullptr || mesh->SubMeshCount() != 1)
            continue;
        const int slot = next++;
        m_CachedMeshes[slot] = mesh;
        LabeledArray<uint16_t>& list = m_MeshIndices[slot];
        const SubMesh& sub = mesh->GetSubMesh(0);
        const uint16_t* indices = mesh->SubMeshIndices(0);
        // The submesh offset is in bytes and indices take two each. The check that follows
        // subtracts instead of adding, so large values cannot wrap past it.
        const size_t first = sub.firstByte / 2;
        // Indices the mesh no longer holds (given up after upload) leave the
        // slot without any: the mesh is not usable.
        const bool held = indices != nullptr && first <= mesh->IndexCount() &&
                          sub.indexCount <= mesh->IndexCount() - first;
        if (held && sub.topology == kPrimitiveTriangles) {
            list.assign(indices, indices + sub.indexCount);
        } else if (held && sub.topology == kPrimitiveTriangleStrip) {
            // Strips are turned into lists because mesh batches are drawn as indexed triangles.
            // Any other topology leaves the list empty, which makes the slot unusable.
            list.resize(TriangleStrips::CountTriangles(indices, sub.indexCount) * 3);
            TriangleStrips::ToTriangleList16(indices, sub.indexCount, list.data());
        }
        // Drops a trailing partial triangle: 7 indices become 6.
        list.resize(list.size() / 3 * 3);
        // Kept so that Bind can compare the list with the vertex count on each draw without
        // scanning it again.
        for (uint16_t index : list)
            m_MeshHighestIndex[slot] = std::max(m_MeshHighestIndex[slot], index);
        // A mesh that appears in several slots is listened to once, through the first of them;
        // OnMeshDeleted clears all slots holding it.
        bool listening = false;
        for (int other = 0; other < slot; ++other)
            listening = listening || m_CachedMeshes[other] == mesh;
        if (!listening)
            mesh->AddUser(m_MeshUsers[slot]);
    }
}

// Slots are emptied without closing the gap. If B goes from {A, B, C}, UsableMeshCount falls to 1
// until the cache is rebuilt.
void ParticleSystemRenderer::OnMeshDeleted(const Mesh* mesh)
{
    for (int slot = 0; slot < kMaxMeshes; ++slot)
        if (m_CachedMeshes[slot] == mesh)
            ClearMeshSlot(slot);
}

void ParticleSystemRenderer::OnAwake(int32_t mode)
{
    Renderer::OnAwake(mode);
    RebuildMeshCache();
}

// Draws one mesh copy per particle, packed into as few batches as the limits allow, in the sorted
// particle order. Sources are bound from the front, and the first that fails ends the list, so
// indices 0 to n - 1 are all valid.
void ParticleSystemRenderer::DrawMeshes(PreparedDraw& d, const ChannelAssigns& channels) const
{
    ParticleMeshSource sources[kMaxMeshes];
    const int usable = UsableMeshCount();
    int n = 0;
    while (n < usable && sources[n].Bind(*m_CachedMeshes[n], m_MeshIndices[n].data(),
                                         uint32_t(m_MeshIndices[n].size()), m_MeshHighestIndex[n]))
        ++n;
    if (n == 0)
        return;
    const uint32_t layout = MeshLayoutFor(channels.GetSourceMap());
    GfxDevice& device = *CurrentGfxDevice();
    if (const PropertyBlock* block = GetCustomProperties())
        device.SetMaterialProperties(*block);
    DynamicVBO& buffer = device.GetDynamicVBO();
    const ParticleArrays& particles = *d.particles;
    // The mesh follows from the particle's seed, so a particle keeps its mesh from frame to frame
    // as long as n stays the same.
    std::vector<uint8_t> choice(d.count);
    for (size_t i = 0; i < d.count; ++i)
        choice[i] = uint8_t(ChooseMesh(ParticleRandom01(particles.randomSeed[i], kMeshRandomOffset), n));
    for (size_t i = 0; i < d.count;) {
        const size_t first = i;
        uint32_t vertices = 0, indexCount = 0;
        // First measures how many particles fit, so that the chunk can be requested at its exact
        // size. The i > first test lets a batch take at least one particle whatever its size,
        // which guarantees progress. With 1000-vertex meshes the vertex limit closes a batch at
        // 65.
        for (; i < d.count; ++i) {
            const ParticleMeshSource& mesh = sources[choice[i]];
            if (i > first && (vertices + mesh.vertexCount > kMaxMeshBatchVertices ||
                              indexCount > kMaxMeshBatchIndicesSoFar))
                break;
            vertices += mesh.vertexCount;
            indexCount += mesh.indexCount;
        }
        const Matrix4x4f batchView = device.GetViewMatrix();
        void* vertexMemory = nullptr;
        void* indexMemory = nullptr;
        // A refused chunk ends mesh drawing for this frame.
        if (!buffer.GetChunk(MeshLayoutChannels(layout), vertices, indexCount, kDrawIndexedTriangles, &vertexMemory,
                             &indexMemory))
            return;
        uint8_t* out = static_cast<uint8_t*>(vertexMemory);
        uint16_t* outIndices = static_cast<uint16_t*>(indexMemory);
        uint32_t offset = 0;
        for (size_t p = first; p < i; ++p) {
            const ParticleMeshSource& mesh = sources[choice[p]];
            out += WriteMeshParticle(mesh, layout, ParticleRotation(particles, p), particles.position[p], d.sizes[p],
                                     d.colors[p], out);
            // Moves the indices past the vertices already in the batch: index 5 of a copy that
            // follows a 24-vertex mesh becomes 29.
            for (uint32_t t = 0; t < mesh.indexCount; ++t)
                *outIndices++ = uint16_t(mesh.indices[t] + offset);
            offset += mesh.vertexCount;
        }
        buffer.ReleaseChunk(vertices, indexCount);
        // These vertices are in particle space, unlike the quads, so the draw needs the real view
        // together with the particle-to-world matrix.
        device.SetViewMatrix(batchView);
        device.SetWorldMatrix(d.drawMatrix);
        buffer.DrawChunk(channels);
    }
}

// ---- Batches ----

void ParticleSystemRenderer::DrawGroup(ParticleSystemRenderer* const* members, size_t count, size_t total,
                                       const ChannelAssigns& channels)
{
    // Writes all members into a single chunk reserved for total particles and issues one draw. The
    // first member's property block is set for the whole group.
    GfxDevice* device = CurrentGfxDevice();
    if (count == 0 || total == 0 || device == nullptr)
        return;
    if (const PropertyBlock* block = members[0]->GetCustomProperties())
        device->SetMaterialProperties(*block);
    const Matrix4x4f savedView = device->GetViewMatrix();
    DynamicVBO& buffer = device->GetDynamicVBO();
    const uint32_t vertices = uint32_t(total * 4);
    void* memory = nullptr;
    void* indices = nullptr;
    // A refused chunk draws nothing of the group this frame.
    if (!buffer.GetChunk(kChannelMask, vertices, 0, kDrawQuads, &memory, &indices))
        return;
    auto* out = static_cast<ParticleBillboardVertex*>(memory);
    size_t written = 0;
    int drawnMembers = 0;
    for (size_t m = 0; m < count; ++m) {
        PreparedDraw d;
        // A member's count cannot grow between the count and the write
        // (jobs are synced), but the chunk is never overrun either way.
        if (!members[m]->Prepare(d) || d.count > total - written)
            continue;
        WriteQuads(d.k, *d.particles, d.colors.data(), d.sizes.data(), d.SheetData(), 0, d.count, out + written * 4);
        written += d.count;
        ++drawnMembers;
    }
    // Releases the vertices actually written, which may be fewer than were reserved.
    buffer.ReleaseChunk(uint32_t(written * 4), 0);
    Matrix4x4f identity;
    identity.MakeIdentity();
    // Set only after the loop: each member's Prepare reads the device's view, and an identity
    // there would place its particles wrongly.
    device->SetViewMatrix(identity);
    buffer.DrawChunk(channels);
    // Each quad counts as two triangles and four vertices, so 100 particles add 200 and 400. A
    // single drawn member is not a saving and is not recorded.
    if (drawnMembers >= 2)
        device->AddBatchingStats(int(written * 2), int(written * 4), drawnMembers);
    device->SetViewMatrix(savedView);
}

// Collects neighbouring renderers into groups that fit one chunk. The given order is kept:
// whatever must be drawn by itself first closes the open group. Null entries and renderers without
// a system are passed over.
void ParticleSystemRenderer::DrawBatch(ParticleSystemRenderer* const* renderers, size_t count,
                                       const ChannelAssigns& channels)
{
    // One more than a chunk holds, so the >= tests below let a group fill a chunk exactly but not
    // exceed it.
    constexpr size_t kGroupLimit = kMaxParticlesPerChunk + 1;
    std::vector<ParticleSystemRenderer*> group;
    size_t total = 0;
    auto close = [&] {
        DrawGroup(group.data(), group.size(), total, channels);
        group.clear();
        total = 0;
    };
    // The counts read in the loop decide the size of each chunk, so jobs must be finished first.
    ParticleSystem::SyncAll();
    for (size_t i = 0; i < count; ++i) {
        ParticleSystemRenderer* renderer = renderers[i];
        if (renderer == nullptr || renderer->FindSystem() == nullptr)
            continue;
        // Mesh mode writes its own geometry: it never shares a quad chunk.
        if (renderer->renderMode == kParticleMesh) {
            close();
            renderer->Draw(0, channels);
            continue;
        }
        const size_t particles = renderer->CountDrawnParticles();
        // Too large for a single chunk: Draw splits it into several.
        if (particles >= kGroupLimit) {
            close();
            renderer->Draw(0, channels);
            continue;
        }
        if (total + particles >= kGroupLimit)
            close();
        group.push_back(renderer);
        total += particles;
    }
    // Draws the last open group; with nothing collected DrawGroup returns at once.
    close();
}

// Declares the base class before adding the record that names it as parent.
void DeclareParticleSystemRendererClass()
{
    Object::DeclareBaseClass(ClassIDs::Renderer);
    Object::AddClassRecord(ClassIDs::ParticleSystemRenderer, ClassIDs::Renderer, "ParticleSystemRenderer",
                           sizeof(ParticleSystemRenderer), &ProduceObject<ParticleSystemRenderer>, false,
                           ComponentCallbackTraitsOf<ParticleSystemRenderer>());
}

// Installs the two hooks: the stretch query that particle systems call, and the handler that
// clears cached meshes when one is deleted.
void InitializeParticleSystemRendererClass()
{
    ParticleSystem::SetRendererQuery(&QueryStretch);
    RegisterMessageHandler(ClassIDs::ParticleSystemRenderer, kOnDidModifyMeshDelete, &HandleMeshDeleted,
                           ClassIDs::Mesh);
}
