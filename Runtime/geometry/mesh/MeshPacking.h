#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class BinaryReadTransfer;
class BinaryWriteTransfer;
class Mesh;
class TypeTreeTransfer;

// What the mesh asks of the packed (quantised) mesh form and of triangle
// strips. The mesh's transfers call these at the "m_CompressedMesh" field.

// Writes the "m_CompressedMesh" field: the mesh packed at its
// "m_MeshCompression" level when compressed is set, else the empty record
// (eleven vectors with item count 0, range and start 0, no data, width 0).
void WritePackedMesh(BinaryWriteTransfer& transfer, Mesh& mesh, bool compressed);
// Reads the "m_CompressedMesh" field; when compressed is set, rebuilds the
// mesh's index buffer, vertices, bind poses and skin from it. A record that
// cannot be decoded logs one error and leaves the mesh empty and consistent.
void ReadPackedMesh(BinaryReadTransfer& transfer, Mesh& mesh, bool compressed);
// Declares the "m_CompressedMesh" field ("CompressedMesh", meta flag 1).
void DeclarePackedMesh(TypeTreeTransfer& transfer);

// Appends the triangles of a strip of count indices as a triangle list
// (every other triangle's winding swapped, degenerate ones left out).
void AppendStripAsTriangles(const uint16_t* strip, size_t count, std::vector<uint32_t>& triangles);
