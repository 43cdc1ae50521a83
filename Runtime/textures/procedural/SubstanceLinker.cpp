/*
 * Links the packages of several materials into one block of substance data, which the materials
 * share through a counted record. PackSubstances pushes each material with AddToBatch, selects the
 * outputs, and lets LinkBatch link, open a kit handle and attach the record. While packages are
 * pushed, the linker reports renamed identifiers to OnLinkerUIDChanged, which finds the material
 * through one global pointer, so two batches must not run at once. A material that fails on its
 * own is marked broken and left out, while a failure of the shared linker or handle marks the
 * whole batch. ReleaseSubstanceHandle gives up one share, and the last one frees the record.
 */
#include "Runtime/textures/procedural/SubstanceLinker.h"

#include <algorithm>
#include <cstring>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/core/utility/StringUtility.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceArchive.h"

namespace {

// The material the linker's identifier-change callback acts on.
ProceduralMaterial* g_MaterialBeingLinked = nullptr;

// Owns a linker context and the handle made from it. Open can stop halfway, so the destructor
// releases whatever exists, the handle before its context.
struct Linker {
    KitLinkerContext* context = nullptr;
    KitLinkerHandle* handle = nullptr;

    bool Open()
    {
        // The callback is set before anything can be pushed, so that no identifier change goes
        // unreported.
        return SubstanceKit::CreateLinkerContext(&context, 0x10001, 19) == kKitSuccess &&
               SubstanceKit::SetLinkerCallback(context, kKitLinkerCallbackUIDChanged, &OnLinkerUIDChanged) ==
                   kKitSuccess &&
               SubstanceKit::CreateLinkerHandle(&handle, context) == kKitSuccess;
    }
    ~Linker()
    {
        if (handle != nullptr)
            SubstanceKit::ReleaseLinkerHandle(handle);
        if (context != nullptr)
            SubstanceKit::ReleaseLinkerContext(context);
    }
};

KitContext* SystemKitContext()
{
    SubstanceSystem* system = SubstanceSystem::Instance();
    return system != nullptr ? system->GetKitContext() : nullptr;
}

// Fetches the package identifiers of the inputs from a link of the package alone.
bool FetchInputIdentifiers(ProceduralMaterial& m)
{
    // A separate linker keeps this trial link out of the batch linker.
    Linker linker;
    SubstanceArchive* package = m.GetPackage();
    const uint8_t* bytes = nullptr;
    size_t count = 0;
    if (!linker.Open() ||
        substanceLinkerHandlePushAssemblyMemory(linker.handle, package->GetPackageData(), package->GetPackageSize()) !=
            kKitSuccess ||
        substanceLinkerHandleLink(linker.handle, &bytes, &count) != kKitSuccess) {
        ErrorString("Failed to initialize substance linker", m.GetInstanceID());
        return false;
    }
    KitHandle* handle = nullptr;
    if (substanceHandleInit(&handle, SystemKitContext(), bytes, count, nullptr) != kKitSuccess)
        return true;
    // Here internalIndex must still be the index within the package alone. MapInputIndices later
    // overwrites it with the index in the batch, so the identifiers have to be fetched before
    // that.
    for (SubstanceInput& input : m.GetInputs()) {
        KitInputDescription description;
        if (SubstanceKit::InputDescription(handle, input.internalIndex, &description) == kKitSuccess)
            input.internalIdentifier = description.id;
    }
    // The handle was opened on bytes that came from the local linker, so it is released before the
    // linker goes out of scope.
    SubstanceKit::ReleaseHandle(handle);
    return true;
}

// Pushes, shuffles and fixes one material into the batch linker; false marks it broken.
bool AddToBatch(KitLinkerHandle* linker, ProceduralMaterial& m)
{
    SubstanceArchive* package = m.GetPackage();
    if (package == nullptr)
        return false;
    // Must be set before the push below, during which the callback needs to know whose identifiers
    // to change.
    g_MaterialBeingLinked = &m;
    // Each output starts from its stable identifier, and the callback replaces the low half only
    // if the linker renames it. With stable identifier 7, a report of 7 to 12 leaves 12; with no
    // report it stays 7. This also wipes the result of an earlier batch.
    for (ProceduralTexture* texture : m.GetTextures())
        if (texture != nullptr)
            texture->SetOutputUIDLow(texture->GetStableID());
    std::vector<SubstanceInput>& inputs = m.GetInputs();
    // The first input stands for all of them, since the identifiers are fetched together.
    if (!inputs.empty() && inputs[0].internalIdentifier == 0 && !FetchInputIdentifiers(m))
        return false;
    // Assumes that no input is renamed; the callback corrects those that are. It follows the fetch
    // above, whose own linker reports to the same callback.
    for (SubstanceInput& input : inputs)
        input.linkedIdentifier = input.internalIdentifier;
    // Resets the low half to the stable identifier kept in the high half: 0x0000000500000009
    // becomes 0x0000000500000005.
    for (ProceduralTexture* texture : m.GetTextures())
        if (texture != nullptr)
            texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & ~0xFFFFFFFFull) |
                                       (texture->GetAlphaSourceUID() >> 32));
    // A package is pushed for its first material, and again whenever a prototype repeats within
    // the batch. A prototype new to the batch uses the copy already pushed. For prototypes A, B, A
    // of one package the second material pushes nothing and the third pushes again.
    if (!package->m_Pushed || package->m_PushedPrototypes.count(m.GetPrototypeName()) != 0) {
        if (substanceLinkerHandlePushAssemblyMemory(linker, package->GetPackageData(), package->GetPackageSize()) !=
            kKitSuccess) {
            ErrorString("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", m.GetInstanceID());
            return false;
        }
        package->m_Pushed = true;
    }
    package->m_PushedPrototypes.insert(m.GetPrototypeName());
    // Follows the push because it refers to outputs by the identifiers they have after any
    // renaming.
    if (int result = ShuffleTextureOutputs(linker, m.GetTextures(), inputs)) {
        ErrorString(PrintfToString("Failed to pack substance (ShuffleOutputs, %d)", result).c_str());
        return false;
    }
    // Makes the fixed inputs constants of the linked substance. They may then be missing from its
    // input list, which MapInputIndices allows for under the same flag.
    if (m.HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed)) {
        for (SubstanceInput& input : inputs) {
            if (!IsSubstanceFixedInput(input.name))
                continue;
            int32_t values[4];
            // The kit gets integers, so fractions are cut off: 10.7 is passed as 10.
            for (int i = 0; i < 4; ++i)
                values[i] = int32_t(input.value.scalar[i]);
            if (SubstanceKit::SetConstantInput(linker, input.linkedIdentifier, values) != kKitSuccess)
                break;
        }
    }
    return true;
}

