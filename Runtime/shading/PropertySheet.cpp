#include "Runtime/shading/PropertySheet.h"

#include "Runtime/devices/GfxDevice.h"

namespace Tintscript {

void PropertySheet::SetFloat(int32_t id, float value)
{
    m_Values[id] = Vector4f(value, 0.0f, 0.0f, 0.0f);
}

void PropertySheet::SetVector(int32_t id, const Vector4f& value)
{
    m_Values[id] = value;
}

const Vector4f* PropertySheet::Find(int32_t id) const
{
    auto it = m_Values.find(id);
    return it != m_Values.end() ? &it->second : nullptr;
}

const Vector4f* PropertySheet::GetVectorRef(const PropertySheet* sheet, int32_t reference, ValueSource& source)
{
    static const Vector4f kDefault;
    if (reference == -1) {
        source = kSourceLiteral;
        return nullptr;
    }
    if (reference > kBuiltinReferenceBase) {
        const int index = reference - kBuiltinReferenceBase - 1;
        GfxDevice* device = CurrentGfxDevice();
        if (device != nullptr && index < kBuiltinVectorCount) {
            source = kSourceBuiltin;
            return &device->GetBuiltinParamValues().GetVector(index);
        }
    } else if (const Vector4f* value = sheet != nullptr ? sheet->Find(reference) : nullptr) {
        source = kSourceSheet;
        return value;
    } else if (const Vector4f* global = GlobalShaderPropertySheet().Find(reference)) {
        source = kSourceGlobalSheet;
        return global;
    }
    source = kSourceDefault;
    return &kDefault;
}

PropertySheet& GlobalShaderPropertySheet()
{
    static PropertySheet sheet;
    return sheet;
}

}  // namespace Tintscript
