/*
 * Serializes a procedural material, turns its stored references into pointers and queues it on the
 * SubstanceSystem. TransferFields is the one description of the layout, shared by reading, writing
 * and the type tree. Both awake paths call ResolveReferences first, since it fills the
 * m_TextureList that LinkAlphaSources walks, and m_LoadingBehavior then decides whether work is
 * queued. Textures and package are referenced, whereas the images and buffers of m_TextureInputs
 * are owned and freed by the destructor.
 */
#include "Runtime/textures/procedural/ProceduralMaterial.h"

#include <algorithm>

#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/ReferenceRemapTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/TextureFormat.h"
#include "Runtime/textures/images/PixelImage.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"
#include "Runtime/textures/procedural/SubstanceLinker.h"

namespace {

// The 16 bytes of m_Hash as the serialized "Hash128".
struct Hash128Field {
    // Points at the material's own m_Hash, so reading fills that array in place.
    uint8_t* bytes;
    static const char* GetTypeString() { return "Hash128"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        static const char* const kNames[16] = {"bytes[0]",  "bytes[1]",  "bytes[2]",  "bytes[3]",
                                               "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
                                               "bytes[8]",  "bytes[9]",  "bytes[10]", "bytes[11]",
                                               "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(bytes[i], kNames[i]);
    }
};

// An ordered set of uint32 is stored as its count and its values in order.
template <class TransferT>
void TransferUIntSet(TransferT& transfer, std::set<uint32_t>& values, const char* name)
{
    // The type tree describes a shape and has no values to walk. Its nodes must match what the
    // other branch stores: an array of 4-byte unsigned integers.
    if constexpr (std::is_same_v<TransferT, TypeTreeTransfer>) {
        transfer.OpenNode(name, "set", nullptr, 0);
        transfer.OpenArrayNode("Array", "Array", nullptr, 0);
        transfer.DeclareLeaf("data", "unsigned int", nullptr, 0, 4);
        transfer.CloseArrayNode();
        transfer.CloseNode();
    } else {
        // The set goes through a vector, and only a read copies the vector back; a write leaves
        // the set as it was.
        std::vector<uint32_t> list(values.begin(), values.end());
        transfer.Transfer(list, name);
        if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
            values = std::set<uint32_t>(list.begin(), list.end());
    }
}

// Gives null for ID 0, for an ID that is not found and for an object of another class, so callers
// need just one test.
template <class T>
T* ResolveThreaded(InstanceID id)
{
    return id == 0 ? nullptr : dynamic_cast<T*>(Object::FindInstanceIDLocked(id));
}

}  // namespace

template <class TransferT>
void SubstanceInput::Transfer(TransferT& transfer)
{
    // The order of these calls is the order of the stored data, so moving one changes the format.
    transfer.Transfer(name, "name");
    transfer.Transfer(label, "label");
    transfer.Transfer(group, "group");
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    TransferUIntSet(transfer, alteredTexturesUID, "alteredTexturesUID");
    transfer.Transfer(enumValues, "enumValues");
}

// Types 0 to 3 have 1 to 4 components, and 4, 8, 9 and 10 repeat that sequence for the integer
// types. Other types, 5 among them, give 0.
int SubstanceKitTypeComponents(int32_t kitType)
{
    switch (kitType) {
    case 0: case 4: return 1;
    case 1: case 8: return 2;
    case 2: case 9: return 3;
    case 3: case 10: return 4;
    default: return 0;
    }
}

bool IsSubstanceIntegerType(int32_t kitType)
{
    return kitType == 4 || kitType == 8 || kitType == 9 || kitType == 10;
}

bool IsSubstanceFixedInput(const CoreString& name)
{
    return name == "$outputsize" || name == "$randomseed";
}

// A shift by 20 multiplies by 1048576, so level 0 gives 67108864 bytes. The result does not keep
// rising with the level: 3 gives 0 and anything above gives 1.
uint64_t SubstanceBudgetBytes(uint32_t level)
{
    switch (level) {
    case 0: return 64ull << 20;
    case 1: return 128ull << 20;
    case 2: return 256ull << 20;
    case 3: return 0;
    default: return 1;
    }
}

int32_t SubstanceOutputTextureFormat(int32_t format)
{
    return format == 0 ? 33 : format == 2 ? 32 : 4;
}

// Returns 0 for input it cannot size, which ReadProceduralCacheFile takes as a rejection.
int64_t SubstanceChainByteSize(int32_t textureFormat, int width, int height, int mipCount)
{
    if (!IsValidTextureFormat(textureFormat) || width < 1 || height < 1 || mipCount < 0)
        return 0;
    const int levels = mipCount == 0 ? int(KitFullMipCount(uint32_t(width), uint32_t(height))) : mipCount;
    // Bounds the shifts below: the level reaches at most 31, and shifting a 32-bit int by 32 or
    // more is undefined.
    if (levels > 32)
        return 0;
    int64_t total = 0;
    // A side that shifts down to 0 counts as 1. Four levels of 8 x 2 are 8 x 2, 4 x 1, 2 x 1 and 1
    // x 1.
    for (int level = 0; level < levels; ++level)
        total += ImageByteSize(std::max(1, width >> level), std::max(1, height >> level), textureFormat);
    return total;
}

// One lock shared by all materials, not one per material. As a local static it is built on first
// use, and C++ makes that initialization thread-safe.
RecursiveMutex& ProceduralMaterial::InputLock()
{
    static RecursiveMutex lock;
    return lock;
}

ProceduralMaterial::ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode) : Material(label, mode) {}

