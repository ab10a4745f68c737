// get and thumbs: pictures from the camera into files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "cancel_flag.h"
#include "commands.h"
#include "default_names.h"
#include "dng_output.h"
#include "file_name_template.h"
#include "file_readback.h"
#include "hook_runner.h"
#include "import_plan.h"
#include "json_progress.h"
#include "output_report.h"
#include "picture_range.h"
#include "progress_bar.h"
#include "verified_delete.h"

namespace velmora::cli {

namespace {

// lstat does not follow links, so a symbolic link counts as no regular file even when its target
// is one.
bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// get --new: the formats of this picture whose files an earlier run wrote
// and that are still there are reported skipped and left out. With
// --delete, such a file must still read back as it was written.
std::vector<OutputFormat> FormatsToFetch(const CliOptions& options, ImportPlan& plan,
                                         PlannedPicture& picture, const std::string& pass,
                                         const std::string& base, OutputReport& report) {
    // Each format is either reported as skipped or returned, in the order asked for. An empty
    // result lets FetchPictures move on without any transfer.
    std::vector<OutputFormat> pending;
    for (OutputFormat format : options.formats) {
        // The journal is asked only with --new. Its key includes the pass, so a thumbnail's PNG
        // does not count as the picture's PNG.
        const JournalFile* known =
            options.onlyNew
                ? plan.journal.Find(plan.camera, picture.identity, pass, OutputFormatName(format))
                : nullptr;
        // The path tested is the one the journal gives, not the one the current template would
        // make, so a picture stays known after the template changes.
        if (known && IsRegularFile(plan.journal.PathOf(*known))) {
            const std::string path = plan.journal.PathOf(*known);
            report.File({OutputResult::Kind::kSkipped, path, "imported before"}, format);
            // kept holds the first problem found; later ones do not replace it. No bytes or
            // picture are at hand here, so the readback rests on the journal's size and CRC and on
            // whether the file decodes.
            if (options.deleteAfter && picture.kept.empty())
                picture.kept = ReadBackProblem(path, {format, known->size, known->crc, {}, {}});
            continue;
        }
        std::string path = OutputPath(options.outputDirectory, base, format);
        // Looking before the transfer saves fetching a picture whose files are all there. Such a
        // file was not matched to the picture, so with --delete it sets kept.
        if (options.existing == ExistingFilePolicy::kSkip && ::access(path.c_str(), F_OK) == 0) {
            report.File({OutputResult::Kind::kSkipped, path, ""}, format);
            if (options.deleteAfter && picture.kept.empty())
                picture.kept = path + ": an existing file was kept, not one of this picture";
        } else {
            pending.push_back(format);
        }
    }
    return pending;
}

// The pictures (or their thumbnails) into files, one after the other.
int FetchPictures(const CliOptions& options, CameraSource& camera, ImportPlan& plan,
                  bool thumbnails, OutputReport& report, ProgressBar& bar) {
    std::string pattern =
        options.nameTemplate.value_or(thumbnails ? kDefaultThumbnailTemplate : kDefaultTemplate);
    // Part of the journal key both in FormatsToFetch and in Record below; both must use the same
    // word, or --new would not find the files again.
    const std::string pass = thumbnails ? "thumbnail" : "picture";
    uint32_t index = options.firstIndex.value_or(0);
    int position = 0;
    const int total = static_cast<int>(plan.pictures.size());
    for (PlannedPicture& picture : plan.pictures) {
        const int number = picture.summary.number;
        if (Interrupted()) return report.Error({kExitInterrupted, "interrupted"});
        ++position;
        report.StartPicture(number);
        JsonProgress* json = RunJsonProgress();
        if (json) json->Picture(number, thumbnails, position, total);
        // With a first index the names count up per picture, skipped ones included; otherwise the
        // camera's number is used. Pictures 3 and 7 become 10 and 11 with a first index of 10, and
        // stay 3 and 7 without one.
        uint32_t nameIndex = options.firstIndex ? index++ : static_cast<uint32_t>(number);
        // The plan has checked that every picture has the fields the
        // template needs.
        std::string base =
            ExpandFileNameTemplate(pattern, nameIndex, picture.summary.taken).value_or("");
        std::vector<OutputFormat> pending =
            FormatsToFetch(options, plan, picture, pass, base, report);
        if (pending.empty()) continue;
        // The native file and the DNG come from the native file, the other
        // formats from a decoded picture.
        const auto fromNative = [](OutputFormat f) {
            return f == OutputFormat::kQpx || f == OutputFormat::kDng;
        };
        // With qpx and png pending both flags are set and the picture is transferred once; with
        // png alone only needPicture is set, and with qpx alone nothing is decoded.
        bool needNative = std::any_of(pending.begin(), pending.end(), fromNative);
        bool needPicture = !std::all_of(pending.begin(), pending.end(), fromNative);

        std::string label = (thumbnails ? "thumbnail " : "picture ") + std::to_string(number);
        // Feeds the bar and the JSON output during a transfer and returns false once an interrupt
        // has been seen.
        TransferProgress progress{[&](int percent, uint64_t bytes, uint64_t all) {
            bar.Update(percent, bytes, all);
            if (json) json->Progress(percent, bytes, all);
            return !Interrupted();
        }};
        // Everything is fetched before anything is written, so a failure
        // leaves no file of this picture behind.
        std::vector<uint8_t> native;
        std::optional<DecodedPicture> decoded;
        if (needNative) {
            bar.StartItem(label + " (native file)", position, total);
            auto fetched = camera.FetchNativeFile(number, progress);
            bar.FinishItem();
            if (auto* error = std::get_if<CliError>(&fetched)) return report.Error(*error);
            native = std::move(std::get<std::vector<uint8_t>>(fetched));
        }
        if (needPicture && needNative) {
            // One transfer per picture: the other formats come from the
            // native file that has just arrived.
            auto fromFile = camera.DecodeNativeFile(number, native, options.render);
            if (auto* error = std::get_if<CliError>(&fromFile)) return report.Error(*error);
            decoded = std::move(std::get<DecodedPicture>(fromFile));
        } else if (needPicture) {
            bar.StartItem(label, position, total);
            auto fetched = thumbnails ? camera.FetchThumbnail(number, options.render)
                                      : camera.FetchPicture(number, options.render, progress);
            bar.FinishItem();
            if (auto* error = std::get_if<CliError>(&fetched)) return report.Error(*error);
            decoded = std::move(std::get<DecodedPicture>(fetched));
        }
        // The pixels stand (the missing bytes read as zeros), but say so once.
        if (decoded && decoded->DataEndedEarly())
            ReportWarning(label + ": the picture data ended early");
        const PictureWriting writing{picture.metadata, options.jpegQuality};
        bool wrote = false;
        std::vector<FileForHook> hookFiles;
        for (OutputFormat format : pending) {
            std::string path = OutputPath(options.outputDirectory, base, format);
            OutputResult written =
                format == OutputFormat::kQpx
                    ? WriteRawFile(path, native, options.existing, DirectorySync::kEachFile,
                                   picture.metadata)
                : format == OutputFormat::kDng
                    ? WriteDngFile(path, native, options.render, options.existing,
                                   DirectorySync::kEachFile, picture.metadata)
                    : WritePicture(path, *decoded, format, options.existing,
                                   DirectorySync::kEachFile, writing);
            if (written.kind == OutputResult::Kind::kWritten) {
                wrote = true;
                hookFiles.push_back({path, format});
                // Only written files enter the journal; size and CRC are what a later --new run
                // with --delete checks the file against.
                plan.journal.Record({plan.camera, picture.identity, number, pass,
                                     OutputFormatName(format), written.size, written.crc,
                                     base + OutputExtension(format)});
                if (options.deleteAfter && picture.kept.empty()) {
                    // The readback has to come while the fetched data is still in memory: expected
                    // only points at the decoded picture, which goes when this iteration ends.
                    WrittenFile expected{format, written.size, written.crc, {}, {}};
                    if (format == OutputFormat::kQpx)
                        expected.bytes = native;
                    else
                        expected.picture = &*decoded;
                    picture.kept = ReadBackProblem(path, expected);
                }
            } else if (options.deleteAfter && picture.kept.empty()) {
                picture.kept =
                    path + ": " + (written.error.empty() ? "not written" : written.error);
            }
            if (int status = report.File(written, format); status != kExitOk) {
                // The files written before the failure stay known.
                if (wrote) plan.journal.Save();
                return status;
            }
        }
        // Nothing new on disk means nothing to save and no hook to run.
        if (!wrote) continue;
        // Saved after each picture and before its hooks, so that a failing hook or a later
        // interrupt does not lose the record of files already on disk.
        if (AtomicWriteResult saved = plan.journal.Save(); !saved.ok())
            return report.Error(
                {kExitOutput, plan.journal.Path() + ": " + std::strerror(saved.error)});
        // Hooks get just the files written in this run; a status other than kExitOk stops the
        // remaining pictures.
        if (int status =
                RunPictureHooks(options, camera.Kind(), number, picture.summary.taken, hookFiles);
            status != kExitOk)
            return status;
    }
    return kExitOk;
}

// get --thumbs: the thumbnails under their own names, in the pictures'
// formats other than the native file and DNG (BMP when none is left).
CliOptions ThumbnailOptions(const CliOptions& options) {
    // Formats qpx and png become png, and qpx alone becomes bmp. The template is cleared so that
    // FetchPictures falls back to the thumbnail default; the first index stays, so both passes
    // number the pictures alike.
    CliOptions thumbs = options;
    thumbs.nameTemplate.reset();
    thumbs.formats.clear();
    for (OutputFormat format : options.formats)
        if (format != OutputFormat::kQpx && format != OutputFormat::kDng)
            thumbs.formats.push_back(format);
    if (thumbs.formats.empty()) thumbs.formats.push_back(OutputFormat::kBmp);
    return thumbs;
}

}  // namespace

// Status, range, output directory and plan come in this order, and a failure in one ends the
// command before a picture is fetched. The range needs the camera's picture count, and the
// directory is only made for a valid range. The caller must see to it that there is a first
// argument.
int RunFetch(const CliOptions& options, CameraSource& camera, bool thumbnails) {
    auto status = camera.Status();
    if (auto* error = std::get_if<CliError>(&status)) return Report(*error);
    const CameraStatus& cameraStatus = std::get<CameraStatus>(status);
    auto range = ParsePictureRange(options.arguments[0], cameraStatus.pictures);
    if (auto* error = std::get_if<RangeError>(&range)) return Report({kExitUsage, error->message});
    const auto& pictures = std::get<std::vector<int>>(range);
    if (std::string problem = EnsureOutputDirectory(options.outputDirectory); !problem.empty())
        return Report({kExitOutput, options.outputDirectory + ": " + problem});
    auto planned = PlanImport(options, camera, cameraStatus, pictures, thumbnails);
    if (auto* error = std::get_if<CliError>(&planned)) return Report(*error);
    ImportPlan& plan = std::get<ImportPlan>(planned);

    OutputReport report(options);
    ProgressBar bar(stderr, !options.quiet && !options.jsonProgress && ::isatty(STDERR_FILENO));
    // Both passes work on the same plan, so the thumbnail pass goes on with the journal and the
    // kept reasons of the first.
    int result = FetchPictures(options, camera, plan, thumbnails, report, bar);
    // The same camera session goes on with the thumbnails.
    if (result == kExitOk && !thumbnails && options.thumbnails)
        result = FetchPictures(ThumbnailOptions(options), camera, plan, true, report, bar);
    // Deleting waits until both passes have ended well; an error or interrupt in either leaves
    // this step out.
    if (result == kExitOk && options.deleteAfter) result = DeleteVerifiedPictures(camera, plan);
    return result;
}

}  // namespace velmora::cli
