#include "Runtime/core/math/ColorRGBA.h"

#include "Runtime/persistence/BinaryReadTransfer.h"
#include "Runtime/persistence/BinaryWriteTransfer.h"

void ColorRGBA::TransferWrite(BinaryWriteTransfer& transfer) { Transfer(transfer); }

void ColorRGBA::TransferRead(BinaryReadTransfer& transfer) { Transfer(transfer); }