ProceduralMaterial::~ProceduralMaterial()
{
    // The system drops the material before its handle and inputs are torn down. The unlock scope
    // covers just this call and has ended when the textures are looked up below.
    if (SubstanceSystem* system = SubstanceSystem::Instance()) {
        RegistryUnlockScope unlocked;
        system->RemoveMaterial(this);
    }
    ReleaseSubstanceHandle();
    // Textures that outlive their owner must not reach it.
    for (const PPtr<ProceduralTexture>& reference : m_Textures)
        if (auto* texture = dynamic_cast<ProceduralTexture*>(Object::FindInstanceID(reference.GetInstanceID())))
            if (texture->GetOwner() == this)
                texture->ClearOwner();
    // The image and buffer belong to the material; source is a Texture2D owned elsewhere and is
    // left alone.
    for (TextureInput& input : m_TextureInputs) {
        ORVANE_DELETE(input.image, MemoryLabel::Substance);
        ORVANE_FREE(MemoryLabel::Substance, input.buffer);
    }
    m_TextureInputs.clear();
}

ClassID ProceduralMaterial::GetClassID() const
{
    return ClassIDs::ProceduralMaterial;
}

// Sets pointer and stored reference together, since ResolveReferences later derives the pointer
// from the reference again.
void ProceduralMaterial::SetPackage(SubstanceArchive* archive)
{
    m_Package = archive;
    m_SubstancePackage = PPtr<SubstanceArchive>(archive);
}

template <class TransferT>
void ProceduralMaterial::TransferFields(TransferT& transfer)
{
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    // Padding after the bool, so that the next field starts on a 4-byte boundary.
    transfer.AlignTo4();
    transfer.Transfer(m_Textures, "m_Textures");
    // The flags pass through a plain copy because m_Flags is accessed through store and not as a
    // bare integer.
    uint32_t flags = GetFlags();
    transfer.Transfer(flags, "m_Flags");
    // A read drops the flags that must not survive loading. The other passes clear
    // kFlagInputsChanged only after the copy was transferred, so the written word can still
    // contain it.
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        m_Flags.store(flags & ~(kFlagDroppedOnRead | kFlagInputsChanged));
    else
        ClearFlag(kFlagInputsChanged);
    transfer.Transfer(m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_Inputs, "m_Inputs");
    // After a read each input is marked kMustSend and has kHintRequested cleared, whatever the
    // stored flags said.
    if constexpr (std::is_same_v<TransferT, BinaryReadTransfer>)
        for (SubstanceInput& input : m_Inputs)
            input.flags = (input.flags & ~(SubstanceInput::kHintRequested | SubstanceInput::kMustSend)) |
                          SubstanceInput::kMustSend;
    transfer.Transfer(m_PrototypeName, "m_PrototypeName");
    transfer.AlignTo4();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    Hash128Field hash{m_Hash};
    transfer.Transfer(hash, "m_Hash");
    AfterTransfer();
}

// Fills in a missing prototype name from the object's own name. Clone copies m_PrototypeName, so a
// clone keeps the name of the material it came from.
void ProceduralMaterial::AfterTransfer()
{
    if (m_PrototypeName.empty())
        m_PrototypeName = GetName();
}

void ProceduralMaterial::TransferWrite(BinaryWriteTransfer& transfer)
{
    Material::TransferWrite(transfer);
    TransferFields(transfer);
}

void ProceduralMaterial::TransferRead(BinaryReadTransfer& transfer)
{
    Material::TransferRead(transfer);
    TransferFields(transfer);
}

