// Icon resources: found by module handle and id like the other resources,
// their images turned from key rows into pels when asked for.
#include <velmora/kernel.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "program_sets.h"

namespace velmora::win {
namespace {

// The static is built on the first call, so a set registered while other units are still being
// initialised finds it ready.
ProgramSets<const ICONSET*>& Icons() {
    static ProgramSets<const ICONSET*> sets;
    return sets;
}

// The icon's images: the program's registered sets for module 0, else the
// set the module exports. Empty when there is no such icon.
std::vector<ICONIMAGE> ImagesOf(HMODULE hmod, ULONG id) {
    auto imagesIn = [id](const ICONSET* set) {
        std::vector<ICONIMAGE> images;
        for (ULONG i = 0; set != nullptr && set->icons != nullptr && i < set->cIcons; ++i) {
            const ICONTABLE& icon = set->icons[i];
            // A matching entry without images is passed over and the search goes on, so a later
            // entry with the same id can still supply them.
            if (icon.id != id || icon.images == nullptr) continue;
            // Only the image records are copied; their rows, keys and colours remain in the memory
            // of the set's owner.
            images.assign(icon.images, icon.images + icon.cImages);
            break;
        }
        return images;
    };
    if (hmod != 0) {
        PFN export_ = nullptr;
        // For a module there is no fallback to the program's own sets: without the export the icon
        // does not exist.
        if (DosQueryProcAddr(hmod, 0, VELMORA_ICONS_EXPORT, &export_) != 0) return {};
        return imagesIn(reinterpret_cast<PFNICONS>(export_)());
    }
    std::vector<ICONIMAGE> images;
    Icons().ForEach([&](const ICONSET* set) {
        // Each visited set overwrites the result, so this relies on the visit ending when the
        // callback returns true.
        images = imagesIn(set);
        return !images.empty();
    });
    return images;
}

}  // namespace
}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT BOOL WinRegisterIcons(const ICONSET* pSet) {
    return Icons().Register(pSet, pSet) ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL WinUnregisterIcons(const ICONSET* pSet) {
    return Icons().Unregister(pSet) ? TRUE : FALSE;
}

VELMORA_EXPORT ULONG WinQueryIconSizes(HMODULE hmod, ULONG id, PULONG acx, ULONG cMax) {
    std::vector<ULONG> sizes;
    for (const ICONIMAGE& image : ImagesOf(hmod, id)) sizes.push_back(image.cx);
    std::sort(sizes.begin(), sizes.end());
    // The result counts all the images, however few fit the buffer. With widths 48, 16 and 32 and
    // room for two, 16 and 32 are stored and 3 is returned; a null buffer just asks for the count.
    for (ULONG i = 0; acx != nullptr && i < cMax && i < sizes.size(); ++i) acx[i] = sizes[i];
    return static_cast<ULONG>(sizes.size());
}

VELMORA_EXPORT BOOL WinQueryIconPels(HMODULE hmod, ULONG id, ULONG cx, PULONG aulPels,
                                     ULONG cPels) {
    if (aulPels == nullptr) return FALSE;
    for (const ICONIMAGE& image : ImagesOf(hmod, id)) {
        if (image.cx != cx) continue;
        // The first image of the wanted width decides: if it is incomplete or the buffer too
        // small, no other is tried. The buffer is counted in pels, so 32 by 32 needs 1024.
        if (image.rows == nullptr || image.pszKeys == nullptr || image.colours == nullptr ||
            cPels < ULONG{image.cx} * image.cy) {
            return FALSE;
        }
        size_t keys = std::strlen(image.pszKeys);
        for (ULONG y = 0; y < image.cy; ++y) {
            const char* row = image.rows[y];
            // A short row fails the whole call, though the rows before it have already been
            // written to the buffer.
            if (row == nullptr || std::strlen(row) < image.cx) return FALSE;
            for (ULONG x = 0; x < image.cx; ++x) {
                const char* key =
                    static_cast<const char*>(std::memchr(image.pszKeys, row[x], keys));
                // A character's place among the keys selects its colour: with the keys "ab", a 'b'
                // takes colours[1]. A character that is no key gives 0.
                aulPels[y * image.cx + x] = key ? image.colours[key - image.pszKeys] : 0;
            }
        }
        return TRUE;
    }
    return FALSE;
}
