// Input values, the input and output passes, image inputs and the start of a
// computation of ProceduralMaterial.
#include <cmath>
#include <cstring>
#include <mutex>

#include "Runtime/core/logging/LogAssert.h"
#include "Runtime/core/math/ColorRGBA32.h"
#include "Runtime/core/memory/LabelledAllocation.h"
#include "Runtime/textures/Texture2D.h"
#include "Runtime/textures/images/PixelImage.h"
#include "Runtime/textures/procedural/ProceduralMaterial.h"
#include "Runtime/textures/procedural/ProceduralTexture.h"
#include "Runtime/textures/procedural/SubstanceLinker.h"

namespace {

using Lock = std::lock_guard<RecursiveMutex>;

// Tells how to prepare an image for a kit format: the engine format to extract it in, and whether
// its channels are then widened to 16 bits.
struct ImageFormat {
    uint8_t kitCode;
    int32_t engineFormat;
    int channels16;  // 16-bit channels in the buffer; 0: the image pixels
};
// Codes 0 and 16 both extract engine format 4, but 16 also widens its four channels.
constexpr ImageFormat kImageFormats[] = {
    {0, 4, 0}, {1, 10, 0}, {8, 3, 0}, {9, 11, 0}, {12, 1, 0}, {16, 4, 4}, {17, 12, 0}, {24, 3, 3},
};

const ImageFormat* FindImageFormat(uint8_t kitCode)
{
    for (const ImageFormat& format : kImageFormats)
        if (format.kitCode == kitCode)
            return &format;
    return nullptr;
}

float ClampToRange(float v, float minimum, float maximum)
{
    if (v < minimum)
        return minimum;
    if (v > maximum)
        return maximum;
    return v;
}

}  // namespace

// Corrects a copy of the value to what the input accepts, stores it if it differs and marks the
// input for the next computation. An unknown name is ignored.
void ProceduralMaterial::SetInputValue(const CoreString& name, const SubstanceInputValue& given)
{
    Lock inputLock(InputLock());
    SubstanceInput* input = FindInput(name);
    if (input == nullptr)
        return;
    SubstanceInputValue value = given;
    const int components = SubstanceKitTypeComponents(input->internalType);
    const bool integer = IsSubstanceIntegerType(input->internalType);
    // With items 2, 5 and 9, a request for 4 becomes 2. An enumeration without items is treated
    // like any other input.
    if (input->type == 7 && !input->enumValues.empty()) {
        const int32_t asked = int32_t(value.scalar[0]);
        bool known = false;
        for (const SubstanceEnumItem& item : input->enumValues)
            known = known || item.value == asked;
        if (!known)
            value.scalar[0] = float(input->enumValues[0].value);
    } else if ((input->flags & SubstanceInput::kClamp) != 0) {
        // Integers are rounded before they are clamped: 2.6 in the range 0 to 2.9 becomes 3, then
        // 2, as the upper bound is truncated to 2.
        for (int i = 0; i < components; ++i) {
            if (integer)
                value.scalar[i] = ClampToRange(float(int32_t(value.scalar[i] + 0.5f)), float(int32_t(input->minimum)),
                                               float(int32_t(input->maximum)));
            else
                value.scalar[i] = ClampToRange(value.scalar[i], input->minimum, input->maximum);
        }
    } else if (integer) {
        // Rounds here, 2.5 to 3, because ApplyInputs later only truncates.
        for (int i = 0; i < components; ++i)
            value.scalar[i] = float(int32_t(value.scalar[i] + 0.5f));
    }
    bool changed = false;
    if (input->type == 8) {
        // Setting the same texture again still counts as a change, so its pixels are sent to the
        // kit once more.
        if (input->value.texture.GetInstanceID() != value.textureInstanceID)
            input->value.texture.SetInstanceID(value.textureInstanceID);
        changed = true;
    } else if (std::memcmp(input->value.scalar, value.scalar, sizeof(float) * size_t(components)) != 0) {
        // Only the components in use are compared and copied; differences in the remaining scalars
        // raise no flag.
        std::memcpy(input->value.scalar, value.scalar, sizeof(float) * size_t(components));
        changed = true;
    }
    if (changed) {
        // Stays set until pass 1 of ApplyInputs, so several changes before a computation are sent
        // together as the latest value.
        input->flags |= SubstanceInput::kChanged;
        if (m_LoadingBehavior == 4 || m_LoadingBehavior == 5)
            SetFlag(kFlagInputsChanged);
    }
    // Linking fixed this input, so a new value has no effect until the graph is linked with it
    // open. The flag is cleared first, since ApplyInputs skips the input while it is set.
    if (HasFlag(kFlagFixedSizeAndSeed) && IsSubstanceFixedInput(name)) {
        ClearFlag(kFlagFixedSizeAndSeed);
        // The linking lock is taken inside the input lock, never the other
        // way round, so this relink cannot overlap a batch of the thread.
        SubstanceSystem* system = SubstanceSystem::Instance();
        // Declared outside the condition so that the lock lasts through both the release and the
        // relink; without a system it stays empty.
        std::unique_lock<RecursiveMutex> linkingLock;
        if (system != nullptr)
            linkingLock = std::unique_lock<RecursiveMutex>(system->LinkingLock());
        ReleaseSubstanceHandle();
        PackSubstances({this});
    }
}

