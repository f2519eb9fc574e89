// Writing and reading the view text. One canonical text per view: lowercase hex of exactly eight
// digits, the step index in decimal without leading zeros, each flag one digit.
#include "shell/view_text.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "shell/view_link.h"
#include "shell/viewer_state.h"

namespace {

constexpr char kSeparator = '-';
constexpr std::size_t kFloatDigits = 8;
constexpr const char* kHexDigits = "0123456789abcdef";
// Compared as bits because -0.0F equals 0.0F yet is 0x80000000, which would be a second text for
// the same view.
constexpr std::uint32_t kPositiveZeroBits = 0x00000000U;
constexpr std::uint32_t kOneBits = 0x3f800000U;

std::uint32_t bitsOf(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float floatOf(std::uint32_t bits) {
  float value = 0.0F;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The floats in the order the text holds them.
std::array<float*, 16> floatsOf(ViewState& v) {
  // Pointers into v, so the array is good only while v lives. Writer and reader both walk it,
  // which keeps their order the same; reordering it changes the meaning of existing texts.
  return {
      &v.projectionVector.x, &v.projectionVector.y, &v.projectionVector.z, &v.projectionVector.q,
      &v.globalStep,         &v.camera.eye.x,       &v.camera.eye.y,       &v.camera.eye.z,
      &v.camera.center.x,    &v.camera.center.y,    &v.camera.center.z,    &v.camera.up.x,
      &v.camera.up.y,        &v.camera.up.z,        &v.orbitAzimuth,       &v.orbitElevation};
}

// The flags in the order the text holds them.
std::array<int*, 5> flagsOf(ViewState& v) {
  return {&v.showHypersphere, &v.showComponents, &v.camera.showTarget, &v.camera.showGrid,
          &v.camera.showAxes};
}

// Takes the part up to the next separator (or the end, for the last part) off the front of text.
bool takePart(std::string_view& text, bool last, std::string_view& part) {
  const std::size_t end = text.find(kSeparator);
  // A separator must follow every part but the last and must not follow the last, so both a text
  // cut short and one with extra parts fail here.
  if (last != (end == std::string_view::npos)) {
    return false;
  }
  part = text.substr(0, end);
  text.remove_prefix(last ? text.size() : end + 1);
  return true;
}

bool readStepIndex(std::string_view part, int& index) {
  // Two digits at most keep the value under 100, so the sum below can't overflow. "0" and "11"
  // pass; "07" is refused, as it would be a second spelling of 7.
  if (part.empty() || part.size() > 2 || (part.size() == 2 && part[0] == '0')) {
    return false;
  }
  int value = 0;
  for (const char c : part) {
    if (c < '0' || c > '9') {
      return false;
    }
    value = value * 10 + (c - '0');
  }
  if (value >= kMeridianStepCount) {
    return false;
  }
  index = value;
  return true;
}

bool readFloat(std::string_view part, float& value) {
  if (part.size() != kFloatDigits) {
    return false;
  }
  std::uint32_t bits = 0;
  for (const char c : part) {
    const char* digit = std::strchr(kHexDigits, c);
    // strchr also matches the terminator, so a NUL inside the text would otherwise count as digit
    // 16.
    if (c == '\0' || digit == nullptr) {
      return false;
    }
    // The first digit ends up highest: "3f800000" gives 0x3f800000, which is 1.0F.
    bits = bits << 4U | static_cast<std::uint32_t>(digit - kHexDigits);
  }
  value = floatOf(bits);
  return std::isfinite(value);
}

// What no session reaches: the parser refuses it rather than draw a frame the viewer never draws.
bool isReachable(const ViewState& v) {
  if (v.camera.showTarget != 0 || bitsOf(v.camera.up.x) != kPositiveZeroBits ||
      bitsOf(v.camera.up.y) != kOneBits || bitsOf(v.camera.up.z) != kPositiveZeroBits) {
    return false;
  }
  // Stated as the accepted range and negated, so that a NaN would be refused too.
  if (!(v.orbitElevation >= -kElevationLimit && v.orbitElevation <= kElevationLimit)) {
    return false;
  }
  const float distance = v.camera.distance();
  return distance > kZoomMinDistance && distance < kZoomMaxDistance;
}

}  // namespace

ViewState currentView() {
  // Positional: the order must follow the members of ViewState. Swapping neighbours of one type,
  // such as the two orbit angles, would still compile.
  return {meridianStepIndex, projectionVector, globalStep,   showHypersphere,
          showComponents,    camera,           orbitAzimuth, orbitElevation};
}

// Checks nothing and doesn't redraw. main calls it after initScene, which would otherwise
// overwrite these values.
void applyView(const ViewState& view) {
  meridianStepIndex = view.meridianStepIndex;
  projectionVector = view.projectionVector;
  globalStep = view.globalStep;
  showHypersphere = view.showHypersphere;
  showComponents = view.showComponents;
  camera = view.camera;
  orbitAzimuth = view.orbitAzimuth;
  orbitElevation = view.orbitElevation;
}

std::string writeViewText(const ViewState& view) {
  // A copy, since flagsOf and floatsOf hand out mutable pointers.
  ViewState v = view;
  std::string text(kViewTextPrefix);
  text += std::to_string(v.meridianStepIndex);
  text += kSeparator;
  for (const int* flag : flagsOf(v)) {
    // Gives one digit only for a flag of 0 or 1.
    text += static_cast<char>('0' + *flag);
  }
  for (const float* value : floatsOf(v)) {
    text += kSeparator;
    const std::uint32_t bits = bitsOf(*value);
    // Highest four bits first, with shifts of 28 down to 0. Testing shift before subtracting keeps
    // the unsigned counter from wrapping.
    for (std::size_t shift = 32; shift > 0; shift -= 4) {
      text += kHexDigits[(bits >> (shift - 4)) & 0xfU];
    }
  }
  return text;
}

bool readViewText(std::string_view text, ViewState& view) {
  // substr stops at the end of a shorter text, which then simply compares unequal.
  if (text.substr(0, kViewTextPrefix.size()) != kViewTextPrefix) {
    return false;
  }
  text.remove_prefix(kViewTextPrefix.size());
  // Parsed into a local, so a failure at any later part leaves the caller's view as it was.
  ViewState v{};
  std::string_view part;
  if (!takePart(text, false, part) || !readStepIndex(part, v.meridianStepIndex)) {
    return false;
  }
  const std::array<int*, 5> flags = flagsOf(v);
  // The size check also keeps part[i] below in range.
  if (!takePart(text, false, part) || part.size() != flags.size()) {
    return false;
  }
  for (std::size_t i = 0; i < flags.size(); ++i) {
    if (part[i] != '0' && part[i] != '1') {
      return false;
    }
    *flags[i] = part[i] - '0';
  }
  const std::array<float*, 16> floats = floatsOf(v);
  for (std::size_t i = 0; i < floats.size(); ++i) {
    if (!takePart(text, i + 1 == floats.size(), part) || !readFloat(part, *floats[i])) {
      return false;
    }
  }
  // Runs last because the distance and elevation checks need all the floats read.
  if (!isReachable(v)) {
    return false;
  }
  view = v;
  return true;
}

std::string currentViewText() {
  return writeViewText(currentView());
}

// text must be a null-terminated string, not a null pointer: its length is measured on conversion
// to string_view.
bool isViewText(const char* text) {
  ViewState view{};
  return readViewText(text, view);
}
