// The page's way to the view text: the current view's text for its address, and whether the text
// in an address is one main's --view opens. Linked into the web build alone.
#include <emscripten/emscripten.h>

#include <string>

#include "shell/view_link.h"

extern "C" {

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* orvanta_view_text() {
  static std::string text;
  text = currentViewText();
  return text.c_str();
}

EMSCRIPTEN_KEEPALIVE int orvanta_view_readable(const char* text) {
  return isViewText(text) ? 1 : 0;
}
}
