// velmora-cli as a process against the camera simulators: the fixture the
// end-to-end tests share.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/beside_self.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "camsim/camsim_launcher.h"
#include "cli_run.h"

using velmora::camsim::CamsimProcess;
using velmora::camsim::LaunchOptions;

class CliEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time apart. The
        // removal clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() /
               ("cli-e2e-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    CamsimProcess Start(const std::string& camera, std::vector<std::string> arguments = {}) {
        LaunchOptions options;
        options.camera = camera;
        options.arguments = std::move(arguments);
        std::string error;
        auto sim = CamsimProcess::Launch(options, &error);
        if (!sim) ADD_FAILURE() << "simulator did not start: " << error;
        return std::move(*sim);
    }

    // Runs the tool; returns its exit status and fills `output` with what it
    // printed (both streams).
    // `environment` ("NAME=VALUE ...") is set for the tool only.
    int Cli(const std::string& arguments, std::string* output = nullptr,
            const std::string& environment = "") {
        int status = -1;
        // The shell interprets the arguments, so quotes, wildcards and substitutions in them take
        // effect. With an empty environment, env simply runs the tool.
        std::string out =
            Shell("env " + environment + " " + CliPath() + " " + arguments + " 2>&1", &status);
        if (output) *output = out;
        return status;
    }

    std::string Identify(const fs::path& file) {
        // Error output is included, so an unreadable file yields a message that shows in the
        // failed comparison.
        return Shell("identify -format '%w %h %z %[channels]' " + file.string() + " 2>&1");
    }

    fs::path dir_;
};
