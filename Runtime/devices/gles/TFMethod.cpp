/*
 * Carries bone rows to the skinning shader as plain uniforms, a uniform buffer or a texture,
 * picked by how many bones the device's limits allow. The caller fills the memory BeginUpdate
 * returns, EndUpdate uploads it where needed, and Bind and Unbind enclose the draw. Unbind also
 * ends the life of that data: the buffer goes back to its pool, or the next texture takes its
 * turn. Scratch memory is shared between instances of a kind, so their updates must not overlap.
 */
#include "Runtime/devices/gles/TFMethod.h"

#include <algorithm>
#include <iterator>

#include "Runtime/devices/GraphicsCaps.h"
#include "Runtime/devices/gles/DataBufferGLES30.h"
#include "Runtime/devices/gles/DataBufferPoolGLES30.h"
#include "Runtime/devices/gles/GLFunctions.h"
#include "Runtime/devices/gles/GfxDeviceGLES30.h"

namespace {

// 12 floats of 4 bytes, which is three vec4 rows.
constexpr int kBytesPerBone = 48;

// Scratch rows shared by every uniform-buffer method and every texture
// method (the GL thread only ever fills one at a time).
std::vector<float>& UniformBufferScratch()
{
    static std::vector<float> scratch;
    return scratch;
}

std::vector<float>& TextureScratch()
{
    static std::vector<float> scratch;
    return scratch;
}

// Grows but never shrinks, and does not clear old values, so the caller must write all the floats
// it asked for. The pointer holds only until the next growth.
float* GrownTo(std::vector<float>& scratch, int floatCount)
{
    if (static_cast<int>(scratch.size()) < floatCount)
        scratch.resize(static_cast<size_t>(floatCount));
    return scratch.data();
}

// Each bone takes three vec4, and ten vec4 are kept out of the count. With 1024 components: 1024 /
// 4 = 256, less 10 is 246, over 3 is 82; the test is strict, so 81 bones fit and 82 do not.
bool UniformsTake(int boneCount)
{
    return boneCount < (GetGraphicsCaps().maxVertexUniformComponents / 4 - 10) / 3;
}

// The division rounds down: a 16384-byte block holds 341 bones.
bool UniformBufferTakes(int boneCount)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.useUniformBuffers && caps.maxUniformBlockSize / kBytesPerBone >= boneCount;
}

}  // namespace

std::unique_ptr<TFMethod> TFMethod::Choose(int boneCount)
{
    if (UniformsTake(boneCount))
        return std::make_unique<UniformTFMethod>();
    if (UniformBufferTakes(boneCount))
        return std::make_unique<UniformBufferTFMethod>();
    return std::make_unique<TextureTFMethod>();
}

// ---- UniformTFMethod ----

float* UniformTFMethod::BeginUpdate(int floatCount)
{
    // Sized exactly, not just grown, because Bind derives its vec4 count from the size: 8 bones
    // give 96 floats and 24 vec4.
    m_Values.resize(static_cast<size_t>(std::max(floatCount, 0)));
    return m_Values.data();
}

void UniformTFMethod::Bind(int location)
{
    // The values reach GL only here and go to the program in use, so that program must be current
    // already.
    GL().glUniform4fv(location, static_cast<GLsizei>(m_Values.size() / 4), m_Values.data());
}

bool UniformTFMethod::SupportsBoneCount(int boneCount) const
{
    return UniformsTake(boneCount);
}

// ---- UniformBufferTFMethod ----

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer != nullptr)
        m_Buffer->Release();
}

float* UniformBufferTFMethod::BeginUpdate(int floatCount)
{
    m_Size = 4 * std::max(floatCount, 0);
    // A buffer still held here had an update but no Unbind; it is released before the pointer is
    // overwritten.
    if (m_Buffer != nullptr)
        m_Buffer->Release();
    m_Buffer = DataBufferPoolGLES30::Get()->Acquire(m_Size, DataBufferKind::UniformDynamic);
    m_Mapped = false;
    if (GetGraphicsCaps().allowMappedBufferWrites) {
        // The whole buffer is rewritten, so its old contents may be discarded. If mapping fails,
        // the scratch path below takes over and m_Mapped stays false to tell EndUpdate.
        void* mapped = m_Buffer->Map(0, m_Size, GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_WRITE_BIT);
        if (mapped != nullptr) {
            m_Mapped = true;
            return static_cast<float*>(mapped);
        }
    }
    return GrownTo(UniformBufferScratch(), floatCount);
}

