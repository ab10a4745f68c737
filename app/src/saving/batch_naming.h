// The numbered file names of a save run: a template in which each '%' is one
// decimal digit of a running index, always with ".bmp" appended, inside the
// run's directory.
#pragma once

#include <velmora/win.h>

#include <string>
#include <string_view>

#include "saving/file_settings.h"

namespace velmora::app {

// 10^k - 1 for a template with k '%' characters, 1 for one without any.
LONG LargestTemplateIndex(std::string_view fileTemplate);

// A template names one file inside the target directory: not empty, no '/',
// no "..", no control characters. Templates come from velmora.ini and the
// dialog, so every use checks this first.
bool IsSafeFileTemplate(std::string_view fileTemplate);

// The template's '%' characters replaced, left to right, by the lowest
// decimal digits of n, most significant first, zero-padded; ".bmp" added.
std::string ExpandFileTemplate(std::string_view fileTemplate, ULONG n);

struct BatchNameOutcome {
    USHORT result = kNameBuilt;  // kNameBuilt, kNameRefused, kNameExists, kNoFreeName
    std::string blockingName;    // kNameExists: name part of the file in the way
};

// Builds the next free name of a save run into settings.lastFileName and
// advances settings.index past it. With kFileIndexIsPicture the picture
// number is the name's index; skipping then does not apply. With skipping,
// a template whose names are all taken ends with kNoFreeName.
BatchNameOutcome BuildBatchFileName(FileSettings& settings, SHORT picture);

// The same for the save run: a file in the way is named in message 4111
// (the picture-number option) or 4112, owned by `owner`.
USHORT BuildRunFileName(HWND owner, FileSettings& settings, SHORT picture);

}  // namespace velmora::app