void MarkBroken(const std::vector<ProceduralMaterial*>& materials)
{
    for (ProceduralMaterial* m : materials)
        m->SetFlag(ProceduralMaterial::kFlagBroken);
}

// Maps every input to its index in the linked substance; false when an input
// that must be there is missing.
bool MapInputIndices(ProceduralMaterial& m, KitHandle* handle)
{
    for (SubstanceInput& input : m.GetInputs()) {
        // This value marks an input as not found, and clears the index from an earlier link.
        input.internalIndex = 0xFFFFFFFFu;
        KitInputDescription description;
        // The kit gives no count here, so the loop runs until a description fails. With linked
        // identifiers 30, 10, 20 in the substance, an input linked as 20 gets index 2.
        for (uint32_t i = 0; SubstanceKit::InputDescription(handle, i, &description) == kKitSuccess; ++i) {
            if (description.id == input.linkedIdentifier) {
                input.internalIndex = i;
                break;
            }
        }
        if (input.internalIndex == 0xFFFFFFFFu &&
            !(IsSubstanceFixedInput(input.name) && m.HasFlag(ProceduralMaterial::kFlagFixedSizeAndSeed))) {
            ErrorString("Failed to pack substances (SubstanceInputDesc)", m.GetInstanceID());
            return false;
        }
    }
    return true;
}

