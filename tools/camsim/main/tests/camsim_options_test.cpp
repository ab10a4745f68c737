/*
 * Checks the simulator's command-line parser and its help text. Each test hands a list of words to
 * Parse, with no program name in front, and looks at the options that come back or, when none do,
 * at the error text.
 */
#include "camsim_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::camsim {
namespace {

std::optional<CamsimOptions> Parse(std::vector<const char*> args, std::string* error) {
    return ParseCamsimOptions(args, error);
}

TEST(CamsimOptions, FullTarqLine) {
    std::string error;
    auto o = Parse({"tarq", "--line", "/tmp/x.sock", "--scene", "photo", "--count", "7", "--card",
                    "2", "--timing", "--faults", "busy@2", "--log", "l.txt", "--boot"},
                   &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->camera, CameraModel::Tarq);
    EXPECT_EQ(o->socketPath, "/tmp/x.sock");
    EXPECT_EQ(o->content.scene, Scene::Photo);
    EXPECT_EQ(o->count, 7u);
    EXPECT_EQ(o->card, 2u);
    EXPECT_TRUE(o->timing);
    EXPECT_TRUE(o->faults.Hits(FaultKind::Busy, 2));
    EXPECT_EQ(o->logPath, "l.txt");
    EXPECT_TRUE(o->boot);
}

TEST(CamsimOptions, DefaultsToAPseudoTerminalWithFourPicturesAndNoCard) {
    std::string error;
    auto o = Parse({"wemb"}, &error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->camera, CameraModel::Wemb);
    EXPECT_TRUE(o->socketPath.empty());
    EXPECT_EQ(o->count, 4u);
    EXPECT_FALSE(o->card);
    // Help needs no camera name, although an empty list is refused below.
    EXPECT_TRUE(Parse({"--help"}, &error)->help);
}

TEST(CamsimOptions, RefusesContradictionsAndBadValues) {
    // Each entry must fail by itself: among them a count of 256, a count with trailing text, two
    // ways to name the line, and a fault at command 0, since commands are counted from 1.
    const std::vector<std::vector<const char*>> bad = {
        {},
        {"tarq", "wemb"},
        {"nikon"},
        {"tarq", "--line"},
        {"tarq", "--line", "s", "--pty"},
        {"tarq", "--scene", "moon"},
        {"tarq", "--scene", "chart", "--images", "d"},
        {"tarq", "--count", "256"},
        {"tarq", "--count", "3x"},
        {"wemb", "--card", "1"},
        {"wemb", "--boot"},
        {"tarq", "--faults", "busy@0"},
    };
    for (const auto& args : bad) {
        // A fresh string for each case, so that a message left from the one before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(CamsimOptions, HelpDocumentsEveryFault) {
    const std::string help = CamsimHelp();
    for (const char* word : {"checksum@N", "silent@N", "busy@N", "nak@N", "extra@N", "stall@N",
                             "drop@N", "--timing", "--boot", "--card"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace velmora::camsim
