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
        content.fileNames_.push_back(std::filesystem::path(path).stem().string());
    }
    if (content.files_.empty()) {
        *error = "no .ppm or .png pictures in " + options.imagesFolder;
        return std::nullopt;
    }
    return content;
}

RgbImage PictureContent::Picture(unsigned index, int width, int height) const {
    if (!files_.empty()) return ScaleToCover(files_[index % files_.size()], width, height);
    return RenderScene(SceneAt(index), width, height);
}

std::string PictureContent::Label(unsigned index) const {
    if (!fileNames_.empty()) return fileNames_[index % fileNames_.size()];
    return SceneName(SceneAt(index));
}

Scene PictureContent::SceneAt(unsigned index) const {
    return static_cast<Scene>((static_cast<unsigned>(firstScene_) + index % kSceneCount) %
                              kSceneCount);
}

}  // namespace velmora::camsim
