/*
 * Sends a ColorRGBA through one shared Transfer for binary writing, binary reading and the type
 * tree, where the fields also get a surrounding node flagged with kMetaVectorValue.
 */
#include "Runtime/core/math/ColorRGBA.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

void ColorRGBA::TransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }

void ColorRGBA::TransferRead(BinaryReadTransfer& transfer) { Transfer(transfer); }

void ColorRGBA::TransferTypeTree(TypeTreeTransfer& transfer, const char* name, int32_t metaFlags)
{
    transfer.OpenNode(name, kTypeName, this, metaFlags | kMetaVectorValue);
    Transfer(transfer);
    transfer.CloseNode();
}
