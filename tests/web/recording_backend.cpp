// The recording backend of the web layer's tests.
#include "recording_backend.h"

#include <algorithm>
#include <utility>

#include "immediate_mode.h"
#include "webgl_backend.h"

namespace recording {
namespace {

// Filled by each web backend function below except initBackend, in call order, and read through
// calls(), names() and draws(). It is shared by the whole process, so calls from an earlier test
// stay in it until reset().
std::vector<Call> recorded;

// The reference returned lets the caller fill in the fields args can't hold. It must be used at
// once, since the next record may reallocate the vector.
Call& record(const char* name, std::vector<int> args = {}) {
  Call call;
  call.name = name;
  call.args = std::move(args);
  recorded.push_back(std::move(call));
  return recorded.back();
}

}  // namespace

void reset() {
  recorded.clear();
  web::resetState(800, 600);
}

// Hands out the live list, not a copy: later backend calls extend it and reset() empties it,
// whereas names() and draws() return snapshots.
const std::vector<Call>& calls() {
  return recorded;
}

std::vector<std::string> names() {
  std::vector<std::string> result;
  for (const Call& call : recorded) {
    result.push_back(call.name);
  }
  return result;
}

std::vector<Draw> draws() {
  std::vector<Draw> result;
  for (const Call& call : recorded) {
    if (call.name == "draw") {
      result.push_back(call.draw);
    }
  }
  return result;
}

}  // namespace recording

namespace web {

bool initBackend(bool /*multiDraw*/, bool /*webgl2*/) {
  return true;
}

void draw(const DrawCall& call) {
  recording::Draw draw;
  draw.mode = call.mode;
  draw.components = call.components;
  // The arrays are copied, so the record outlives the caller's buffers. Three vertices of two
  // components give six floats here, and colours, when given, nine.
  draw.positions.assign(call.positions, call.positions + call.components * call.vertexCount);
  if (call.colours != nullptr) {
    draw.colours.assign(call.colours, call.colours + 3 * call.vertexCount);
  }
  std::copy(call.sharedColour, call.sharedColour + 3, draw.sharedColour.begin());
  std::copy(call.mvp, call.mvp + 16, draw.mvp.begin());
  // firsts and counts run in parallel, one entry of each for every run.
  draw.firsts.assign(call.firsts, call.firsts + call.runs);
  draw.counts.assign(call.counts, call.counts + call.runs);
  recording::record("draw").draw = draw;
}

void clear(unsigned mask) {
  recording::record("clear", {static_cast<int>(mask)});
}

void setCapability(unsigned capability, bool enabled) {
  recording::record("setCapability", {static_cast<int>(capability), enabled ? 1 : 0});
}

void setViewport(int x, int y, int width, int height) {
  recording::record("setViewport", {x, y, width, height});
}

void setClearColour(float red, float green, float blue, float alpha) {
  recording::record("setClearColour").rgba = {red, green, blue, alpha};
}

void endFrame() {
  recording::record("endFrame");
}

// The layer goes on after it; a test reads the message.
void fail(const char* message) {
  recording::record("fail").message = message;
}

}  // namespace web
