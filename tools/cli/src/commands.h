// The commands of velmora-cli. Each returns the exit status; errors have
// been printed as one line on standard error.
#pragma once

#include <memory>

#include "camera_source.h"
#include "cli_options.h"

namespace velmora::cli {

int RunCommand(const CliOptions& options);

// Prints the error as one line and returns its exit status.
int Report(const CliError& error);
// Prints a problem that does not stop the run, as one line.
void ReportWarning(const std::string& message);

// Prints a written or skipped file on standard output; returns the exit
// status the result means.
int ReportOutput(const CliOptions& options, const OutputResult& result);

// A picture's summary as a JSON object (list, take).
std::string SummaryJson(const PictureSummary& summary);

Outcome<std::unique_ptr<CameraSource>> OpenCameraSource(const CliOptions& options);

int RunStatus(const CliOptions& options, CameraSource& camera);
int RunList(const CliOptions& options, CameraSource& camera);
int RunFetch(const CliOptions& options, CameraSource& camera, bool thumbnails);
int RunDelete(const CliOptions& options, CameraSource& camera);
int RunTake(const CliOptions& options, CameraSource& camera);
int RunConfig(const CliOptions& options, CameraSource& camera);
int RunFirmware(const CliOptions& options, CameraSource& camera);
int RunConvert(const CliOptions& options);
int RunInfo(const CliOptions& options);

}  // namespace velmora::cli
