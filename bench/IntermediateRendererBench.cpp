/*
 * Compares two ways of allocating short-lived mesh renderers. Both benchmarks call Start for the
 * one-time engine setup, make a mesh of their own, then fill and clear the current scene's
 * renderer list in every iteration. One goes through MeshIntermediateRenderer::Create; the other
 * spells out construction, Initialize and Add on a subclass with its own operator new and delete.
 */
#include <benchmark/benchmark.h>

#include <new>

#include "Runtime/core/memory/AllocationManager.h"
#include "Runtime/core/objects/ClassList.h"
#include "Runtime/core/objects/ClassRegistry.h"
#include "Runtime/core/utility/RuntimeCallbacks.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/rendering/IntermediateRenderer.h"
#include "Runtime/rendering/IntermediateRendererList.h"
#include "Runtime/rendering/RendererScene.h"

// A frame's worth of mesh intermediate renderers (10,000 on one mesh) made
// through the pool and cleared, beside the same renderers made with the
// general heap's new and delete: the same initialisation, list and mesh
// user links, only the allocation differs.

namespace {

constexpr int kRenderers = 10000;

// Each benchmark calls this first; the static makes later calls do nothing. The renderer scene has
// to exist before CurrentRendererScene is dereferenced.
void Start()
{
    static const bool started = [] {
        GetAllocationManager().ThreadInitialize();
        RunRuntimeInitCallbacks();
        RegisterClassList();
        RegisterAllClasses();
        CreateRendererScene();
        return true;
    }();
    (void)started;
}

// The caller owns the mesh and must release it with DestroyObjectAndFree.
Mesh* MakeMesh()
{
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    const Vector3f points[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(points, 3);
    return mesh;
}

Matrix4x4f PlacementOf(int i)
{
    Matrix4x4f m;
    // Lays the renderers out on a 100 by 100 grid, so no two share a place: i = 1234 gives x = 34,
    // z = 12.
    m.MakeTranslation(Vector3f(static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)));
    return m;
}

// The same renderer taken from and given back to the general heap.
class HeapMeshRenderer : public MeshIntermediateRenderer {
public:
    // Operators declared in the class hide any the base declares, so new HeapMeshRenderer()
    // reaches the global heap.
    static void* operator new(size_t size) { return ::operator new(size); }
    static void operator delete(void* block) { ::operator delete(block); }
};

void BM_PooledIntermediateRenderers10k(benchmark::State& state)
{
    Start();
    Mesh* mesh = MakeMesh();
    IntermediateRendererList& list = CurrentRendererScene()->GetIntermediateRenderers();
    for (auto _ : state) {
        for (int i = 0; i < kRenderers; ++i)
            MeshIntermediateRenderer::Create(PlacementOf(i), mesh, PPtr<Material>(), 0, true, true, 0, nullptr);
        benchmark::DoNotOptimize(list.Nodes());
        // Clearing is inside the timed loop, so releasing the renderers is measured too and the
        // next iteration does not pile onto this one.
        list.Clear(0);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
    DestroyObjectAndFree(mesh);
}
BENCHMARK(BM_PooledIntermediateRenderers10k);

void BM_NewDeleteIntermediateRenderers10k(benchmark::State& state)
{
    Start();
    Mesh* mesh = MakeMesh();
    IntermediateRendererList& list = CurrentRendererScene()->GetIntermediateRenderers();
    for (auto _ : state) {
        for (int i = 0; i < kRenderers; ++i) {
            auto* renderer = new HeapMeshRenderer();
            renderer->Initialize(PlacementOf(i), mesh, mesh->GetBounds(), PPtr<Material>(), 0, true, true, 0);
            // The loop keeps no pointer after this, so the renderer's release is left to
            // list.Clear.
            list.Add(renderer, 0);
        }
        benchmark::DoNotOptimize(list.Nodes());
        list.Clear(0);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
    // The last iteration ended by clearing the list, so the mesh goes after the renderers that
    // were linked to it.
    DestroyObjectAndFree(mesh);
}
BENCHMARK(BM_NewDeleteIntermediateRenderers10k);

}  // namespace

BENCHMARK_MAIN();
