// The File Setting dialog: where a save run writes, the file name template,
// the start index and the four options, kept in velmora.ini.
#pragma once

#include <velmora/win.h>

#include "pictures/picture_record.h"

namespace velmora::app {

// Runs the dialog modally over the thumbnail window `owner`, for the
// settings block of the thumbnail record's view. Normally it starts from
// velmora.ini (or the defaults); with `fromRun` it shows the block as the
// run left it, so that a refused step can be changed. DID_OK (settings in
// the block and stored) or DID_CANCEL.
ULONG RunFileSettingDialog(HWND owner, PictureRecord& thumbnail, bool fromRun);

}  // namespace velmora::app
