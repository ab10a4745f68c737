#include "camsim/picture_content.h"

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
    }
    if (content.files_.empty()) {
        *error = "no .ppm or .png pictures in " + options.imagesFolder;
        return std::nullopt;
    }
    return content;
}

RgbImage PictureContent::Picture(unsigned index, int width, int height) const {
    if (!files_.empty()) return ScaleToCover(files_[index % files_.size()], width, height);
    const int scene = (static_cast<int>(firstScene_) + static_cast<int>(index % kSceneCount)) %
                      kSceneCount;
    return RenderScene(static_cast<Scene>(scene), width, height);
}

}  // namespace velmora::camsim