void ProceduralMaterial::QueueInputValue(const CoreString& name, const float scalar[4])
{
    Lock inputLock(InputLock());
    // Unknown names are dropped here and do not reach the queue.
    if (FindInput(name) == nullptr)
        return;
    SubstanceInputValue value;
    std::memcpy(value.scalar, scalar, sizeof(value.scalar));
    // Without a system there is no queue to empty, so the value is applied at once.
    if (SubstanceSystem* system = SubstanceSystem::Instance())
        system->QueueInputValue(this, name, value);
    else
        SetInputValue(name, value);
}

void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate <= 0)
        return;
    // With a rate of 42 and a last time of 1.0, 1.03 is skipped and 1.05 goes through. A time
    // before the last one also goes through, so the animation follows a clock that jumps back.
    if (m_LastAnimationTime <= time && time <= m_LastAnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
        return;
    m_LastAnimationTime = time;
    const float value[4] = {time, 0, 0, 0};
    QueueInputValue("$time", value);
    RequestRebuild();
}

// Cloning takes the place of the queued computation, as CloneTextures queues the linking itself.
// With loading behavior 3 nothing is queued on either path.
void ProceduralMaterial::RequestRebuild()
{
    if (HasFlag(kFlagClonedTextures))
        CloneTextures();
    else if (m_LoadingBehavior != 3)
        if (SubstanceSystem* system = SubstanceSystem::Instance())
            system->QueueComputation(this);
}

void ProceduralMaterial::CloneTextures()
{
    // Cleared before the early return, so that cloning is attempted only once.
    ClearFlag(kFlagClonedTextures);
    if (m_LoadingBehavior == 3)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures) {
        ProceduralTexture* texture = reference.Resolve();
        // A reference that does not resolve becomes 0 instead of keeping its old ID.
        reference.SetInstanceID(texture != nullptr ? texture->CloneForMaterial(this)->GetInstanceID() : 0);
    }
    // Without this mark, pass 0 of ApplyInputs would skip every input whose value has not changed.
    for (SubstanceInput& input : m_Inputs)
        input.flags |= SubstanceInput::kMustSend;
    // The references now name the clones, so they are resolved again before linking is queued.
    ResolveReferences(false);
    if (m_LoadingBehavior == 0 || m_LoadingBehavior == 5)
        SetFlag(kFlagGenerateAnyway);
    if (SubstanceSystem* system = SubstanceSystem::Instance())
        system->QueueLinking(this);
}

