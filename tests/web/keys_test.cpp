// The characters browser keys type, as GLUT's keyboard callback gets them on X11.
#include "keys.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
  const char* key;
  bool control;
  int expected;
};

TEST(TypedCharacter, MatchesWhatXTypesForEachKey) {
  const KeyCase cases[] = {
      {"q", false, 'q'},
      {"Q", false, 'Q'},
      {".", false, '.'},
      {">", false, '>'},
      {"`", false, '`'},  // missing from Emscripten's own key table
      {" ", false, ' '},
      {"Enter", false, '\r'},
      {"Tab", false, '\t'},
      {"Backspace", false, '\b'},
      {"Escape", false, 27},
      {"Delete", false, 127},
      {"\xC3\xA9", false, 0xE9},  // é, Latin-1
      {"a", true, 1},
      {"Q", true, 17},
      {"[", true, 27},
      {" ", true, 0},
      {"2", true, 0},
      {"5", true, 29},
      {"8", true, 127},
      {"/", true, 31},
      {".", true, '.'},
      {"Enter", true, '\r'},
  };
  for (const KeyCase& c : cases) {
    EXPECT_EQ(web::typedCharacter(c.key, c.control), c.expected)
        << c.key << (c.control ? " with Control" : "");
  }
}

TEST(TypedCharacter, KeysThatTypeNothingGiveNone) {
  for (const char* key : {"ArrowUp", "F5", "Shift", "Control", "Dead", "Unidentified", "",
                          "\xE2\x82\xAC" /* the euro sign, beyond Latin-1 */, "ab",
                          "\xC3" /* a cut-off UTF-8 sequence */}) {
    EXPECT_EQ(web::typedCharacter(key, false), -1) << key;
  }
}

}  // namespace
