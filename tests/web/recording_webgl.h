// A recording stand-in for WebGL under the web layer's backend: the objects the backend makes and
// deletes, kind by kind, and every use of a name that is not alive in the current context.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace webgl {

enum class Kind { kBuffer, kShader, kProgram, kSync };

// A context made anew, as after a loss: the objects of the one before are gone with it. angle is
// whether the browser names its renderer ANGLE.
void newContext(bool angle);

int made(Kind kind);        // since the first context
int deleted(Kind kind);     // since the first context
int alive(Kind kind);       // in the current context
std::size_t bufferBytes();  // the storage of the buffers alive, as bufferData gave it

// Each call that named an object not alive in the current context, or none bound where one must
// be: WebGL refuses these.
const std::vector<std::string>& misuses();

}  // namespace webgl
