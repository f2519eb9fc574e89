// The recording backend of the web layer's tests.
#include "recording_backend.h"

#include <algorithm>

#include "immediate_mode.h"
#include "webgl_backend.h"

namespace recording {
namespace {

std::vector<Call> recorded;

}  // namespace

void reset() {
  recorded.clear();
  web::resetState(800, 600);
}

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
  draw.positions.assign(call.positions, call.positions + call.components * call.vertexCount);
  if (call.colours != nullptr) {
    draw.colours.assign(call.colours, call.colours + 3 * call.vertexCount);
  }
  std::copy(call.sharedColour, call.sharedColour + 3, draw.sharedColour.begin());
  std::copy(call.mvp, call.mvp + 16, draw.mvp.begin());
  draw.firsts.assign(call.firsts, call.firsts + call.runs);
  draw.counts.assign(call.counts, call.counts + call.runs);
  recording::recorded.push_back({"draw", {}, draw, {}});
}

void clear(unsigned mask) {
  recording::recorded.push_back({"clear", {static_cast<int>(mask)}, {}, {}});
}

void setCapability(unsigned capability, bool enabled) {
  recording::recorded.push_back(
      {"setCapability", {static_cast<int>(capability), enabled ? 1 : 0}, {}, {}});
}

void setViewport(int x, int y, int width, int height) {
  recording::recorded.push_back({"setViewport", {x, y, width, height}, {}, {}});
}

void endFrame() {
  recording::recorded.push_back({"endFrame", {}, {}, {}});
}

// The layer goes on after it; a test reads the message.
void fail(const char* message) {
  recording::recorded.push_back({"fail", {}, {}, message});
}

}  // namespace web