// Visits only the fields that hold references: textures, package and the texture of each input. A
// new reference field has to be added here as well as in TransferFields.
void ProceduralMaterial::TransferReferences(ReferenceRemapTransfer& transfer)
{
    Material::TransferReferences(transfer);
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    for (SubstanceInput& input : m_Inputs)
        transfer.Transfer(input.value.texture, "texture");
    ClearFlag(kFlagInputsChanged);
    AfterTransfer();
}

void ProceduralMaterial::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Material::TransferTypeTree(transfer);
    TransferFields(transfer);
}

// Turns stored IDs into pointers: the package, then the image inputs, then the output textures. A
// missing texture or a missing required package sets kFlagBroken and ends the work early. The
// threaded variant looks objects up by ID instead of calling Resolve.
void ProceduralMaterial::ResolveReferences(bool threaded)
{
    if (m_Textures.empty()) {
        SetFlag(kFlagBroken);
        return;
    }
    const InstanceID packageID = m_SubstancePackage.GetInstanceID();
    m_Package = threaded ? ResolveThreaded<SubstanceArchive>(packageID) : m_SubstancePackage.Resolve();
    // A dead reference is reset to 0. Only loading behaviour 3 can go on without a package.
    if (m_Package == nullptr) {
        m_SubstancePackage.SetInstanceID(0);
        if (m_LoadingBehavior != 3) {
            SetFlag(kFlagBroken);
            return;
        }
    }
    // Counts image inputs alone, so slots are dense: inputs of types 0, 5, 4, 5 use slots 0 and 1.
    // Slots are added but never removed here, so a second run reuses them along with their images
    // and buffers.
    size_t imageInputs = 0;
    for (SubstanceInput& input : m_Inputs) {
        if (input.internalType != 5)
            continue;
        if (m_TextureInputs.size() < imageInputs + 1)
            m_TextureInputs.emplace_back();
        const InstanceID id = input.value.texture.GetInstanceID();
        Texture2D* source = threaded ? ResolveThreaded<Texture2D>(id) : input.value.texture.Resolve();
        if (source == nullptr)
            input.value.texture.SetInstanceID(0);
        m_TextureInputs[imageInputs++].source = source;
    }
    // New entries start as null, and an early return below can leave them so; users of the list
    // must test for null.
    m_TextureList.resize(m_Textures.size(), nullptr);
    for (size_t i = 0; i < m_Textures.size(); ++i) {
        const InstanceID id = m_Textures[i].GetInstanceID();
        ProceduralTexture* texture = threaded ? ResolveThreaded<ProceduralTexture>(id) : m_Textures[i].Resolve();
        m_TextureList[i] = texture;
        if (texture == nullptr) {
            m_Textures[i].SetInstanceID(0);
            SetFlag(kFlagBroken);
            return;
        }
        texture->SetOwnerIfUnset(this);
    }
}

// The upper 32 bits of the alpha source UID hold the stable ID of the texture that supplies alpha.
// Stable ID 0x12 with lower half 0x7 gives 0x0000001200000007.
void ProceduralMaterial::LinkAlphaSources()
{
    for (ProceduralTexture* texture : m_TextureList) {
        // A non-zero upper half means the link was already made, so running this again does not
        // change it.
        if (texture == nullptr || texture->GetAlphaSource() == 0 || (texture->GetAlphaSourceUID() >> 32) != 0)
            continue;
        for (ProceduralTexture* source : m_TextureList) {
            // The first texture of the wanted type wins, and without a match the UID stays as it
            // is.
            if (source != nullptr && source->GetType() == texture->GetAlphaSource()) {
                texture->SetAlphaSourceUID((uint64_t(source->GetStableID()) << 32) |
                                           uint32_t(texture->GetAlphaSourceUID()));
                break;
            }
        }
    }
}

// Null as long as no linked data is attached, so callers have to test the result.
KitHandle* ProceduralMaterial::GetSubstanceHandle() const
{
    return m_LinkedData != nullptr ? m_LinkedData->handle : nullptr;
}

// The result points into m_Inputs and is valid only until that container is reassigned or resized.
// Null when no input has the name.
SubstanceInput* ProceduralMaterial::FindInput(const CoreString& name)
{
    for (SubstanceInput& input : m_Inputs)
        if (input.name == name)
            return &input;
    return nullptr;
}