// Links the batch L and attaches its materials to one record.
void LinkBatch(KitLinkerHandle* linker, std::vector<ProceduralMaterial*>& batch)
{
    void* memory = AllocateWithLabel(sizeof(SubstanceLinkedData), 32, MemoryLabel::Substance,
                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (memory == nullptr) {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        MarkBroken(batch);
        return;
    }
    auto* data = new (memory) SubstanceLinkedData();
    ProceduralMaterial& first = *batch.front();
    SubstanceArchive* package = first.GetPackage();
    // Only a batch of one may use or fill the package's stored link, because the link of a larger
    // batch also contains the other materials. The package cannot be null: AddToBatch turns such
    // materials away.
    const bool single = batch.size() == 1 && first.HasFlag(ProceduralMaterial::kFlagPackageHoldsLinkedData);
    if (single && package->HasLinkedData(first.GetPrototypeName())) {
        // These bytes belong to the archive. ownsBytes is not set, so freeing the record leaves
        // them alone.
        data->bytes = package->GetLinkedData(first.GetPrototypeName());
        data->size = package->GetLinkedDataSize(first.GetPrototypeName());
    } else {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        if (substanceLinkerHandleLink(linker, &bytes, &size) != kKitSuccess) {
            ErrorString("Failed to pack substances (substanceLinkerHandleLink)", first.GetInstanceID());
            MarkBroken(batch);
            ORVANE_DELETE(data, MemoryLabel::Substance);
            return;
        }
        // After a save the record points at the archive's copy, not at the linker's result.
        if (single && package->SaveLinkedData(first.GetPrototypeName(), bytes, size)) {
            data->bytes = package->GetLinkedData(first.GetPrototypeName());
            data->size = size;
        } else {
            if (single)
                WarningString(PrintfToString("Failed to save SBSBIN data for material %s", first.GetName()).c_str());
            // The result comes from the linker, which is released when PackSubstances returns,
            // while the record lives on with its materials. It therefore needs a copy of its own.
            auto* own = static_cast<uint8_t*>(AllocateWithLabel(size == 0 ? 1 : size, 32, MemoryLabel::Substance,
                                                                kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                __LINE__));
            if (own == nullptr) {
                ErrorString("Could not allocate memory for Substance linked data");
                MarkBroken(batch);
                ORVANE_DELETE(data, MemoryLabel::Substance);
                return;
            }
            std::memcpy(own, bytes, size);
            data->bytes = own;
            data->size = size;
            data->ownsBytes = true;
        }
    }
    // For the paths on which no material holds the record. Once one does, ReleaseSubstanceHandle
    // does this work.
    auto freeData = [data]() {
        if (data->handle != nullptr)
            SubstanceKit::ReleaseHandle(data->handle);
        if (data->ownsBytes)
            ORVANE_FREE(MemoryLabel::Substance, const_cast<uint8_t*>(data->bytes));
        ORVANE_DELETE(data, MemoryLabel::Substance);
    };
    if (substanceHandleInit(&data->handle, SystemKitContext(), data->bytes, data->size, nullptr) != kKitSuccess) {
        ErrorString("Failed to pack substances (substanceHandleInit)", first.GetInstanceID());
        MarkBroken(batch);
        // Keeps freeData from releasing a handle that failed to open.
        data->handle = nullptr;
        freeData();
        return;
    }
    // A bad input breaks its own material only. If one of three materials fails to map, the other
    // two share the record and users ends at 2.
    for (ProceduralMaterial* m : batch) {
        if (!MapInputIndices(*m, data->handle)) {
            m->SetFlag(ProceduralMaterial::kFlagBroken);
            continue;
        }
        m->SetLinkedData(data);
        ++data->users;
    }
    // With no user left to release it later, the record would leak.
    if (data->users == 0)
        freeData();
}

}  // namespace

// Texture formats without a case use 0. Among them are 4 and 5, whose different channel order is
// handled by SubstanceChannelArrangement.
uint32_t SubstanceKitOutputFormat(int32_t textureFormat)
{
    switch (textureFormat) {
    case 10: return 1;
    case 12: return 17;
    case 32: case 33: return 7;
    case 34: return 11;
    default: return 0;
    }
}

