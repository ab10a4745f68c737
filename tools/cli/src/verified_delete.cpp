/*
 * Deletes imported pictures from the camera, leaving those the plan marks with a reason in `kept`,
 * and returns the exit status. One call clears the camera when the plan covers all its pictures
 * and none is kept; otherwise pictures go singly, if the camera can do that.
 */
#include "verified_delete.h"

#include <cstdio>

#include "commands.h"
#include "display_text.h"

namespace velmora::cli {
namespace {

void Say(const std::string& text) {
    std::fprintf(stderr, "velmora-cli: %s\n", TerminalText(text).c_str());
}

}  // namespace

int DeleteVerifiedPictures(CameraSource& camera, const ImportPlan& plan) {
    int status = kExitOk;
    for (const PlannedPicture& picture : plan.pictures) {
        if (picture.kept.empty()) continue;
        Say("picture " + std::to_string(picture.summary.number) +
            " stays on the camera: " + picture.kept);
        status = kExitOutput;
    }
    const bool wholeCamera = static_cast<int>(plan.pictures.size()) == plan.cameraPictures;
    if (status == kExitOk && wholeCamera) {
        // An empty camera needs no delete command and no message.
        if (plan.pictures.empty()) return kExitOk;
        auto deleted = camera.Delete("all");
        if (auto* error = std::get_if<CliError>(&deleted)) {
            Report(*error);
            Say("all pictures stay on the camera");
            return error->exitStatus;
        }
        Say("deleted pictures 1-" + std::to_string(plan.cameraPictures) + " from the camera");
        return kExitOk;
    }
    if (camera.Deletes() != DeleteReach::kLastOrAll) {
        Say("the camera deletes its pictures only all at once: all stay on the camera");
        return status;
    }
    // The camera deletes its last picture: from the top of the range down,
    // up to the first picture that stays.
    for (auto it = plan.pictures.rbegin(); it != plan.pictures.rend(); ++it) {
        // Relies on the plan being in ascending order. With pictures 1-5 and 3 kept, 5 and 4 are
        // deleted and the loop stops; 1 and 2 stay too, and the result is kExitOutput.
        if (!it->kept.empty()) break;
        const std::string number = std::to_string(it->summary.number);
        auto deleted = camera.Delete(number);
        if (auto* error = std::get_if<CliError>(&deleted)) {
            Report(*error);
            Say("picture " + number + " and those before it stay on the camera");
            // Deletions already made stand, and this error replaces the earlier status.
            return error->exitStatus;
        }
        Say("deleted picture " + number + " from the camera");
    }
    return status;
}

}  // namespace velmora::cli
