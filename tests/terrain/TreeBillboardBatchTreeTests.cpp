#include <gtest/gtest.h>

#include "Runtime/terrain/DetailRenderer.h"
#include "Runtime/terrain/TreeBillboardBatchNode.h"
#include "Runtime/terrain/TreeImposterTexture.h"
#include "Runtime/terrain/TreeRenderer.h"

TEST(TreeBillboardBatchTree, Placeholder) { SUCCEED(); }