// True means that the request is finished: broken material, full cache hit, computation started,
// or a failed start. False means that there is no kit handle yet or nothing to compute.
bool ProceduralMaterial::StartComputation(SubstanceOutputRecords& outputs)
{
    if (HasFlag(kFlagBroken))
        return true;
    SubstanceSystem* system = SubstanceSystem::Instance();
    std::set<uint32_t> cached;
    // Runs before the handle is needed, so a fully cached material never touches the kit. After a
    // partial hit, cached names the textures that the passes below leave out.
    if (ReadCachedOutputs(cached)) {
        // The textures already match the values, so nothing has to be sent for them.
        for (SubstanceInput& input : m_Inputs)
            input.flags &= ~SubstanceInput::kMustSend;
        return true;
    }
    KitHandle* handle = GetSubstanceHandle();
    if (handle == nullptr)
        return false;
    if (system != nullptr)
        system->BeginComputation();
    std::set<uint32_t> toCompute;
    bool changed = false;
    // The order matters: inputs come first because they add the textures they alter to toCompute,
    // which the output step then pushes. Pass 1 repeats both steps as hints and must follow pass
    // 0, as it clears the flags that pass 0 tests.
    ApplyInputs(0, changed, toCompute);
    // Adds even textures with no changed input; those read from the cache are still left out in
    // ApplyTextureOutputs.
    if (HasFlag(kFlagGenerateAll))
        for (ProceduralTexture* texture : m_TextureList)
            if (texture != nullptr)
                toCompute.insert(texture->GetStableID());
    ApplyTextureOutputs(0, changed, toCompute, cached);
    ApplyInputs(1, changed, toCompute);
    ApplyTextureOutputs(1, changed, toCompute, cached);
    // ApplyTextureOutputs resets changed when no output is left, so a changed input that alters no
    // texture ends here. The batch is closed on this path too.
    if (!HasFlag(kFlagGenerateAll) && !changed) {
        SubstanceKit::EndBatch(handle);
        return false;
    }
    const bool started = SubstanceKit::Start(handle, 0) == kKitSuccess;
    SubstanceKit::EndBatch(handle);
    if (!started) {
        // Nothing was computed: the cache must not be marked as current.
        ErrorString("Failed to start substance computation", GetInstanceID());
        return true;
    }
    WriteCachedOutputs(outputs, cached);
    return true;
}

// Pass 0 sends the values of marked inputs and collects the textures they alter. Pass 1 sends
// hints, reports through changed that there is work, and clears the marks.
void ProceduralMaterial::ApplyInputs(int pass, bool& changed, std::set<uint32_t>& toCompute)
{
    KitHandle* handle = GetSubstanceHandle();
    size_t imageIndex = 0;
    for (SubstanceInput& input : m_Inputs) {
        const bool isImage = input.internalType == 5;
        // Counted before any input is skipped, so that each image keeps its slot: if the first of
        // two images is unchanged, the second still uses slot 1.
        const size_t n = isImage ? imageIndex++ : 0;
        // Linking has fixed these inputs, so the kit is not given a value for them.
        if (HasFlag(kFlagFixedSizeAndSeed) && IsSubstanceFixedInput(input.name))
            continue;
        if (pass == 0) {
            if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kMustSend)) == 0)
                continue;
            int result = kKitSuccess;
            if (input.internalType >= 0 && input.internalType <= 3) {
                result = SubstanceKit::SetInput(handle, 0, input.internalIndex, uint32_t(input.internalType),
                                                input.value.scalar, nullptr);
            } else if (IsSubstanceIntegerType(input.internalType)) {
                // Values are stored as floats but the kit reads integers here, so they are
                // converted into a local array first.
                int32_t values[4];
                for (int i = 0; i < 4; ++i)
                    values[i] = int32_t(input.value.scalar[i]);
                result = SubstanceKit::SetInput(handle, 0, input.internalIndex, uint32_t(input.internalType), values,
                                                nullptr);
            } else if (isImage) {
                // The kit receives the address of the slot's own descriptor, so the slot must
                // exist.
                if (m_TextureInputs.size() > n)
                    result = SubstanceKit::SetInput(handle, 0, input.internalIndex, 5,
                                                    &m_TextureInputs[n].descriptor, nullptr);
                else
                    ErrorString("failed to apply substance input image", GetInstanceID());
            } else {
                ErrorString("unsupported substance input type", GetInstanceID());
            }
            if (result != kKitSuccess)
                ErrorString("Failed to apply substance input", GetInstanceID());
            // Reached after a failed send too: the error is logged and the textures are still
            // computed.
            toCompute.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        } else {
            // A hint carries the 0x800 flag and no value. With kNoHint only the call is left out,
            // while the input still counts as changed.
            if ((input.flags & (SubstanceInput::kChanged | SubstanceInput::kHintRequested)) != 0) {
                if ((input.flags & SubstanceInput::kNoHint) == 0 &&
                    SubstanceKit::SetInput(handle, 0x800, input.internalIndex, uint32_t(input.internalType), nullptr,
                                           nullptr) != kKitSuccess)
                    ErrorString("Failed to apply substance input as hint", GetInstanceID());
                changed = true;
                input.flags &= ~SubstanceInput::kChanged;
            }
            // An input that is only marked for sending counts as a change but gives no hint.
            if ((input.flags & SubstanceInput::kMustSend) != 0) {
                changed = true;
                input.flags &= ~SubstanceInput::kMustSend;
            }
        }
    }
}

