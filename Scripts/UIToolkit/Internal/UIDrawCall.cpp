/*
 * Builds and draws batches of widget geometry, and settles which shader form and clip values each
 * batch is drawn with. A draw call comes from Create, gets its vertices through UploadBatch, and
 * goes back through Recycle. UploadBatch and OnWillRenderObject both call SyncMaterial, which
 * rebuilds the material instance when materialStale is set or the clipping recorded by
 * MakeMaterial no longer matches clipPanel. Clip values are written at render time, after that
 * check, because they must land in the instance that is about to be used. The two draw call lists,
 * the index cache and the clip property ids are static and shared by all draw calls.
 */
#include "Scripts/UIToolkit/Internal/UIDrawCall.h"

#include <cmath>
#include <string>

#include "ScriptRuntime/ScriptReflection.h"
#include "Scripts/EngineApi/AddComponentMenu.h"
#include "Scripts/EngineApi/Application.h"
#include "Scripts/EngineApi/Debug.h"
#include "Scripts/EngineApi/GameObject.h"
#include "Scripts/EngineApi/Quaternion.h"
#include "Scripts/UIToolkit/Internal/PelkMathUtil.h"
#include "Scripts/UIToolkit/Internal/PelkShaderNames.h"
#include "Scripts/UIToolkit/Internal/PelkTools.h"
#include "Scripts/UIToolkit/Internal/UIPanel.h"

using namespace OrvaneEngine;

