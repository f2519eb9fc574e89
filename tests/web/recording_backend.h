// A recording stand-in for the web layer's WebGL backend: each call the layer makes of it, with
// copies of what a draw was given, linked into the layer's tests in place of WebGL.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace recording {

struct Draw {
  unsigned mode = 0;
  int components = 0;  // floats a position
  std::vector<float> positions;
  std::vector<float> colours;  // empty when every vertex has sharedColour
  std::array<float, 3> sharedColour{};
  std::array<float, 16> mvp{};
  std::vector<int> firsts;
  std::vector<int> counts;
};

struct Call {
  std::string name;       // "draw", "clear", "setCapability", "setViewport", "setClearColour",
                          // "endFrame", "fail"
  std::vector<int> args;  // the integer arguments, in order
  Draw draw;              // for "draw"
  std::string message;    // for "fail"
  std::array<float, 4> rgba{};  // for "setClearColour"
};

// Forgets the calls, and gives the layer the state of a new 800 x 600 context.
void reset();

const std::vector<Call>& calls();
std::vector<std::string> names();
std::vector<Draw> draws();

}  // namespace recording
