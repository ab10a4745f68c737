// velmora's icon 1, a small camera: body, viewfinder, shutter button and
// lens, drawn for 16, 32 and 48 pels. The build writes it as PNG files for
// the desktop (packaging/), so the window and the desktop entry agree.
#include "app_icon.h"

namespace velmora::app {
namespace {

// '.' is transparent.
constexpr char kKeys[] = "kbgdhr";
// Runs parallel to kKeys: the position of a letter there is the index of its colour here. For
// example 'd' is at index 3 and so means 0xFF1C3A6E. A new colour needs its letter at the same
// position in kKeys, and reordering one list alone would recolour the whole icon. The dot has no
// entry in either list.
const ULONG kColours[] = {
    0xFF202020u,  // k outline
    0xFF505860u,  // b body
    0xFFC0C0C0u,  // g lens ring
    0xFF1C3A6Eu,  // d glass
    0xFFFFFFFFu,  // h highlight
    0xFFD03030u,  // r shutter button
};

// Sixteen strings of sixteen letters, top row first, four to a source line. Row 3,
// "...kkkk....rrr..", puts the viewfinder in columns 3 to 6 and the shutter button in columns 11
// to 13; the body fills rows 4 to 13. A lost comma would join two rows and move all later ones up.
const PCSZ kRows16[] = {
    "................", "................", "...kkkk.........", "...kkkk....rrr..",
    "kkkkkkkkkkkkkkkk", "kbbbbbkkkkbbbbbk", "kbbbbkggggkbbbbk", "kbbbkgdhddgkbbbk",
    "kbbbkghhddgkbbbk", "kbbbkgddddgkbbbk", "kbbbkgddddgkbbbk", "kbbbbkggggkbbbbk",
    "kbbbbbkkkkbbbbbk", "kkkkkkkkkkkkkkkk", "................", "................",
};

// Two rows to a source line. The main parts sit at twice their place in the small picture: the
// button in columns 22 to 27, the body in rows 8 to 27, with an outline two pels thick. The
// viewfinder is no longer solid here but has room for a filled inside.
const PCSZ kRows32[] = {
    "................................", "................................",
    "................................", "................................",
    "................................", "......kkkkkkkk..................",
    "......kbbbbbbk........rrrrrr....", "......kbbbbbbk........rrrrrr....",
    "kkkkkkkbbbbbbkkkkkkkkkkkkkkkkkkk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkbbbbbbbbbbbbkkkkbbbbbbbbbbbbkk", "kkbbbbbbbbbbkkkkkkkkbbbbbbbbbbkk",
    "kkbbbbbbbbkkkggggggkkkbbbbbbbbkk", "kkbbbbbbbbkggggddggggkbbbbbbbbkk",
    "kkbbbbbbbkkggddddddggkkbbbbbbbkk", "kkbbbbbbbkggdhhhddddggkbbbbbbbkk",
    "kkbbbbbbkkggdhhhddddggkkbbbbbbkk", "kkbbbbbbkkgddhhddddddgkkbbbbbbkk",
    "kkbbbbbbkkgddddddddddgkkbbbbbbkk", "kkbbbbbbkkggddddddddggkkbbbbbbkk",
    "kkbbbbbbbkggddddddddggkbbbbbbbkk", "kkbbbbbbbkkggddddddggkkbbbbbbbkk",
    "kkbbbbbbbbkggggddggggkbbbbbbbbkk", "kkbbbbbbbbkkkggggggkkkbbbbbbbbkk",
    "kkbbbbbbbbbbkkkkkkkkbbbbbbbbbbkk", "kkbbbbbbbbbbbbkkkkbbbbbbbbbbbbkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "................................", "................................",
    "................................", "................................",
};

// One row to a source line, with the small picture's measures times three: the button is in
// columns 33 to 41, the body in rows 12 to 41, and its outline is three pels thick. The lens is
// drawn anew in finer steps instead of being enlarged, so a change of shape must be made in all
// three drawings by hand.
const PCSZ kRows48[] = {
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    ".........kkkkkkkkkkkk...........................",
    ".........kbbbbbbbbbbk............rrrrrrrrr......",
    ".........kbbbbbbbbbbk............rrrrrrrrr......",
    ".........kbbbbbbbbbbk............rrrrrrrrr......",
    "kkkkkkkkkkbbbbbbbbbbkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkbbbbbbbbbbkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkbbbbbbbbbbbbbbbbbbbkkkkbbbbbbbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbbbbkkkkkkkkkkbbbbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbbkkkkkkggkkkkkkbbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbkkkkggggggggkkkkbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbkkkggggggggggggkkkbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbkkkgggggddddgggggkkkbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbkkggggddddddddggggkkbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkkgggdhhhddddddgggkkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkgggdhhhhdddddddgggkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkgggdhhhhhddddddgggkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbkkkggddhhhhddddddddggkkkbbbbbbbbbkkk",
    "kkkbbbbbbbbbkkgggddddhdddddddddgggkkbbbbbbbbbkkk",
    "kkkbbbbbbbbbkkgggddddddddddddddgggkkbbbbbbbbbkkk",
    "kkkbbbbbbbbbkkkggddddddddddddddggkkkbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkgggddddddddddddgggkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkgggddddddddddddgggkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbkkkgggddddddddddgggkkkbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbkkggggddddddddggggkkbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbkkkgggggddddgggggkkkbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbkkkggggggggggggkkkbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbkkkkggggggggkkkkbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbbkkkkkkggkkkkkkbbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbbbbkkkkkkkkkkbbbbbbbbbbbbbbbbkkk",
    "kkkbbbbbbbbbbbbbbbbbbbkkkkbbbbbbbbbbbbbbbbbbbkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
    "................................................",
};

// Width and height must match the length and number of the strings in the rows named beside them.
// All three sizes share one key list and one colour list, so a colour changed there changes in
// every size.
const ICONIMAGE kCameraImages[] = {
    {16, 16, kKeys, kColours, kRows16},
    {32, 32, kKeys, kColours, kRows32},
    {48, 48, kKeys, kColours, kRows48},
};
// The number 1 is the icon's id, and its three sizes belong to that one icon. A further icon would
// be another row here with its own images.
const ICONTABLE kAppIconTable[] = {{1, VELMORA_ROWS(kCameraImages)}};
const ICONSET kAppIcons = {VELMORA_ROWS(kAppIconTable)};

}  // namespace

// Hands out a reference to the static table: the caller owns nothing, and the rows and colours it
// leads to last for the whole run.
const ICONSET& AppIcons() {
    return kAppIcons;
}

}  // namespace velmora::app
