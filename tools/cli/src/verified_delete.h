// get --delete: after the run, the pictures whose files were all synced and
// read back leave the camera, as far as the camera can delete them (the
// Tarq camera all at once, the Zolk camera all or its last picture); every
// picture that stays is named with its reason.
#pragma once

#include "camera_source.h"
#include "import_plan.h"

namespace velmora::cli {

// The run's exit status: kExitOutput when a file did not read back,
// kExitCamera when the camera refused a deletion.
int DeleteVerifiedPictures(CameraSource& camera, const ImportPlan& plan);

}  // namespace velmora::cli
