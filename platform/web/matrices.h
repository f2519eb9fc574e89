// GL 1's modelview and projection stacks and the GLU calls that build on them, in single
// precision as GL keeps them; the layer reads their product once for every batch it starts.
#pragma once

#include <array>

namespace web {

using Matrix = std::array<float, 16>;  // column-major, as GL keeps it

constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix multiply(const Matrix& a, const Matrix& b);

// The projection times the modelview matrix, each the top of its stack. Formed again only after
// one of them changed, so a frame of a thousand glBegin calls under one camera multiplies once.
const Matrix& modelViewProjection();

// Both stacks back to one identity matrix each, the modelview current: a new context's state.
void resetMatrices();

}  // namespace web
