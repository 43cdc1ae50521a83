#include "Platform/PhysicsKit/NxHeightFieldShape.h"

#include <memory>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include "Platform/PhysicsKit/NxHeightField.h"

namespace {

// Bullet's grid over the field's heights, scaled, with its cells split along
// the diagonal from (x, z) to (x + 1, z + 1), placed so that its first sample
// sits at the origin. The placed shape owns the grid.
class PlacedGrid final : public btCompoundShape {
public:
    PlacedGrid(const NxHeightField& field, const btVector3& scale) : btCompoundShape(false, 1)
    {
        const float bound = field.heightBound();
        // Heights from -bound to bound keep Bullet's centre at height 0.
        m_Grid = std::make_unique<btHeightfieldTerrainShape>(int(field.getNbRows()), int(field.getNbColumns()),
                                                             field.bulletHeights(), -bound, bound, 1, true);
        m_Grid->setLocalScaling(scale);
        const btVector3 centre(0.5f * float(field.getNbRows() - 1) * scale.x(), 0.0f,
                               0.5f * float(field.getNbColumns() - 1) * scale.z());
        addChildShape(btTransform(btMatrix3x3::getIdentity(), centre), m_Grid.get());
    }
    const btHeightfieldTerrainShape& grid() const { return *m_Grid; }

private:
    std::unique_ptr<btHeightfieldTerrainShape> m_Grid;
};

const PlacedGrid& PlacedGridOf(const NxShape& shape) { return *static_cast<const PlacedGrid*>(shape.bulletShape()); }

}  // namespace

NxHeightFieldShape::NxHeightFieldShape(NxActor& actor, const NxHeightFieldShapeDesc& desc)
    : NxShape(actor, desc,
              std::make_unique<PlacedGrid>(*desc.heightField,
                                           btVector3(desc.rowScale, desc.heightScale, desc.columnScale))),
      m_Field(*desc.heightField), m_HeightScale(desc.heightScale), m_RowScale(desc.rowScale),
      m_ColumnScale(desc.columnScale), m_MaterialIndexHighBits(desc.materialIndexHighBits),
      m_HoleMaterial(desc.holeMaterial), m_MeshFlags(desc.meshFlags)
{
    m_Field.addShape(*this);
}

NxHeightFieldShape::~NxHeightFieldShape() { m_Field.removeShape(*this); }

const btConcaveShape& NxHeightFieldShape::bulletGrid() const { return PlacedGridOf(*this).grid(); }

btTransform NxHeightFieldShape::bulletGridWorldTransform() const
{
    return bulletWorldTransform() * PlacedGridOf(*this).getChildTransform(0);
}

void NxHeightFieldShape::heightFieldChanged()
{
    replaceBulletShape(std::make_unique<PlacedGrid>(m_Field, btVector3(m_RowScale, m_HeightScale, m_ColumnScale)));
}
