// Browser key values to GLUT's characters. Emscripten's own GLUT goes by key codes and misses
// some printable keys; the key value names the character whatever the layout.
#include "keys.h"

#include <cstring>

namespace web {
namespace {

struct NamedKey {
  const char* name;
  int character;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", '\r'}, {"Tab", '\t'}, {"Backspace", '\b'}, {"Escape", 27}, {"Delete", 127},
};

// The code point of a key value that is one character, or -1.
long singleCodePoint(const char* key) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(key);
  const unsigned char lead = bytes[0];
  int length = 0;
  long code = 0;
  if (lead == 0) {
    return -1;
  }
  if (lead < 0x80) {
    length = 1;
    code = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    return -1;
  }
  for (int i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) {
      return -1;
    }
    code = (code << 6) | (bytes[i] & 0x3F);
  }
  return bytes[length] == 0 ? code : -1;
}

}  // namespace

int typedCharacter(const char* key, bool control) {
  for (const NamedKey& named : kNamedKeys) {
    if (std::strcmp(key, named.name) == 0) {
      return named.character;
    }
  }
  const long code = singleCodePoint(key);
  // Beyond Latin-1 X's lookup gives GLUT no character.
  if (code < 0 || code > 255) {
    return -1;
  }
  int c = static_cast<int>(code);
  if (control) {
    if ((c >= '@' && c < 127) || c == ' ') {
      c &= 0x1F;
    } else if (c == '2') {
      c = 0;
    } else if (c >= '3' && c <= '7') {
      c -= '3' - 27;
    } else if (c == '8') {
      c = 127;
    } else if (c == '/') {
      c = '_' & 0x1F;
    }
  }
  return c;
}

}  // namespace web
