/*
 * Writing and reading both go through the same Transfer member, which keeps the two layouts alike.
 */
#include "Runtime/core/math/Matrix4x4f.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"

void Matrix4x4f::TransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }

void Matrix4x4f::TransferRead(BinaryReadTransfer& transfer) { Transfer(transfer); }