void UniformBufferTFMethod::EndUpdate()
{
    if (m_Buffer == nullptr)
        return;
    // GL does not allow drawing from a buffer that is still mapped this way, so this must run
    // before the pass.
    if (m_Mapped)
        m_Buffer->Unmap();
    else
        m_Buffer->Update(0, m_Size, UniformBufferScratch().data());
    m_Mapped = false;
    m_Buffer->MarkUpdated();
}

void UniformBufferTFMethod::Bind(int /*location*/)
{
    // The block index is unused: the buffer goes to binding point 0, where GL places a program's
    // blocks by default.
    if (m_Buffer != nullptr)
        GL().glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetName());
}

void UniformBufferTFMethod::Unbind()
{
    if (m_Buffer == nullptr)
        return;
    // The use is recorded while the buffer is still held. Clearing the pointer means another pass
    // needs a new update first.
    m_Buffer->RecordUse();
    m_Buffer->Release();
    m_Buffer = nullptr;
}

bool UniformBufferTFMethod::SupportsBoneCount(int boneCount) const
{
    return UniformBufferTakes(boneCount);
}

// ---- TextureTFMethod ----

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    GL().glGenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    GL().glDeleteTextures(3, m_Textures);
}

void TextureTFMethod::ForgetLostObjects()
{
    // Deleting name 0 is ignored.
    std::fill(std::begin(m_Textures), std::end(m_Textures), 0u);
    std::fill(std::begin(m_Rows), std::end(m_Rows), 0);
}

float* TextureTFMethod::BeginUpdate(int floatCount)
{
    // One texture row per bone: 96 floats make 8 rows of 3 RGBA texels.
    m_RowsWanted = std::max(floatCount, 0) / 12;
    return GrownTo(TextureScratch(), floatCount);
}

void TextureTFMethod::BindCurrentOnUnitZero()
{
    // The device's record of unit 0 no longer holds: forget it.
    if (GfxDeviceGLES30* device = CurrentGLES30Device()) {
        device->ActivateTextureUnit(0);
        device->GetState().textureUnits[0].boundTexture = -1;
    } else {
        GL().glActiveTexture(GL_TEXTURE0);
    }
    GL().glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
}

void TextureTFMethod::EndUpdate()
{
    BindCurrentOnUnitZero();
    const float* rows = TextureScratch().data();
    // Row counts are kept per texture, so after a change of bone count each of the three is
    // specified anew on its own turn. Nearest filtering is required, since ES 3.0 does not filter
    // 32-bit float textures by itself.
    if (m_Rows[m_Current] != m_RowsWanted) {
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        GL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        GL().glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, m_RowsWanted, 0, GL_RGBA, GL_FLOAT, rows);
    } else {
        GL().glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_RowsWanted, GL_RGBA, GL_FLOAT, rows);
    }
    m_Rows[m_Current] = m_RowsWanted;
}

void TextureTFMethod::Bind(int /*location*/)
{
    BindCurrentOnUnitZero();
}

void TextureTFMethod::Unbind()
{
    // Relies on unit 0 still being active since Bind.
    GL().glBindTexture(GL_TEXTURE_2D, 0);
    // Runs 0, 1, 2, 0. The next texture holds older rows, so an update must come before the next
    // Bind.
    m_Current = (m_Current + 1) % 3;
}

bool TextureTFMethod::SupportsBoneCount(int boneCount) const
{
    // Bones run down the height, so that is the side the limit applies to.
    return GetGraphicsCaps().maxTextureSize >= boneCount;
}
