/*
 * Checks a grid of samples handed over by pointer and stride, copies it into the field and derives
 * the float heights that Bullet reads. Both create and loadFromDesc validate first and then go
 * through load, which overwrites what the field holds except its list of shapes. Bullet's shapes
 * point into the field's height buffer, so a reload ends by having the listed shapes build new
 * ones.
 */
#include "Platform/PhysicsKit/NxHeightField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/PhysicsKit/NxHeightFieldShape.h"

bool NxHeightFieldDesc::isValid() const
{
    if (format != NxHeightFieldS16TM || nbRows < 2 || nbColumns < 2 || sampleStride < 4 || samples == nullptr)
        return false;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (uint64_t(nbRows) * nbColumns > NxHeightField::kMaxSamples)
        return false;
    return std::isfinite(verticalExtent) && std::isfinite(thickness) && std::isfinite(convexEdgeThreshold);
}

NxHeightField* NxHeightField::create(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid())
        return nullptr;
    auto* field = new NxHeightField();
    field->load(desc);
    return field;
}

NxHeightField::~NxHeightField() = default;

bool NxHeightField::loadFromDesc(const NxHeightFieldDesc& desc)
{
    if (!desc.isValid())
        return false;
    load(desc);
    // load may have moved or resized the height buffer, so the old Bullet shapes must be replaced
    // before they are used again.
    for (NxHeightFieldShape* shape : m_Shapes)
        shape->heightFieldChanged();
    return true;
}

void NxHeightField::load(const NxHeightFieldDesc& desc)
{
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    m_Format = desc.format;
    m_VerticalExtent = desc.verticalExtent;
    m_Thickness = desc.thickness;
    m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    m_Flags = desc.flags;
    const size_t count = size_t(m_Rows) * m_Columns;
    m_Samples.resize(count);
    m_BulletHeights.resize(count);
    const auto* bytes = static_cast<const unsigned char*>(desc.samples);
    float bound = 0.0f;
    for (uint32_t row = 0; row < m_Rows; ++row)
        for (uint32_t column = 0; column < m_Columns; ++column) {
            const size_t index = size_t(row) * m_Columns + column;
            uint32_t sample = 0;
            // Copied bytewise because a stride such as 5 leaves samples unaligned.
            std::memcpy(&sample, bytes + index * desc.sampleStride, sizeof(sample));
            m_Samples[index] = sample;
            // Only the low 16 bits are the height, read as signed: 0xFFFF gives -1.
            const float height = static_cast<int16_t>(sample & 0xFFFFu);
            // Transposed: in a grid of 2 rows and 3 columns, sample (0, 1) is m_Samples[1] but
            // m_BulletHeights[2].
            m_BulletHeights[size_t(column) * m_Rows + row] = height;
            bound = std::max(bound, std::fabs(height));
        }
    m_HeightBound = bound;
}

uint32_t NxHeightField::saveCells(void* destination, uint32_t destinationBytes) const
{
    // Rounds down to whole samples: a 10-byte buffer receives 2 samples, 8 bytes.
    const size_t count = std::min(m_Samples.size(), size_t(destinationBytes / 4));
    if (count > 0)
        std::memcpy(destination, m_Samples.data(), count * 4);
    return static_cast<uint32_t>(count * 4);
}

int16_t NxHeightField::getHeight(uint32_t row, uint32_t column) const
{
    if (row >= m_Rows || column >= m_Columns)
        return 0;
    return static_cast<int16_t>(m_Samples[size_t(row) * m_Columns + column] & 0xFFFFu);
}

void NxHeightField::addShape(NxHeightFieldShape& shape) { m_Shapes.push_back(&shape); }

void NxHeightField::removeShape(NxHeightFieldShape& shape)
{
    m_Shapes.erase(std::remove(m_Shapes.begin(), m_Shapes.end(), &shape), m_Shapes.end());
}
