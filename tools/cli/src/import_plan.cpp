/*
 * Gathers and checks what an import needs before any picture is transferred, and returns either a
 * complete plan or the first error. PlanImport checks the range against --delete, loads the
 * journal, has the camera describe each picture, and then checks the name template against those
 * descriptions. Identities and metadata are worked out last, from the same descriptions.
 */
#include "import_plan.h"

#include "cancel_flag.h"
#include "default_names.h"
#include "file_name_template.h"
#include "picture_identity.h"

namespace velmora::cli {
namespace {

// --delete reaches only what the camera can delete, so a range it cannot
// serve is refused before anything is transferred.
std::optional<CliError> DeleteProblem(CameraSource& camera, const std::vector<int>& numbers,
                                      int cameraPictures) {
    switch (camera.Deletes()) {
        case DeleteReach::kNone:
            return CliError{kExitUsage, "--delete: this camera cannot delete pictures"};
        case DeleteReach::kAllOnly:
            // Only the count is compared: with 12 pictures on the camera, a range of 12 passes and
            // one of 11 is refused. This relies on `numbers` holding no duplicates.
            if (static_cast<int>(numbers.size()) != cameraPictures)
                return CliError{kExitUsage,
                                "--delete: the Tarq camera deletes all its pictures at once; "
                                "use the range all"};
            return std::nullopt;
        case DeleteReach::kLastOrAll:
            // Relies on ascending order, so that back() is the highest number: of 12 pictures, 9
            // to 12 passes and 3 to 5 is refused. An empty range has no back() and passes.
            if (!numbers.empty() && numbers.back() != cameraPictures)
                return CliError{kExitUsage,
                                "--delete: the Zolk camera deletes from its last "
                                "picture down; the range must end at picture " +
                                    std::to_string(cameraPictures)};
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

Outcome<ImportPlan> PlanImport(const CliOptions& options, CameraSource& camera,
                               const CameraStatus& status, const std::vector<int>& numbers,
                               bool thumbnails) {
    ImportPlan plan;
    plan.camera = CameraIdentity(status);
    plan.cameraPictures = status.pictures;
    if (options.deleteAfter)
        if (auto problem = DeleteProblem(camera, numbers, status.pictures)) return *problem;
    auto journal = ImportJournal::Load(options.outputDirectory);
    if (auto* error = std::get_if<CliError>(&journal)) return *error;
    plan.journal = std::move(std::get<ImportJournal>(journal));

    std::vector<PictureSummary> summaries;
    for (int number : numbers) {
        // Tested before each Describe, so an interrupt ends the loop before the camera is asked
        // about another picture.
        if (Interrupted()) return CliError{kExitInterrupted, "interrupted"};
        auto described = camera.Describe(number);
        if (auto* error = std::get_if<CliError>(&described)) return *error;
        summaries.push_back(std::get<PictureSummary>(described));
    }
    const std::string pattern =
        options.nameTemplate.value_or(thumbnails ? kDefaultThumbnailTemplate : kDefaultTemplate);
    // A missing capture time matters only if the template uses it. One such picture refuses the
    // whole range, so no import stops halfway for want of a name.
    if (TemplateUsesCaptureTime(pattern))
        for (const PictureSummary& summary : summaries)
            if (!summary.taken)
                return CliError{kExitUsage, "picture " + std::to_string(summary.number) +
                                                " has no capture time, so the name template's "
                                                "%Y %m %d %H %M %S cannot be filled"};
    // The identities are worked out from all summaries together and matched to them by index
    // below, so there must be one for each summary, in the same order.
    std::vector<std::string> identities = PictureIdentities(summaries);
    // `kept` starts empty: at this point no picture has a reason to stay on the camera.
    for (size_t i = 0; i < summaries.size(); ++i)
        plan.pictures.push_back(
            {summaries[i], identities[i], MetadataFor(status.model, summaries[i]), ""});
    return plan;
}

}  // namespace velmora::cli
