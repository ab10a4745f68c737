/*
 * Supplies numbered pictures from a folder of files or, when no folder is given, from the built-in
 * scenes. Create loads all the files up front, so a bad one fails at the start. Picture reduces
 * the index to a slot and renders each slot and size once, on first use.
 */
#include "camsim/picture_content.h"

#include <filesystem>

#include "camsim/picture_file.h"

namespace velmora::camsim {

std::optional<PictureContent> PictureContent::Create(const ContentOptions& options,
                                                     std::string* error) {
    PictureContent content;
    if (options.scene) content.firstScene_ = *options.scene;
    if (options.imagesFolder.empty()) return content;
    for (const std::string& path : ListPictureFiles(options.imagesFolder)) {
        std::optional<RgbImage> image = ReadPictureFile(path, error);
        if (!image) return std::nullopt;
        content.files_.push_back(std::move(*image));
        // Grows in step with files_, so that one slot finds both the picture and its label.
        content.fileNames_.push_back(std::filesystem::path(path).stem().string());
    }
    if (content.files_.empty()) {
        *error = "no .ppm or .png pictures in " + options.imagesFolder;
        return std::nullopt;
    }
    return content;
}

const RgbImage& PictureContent::Picture(unsigned index, int width, int height) const {
    const Key key{Slot(index), width, height};
    auto it = rendered_.find(key);
    if (it == rendered_.end()) {
        RgbImage image = files_.empty() ? RenderScene(SceneAt(index), width, height)
                                        : ScaleToCover(files_[key.slot], width, height);
        // Map entries do not move when others are added, so references handed out earlier stay
        // valid.
        it = rendered_.emplace(key, std::move(image)).first;
    }
    return it->second;
}

unsigned PictureContent::Period() const {
    return files_.empty() ? kSceneCount : static_cast<unsigned>(files_.size());
}

std::string PictureContent::Label(unsigned index) const {
    if (!fileNames_.empty()) return fileNames_[index % fileNames_.size()];
    return SceneName(SceneAt(index));
}

Scene PictureContent::SceneAt(unsigned index) const {
    // Starting from Photo (3), index 2 gives (3 + 2) % 4 = 1, the Gradient.
    return static_cast<Scene>((static_cast<unsigned>(firstScene_) + index % kSceneCount) %
                              kSceneCount);
}

}  // namespace velmora::camsim
