#include "Runtime/shading/PassState.h"

#include "Runtime/devices/GfxDevice.h"
#include "Runtime/shading/Program.h"
#include "Runtime/shading/ShaderGlobals.h"

namespace Tintscript {

PassState::~PassState()
{
    for (Program*& program : m_Programs)
        ThreadSharedObject::Release(program);
}

void PassState::SetProgram(int type, Program* program)
{
    if (type < 0 || type >= kPassProgramSlots || program == nullptr)
        return;
    if (!program->IsValid()) {
        m_HasBadProgram = true;
        return;
    }
    program->Retain();
    ThreadSharedObject::Release(m_Programs[type]);
    m_Programs[type] = program;
}

void PassState::SelectVariants(const Shader* shader, SubProgram* out[kPassProgramSlots]) const
{
    const KeywordSet keywords = CurrentKeywordSet();
    for (int type = 0; type < kPassProgramSlots; ++type)
        out[type] = m_Programs[type] != nullptr ? m_Programs[type]->GetVariant(shader, keywords) : nullptr;
}

const ChannelAssigns* PassState::Apply(int32_t stateHash, const PropertySheet* sheet, const Shader* shader)
{
    UpdatePropertyValues(stateHash, sheet);
    SubProgram* variants[kPassProgramSlots];
    SelectVariants(shader, variants);
    if (GfxDevice* device = CurrentGfxDevice())
        device->SetShadersMainThread(variants, sheet);
    constexpr int kVertexSlot = 1;
    const SubProgram* vertex = variants[kVertexSlot];
    return vertex != nullptr && !vertex->GetChannels().IsEmpty() ? &vertex->GetChannels() : nullptr;
}

void PassState::ResolveProperties(const PropertySheet* /*defaults*/, LabeledArray<int32_t>& ids)
{
    ids.insert(ids.end(), propertyIDs.begin(), propertyIDs.end());
}

void PassState::UpdatePropertyValues(int32_t stateHash, const PropertySheet* /*sheet*/) { m_ResolvedHash = stateHash; }

}  // namespace Tintscript
