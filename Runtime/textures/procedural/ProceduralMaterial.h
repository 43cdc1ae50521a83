/*
 * Holds the state of a material whose textures are computed from a graph, and declares the path
 * from a changed input value to computed or cached pixels. SetInputValue corrects and stores a
 * value and marks the input; StartComputation then tries the disk cache and, if that does not
 * cover all textures, sends the marked inputs and the textures they alter to the kit in two passes
 * and starts it. Flag bits on the inputs and on the material tell later steps what is still to be
 * done. Input values change under one process-wide lock, while the material's flags are atomic and
 * need none.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Runtime/core/objects/PPtr.h"
#include "Runtime/core/utility/CoreString.h"
#include "Runtime/shading/Material.h"
#include "Runtime/textures/procedural/SubstanceSystem.h"

class PixelImage;
class ProceduralTexture;
class SubstanceArchive;
class Texture2D;
struct SubstanceLinkedData;

// One choice of an enumeration input. SetInputValue accepts only a listed value and otherwise
// takes that of the first item, so the order of the items matters.
struct SubstanceEnumItem {
    int32_t value = 0;
    CoreString text;

    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(value, "value");
        transfer.Transfer(text, "text");
    }
};

// Holds both kinds of value side by side: an input of type 8 uses the texture, the others the
// leading scalars, as many as its kit type has components.
struct SubstanceValue {
    // Keeps four entries whatever the component count, since ApplyInputs converts all four for
    // integer types.
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;

    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class TransferT>
    void Transfer(TransferT& transfer)
    {
        transfer.Transfer(scalar[0], "scalar[0]");
        transfer.Transfer(scalar[1], "scalar[1]");
        transfer.Transfer(scalar[2], "scalar[2]");
        transfer.Transfer(scalar[3], "scalar[3]");
        transfer.Transfer(texture, "texture");
    }
};

// One input of a procedural graph.
struct SubstanceInput {
    // kChanged and kMustSend make pass 0 of ApplyInputs send the value, and pass 1 clears them.
    // kHintRequested asks for a hint in pass 1 without a new value, kNoHint suppresses the hint,
    // and kClamp makes SetInputValue apply the range.
    enum Flags : uint32_t { kNoHint = 0x1, kChanged = 0x2, kHintRequested = 0x4, kMustSend = 0x8, kClamp = 0x10 };

    CoreString name;
    CoreString label;
    CoreString group;
    int32_t type = 0;  // 7 enumeration, 8 texture
    SubstanceValue value;
    // Kit type, which selects how ApplyInputs passes the value: 0 to 3 as floats, integer types as
    // int32_t, 5 as an image descriptor.
    int32_t internalType = 0;
    // Index by which the kit knows this input; it need not match the position in m_Inputs.
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    uint32_t linkedIdentifier = 0;
    std::vector<CoreString> componentLabels;
    // The range applies only with kClamp. For integer types both bounds are truncated first, so
    // 0.5 to 3.9 acts as 0 to 3.
    float minimum = 0;
    float maximum = 0;
    float step = 0;
    std::vector<SubstanceEnumItem> enumValues;
    uint32_t flags = 0;
    // Stable IDs of the textures to recompute when this input is sent. They are matched with
    // GetStableID, not with the output UID given to the kit.
    std::set<uint32_t> alteredTexturesUID;

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class TransferT>
    void Transfer(TransferT& transfer);
};

// Components of a kit input type; 0 for image and unsupported types.
int SubstanceKitTypeComponents(int32_t kitType);
// True for types whose values SetInputValue rounds to whole numbers, still stored as floats.
bool IsSubstanceIntegerType(int32_t kitType);
// "$outputsize" and "$randomseed", which linking may fix.
bool IsSubstanceFixedInput(const CoreString& name);
// Memory budget of a level: 64, 128, 256 MiB, 0 (no limit), then 1.
uint64_t SubstanceBudgetBytes(uint32_t level);
// Engine texture format of a procedural texture's Format: 0 -> 33, 2 -> 32, else 4.
int32_t SubstanceOutputTextureFormat(int32_t format);
// Bytes of mipCount levels (0: the full chain) of an engine format; 0 for an invalid format.
int64_t SubstanceChainByteSize(int32_t textureFormat, int width, int height, int mipCount);

// A material whose textures the procedural texture kit generates from a graph
// of a SubstanceArchive (ClassID 185, base Material). Serialized data name the
// prototype, the input values and the generated textures; the procedural
// texture system links and computes it on its thread and uploads the results.
class ProceduralMaterial : public Material {
public:
    static constexpr const char* kTypeName = "ProceduralMaterial";

    enum Flags : uint32_t {
        kFlagDroppedOnRead = 0x1,
        kFlagAnimated = 0x4,
        // Set while the textures still have to be cloned; RequestRebuild then clones them instead
        // of queueing a computation.
        kFlagClonedTextures = 0x8,
        // While set, ApplyInputs skips the size and seed inputs. Setting one of them clears the
        // flag and links the material again.
        kFlagFixedSizeAndSeed = 0x20,
        kFlagGenerateAnyway = 0x40,
        kFlagPackageHoldsLinkedData = 0x80,
        // Makes StartComputation return true at once, with nothing read or computed.
        kFlagBroken = 0x800,
        kFlagGenerateAll = 0x1000,
        kFlagLastOfBatch = 0x2000,
        kFlagRemoved = 0x4000,
        // Set once the cache entry has been written, so that later computations do not write it
        // again.
        kFlagCacheCurrent = 0x8000,
        // Set when an input changes under loading behavior 4 or 5; from then on the cache is
        // neither read nor written.
        kFlagInputsChanged = 0x10000,
    };

    ProceduralMaterial(MemoryLabel label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void OnAwake(int32_t mode) override;
    void OnAwakeThreaded() override;
    ClassID GetClassID() const override;
    void TransferWrite(BinaryWriteTransfer& transfer) override;
    void TransferRead(BinaryReadTransfer& transfer) override;
    void TransferReferences(ReferenceRemapTransfer& transfer) override;
    void TransferTypeTree(TypeTreeTransfer& transfer) override;

    ProceduralMaterial* Clone();
    void ResolveReferences(bool threaded);
    void LinkAlphaSources();
    KitHandle* GetSubstanceHandle() const;
    SubstanceInput* FindInput(const CoreString& name);
    void ReleaseSubstanceHandle();
    static void ReloadAll(bool unload, bool reload);

    // ---- Inputs and computation ----
    void SetInputValue(const CoreString& name, const SubstanceInputValue& value);
    // The array must have four elements, as all four are copied whatever the input's type.
    void QueueInputValue(const CoreString& name, const float value[4]);
    void UpdateAnimation(float time);
    void RequestRebuild();
    void CloneTextures();
    bool StartComputation(SubstanceOutputRecords& outputs);
    void ApplyInputs(int pass, bool& changed, std::set<uint32_t>& toCompute);
    void ApplyTextureOutputs(int pass, bool& changed, std::set<uint32_t>& toCompute,
                             const std::set<uint32_t>& cached);
    void ApplyTextureInput(uint32_t kitIndex, KitTextureDescriptor& descriptor);
    void FreeTextureInputImages();

    // ---- Output cache ----
    CoreString GetCacheFolder() const;
    bool ReadCachedOutputs(std::set<uint32_t>& read);
    bool ReadCachedOutput(const CoreString& folder, ProceduralTexture& texture, SubstanceOutputRecords& outputs,
                          CoreString& path);
    void WriteCachedOutputs(const SubstanceOutputRecords& outputs, const std::set<uint32_t>& read);
    bool WriteCachedOutput(const CoreString& folder, ProceduralTexture& texture, const KitOutputRecord& record,
                           CoreString& path);

    // ---- State ----
    uint32_t GetFlags() const { return m_Flags.load(std::memory_order_relaxed); }
    // True if at least one of the given bits is set, so a mask of several flags does not test for
    // all of them.
    bool HasFlag(uint32_t flag) const { return (GetFlags() & flag) != 0; }
    // The atomic update keeps bits set by other threads at the same time. Relaxed order publishes
    // no other data, so a flag alone must not guard other fields.
    void SetFlag(uint32_t flag) { m_Flags.fetch_or(flag, std::memory_order_relaxed); }
    void ClearFlag(uint32_t flag) { m_Flags.fetch_and(~flag, std::memory_order_relaxed); }
    int32_t GetLoadingBehavior() const { return m_LoadingBehavior; }
    void SetLoadingBehavior(int32_t behavior) { m_LoadingBehavior = behavior; }
    SubstanceArchive* GetPackage() const { return m_Package; }
    void SetPackage(SubstanceArchive* archive);
    SubstanceLinkedData* GetLinkedData() const { return m_LinkedData; }
    void SetLinkedData(SubstanceLinkedData* data) { m_LinkedData = data; }
    const CoreString& GetPrototypeName() const { return m_PrototypeName; }
    void SetPrototypeName(const CoreString& name) { m_PrototypeName = name; }
    // Entries can be null, so callers have to test each one.
    std::vector<ProceduralTexture*>& GetTextures() { return m_TextureList; }
    std::vector<PPtr<ProceduralTexture>>& GetTextureReferences() { return m_Textures; }
    std::vector<SubstanceInput>& GetInputs() { return m_Inputs; }
    // Gives write access to the 16 bytes that name the cache folder; they have to be final before
    // the cache is used.
    uint8_t* GetHash() { return m_Hash; }
    uint32_t GetComputingBudgetLevel() const { return m_ComputingBudgetLevel; }
    void SetComputingBudgetLevel(uint32_t level) { m_ComputingBudgetLevel = level; }
    uint32_t GetIdleBudgetLevel() const { return m_IdleBudgetLevel; }
    int32_t GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int32_t rate) { m_AnimationUpdateRate = rate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    void SetLastAnimationTime(float time) { m_LastAnimationTime = time; }
    int32_t GetWidth() const { return m_Width; }
    void SetSize(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

    // The process-wide input lock, held by every change of an input value.
    static RecursiveMutex& InputLock();

private:
    // One slot per image input, in the order in which inputs of kit type 5 stand in m_Inputs. The
    // descriptor points into the slot's own image or buffer, so these must stay alive while the
    // kit reads it.
    struct TextureInput {
        Texture2D* source = nullptr;
        PixelImage* image = nullptr;
        KitTextureDescriptor descriptor;
        // Used only for formats with 16-bit channels; otherwise null, and the kit reads the
        // image's pixels.
        uint16_t* buffer = nullptr;
    };
    template <class TransferT>
    void TransferFields(TransferT& transfer);
    void AfterTransfer();
    bool ExtractSourceImage(TextureInput& slot);

    uint32_t m_ComputingBudgetLevel = 0;
    uint32_t m_IdleBudgetLevel = 4;
    PPtr<SubstanceArchive> m_SubstancePackage;
    SubstanceArchive* m_Package = nullptr;
    SubstanceLinkedData* m_LinkedData = nullptr;
    CoreString m_PrototypeName;
    int32_t m_Width = 9;
    int32_t m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    std::vector<ProceduralTexture*> m_TextureList;
    std::vector<SubstanceInput> m_Inputs;
    uint8_t m_Hash[16] = {};
    std::vector<TextureInput> m_TextureInputs;
    // Milliseconds between animation steps: 42 gives about 24 steps a second, and zero or less
    // stops the animation.
    int32_t m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0;
    std::atomic<uint32_t> m_Flags{0};
    int32_t m_LoadingBehavior = 1;
};

// Register callback: ("ProceduralMaterial", 185, base Material).
void DeclareProceduralMaterialClass();