void ProceduralMaterial::OnAwake(int32_t mode)
{
    Material::OnAwake(mode);
    SubstanceSystem* system = SubstanceSystem::Instance();
    // Bit 2 of mode skips resolving and queueing. AddAnimated below runs either way, provided the
    // system exists.
    if ((mode & 2) == 0) {
        ResolveReferences(false);
        LinkAlphaSources();
        // Behaviours 0 and 5 load without starting a computation.
        if (m_LoadingBehavior != 0 && m_LoadingBehavior != 5 && system != nullptr)
            system->QueueComputation(this);
    }
    if (system != nullptr)
        system->AddAnimated(this);
}

void ProceduralMaterial::OnAwakeThreaded()
{
    Material::OnAwakeThreaded();
    ResolveReferences(true);
    LinkAlphaSources();
    // Only linking is queued on this path, and only for behaviours 1 and 4.
    if ((m_LoadingBehavior == 1 || m_LoadingBehavior == 4) && SubstanceSystem::Instance() != nullptr)
        SubstanceSystem::Instance()->QueueLinking(this);
}

// Makes a material that refers to the same package and textures but has its own copy of the
// inputs.
ProceduralMaterial* ProceduralMaterial::Clone()
{
    auto* copy = static_cast<ProceduralMaterial*>(Object::CreateByClassID(
        ClassIDs::ProceduralMaterial, 0, MemoryLabel::BaseObject, ObjectCreationMode::Register));
    copy->Reset();
    // Mode 4 lacks bit 2, so references are resolved before any were copied. With no textures yet,
    // that sets kFlagBroken on the copy.
    copy->OnAwake(4);
    copy->m_SubstancePackage = m_SubstancePackage;
    copy->m_PrototypeName = m_PrototypeName;
    copy->m_Width = m_Width;
    copy->m_Height = m_Height;
    copy->m_Textures = m_Textures;
    copy->m_AnimationUpdateRate = m_AnimationUpdateRate;
    copy->m_Inputs = m_Inputs;
    copy->m_LoadingBehavior = m_LoadingBehavior;
    // Replaces the whole flag word, including what OnAwake set. It has to come before
    // ResolveReferences, whose kFlagBroken would otherwise be overwritten.
    copy->m_Flags.store((GetFlags() & ~kFlagFixedSizeAndSeed) | kFlagPackageHoldsLinkedData | kFlagClonedTextures);
    copy->ResolveReferences(false);
    return copy;
}

void ProceduralMaterial::ReloadAll(bool unload, bool reload)
{
    // Collects IDs rather than pointers and looks each one up again, so an object that no longer
    // resolves is skipped.
    LabeledArray<InstanceID> ids{LabelAllocator<InstanceID>(MemoryLabel::DynamicArray)};
    if (Object::FindInstanceIDsOfClass(ClassIDs::ProceduralMaterial, &ids, true) == 0)
        return;
    SubstanceSystem* system = SubstanceSystem::Instance();
    // Pending work finishes before upload states are read and changed.
    if (system != nullptr)
        system->WaitUntilIdle(nullptr);
    for (InstanceID id : ids) {
        auto* material = dynamic_cast<ProceduralMaterial*>(Object::FindInstanceID(id));
        if (material == nullptr)
            continue;
        bool regenerate = false;
        for (ProceduralTexture* texture : material->m_TextureList) {
            if (texture == nullptr)
                continue;
            const int32_t state = texture->GetUploadState();
            // Only baked or generated textures have their upload record reset, and they call for a
            // rebuild only if reload is set.
            if (state == ProceduralTexture::kBaked || state == ProceduralTexture::kGenerated) {
                texture->ResetUploadRecord();
                regenerate = regenerate || reload;
            }
            // With both unload and reload set, just behaviour 3 unloads and uploads its textures
            // directly; the others rely on the rebuild. With unload alone, the textures of all
            // materials are unloaded.
            if (material->m_LoadingBehavior == 3 || (unload && !reload)) {
                if (unload)
                    texture->UnloadFromDevice(false);
                if (reload)
                    texture->UploadToDevice();
            }
        }
        // Placed after the loop, so a material asks for one rebuild however many textures need it.
        if (regenerate)
            material->RequestRebuild();
    }
    // Waits again so that the rebuilds requested above are finished on return.
    if (system != nullptr)
        system->WaitUntilIdle(nullptr);
}

void DeclareProceduralMaterialClass()
{
    // Declares the base first, because the record below names Material as the parent class.
    Object::DeclareBaseClass(ClassIDs::Material);
    Object::AddClassRecord(ClassIDs::ProceduralMaterial, ClassIDs::Material, "ProceduralMaterial",
                           sizeof(ProceduralMaterial), &ProduceObject<ProceduralMaterial>, false);
}
