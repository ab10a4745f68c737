// What get and thumbs know before the first picture is transferred: each
// picture of the range as the picture list describes it, its identity and
// metadata, the output folder's import journal, and whether the name
// template and --delete can be served at all.
#pragma once

#include <string>
#include <vector>

#include "camera_source.h"
#include "cli_options.h"
#include "import_journal.h"
#include "picture_metadata.h"

namespace velmora::cli {

struct PlannedPicture {
    PictureSummary summary;
    std::string identity;
    PictureMetadata metadata;
    std::string kept;  // --delete: why the picture stays on the camera
};

struct ImportPlan {
    std::string camera;  // CameraIdentity
    int cameraPictures = 0;
    std::vector<PlannedPicture> pictures;
    ImportJournal journal;
};

Outcome<ImportPlan> PlanImport(const CliOptions& options, CameraSource& camera,
                               const CameraStatus& status, const std::vector<int>& numbers,
                               bool thumbnails);

}  // namespace velmora::cli
