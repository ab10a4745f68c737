// What tells one camera and one of its pictures from another without the
// picture's data: the camera's kind and owner text or identification
// number, and of each picture what the picture list gives (capture time,
// size of its data, shape, quality). The picture number is not part of it:
// deleting a picture on the camera renumbers the rest. Pictures that agree
// in all of it are told apart by their order ("#2" for the second).
#pragma once

#include <string>
#include <vector>

#include "camera_source.h"

namespace velmora::cli {

// "tarq:4f776e6572", "zolk:313233343536", "wemb": no tab or line break.
std::string CameraIdentity(const CameraStatus& status);

// One identity per picture, in the order given. The Wemb camera lists
// nothing but its picture count, so its pictures are known by number alone.
std::vector<std::string> PictureIdentities(const std::vector<PictureSummary>& pictures);

}  // namespace velmora::cli