namespace Pelk {

using OrvaneEngine::Object;

// The three lists start as null and are made by EnsureList on first use, so code should reach the
// draw call lists through their getters, not through these pointers.
BufferList<UIDrawCall*>* UIDrawCall::activeList = nullptr;
BufferList<UIDrawCall*>* UIDrawCall::parkedList = nullptr;
BufferList<Array<int32_t>*>* UIDrawCall::indexCache = nullptr;
Array<int32_t>* UIDrawCall::clipWindowIds = nullptr;
Array<int32_t>* UIDrawCall::clipEdgeIds = nullptr;

namespace {

// Asks the engine's own conversion to bool instead of comparing with null. The cached components,
// meshes and materials are tested this way before use and fetched or made again when the test
// fails.
bool IsLive(Object* object)
{
    return Object::op_Implicit(object);
}

ScriptString* Text(const std::string& text)
{
    return ScriptString::NewUtf8(text.c_str());
}

std::string Utf8(ScriptString* text)
{
    return text == nullptr ? std::string() : ScriptString::ToUtf8(text);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty: with an empty replacement
    // it would match at the same place forever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The base name of a shader name: the legacy part renamed, and any level
// count, hidden prefix and clip suffix taken off.
std::string BaseShaderName(std::string name)
{
    // MakeMaterial stores the form it found through set_shader, so the next rebuild may start from
    // a name that already carries a prefix or suffix. Reducing it to the base name first keeps
    // these from piling up.
    ReplaceAll(name, PelkShaderNames::kLegacyPart, PelkShaderNames::kCurrentPart);
    const size_t n = name.size();
    // Takes off one digit from 1 to 9 behind a space: "Name 2" becomes "Name", while "Name 10"
    // stays whole because the character before its last digit is not a space.
    if (n > 2 && name[n - 2] == ' ' && name[n - 1] >= '1' && name[n - 1] <= '9')
        name.resize(n - 2);
    if (name.rfind(PelkShaderNames::kHiddenPrefix, 0) == 0)
        name.erase(0, PelkShaderNames::kHiddenPrefixLength);
    ReplaceAll(name, PelkShaderNames::kSoftClipSuffix, "");
    ReplaceAll(name, PelkShaderNames::kTextureClipSuffix, "");
    return name;
}

Shader* FindShader(const std::string& name)
{
    return Shader::Find(Text(name));
}

// A shader parameter that is no number or infinite (a clip rectangle of no
// size or of NaN in scene data) becomes 0, so the shaders never see one.
float ClipParameter(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// (-cx / hw, -cy / hh, 1 / hw, 1 / hh) of a clip rectangle.
Vector4 ClipWindow(Vector4 r)
{
    // For the rectangle (100, 50, 200, 100) this gives (-0.5, -0.5, 0.005, 0.01). Scaling x by
    // 0.005 and adding -0.5 maps the right edge, 300, to 1 and the left edge, -100, to -1. A half
    // size of 0 divides by zero, and ClipParameter turns the result into 0.
    return {ClipParameter(-r.x / r.z), ClipParameter(-r.y / r.w), ClipParameter(1.0f / r.z), ClipParameter(1.0f / r.w)};
}

Vector2 Sharpness(Vector4 r, Vector2 softness)
{
    // An axis whose softness is zero, negative or NaN fails the test below and keeps 1000.
    // Otherwise the value is half size over softness: 200 with a softness of 10 gives 20.
    Vector2 sharpness{1000.0f, 1000.0f};
    if (softness.x > 0.0f)
        sharpness.x = ClipParameter(r.z / softness.x);
    if (softness.y > 0.0f)
        sharpness.y = ClipParameter(r.w / softness.y);
    return sharpness;
}

bool Clips(UIPanel* panel)
{
    const ClipMode mode = panel->get_clipMode();
    return mode == ClipMode::TextureMask || mode == ClipMode::SoftEdge;
}

// Looks at the given panel alone, not at its parents, and is false without a live panel.
bool MasksTexture(UIPanel* panel)
{
    return IsLive(panel) && panel->get_clipMode() == ClipMode::TextureMask;
}

// MakeMaterial records this count and SyncMaterial compares against it. Both must obtain it here,
// with 0 for a missing panel, or the material would be rebuilt without need.
int32_t ClippingPanelsOf(UIPanel* panel)
{
    return IsLive(panel) ? panel->CountClippingPanels() : 0;
}

// The parameter is a reference to an array of exactly four names, so a table of another length
// does not compile and the result has one id for each of the levels 0 to 3.
Array<int32_t>* PropertyIds(const char* const (&names)[4])
{
    Array<int32_t>* ids = Array<int32_t>::New(4);
    for (int32_t i = 0; i < 4; ++i)
        (*ids)[static_cast<uintptr_t>(i)] = Shader::PropertyToID(ScriptString::NewUtf8(names[i]));
    return ids;
}

// The id of a clip property named once per process (ids never change).
int32_t ClipPropertyId(const char* name, int32_t& id)
{
    // A negative id means the name has not been looked up yet. The reference stores the result in
    // the caller's variable, so later calls skip the lookup.
    if (id < 0)
        id = Shader::PropertyToID(ScriptString::NewUtf8(name));
    return id;
}

int32_t s_ClipSharpnessId = -1;
int32_t s_ClipTextureId = -1;

Array<Material*>* Holding(Material* material)
{
    Array<Material*>* materials = Array<Material*>::New(1);
    (*materials)[0] = material;
    return materials;
}

// Takes the pointer by reference so that a new list is stored where the caller keeps it. A list
// that exists is returned with its contents untouched.
template <class E>
BufferList<E>* EnsureList(BufferList<E>*& list)
{
    if (list == nullptr)
        list = BufferList<E>::New();
    return list;
}

}  // namespace

UIDrawCall::UIDrawCall()
    : positions(BufferList<Vector3>::New()),
      normals(BufferList<Vector3>::New()),
      tangents(BufferList<Vector4>::New()),
      texCoords(BufferList<Vector2>::New()),
      colors(BufferList<Color32>::New())
{
}

// ---- Pools ----

BufferList<UIDrawCall*>* UIDrawCall::get_activeList()
{
    return EnsureList(activeList);
}

BufferList<UIDrawCall*>* UIDrawCall::get_parkedList()
{
    return EnsureList(parkedList);
}

// ---- Properties ----

void UIDrawCall::set_renderQueue(int32_t value)
{
    if (renderQueue == value)
        return;
    // The value is kept here even when there is no material instance yet, and RemakeMaterial hands
    // it to the next one.
    renderQueue = value;
    if (IsLive(liveMaterial))
        liveMaterial->set_renderQueue(value);
}

int32_t UIDrawCall::get_sortingOrder()
{
    return IsLive(meshRenderer) ? meshRenderer->get_sortingOrder() : 0;
}

void UIDrawCall::set_sortingOrder(int32_t value)
{
    // The renderer is the only place that holds the order, so without a live renderer the call has
    // no effect.
    if (IsLive(meshRenderer) && meshRenderer->get_sortingOrder() != value)
        meshRenderer->set_sortingOrder(value);
}

int32_t UIDrawCall::get_effectiveQueue()
{
    return IsLive(liveMaterial) ? liveMaterial->get_renderQueue() : renderQueue;
}

Transform* UIDrawCall::GetTransformCached()
{
    if (!IsLive(transformCache))
        transformCache = get_transform();
    return transformCache;
}

void UIDrawCall::set_sourceMaterial(Material* value)
{
    if (Object::op_Equality(sourceMaterial, value))
        return;
    sourceMaterial = value;
    // Only marks the change; the rebuild waits for the next SyncMaterial, so setting material and
    // shader one after the other costs a single rebuild.
    materialStale = true;
}

void UIDrawCall::set_texture(Texture* value)
{
    // A texture change needs no rebuild because it does not affect the choice of shader. The field
    // is kept so that RemakeMaterial can set it on a new instance.
    texture = value;
    if (IsLive(liveMaterial))
        liveMaterial->set_mainTex(value);
}

void UIDrawCall::set_shader(Shader* value)
{
    // MakeMaterial calls this too, with the form it found, so materialStale can become true in the
    // middle of a rebuild. SyncMaterial clears it afterwards.
    if (Object::op_Equality(shader, value))
        return;
    shader = value;
    materialStale = true;
}

int32_t UIDrawCall::get_triangleCount()
{
    return IsLive(mesh) ? triangleCount : 0;
}

// ---- Upload ----

void UIDrawCall::ClearMesh()
{
    if (IsLive(meshFilter)) {
        Mesh* held = meshFilter->get_sharedMesh();
        if (IsLive(held))
            held->Clear();
    }
}

bool UIDrawCall::NeedsTrim(int32_t vertexCount, int32_t storage)
{
    const auto capacity = [](auto* list) { return list->buffer == nullptr ? 0 : list->buffer->Count(); };
    // An untrimmed upload hands over whole buffers, so the channels must have the same capacity as
    // the positions. Normals and tangents may also have no buffer at all.
    if (capacity(texCoords) != storage || capacity(colors) != storage)
        return true;
    if ((normals->buffer != nullptr && capacity(normals) != storage) ||
        (tangents->buffer != nullptr && capacity(tangents) != storage))
        return true;
    // For a panel with a queue mode other than Automatic, the buffers go up untrimmed only when
    // the mesh already has exactly as many vertices as the storage. The mesh must exist by now;
    // UploadBatch makes it before calling.
    if (IsLive(clipPanel) && clipPanel->queueMode != QueueMode::Automatic)
        return mesh->get_vertexCount() != storage;
    // Trims when less than half of the storage is used: with room for 256, 100 vertices are
    // trimmed and 128 are not.
    return 2 * vertexCount < storage;
}

void UIDrawCall::UploadChannels(bool trimmed)
{
    // The lists' storage goes to the mesh as it is unless it is trimmed to
    // the vertex count; the tail past the count is never indexed.
    const auto storage = [trimmed](auto* list) { return trimmed ? list->ToArray() : list->buffer; };
    mesh->set_vertices(storage(positions));
    mesh->set_uv(storage(texCoords));
    mesh->set_colors32(storage(colors));
    mesh->set_normals(storage(normals));
    mesh->set_tangents(storage(tangents));
}

void UIDrawCall::UploadBatch(int32_t widgetCount)
{
    // Lists cleared from outside (scene data) come back empty.
    EnsureList(positions);
    EnsureList(normals);
    EnsureList(tangents);
    EnsureList(texCoords);
    EnsureList(colors);
    // Stored before validation, so the widget count is updated even when the geometry is rejected.
    widgetTotal = widgetCount;
    const int32_t n = positions->size;
    // Every four vertices form one quad, and the index pattern relies on that. Normals and
    // tangents are optional and are not part of this check.
    const bool valid = n > 0 && texCoords->size == n && colors->size == n && n % 4 == 0;
    if (!valid) {
        ClearMesh();
        Debug::LogErrorMessage(Text("Pelk draw call: invalid geometry, vertices: " + std::to_string(n)));
    } else {
        if (!IsLive(meshFilter))
            meshFilter = get_gameObject()->GetComponent<MeshFilter>();
        if (!IsLive(meshFilter))
            meshFilter = get_gameObject()->AddComponent<MeshFilter>();
        // The limit itself is refused, so the largest batch that passes is 64996 vertices, the
        // last multiple of 4 below 65000.
        if (n >= kMaxVertices) {
            triangleCount = 0;
            ClearMesh();
            Debug::LogErrorMessage(Text("Pelk draw call: too many vertices for one mesh: " + std::to_string(n)));
        } else {
            // Eight vertices are two quads, giving 12 indices here and 4 triangles below.
            const int32_t indexCount = (n / 2) * 3;
            bool newIndices = indexBuffer == nullptr || indexBuffer->Count() != indexCount;
            if (!IsLive(mesh)) {
                mesh = Mesh::New();
                mesh->set_hideFlags(4);
                mesh->set_name(IsLive(sourceMaterial)
                                   ? Text(PelkShaderNames::kMeshPrefix + Utf8(sourceMaterial->get_name()))
                                   : Text(PelkShaderNames::kDefaultMeshName));
                mesh->MarkDynamic();
                // A new mesh has no indices, so they must be sent even when indexBuffer already
                // has the right length.
                newIndices = true;
            }
            // This is the capacity of the positions, not their count. The buffer exists because n
            // is above 0 here.
            const int32_t storage = positions->buffer->Count();
            const bool trim = NeedsTrim(n, storage);
            triangleCount = n / 2;
            // Storage can have grown past the mesh limit while the count is still below it; then
            // only the used vertices are uploaded.
            if (trim || storage > kMaxVertices) {
                if (trim || mesh->get_vertexCount() != n) {
                    mesh->Clear();
                    newIndices = true;
                }
                UploadChannels(true);
            } else {
                // The mesh takes the whole storage here, unused tail included. With storage 256
                // and 200 vertices it holds 256, while the 300 indices reach only the first 200. A
                // mesh of another size is cleared first, and its indices are sent again.
                if (mesh->get_vertexCount() != storage) {
                    mesh->Clear();
                    newIndices = true;
                }
                UploadChannels(false);
            }
            // Indices depend only on the vertex count, so a mesh that was not cleared keeps those
            // it has when the count is unchanged.
            if (newIndices) {
                indexBuffer = AcquireIndexBuffer(n, indexCount);
                mesh->set_triangles(indexBuffer);
            }
            if (trim || !keepBounds)
                mesh->RecalculateBounds();
            meshFilter->set_mesh(mesh);
        }
        if (!IsLive(meshRenderer))
            meshRenderer = get_gameObject()->GetComponent<MeshRenderer>();
        if (!IsLive(meshRenderer))
            meshRenderer = get_gameObject()->AddComponent<MeshRenderer>();
        // Comes after the renderer has been found or added, because the material can only be
        // assigned to a live renderer.
        SyncMaterial();
    }
    // The lists are emptied only now because the upload reads from them. This runs after a
    // rejected batch too, so the next one does not start with leftover vertices.
    positions->Clear();
    texCoords->Clear();
    colors->Clear();
    normals->Clear();
    tangents->Clear();
}

Array<int32_t>* UIDrawCall::AcquireIndexBuffer(int32_t vertexCount, int32_t indexCount)
{
    BufferList<Array<int32_t>*>* cache = EnsureList(indexCache);
    // The index count alone is a sufficient key, since the same count always holds the same
    // pattern. The array returned is shared between draw calls and must not be written to.
    for (int32_t i = 0; i < cache->size; ++i)
        if ((*cache)[i]->Count() == indexCount)
            return (*cache)[i];
    Array<int32_t>* indices = Array<int32_t>::New(indexCount);
    int32_t at = 0;
    // For 8 vertices and 12 indices this writes 0 1 2 2 3 0 and then 4 5 6 6 7 4. The second
    // condition keeps a whole quad within the array.
    for (int32_t v = 0; v < vertexCount && at + 6 <= indexCount; v += 4) {
        const int32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
        for (int32_t k : quad)
            (*indices)[static_cast<uintptr_t>(at++)] = k;
    }
    // The array dropped is the one made first, not the one unused longest. A draw call that uses
    // it still has it in its own indexBuffer.
    if (cache->size > kIndexCacheLimit)
        cache->RemoveAt(0);
    cache->Add(indices);
    return indices;
}

// ---- Material ----

void UIDrawCall::MakeMaterial()
{
    maskClip = false;
    softClipFallback = false;
    // Recorded along with maskClip so that SyncMaterial can tell later whether the clipping of
    // clipPanel has changed.
    clipLevels = ClippingPanelsOf(clipPanel);

    std::string name = PelkShaderNames::kDefault;
    Shader* given = nullptr;
    // A shader set on the draw call wins over the source material's own, and the default name
    // serves when neither is live.
    if (IsLive(shader))
        given = shader;
    else if (IsLive(sourceMaterial) && IsLive(sourceMaterial->get_shader()))
        given = sourceMaterial->get_shader();
    if (given != nullptr)
        name = Utf8(given->get_name());
    name = BaseShaderName(name);

    Shader* found = nullptr;
    // A texture mask on clipPanel takes precedence over the level count, and OnWillRenderObject
    // tests in the same order when it writes the values.
    if (MasksTexture(clipPanel)) {
        maskClip = true;
        found = FindShader(PelkShaderNames::kHiddenPrefix + name + PelkShaderNames::kTextureClipSuffix);
    } else if (clipLevels > 0) {
        const std::string levels = PelkShaderNames::kLevelSeparator + std::to_string(clipLevels);
        // Tries the hidden form with the level count first, then the same name without the prefix.
        // The soft clip form is a last resort for a single level, and softClipFallback records
        // that its values are written differently.
        found = FindShader(PelkShaderNames::kHiddenPrefix + name + levels);
        if (!IsLive(found))
            found = FindShader(name + levels);
        if (!IsLive(found) && clipLevels == 1) {
            softClipFallback = true;
            found = FindShader(name + PelkShaderNames::kSoftClipSuffix);
        }
    } else {
        found = FindShader(name);
        // A hidden shader of another kind (the engine's font shader) has no
        // visible form: it draws as it is.
        if (!IsLive(found) && given != nullptr && Utf8(given->get_name()) != name)
            found = given;
    }
    if (IsLive(found))
        set_shader(found);
    if (!IsLive(found)) {
        found = FindShader(PelkShaderNames::kDefault);
        if (IsLive(found))
            set_shader(found);
    }

    if (IsLive(sourceMaterial)) {
        // The instance is a copy, so the clip values, queue and texture of this batch are not
        // written into the source material that other batches may share.
        liveMaterial = Material::New(sourceMaterial);
        liveMaterial->set_name(Text(PelkShaderNames::kMaterialPrefix + Utf8(sourceMaterial->get_name())));
        liveMaterial->set_hideFlags(12);
        liveMaterial->CopyPropertiesFromMaterial(sourceMaterial);
        Array<ScriptString*>* keywords = sourceMaterial->get_shaderKeywords();
        for (int32_t i = 0; keywords != nullptr && i < keywords->Count(); ++i)
            liveMaterial->EnableKeyword((*keywords)[static_cast<uintptr_t>(i)]);
        // When not even the default shader was found, the copy keeps the shader it got from the
        // source material.
        if (IsLive(found))
            liveMaterial->set_shader(found);
        else if (clipLevels != 0)
            Debug::LogErrorMessage(Text(name + " has no clipped form for " + std::to_string(clipLevels) +
                                        " clipping panels; the source material's shader is kept"));
    } else {
        liveMaterial = Material::New(found);
        liveMaterial->set_name(
            Text(PelkShaderNames::kMaterialPrefix + (IsLive(found) ? Utf8(found->get_name()) : std::string())));
        liveMaterial->set_hideFlags(12);
    }
}

Material* UIDrawCall::RemakeMaterial()
{
    // The old instance goes first because MakeMaterial overwrites the pointer to it.
    PelkTools::DestroyImmediate(liveMaterial);
    MakeMaterial();
    // The new instance knows nothing of the queue and texture set on this draw call, so both are
    // applied again. Without a texture, the main texture copied from the source material stays.
    liveMaterial->set_renderQueue(renderQueue);
    if (IsLive(texture))
        liveMaterial->set_mainTex(texture);
    if (IsLive(meshRenderer))
        meshRenderer->set_sharedMaterials(Holding(liveMaterial));
    return liveMaterial;
}

void UIDrawCall::SyncMaterial()
{
    if (materialStale || !IsLive(liveMaterial) || clipLevels != ClippingPanelsOf(clipPanel) ||
        maskClip != MasksTexture(clipPanel)) {
        RemakeMaterial();
        // Must follow the rebuild: MakeMaterial can set the flag again through set_shader, and
        // clearing it earlier would cause another rebuild at the next call.
        materialStale = false;
    } else if (IsLive(meshRenderer) && Object::op_Inequality(meshRenderer->get_sharedMaterial(), liveMaterial)) {
        meshRenderer->set_sharedMaterials(Holding(liveMaterial));
    }
}

// ---- Clipping ----

void UIDrawCall::ApplyClipLevel(int32_t level, Vector4 range, Vector2 softness, float angle)
{
    const Vector2 sharpness = Sharpness(range, softness);
    if (level < 0 || clipWindowIds == nullptr || level >= clipWindowIds->Count())
        return;
    // Degrees to radians with the sign turned: 90 becomes about -1.571, so the sine stored is -1
    // and the cosine about 0. An angle that is not finite counts as 0.
    const float radians = ClipParameter(angle) * -0.017453292f;
    liveMaterial->SetVector4((*clipWindowIds)[static_cast<uintptr_t>(level)], ClipWindow(range));
    liveMaterial->SetVector4((*clipEdgeIds)[static_cast<uintptr_t>(level)],
                             Vector4(sharpness.x, sharpness.y, std::sin(radians), std::cos(radians)));
}

void UIDrawCall::WriteClipLevels()
{
    int32_t level = 0;
    int32_t steps = 0;
    // Walks from clipPanel up through its parents, and the step limit ends the walk even if the
    // chain loops. Panels that do not clip use up a step but no level, so the levels stay
    // consecutive.
    for (UIPanel* p = clipPanel; IsLive(p) && steps < UIPanel::kMaxParentSteps; p = p->parentPanel, ++steps) {
        if (!Clips(p))
            continue;
        Vector4 r = p->drawCallClip;
        float angle = 0.0f;
        if (p != clipPanel) {
            // Finds where clipPanel lies in the space of p and moves the centre of the clip range
            // to be relative to it: a centre at x 100 with clipPanel at x 30 becomes 70.
            const Vector3 o =
                p->GetTransformCached()->InverseTransformPoint(clipPanel->GetTransformCached()->get_position());
            r.x -= o.x;
            r.y -= o.y;
            const Vector3 a = p->GetTransformCached()->get_rotation().get_eulerAngles();
            const Vector3 b = clipPanel->GetTransformCached()->get_rotation().get_eulerAngles();
            const float dx = PelkMathUtil::WrapDegrees(a.x - b.x);
            const float dy = PelkMathUtil::WrapDegrees(a.y - b.y);
            // Only the z difference is passed on to the shader. A tilt about x or y is reported,
            // and the level is still written without it.
            if (std::fabs(dx) > 0.001f || std::fabs(dy) > 0.001f)
                Debug::LogWarningMessage(
                    Text("Pelk clipping panels may only be turned about the view axis against each other"),
                    clipPanel);
            angle = PelkMathUtil::WrapDegrees(a.z - b.z);
        }
        ApplyClipLevel(level++, r, p->clipSoftness, angle);
    }
}

void UIDrawCall::WriteFallbackClip()
{
    const Vector4 r = clipPanel->drawCallClip;
    const Vector2 sharpness = Sharpness(r, clipPanel->clipSoftness);
    const Vector4 window = ClipWindow(r);
    // This shader form gets its clip window through the main texture's offset and scale, which
    // replaces the values copied from the source material.
    liveMaterial->set_mainTexOffset({window.x, window.y});
    liveMaterial->set_mainTexScale({window.z, window.w});
    liveMaterial->SetVector4(ClipPropertyId(PelkShaderNames::kClipSharpness, s_ClipSharpnessId),
                             Vector4(sharpness.x, sharpness.y, 0.0f, 0.0f));
}

// ---- Creation and pools ----

UIDrawCall* UIDrawCall::Create(UIPanel* panel, Material* material, Texture* tex, Shader* sh)
{
    return Create(nullptr, panel, material, tex, sh);
}

UIDrawCall* UIDrawCall::Create(ScriptString* name, UIPanel* panel, Material* material, Texture* tex, Shader* sh)
{
    UIDrawCall* drawCall = Create(name);
    drawCall->set_sourceMaterial(material);
    drawCall->set_texture(tex);
    drawCall->set_shader(sh);
    // Kept apart from shader, which MakeMaterial may replace with a clipped form. BatchesFor has
    // to compare with what was asked for.
    drawCall->batchShader = sh;
    // Without a panel the draw call keeps its layer, queue and order.
    if (IsLive(panel)) {
        drawCall->get_gameObject()->set_layer(panel->get_gameObject()->get_layer());
        drawCall->set_renderQueue(panel->firstQueue);
        drawCall->set_sortingOrder(panel->sortOrder);
    }
    drawCall->ownerPanel = panel;
    return drawCall;
}

UIDrawCall* UIDrawCall::Create(ScriptString* name)
{
    BufferList<UIDrawCall*>* parked = get_parkedList();
    if (parked->size > 0) {
        UIDrawCall* drawCall = parked->Pop();
        get_activeList()->Add(drawCall);
        // A reused draw call keeps its former name when none is given.
        if (name != nullptr)
            drawCall->set_name(name);
        PelkTools::SetActiveTree(drawCall->get_gameObject(), true);
        return drawCall;
    }
    GameObject* go = GameObject::New(name);
    Object::DontDestroyOnLoad(go);
    UIDrawCall* drawCall = go->AddComponent<UIDrawCall>();
    get_activeList()->Add(drawCall);
    return drawCall;
}

void UIDrawCall::DestroyObjectOf(UIDrawCall* drawCall)
{
    Object::DestroyImmediate(drawCall->get_gameObject());
}

void UIDrawCall::Recycle(UIDrawCall* drawCall)
{
    if (!IsLive(drawCall))
        return;
    // The hook belongs to the former user and must not run for the next one that takes this draw
    // call from the pool.
    drawCall->preRender = nullptr;
    if (Application::get_isPlaying()) {
        // Parks only what was really in the active list, so recycling the same draw call twice
        // cannot put it in the pool twice.
        if (get_activeList()->Remove(drawCall)) {
            PelkTools::SetActiveTree(drawCall->get_gameObject(), false);
            get_parkedList()->Add(drawCall);
        }
        return;
    }
    get_activeList()->Remove(drawCall);
    DestroyObjectOf(drawCall);
}

void UIDrawCall::DropAll()
{
    const bool playing = Application::get_isPlaying();
    BufferList<UIDrawCall*>* active = get_activeList();
    for (int32_t i = active->size - 1; i >= 0; --i) {
        UIDrawCall* drawCall = (*active)[i];
        if (!IsLive(drawCall))
            continue;
        // While playing, the draw calls are deactivated but not parked, so after the list is
        // cleared Create cannot hand them out again.
        if (playing)
            PelkTools::SetActiveTree(drawCall->get_gameObject(), false);
        else
            DestroyObjectOf(drawCall);
    }
    active->Clear();
}

void UIDrawCall::DestroyEach(BufferList<UIDrawCall*>* list)
{
    for (int32_t i = list->size - 1; i >= 0; --i) {
        UIDrawCall* drawCall = (*list)[i];
        if (IsLive(drawCall))
            DestroyObjectOf(drawCall);
    }
    list->Clear();
}

void UIDrawCall::DestroyAll()
{
    // Dropping alone would leave the deactivated draw calls in neither list,
    // alive for the rest of the run: destroy them as the parked ones are.
    DestroyEach(get_activeList());
    DestroyParked();
}

void UIDrawCall::DestroyParked()
{
    DestroyEach(get_parkedList());
}

bool UIDrawCall::BatchesFor(Material* material, Texture* tex, Shader* sh)
{
    // The pointer comparison settles identical pointers, two nulls included, before the engine's
    // equality is asked.
    const auto same = [](Object* a, Object* b) { return a == b || Object::op_Equality(a, b); };
    return same(sourceMaterial, material) && same(texture, tex) && same(batchShader, sh);
}

int32_t UIDrawCall::CountFor(UIPanel* panel)
{
    BufferList<UIDrawCall*>* active = get_activeList();
    int32_t count = 0;
    for (int32_t i = 0; i < active->size; ++i)
        if (IsLive((*active)[i]) && Object::op_Equality((*active)[i]->ownerPanel, panel))
            ++count;
    return count;
}

// ---- Engine messages ----

void UIDrawCall::Awake()
{
    // The ids are shared, so only the first draw call looks them up. ApplyClipLevel tests just the
    // first array and relies on both being filled here.
    if (clipWindowIds == nullptr)
        clipWindowIds = PropertyIds(PelkShaderNames::kClipRange);
    if (clipEdgeIds == nullptr)
        clipEdgeIds = PropertyIds(PelkShaderNames::kClipArgs);
}

void UIDrawCall::OnEnable()
{
    // OnDisable destroys the material instance, so a draw call taken from the pool has to build a
    // new one.
    materialStale = true;
}

void UIDrawCall::OnDisable()
{
    // The largest and smallest int32 values form an empty depth range, as in a new draw call. The
    // references to panels, mask, material and texture are dropped as well, while the mesh and its
    // components stay for the next use.
    firstDepth = 2147483647;
    lastDepth = -2147483647 - 1;
    clipPanel = nullptr;
    clipMask = nullptr;
    ownerPanel = nullptr;
    sourceMaterial = nullptr;
    texture = nullptr;
    batchShader = nullptr;
    // The renderer lets go of the material instance before it is destroyed.
    if (IsLive(meshRenderer))
        meshRenderer->set_sharedMaterials(Array<Material*>::New(0));
    PelkTools::DestroyImmediate(liveMaterial);
    liveMaterial = nullptr;
}

void UIDrawCall::OnDestroy()
{
    PelkTools::DestroyImmediate(mesh);
    mesh = nullptr;
}

void UIDrawCall::OnWillRenderObject()
{
    // The hook must see the current instance, so this runs before it. The clip values are written
    // after the hook and therefore win over anything it set on the same properties.
    SyncMaterial();
    if (preRender != nullptr)
        preRender->Invoke(IsLive(liveMaterial) ? liveMaterial : sourceMaterial);
    // A count other than 0 also means clipPanel was live when SyncMaterial ran, since a missing
    // panel counts as 0. The branches below use clipPanel on that basis.
    if (!IsLive(liveMaterial) || clipLevels == 0)
        return;
    if (maskClip) {
        liveMaterial->SetVector4((*clipWindowIds)[0], ClipWindow(clipPanel->drawCallClip));
        liveMaterial->SetTexture(ClipPropertyId(PelkShaderNames::kClipTexture, s_ClipTextureId), clipMask);
    } else if (!softClipFallback) {
        WriteClipLevels();
    } else {
        WriteFallbackClip();
    }
}

}  // namespace Pelk

ORVANE_SCRIPT_CLASS(Pelk::UIDrawCall::RenderHook, System::MulticastDelegate);
// Members are listed here by name, so one that is renamed or removed in the class needs the same
// change in this list.
ORVANE_SCRIPT_CLASS(Pelk::UIDrawCall, OrvaneEngine::ScriptBehaviour,
                    CLASS_ATTRIBUTE(OrvaneEngine::AddComponentMenu, "Pelk/Internal/Draw Call"), FIELD(widgetTotal),
                    FIELD(firstDepth), FIELD(lastDepth),
                    FIELD(ownerPanel), FIELD(clipPanel), FIELD(clipMask), FIELD(keepBounds), FIELD(positions),
                    FIELD(normals), FIELD(tangents), FIELD(texCoords), FIELD(colors),
                    PRIVATE_FIELD(sourceMaterial), PRIVATE_FIELD(texture), PRIVATE_FIELD(shader),
                    PRIVATE_FIELD(clipLevels), PRIVATE_FIELD(transformCache), PRIVATE_FIELD(mesh),
                    PRIVATE_FIELD(meshFilter), PRIVATE_FIELD(meshRenderer), PRIVATE_FIELD(liveMaterial),
                    PRIVATE_FIELD(indexBuffer), PRIVATE_FIELD(materialStale), PRIVATE_FIELD(softClipFallback),
                    FIELD(geometryDirty, System::NonSerializedAttribute), PRIVATE_FIELD(maskClip),
                    PRIVATE_FIELD(renderQueue), PRIVATE_FIELD(triangleCount), PRIVATE_FIELD(preRender),
                    PRIVATE_FIELD(batchShader),
                    STATIC_FIELD(activeList), STATIC_FIELD(parkedList), STATIC_FIELD(indexCache),
                    STATIC_FIELD(clipWindowIds), STATIC_FIELD(clipEdgeIds), METHOD(Awake), METHOD(OnEnable),
                    METHOD(OnDisable), METHOD(OnDestroy), METHOD(OnWillRenderObject), METHOD(UploadBatch),
                    METHOD(SyncMaterial), METHOD(RemakeMaterial), METHOD(MakeMaterial));
