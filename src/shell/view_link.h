// The running viewer's view text and a check of one, for the web page's address; apart from
// view_text.h so that what the page links needs none of the camera's or geometry's headers.
#pragma once

#include <string>

std::string currentViewText();

// Whether --view would open text.
bool isViewText(const char* text);
