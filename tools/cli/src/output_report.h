// What a picture-writing run (get, thumbs, convert) tells on standard
// output: one line per file written or skipped, or with --json one array
// holding an object per picture (its number or input file, the files written
// with their sizes, or its error). Errors also go to standard error.
#pragma once

#include <string>

#include "cli_options.h"

namespace velmora::cli {

class OutputReport {
  public:
    explicit OutputReport(const CliOptions& options) : options_(options) {}
    // Prints the JSON array, whichever way the run ended.
    ~OutputReport();
    OutputReport(const OutputReport&) = delete;
    OutputReport& operator=(const OutputReport&) = delete;

    // Starts the entry of a camera picture, or of an input file.
    void StartPicture(int number);
    void StartInput(const std::string& path);

    // A file's result; returns the exit status it means.
    int File(const OutputResult& result, OutputFormat format);
    // The error that ended the current picture (or the run); returns its
    // exit status.
    int Error(const CliError& error);

  private:
    void CloseEntry();
    const CliOptions& options_;
    std::string json_;   // the entries so far
    std::string entry_;  // the open entry's fields
    std::string files_;  // its files
    bool open_ = false;
};

}  // namespace velmora::cli