// Says which output and which of its channels feed each channel of the final texture. The source
// identifier must have been set beforehand, as ShuffleTextureOutputs does.
KitChannelArrangement SubstanceChannelArrangement(const ProceduralTexture& texture)
{
    using Entry = KitChannelArrangement::Entry;
    const uint32_t source = texture.GetSourceOutputUID();
    Entry r, g, b, a;
    uint32_t levelsUsed = 0;
    switch (texture.GetLightmapFormat()) {
    // Channel 1 of the source feeds r, g and b, and channel 0 feeds a. UpdateTextureFormat turns
    // lightmap format 3 into 4, so a texture that has been through it takes the next case.
    case 3:
        r = g = b = Entry{source, 1, 1.0f, 0.0f};
        a = Entry{source, 0, 0.0f, 1.0f};
        levelsUsed = 1;
        break;
    case 4:
        r = Entry{source, 0, 0.0f, 1.0f};
        g = Entry{source, 1, 1.0f, 0.0f};
        b = Entry{source, 2, 0.0f, 1.0f};
        a = Entry{source, 3, 0.0f, 1.0f};
        levelsUsed = 1;
        break;
    default: {
        r = Entry{source, 0, 0, 0};
        g = Entry{source, 1, 0, 0};
        b = Entry{source, 2, 0, 0};
        // The low half holds the identifier valid in the current linker. If it is 0, or no alpha
        // source is chosen, alpha comes from the texture's own output.
        const uint32_t alphaLow = uint32_t(texture.GetAlphaSourceUID());
        const bool ownAlpha = texture.GetAlphaSource() != 0 && alphaLow != 0;
        // A grayscale source is read from channel 0, any other from its alpha in channel 3.
        a = Entry{ownAlpha ? alphaLow : source, texture.GetAlphaSourceIsGrayscale() ? 0u : 3u, 0, 0};
        break;
    }
    }
    KitChannelArrangement arrangement;
    // Format 5 stores alpha first, so the same four entries move by one place.
    if (texture.GetTextureFormat() == 5) {
        arrangement.channels[0] = a;
        arrangement.channels[1] = r;
        arrangement.channels[2] = g;
        arrangement.channels[3] = b;
    } else {
        arrangement.channels[0] = r;
        arrangement.channels[1] = g;
        arrangement.channels[2] = b;
        arrangement.channels[3] = a;
    }
    arrangement.levelsUsed = levelsUsed;
    return arrangement;
}

int ShuffleTextureOutputs(KitLinkerHandle* linker, std::vector<ProceduralTexture*>& textures,
                          std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTexture* texture : textures) {
        if (texture == nullptr)
            continue;
        // Saved before the shuffle, because the low half is about to be replaced by the new
        // output's identifier while the arrangement still needs the old one.
        texture->SetSourceOutputUID(texture->GetOutputUIDLow());
        const KitChannelArrangement arrangement = SubstanceChannelArrangement(*texture);
        uint32_t newId = 0;
        const int result = SubstanceKit::ShuffleOutputs(linker, &newId,
                                                        SubstanceKitOutputFormat(texture->GetTextureFormat()),
                                                        uint32_t(texture->GetMipmaps()), 2, &arrangement);
        // Textures after the failing one are left as they are; the caller then drops the whole
        // material.
        if (result != kKitSuccess)
            return result;
        // From here on the texture stands for the shuffled output, which is the one PackSubstances
        // selects.
        texture->SetOutputUIDLow(newId);
        // The alpha is now part of this texture, so an input that alters the alpha's output alters
        // this texture as well. If the alpha comes from output 5 and an input alters 5, a texture
        // with stable identifier 8 is added to that input's set.
        if (texture->GetAlphaSource() != 0) {
            const uint32_t alphaStable = uint32_t(texture->GetAlphaSourceUID() >> 32);
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(alphaStable) != 0)
                    input.alteredTexturesUID.insert(texture->GetStableID());
        }
    }
    return 0;
}

