#pragma once

#include <cstdint>
#include <map>

#include "Runtime/core/utility/CoreString.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeTransfer;

// "m_TOS" of the animation assets: the name ids their compiled constants
// store (the CRC-32 of each name) back to the names, in ascending id order.
using TableOfStrings = std::map<uint32_t, CoreString>;

// A count, then (id, string) pairs in id order.
void WriteTableOfStrings(BinaryWriteTransfer& transfer, TableOfStrings& table);
// Reads the table in place of what `table` held; a repeated id keeps its
// first name. False, with the entries read so far dropped, when the count or
// an entry does not fit in the bytes left.
bool ReadTableOfStrings(BinaryReadTransfer& transfer, TableOfStrings& table);
// "m_TOS": a "map" of ("first" unsigned int, "second" string) pairs.
void DescribeTableOfStrings(TypeTreeTransfer& transfer, const TableOfStrings* table);
// The name of `id`, or the empty string.
CoreString StringFromTable(const TableOfStrings& table, uint32_t id);
