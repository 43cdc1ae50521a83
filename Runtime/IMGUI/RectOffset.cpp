/*
 * Routes the type tree, write and read transfers through one template, so all three visit the same
 * fields in the same order.
 */
#include "Runtime/IMGUI/RectOffset.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"
#include "Runtime/persistence/TypeTreeTransfer.h"

void RectOffset::TransferTypeTree(TypeTreeTransfer& transfer)
{
    Transfer(transfer);
}

void RectOffset::TransferWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void RectOffset::TransferRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}
