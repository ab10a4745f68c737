// convert's work on several files at a time: each worker thread has its own
// SDK session and reads, converts and writes whole files; the results come
// back to the calling thread in the order of the inputs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "picture_output.h"

namespace velmora::cli {

struct ConversionJob {
    std::string path;
    std::string baseName;  // of the files written
};

// What became of one input: the files written (or skipped, or refused), in
// the order of the formats, or the error that ended it.
struct ConversionOutcome {
    std::optional<CliError> error;
    bool dataEndedEarly = false;
    std::vector<std::pair<OutputFormat, OutputResult>> files;
};

// Answers false to stop the run: no further input is started.
using ConversionDelivery = std::function<bool(size_t index, const ConversionOutcome& outcome)>;

// Converts `jobs` on `workers` threads (at least one), each input on its
// own; `deliver` runs on the calling thread, for the inputs in order, until
// it answers false or an input is interrupted. The output directory is
// synced before an input's files are delivered, once for all inputs that
// have finished by then, so every file delivered as written is durable. A
// session that cannot be opened ends the run before anything is read; a
// failing directory sync ends it before the files it should have covered
// are delivered.
std::optional<CliError> ConvertFiles(const CliOptions& options,
                                     const std::vector<ConversionJob>& jobs, unsigned workers,
                                     const ConversionDelivery& deliver);

}  // namespace velmora::cli
