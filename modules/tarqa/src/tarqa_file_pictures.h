// Picture files (.QPX) as pictures of the module: read whole, their
// information for the size queries, and their pictures and thumbnails.
#pragma once

#include "tarqa_context.h"

namespace velmora::tarqa {

// File `file` (1-based among the chosen files): kind 1 the picture, any
// other kind the thumbnail. 0, AM_ERR_FILE_OPEN, AM_ERR_FILE_READ,
// AM_ERR_MEMORY, AM_ERR_PICTURE or AM_ERR_THUMBNAIL.
USHORT GetFilePicture(ModuleContext& c, LONG file, ULONG kind, void* buffer, ULONG size,
                      HWND progressWindow);

// Q_SIZE of file `file`: from the cached information, read first if it
// holds another file. 0 when the file cannot be read, or (unless `mayWait`,
// as on a worker) while a transfer holds the camera library.
ULONG FileSizeAnswer(ModuleContext& c, LONG file, ULONG kind, bool mayWait);

}  // namespace velmora::tarqa
