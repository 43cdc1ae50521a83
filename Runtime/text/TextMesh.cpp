/*
 * Turns a text component's fields into geometry on a mesh the component owns, and points the game
 * object's MeshRenderer at that mesh. Waking on an active object, or setting different text, leads
 * to ApplyToMesh, which fetches a laid-out mesh through GetCachedTextMesh and copies it,
 * transformed, into the own mesh. That mesh is known only by the instance id in m_Mesh and is
 * created on first use by GetMesh. It is not among the transferred fields, so it is built again
 * after loading.
 */
#include "Runtime/text/TextMesh.h"

#include <cstring>

#include "Runtime/core/math/AABB.h"
#include "Runtime/core/math/Intersection.h"
#include "Runtime/core/math/Matrix4x4f.h"
#include "Runtime/core/math/Rectf.h"
#include "Runtime/core/math/Vector3f.h"
#include "Runtime/geometry/mesh/Mesh.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/rendering/MeshRenderer.h"
#include "Runtime/scene/GameObject.h"
#include "Runtime/scene/InternalMessages.h"
#include "Runtime/scene/MessagePayload.h"
#include "Runtime/scene/MessageRegistry.h"
#include "Runtime/text/Font.h"
#include "Runtime/text/TextBuffer.h"
#include "Runtime/text/TextMeshCache.h"

namespace {

// The own mesh: woken as an object made at run time, hidden, not saved and
// not editable.
constexpr int32_t kOwnMeshAwakeMode = 4;
constexpr uint32_t kOwnMeshHideFlags = 13;

// Null when the object has no renderer, which each caller checks; the cast relies on the lookup by
// the MeshRenderer class id.
MeshRenderer* FindMeshRenderer(GameObject& gameObject)
{
    return static_cast<MeshRenderer*>(gameObject.QueryComponentExact(ClassIDs::MeshRenderer));
}

// The game object when it is active in the hierarchy, else null.
GameObject* ActiveGameObject(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy() ? gameObject : nullptr;
}

// Lets a renderer added after the text has woken still receive the text's mesh.
void HandleDidAddComponent(Object* receiver, int32_t, MessagePayload&)
{
    if (auto* textMesh = dynamic_cast<TextMesh*>(receiver))
        textMesh->SetupMeshRenderer();
}

// x of the block's origin for a line alignment: the layout places left lines
// from 0, centred ones about 0 and right ones ending at 0.
float AlignedX(float anchorX, float width, int32_t alignment)
{
    // With width 10 and anchorX -5, centred lines span -5 to 5 about an origin of 0, and right
    // lines span the same range from an origin of 5, so the block's left edge lands on anchorX for
    // every alignment.
    if (alignment == 1)
        return anchorX + width * 0.5f;
    if (alignment == 2)
        return anchorX + width;
    return anchorX;
}

}  // namespace

TextMesh::TextMesh(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}

TextMesh::~TextMesh()
{
    // Looked up by id, so a mesh that was never made or is already gone is skipped.
    if (Object* mesh = Object::FindInstanceID(m_Mesh))
        DestroyObjectAndFree(mesh);
}

ClassID TextMesh::GetClassID() const
{
    return ClassIDs::TextMesh;
}

void TextMesh::Reset()
{
    Component::Reset();
    m_OffsetZ = 0.0f;
    m_CharacterSize = 1.0f;
    m_Anchor = 0;
    m_Alignment = 0;
    m_LineSpacing = 1.0f;
    m_TabSize = 4.0f;
}

void TextMesh::OnAwake(int32_t mode)
{
    Component::OnAwake(mode);
    if (ActiveGameObject(*this) == nullptr)
        return;
    SetupMeshRenderer();
    ApplyToMesh();
}

// Reading, writing and the type tree share this one list, so their field order cannot drift apart.
// Reordering or adding a field changes the serialized layout.
template <class TransferT>
void TextMesh::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_OffsetZ, "m_OffsetZ");
    transfer.Transfer(m_CharacterSize, "m_CharacterSize");
    transfer.Transfer(m_LineSpacing, "m_LineSpacing");
    transfer.Transfer(m_Anchor, "m_Anchor");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_TabSize, "m_TabSize");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_RichText, "m_RichText");
    // Pads after the one-byte flag so that the fields behind it start on a four-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_Color, "m_Color");
}

void TextMesh::TransferWrite(BinaryWriteTransfer& transfer)
{
    Component::TransferWrite(transfer);
    TransferFields(transfer);
}

