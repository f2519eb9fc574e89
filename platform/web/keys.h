// Which character a browser key event types, as GLUT's keyboard callback receives it on X11.
#pragma once

namespace web {

// key is the event's `key` value (UTF-8): a character, or a name such as "Enter" or "ArrowUp".
// Returns the character code (0..255), or -1 for a key that types nothing. With Control held a
// character becomes its control code, as X's key lookup makes it.
int typedCharacter(const char* key, bool control);

}  // namespace web
