#pragma once
// The deformer's inner loop: blocks of vertices of one cross-section turned and placed by the
// frame of their section, a channel's floats of the whole block at once. Two kernels do the
// same sums in the same order (the results agree to the bit): one four floats wide, which
// every x86-64 processor has, and one eight wide, for processors with AVX2, chosen while the
// program runs.
#include <cstddef>

#include "platform/math/vector3.h"
#include "platform/math/vector4.h"

namespace tarmac::segment_bend {

// `count` (4 or 8) vertices of one section, from `first` on.
struct Block {
  int first, section;
};

// A block's offsets and normals spread to the lanes of its output, so that lane l of a
// channel is one sum over the three axes with the frame's lane l: lane l holds vertex l / 3's
// component l % 3. (Tangents, four floats each, are spread from the source as the kernel
// reads them.)
template <int count>
struct alignas(32) Spread {
  float ox[3 * count], oy[3 * count], oz[3 * count];
  float nx[3 * count], ny[3 * count], nz[3 * count];
};

// The frame of one section: the first node of the curve segment, the curve point relative to
// it, and the turn as its three columns.
struct Frame {
  Vector3 origin, bezier, x, y, z;
};

// A frame laid out to the same lanes, as far as eight vertices reach: the first twelve lanes
// serve a block of four. The turn's columns for tangents: each with a zero after, twice.
// Filled by the kernel, from the frame.
struct alignas(32) FrameLanes {
  float origin[24], bezier[24];
  float x[24], y[24], z[24];
  float tx[8], ty[8], tz[8];
};

// What one copy's bend reads: the source's blocks of four and of eight with their spreads,
// and its tangents (read only when they are carried).
struct Blocks {
  const Vector4* tangents = nullptr;
  const Block* four = nullptr;
  const Spread<4>* fourSpread = nullptr;
  std::size_t fourCount = 0;
  const Block* eight = nullptr;
  const Spread<8>* eightSpread = nullptr;
  std::size_t eightCount = 0;
};

enum class Lanes { kFour, kEight };
// Eight when the processor has AVX2 (and the system keeps its registers), else four.
Lanes Widest();

// The blocks bent with `frames` (`frameCount` of them, one per section) into the outputs (a
// null channel is not carried): vertex = (origin + turn * offset) + bezier, normal = turn *
// normal, tangent = (turn * tangent, 0). `lanes` (room for frameCount) is the kernel's to
// fill. `width` asks for a kernel; one the processor lacks gives the four.
void Bend(Lanes width, const Blocks& blocks, const Frame* frames, std::size_t frameCount, FrameLanes* lanes,
          Vector3* vertices, Vector3* normals, Vector4* tangents);

}  // namespace tarmac::segment_bend