void ProceduralMaterial::ApplyTextureOutputs(int pass, bool& changed, std::set<uint32_t>& toCompute,
                                             const std::set<uint32_t>& cached)
{
    if (pass == 0) {
        for (ProceduralTexture* texture : m_TextureList) {
            // A width of 0 means that nothing has been uploaded yet, so the texture is computed
            // even if no input changed.
            if (texture != nullptr && texture->GetLastUpload().width == 0) {
                toCompute.insert(texture->GetStableID());
                changed = true;
            }
        }
    }
    SubstanceSystem* system = SubstanceSystem::Instance();
    // Rebuilt in each pass, so the map holds only the outputs of the latest push.
    if (system != nullptr)
        system->OutputMap().clear();
    std::vector<uint32_t> uids;
    for (ProceduralTexture* texture : m_TextureList) {
        if (texture == nullptr || toCompute.count(texture->GetStableID()) == 0 ||
            cached.count(texture->GetStableID()) != 0)
            continue;
        // Keyed by the UID that is pushed to the kit, whereas toCompute and cached hold stable
        // IDs; the two must not be mixed.
        if (system != nullptr)
            system->OutputMap()[texture->GetOutputUIDLow()] = texture;
        uids.push_back(texture->GetOutputUIDLow());
    }
    // If toCompute and cached both hold just 7, no UID is left. Clearing both results makes the
    // second pass find no work and lets StartComputation return false, unless all textures were
    // requested.
    if (uids.empty()) {
        toCompute.clear();
        changed = false;
        return;
    }
    // The second pass adds 0x800, the same hint flag as in ApplyInputs.
    if (SubstanceKit::PushOutputs(GetSubstanceHandle(), pass == 0 ? 2 : 0x802, uids.data(), uint32_t(uids.size()),
                                  0) != kKitSuccess)
        ErrorString("Failed to apply substance texture outputs", GetInstanceID());
}

// Leaves the image filled in every case: transparent black without a source, opaque red when the
// copy fails. ApplyTextureInput can therefore go on without testing the result.
bool ProceduralMaterial::ExtractSourceImage(TextureInput& slot)
{
    if (slot.source == nullptr) {
        ClearImage(*slot.image, ColorRGBA32(0, 0, 0, 0), 3);
        return true;
    }
    if (slot.source->CopyToImage(*slot.image, true, 0)) {
        // Only the copy is flipped; the source texture keeps its row order.
        FlipImageY(*slot.image);
        return true;
    }
    ErrorString("Incorrect ProceduralMaterial input", GetInstanceID());
    if (slot.source->GetImageData() != nullptr)
        ErrorString("ProceduralMaterial: Texture input is compressed in undecompressable format, you should switch it "
                    "to RAW, then reimport the material",
                    slot.source->GetInstanceID());
    else
        ErrorString("ProceduralMaterial: Unexpected error (Texture input is not in RAM), try a reimport",
                    slot.source->GetInstanceID());
    ClearImage(*slot.image, ColorRGBA32(255, 0, 0, 255), 3);
    return false;
}