void OnLinkerUIDChanged(KitLinkerContext*, uint32_t kind, uint32_t oldId, uint32_t newId)
{
    // Null outside the pushing phase, when reports are ignored.
    ProceduralMaterial* m = g_MaterialBeingLinked;
    if (m == nullptr)
        return;
    if (kind == 0) {
        // Matching is by stable identifier, so a value changed earlier cannot match by accident.
        // The loop does not stop at a match, because several textures may take their alpha from
        // the output that was renamed, and one texture may match both tests.
        for (ProceduralTexture* texture : m->GetTextures()) {
            if (texture == nullptr)
                continue;
            if (texture->GetStableID() == oldId)
                texture->SetOutputUIDLow(newId);
            if ((texture->GetAlphaSourceUID() >> 32) == oldId)
                texture->SetAlphaSourceUID((texture->GetAlphaSourceUID() & ~0xFFFFFFFFull) | newId);
        }
    } else if (kind == 1) {
        for (SubstanceInput& input : m->GetInputs()) {
            if (input.internalIdentifier == oldId) {
                input.linkedIdentifier = newId;
                break;
            }
        }
    }
}

void PackSubstances(const std::vector<ProceduralMaterial*>& materials)
{
    if (materials.empty())
        return;
    Linker linker;
    std::vector<ProceduralMaterial*> batch;
    if (!linker.Open()) {
        ErrorString("Failed to initialize substance linker");
        MarkBroken(materials);
    } else {
        for (ProceduralMaterial* m : materials) {
            if (m->HasFlag(ProceduralMaterial::kFlagBroken))
                continue;
            if (AddToBatch(linker.handle, *m))
                batch.push_back(m);
            else
                m->SetFlag(ProceduralMaterial::kFlagBroken);
        }
        // Pushing is over, so later reports must not touch the last material.
        g_MaterialBeingLinked = nullptr;
        if (!batch.empty() && substanceLinkerHandleSelectOutputs(linker.handle, 2, 0) != kKitSuccess) {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            MarkBroken(batch);
            batch.clear();
        }
        // Walks backwards so that erasing does not skip a material. If index 1 of three fails, the
        // old index 2 moves down to 1, but it has already been handled and the loop goes on to 0.
        for (size_t i = batch.size(); i-- > 0;) {
            for (ProceduralTexture* texture : batch[i]->GetTextures()) {
                if (texture == nullptr)
                    continue;
                const int result = substanceLinkerHandleSelectOutputs(linker.handle, 1, texture->GetOutputUIDLow());
                if (result != kKitSuccess) {
                    ErrorString(
                        PrintfToString("Failed to pack substance (Substance_Linker_Select_Select, %d)", result).c_str());
                    batch[i]->SetFlag(ProceduralMaterial::kFlagBroken);
                    batch.erase(batch.begin() + std::ptrdiff_t(i));
                    // After the erase, batch[i] names another material or none, so the loop over
                    // its textures has to end here.
                    break;
                }
            }
        }
        if (!batch.empty())
            LinkBatch(linker.handle, batch);
    }
    g_MaterialBeingLinked = nullptr;
    // The push state lives in the archives and outlasts this linker. Left set, it would make the
    // next batch skip a push that its new linker needs. Materials marked broken are included,
    // since their packages may have been pushed before they failed.
    for (ProceduralMaterial* m : materials) {
        if (SubstanceArchive* package = m->GetPackage()) {
            package->m_Pushed = false;
            package->m_PushedPrototypes.clear();
        }
    }
}

void ProceduralMaterial::ReleaseSubstanceHandle()
{
    if (m_LinkedData != nullptr) {
        // The last user frees everything, the handle before the bytes it was opened on. Bytes that
        // the record does not own stay with the package.
        if (m_LinkedData->users <= 1) {
            SubstanceKit::ReleaseHandle(m_LinkedData->handle);
            if (m_LinkedData->ownsBytes)
                ORVANE_FREE(MemoryLabel::Substance, const_cast<uint8_t*>(m_LinkedData->bytes));
            ORVANE_DELETE(m_LinkedData, MemoryLabel::Substance);
        } else {
            --m_LinkedData->users;
        }
    }
    m_LinkedData = nullptr;
    // A handle opened later knows none of the values sent to this one, so each input is marked to
    // be sent again.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kMustSend;
}