void TextMesh::TransferRead(BinaryReadTransfer& transfer)
{
    Component::TransferRead(transfer);
    TransferFields(transfer);
}

void TextMesh::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Component::TransferReferences(transfer);
    transfer.Transfer(m_Font, "m_Font");
}

void TextMesh::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Component::TransferTypeTree(transfer);
    transfer.SetNodeVersion(kTypeVersion);
    TransferFields(transfer);
}

// The fallback is only returned, never stored, so m_Font keeps its own reference.
Font* TextMesh::GetFont() const
{
    if (Font* font = m_Font.Resolve())
        return font;
    return FindBuiltinFont();
}

// Changes the reference only; the mesh keeps its present glyphs until ApplyToMesh runs.
void TextMesh::SetFont(Font* font)
{
    m_Font.SetInstanceID(font != nullptr ? font->GetInstanceID() : 0);
}

Mesh* TextMesh::GetMesh()
{
    if (auto* mesh = static_cast<Mesh*>(Object::FindInstanceID(m_Mesh)))
        return mesh;
    auto* mesh = static_cast<Mesh*>(
        Object::CreateByClassID(ClassIDs::Mesh, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    mesh->Reset();
    mesh->OnAwake(kOwnMeshAwakeMode);
    mesh->SetHideFlags(kOwnMeshHideFlags);
    // Later calls find the mesh through this id; if the mesh is destroyed elsewhere, the lookup
    // fails and a new one is made.
    m_Mesh = mesh->GetInstanceID();
    return mesh;
}

void TextMesh::SetupMeshRenderer()
{
    GameObject* gameObject = ActiveGameObject(*this);
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = FindMeshRenderer(*gameObject))
        renderer->SetSharedMeshReference(GetMesh()->GetInstanceID());
}

void TextMesh::ApplyToMesh()
{
    Mesh* mesh = GetMesh();
    Font* font = GetFont();
    const TextBuffer text(m_Text.c_str());
    CachedTextMesh* cached = GetCachedTextMesh(text, font, m_Anchor, m_Alignment, m_RichText, false, m_Color,
                                               m_FontSize, 0.0f, m_TabSize, m_LineSpacing, m_FontStyle);
    // Without a layout the own mesh keeps what it held.
    if (cached == nullptr || cached->GetMesh() == nullptr)
        return;
    const Rectf& bounds = cached->GetBounds();
    const Vector2f anchor = cached->GetAnchorOffset(Rectf(0.0f, 0.0f, -bounds.width, 2.0f * bounds.height));
    const float x = AlignedX(anchor.x, bounds.width, m_Alignment);
    // A pixel scale of 0.1 and a character size of 2 give 0.2, so 10 text units become 2 mesh
    // units.
    const float scale = (font != nullptr ? font->GetPixelScale() : 1.0f) * m_CharacterSize;

    // Text space is y-down: y flips, and the anchor point lands at the origin.
    Matrix4x4f matrix;
    // The x and y offsets are in text units and need the scale; m_OffsetZ goes in unscaled.
    matrix.MakeTranslation(Vector3f(x * scale, anchor.y * scale, m_OffsetZ));
    matrix.ScaleAxes(Vector3f(scale, -scale, scale));
    Mesh& source = *cached->GetMesh();
    // Copied, not handed to the renderer directly: character size and z offset are no part of the
    // cache request, so they must be applied to a mesh of this component's own.
    mesh->CopyTransformedFrom(source, matrix);
    mesh->SetBounds(TransformAABB(source.GetBounds(), matrix));

    // Unlike SetupMeshRenderer, this also reaches the renderer of an inactive object.
    if (GameObject* gameObject = GetGameObjectPtr())
        if (MeshRenderer* renderer = FindMeshRenderer(*gameObject))
            renderer->SetSharedMeshReference(mesh->GetInstanceID());
}

void TextMesh::SetText(const CoreString& text)
{
    // Equal text skips the layout, so setting it again does not pick up changes to other fields.
    if (text == m_Text)
        return;
    m_Text = text;
    ApplyToMesh();
}

void DeclareTextMeshClass()
{
    Object::DeclareBaseClass(ClassIDs::Component);
    Object::AddClassRecord(ClassIDs::TextMesh, ClassIDs::Component, "TextMesh", sizeof(TextMesh),
                           &ProduceObject<TextMesh>, false, ComponentCallbackTraitsOf<TextMesh>());
}

void InitializeTextMeshClass()
{
    RegisterMessageHandler(ClassIDs::TextMesh, kOnDidAddComponent, &HandleDidAddComponent, 0);
}