// Answers a request for an image: the requested size and format are read from the descriptor,
// which is then overwritten with the filled one. On an error it returns early and leaves the
// request as it was.
void ProceduralMaterial::ApplyTextureInput(uint32_t kitIndex, KitTextureDescriptor& request)
{
    size_t n = 0;
    SubstanceInput* found = nullptr;
    for (SubstanceInput& input : m_Inputs) {
        // Tested before counting, so n is the number of images ahead of the match: with kit types
        // 0, 5, 5 and a match on the third input, n is 1.
        if (input.internalIndex == kitIndex) {
            found = &input;
            break;
        }
        if (input.internalType == 5)
            ++n;
    }
    if (found == nullptr || m_TextureInputs.size() <= n) {
        ErrorString("Failed to push Substance texture input", GetInstanceID());
        return;
    }
    const ImageFormat* format = FindImageFormat(request.requestedFormat);
    if (format == nullptr) {
        ErrorString("Failed to push Substance texture input : unsupported format", GetInstanceID());
        return;
    }
    TextureInput& slot = m_TextureInputs[n];
    // An unchanged request reuses the image and buffer, but the pixels are still extracted again
    // below. The requested size is compared, not the capped one, so a request above the limit also
    // matches when repeated.
    const bool same = slot.image != nullptr && slot.descriptor.requestedWidth == request.requestedWidth &&
                      slot.descriptor.requestedHeight == request.requestedHeight &&
                      slot.descriptor.requestedFormat == request.requestedFormat;
    // Limits each side to 4096, so 8192 by 1024 is delivered as 4096 by 1024, without keeping the
    // proportions.
    const int32_t width = int32_t(std::min<uint32_t>(request.requestedWidth, 4096));
    const int32_t height = int32_t(std::min<uint32_t>(request.requestedHeight, 4096));
    if (!same) {
        // Takes over the whole request, then replaces the fields that describe what is really
        // delivered.
        slot.descriptor = request;
        slot.descriptor.width = uint16_t(width);
        slot.descriptor.height = uint16_t(height);
        slot.descriptor.pixelFormat = request.requestedFormat;
        slot.descriptor.channelOrder = 0;
        slot.descriptor.mipCount = request.requestedMipCount;
        if (slot.image == nullptr)
            slot.image = ORVANE_NEW(PixelImage, MemoryLabel::Substance)();
        // Has to come before GetData below, since the pixels must be those of the new size and
        // format.
        slot.image->Reinitialize(width, height, format->engineFormat, true);
        ORVANE_FREE(MemoryLabel::Substance, slot.buffer);
        // Stays null for formats without 16-bit channels, so no pointer to the freed buffer
        // remains.
        slot.buffer = nullptr;
        if (format->channels16 != 0) {
            // For 256 by 128 with four channels this is 256 * 128 * 4 * 2 = 262144 bytes.
            const size_t bytes = size_t(width) * size_t(height) * size_t(format->channels16) * 2;
            // Asks for at least one byte, so that null can only mean a lack of memory and not an
            // empty image.
            slot.buffer = static_cast<uint16_t*>(AllocateWithLabel(bytes == 0 ? 1 : bytes, 16, MemoryLabel::Substance,
                                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                                                   __LINE__));
            if (slot.buffer == nullptr) {
                ErrorString("Could not allocate memory for textureInput.buffer (ApplyTextureInput)");
                return;
            }
            slot.descriptor.pixels = slot.buffer;
        } else {
            slot.descriptor.pixels = slot.image->GetData();
        }
    }
    if (slot.image->IsEmpty())
        return;
    ExtractSourceImage(slot);
    if (format->channels16 != 0 && slot.buffer != nullptr) {
        const size_t values = size_t(width) * size_t(height) * size_t(format->channels16);
        const uint8_t* pixels = slot.image->GetData();
        // Multiplying by 257 maps the full 8-bit range onto 16 bits: 0 stays 0, 128 becomes 32896
        // and 255 becomes 65535.
        for (size_t i = 0; i < values; ++i)
            slot.buffer[i] = uint16_t(pixels[i] * 257);
    }
    // Copies only the descriptor; the pixels still belong to the slot and must outlive the kit's
    // use of them.
    request = slot.descriptor;
}

// Must not run while the kit may still read a descriptor that points into an image. The 16-bit
// buffers are kept.
void ProceduralMaterial::FreeTextureInputImages()
{
    for (TextureInput& input : m_TextureInputs) {
        ORVANE_DELETE(input.image, MemoryLabel::Substance);
        // A null image makes the next ApplyTextureInput set the slot up again, which also renews
        // the descriptor's pixel pointer.
        input.image = nullptr;
    }
}
