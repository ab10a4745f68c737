// What the pictures of a simulated camera show: --scene, --count, --images.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "camsim/scene.h"

namespace velmora::camsim {

struct ContentOptions {
    std::string imagesFolder;    // --images: pictures from files, in name order
    std::optional<Scene> scene;  // --scene: the first scene (later ones cycle from it)
};

// Picture `index` (0-based) of a camera, at the camera's size. Files are
// taken in turn and repeat; scenes cycle from the chosen one. Rendered
// pictures are kept, since the content repeats.
class PictureContent {
  public:
    static std::optional<PictureContent> Create(const ContentOptions& options, std::string* error);
    const RgbImage& Picture(unsigned index, int width, int height) const;
    // What picture `index` shows: the scene's name or the file's name.
    std::string Label(unsigned index) const;
    // Pictures with the same slot show the same thing.
    unsigned Slot(unsigned index) const { return index % Period(); }

  private:
    Scene SceneAt(unsigned index) const;
    unsigned Period() const;

    std::vector<RgbImage> files_;
    std::vector<std::string> fileNames_;
    Scene firstScene_ = Scene::ColourChart;
    struct Key {
        unsigned slot;
        int width;
        int height;
        // clang-tidy 14 takes the 0 that a defaulted <=> compares with for a null pointer.
        auto operator<=>(const Key&) const = default;  // NOLINT(modernize-use-nullptr)
    };
    mutable std::map<Key, RgbImage> rendered_;
};

}  // namespace velmora::camsim
