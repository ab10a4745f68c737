/*
 * Probes the serial candidates in parallel and turns the findings into a report or a choice of
 * port. DetectCameras gathers the results and drops those not worth telling; RunDetect prints
 * them, and ResolveAutoPort needs exactly one camera among them to fill in port and model. A
 * camera that is busy or refuses still counts as found, since both go by the camera field and not
 * by the answer.
 */
#include "camera_detection.h"

#include <cerrno>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "display_text.h"
#include "port_problem.h"
#include "serial_devices.h"

namespace velmora::cli {
namespace {

bool WorthTelling(const ProbeResult& result, bool quietIfUnusable) {
    // With quietIfUnusable set, a failed open is told only when access was denied or the device is
    // in use: EBUSY is reported, EIO dropped. Without it only ENOENT is dropped, so EIO is told.
    if (result.camera || result.problem.empty()) return true;
    if (!quietIfUnusable) return result.openError != ENOENT;
    return result.openError == EACCES || result.openError == EPERM || result.openError == EBUSY;
}

std::string ResultJson(const ProbeResult& result) {
    std::string json = "{\"port\": " + JsonString(result.port) + ", \"camera\": ";
    json += result.camera ? JsonString(CameraModelName(*result.camera)) : "null";
    // Written only with a camera, because the field defaults to kReady and would otherwise read as
    // a reply from an empty port.
    if (result.camera) json += ", \"answer\": " + JsonString(CameraAnswerName(result.answer));
    if (!result.detail.empty()) json += ", \"detail\": " + JsonString(result.detail);
    if (!result.problem.empty()) json += ", \"problem\": " + JsonString(result.problem);
    return json + "}";
}

std::vector<ProbeResult> Cameras(const std::vector<ProbeResult>& results) {
    std::vector<ProbeResult> cameras;
    for (const auto& result : results)
        if (result.camera) cameras.push_back(result);
    return cameras;
}

}  // namespace

std::vector<ProbeResult> DetectCameras(CameraModel model) {
    const std::vector<SerialCandidate> candidates = ListSerialCandidates();
    // Sized up front so that each thread writes its own element and the vector never reallocates;
    // that is why no lock is needed.
    std::vector<ProbeResult> results(candidates.size());
    {
        // The threads join when this block ends, so the results are complete before they are read
        // below. The index is captured by value because the loop moves it on while they run.
        std::vector<std::jthread> probes;
        for (size_t i = 0; i < candidates.size(); ++i)
            probes.emplace_back([&, i] { results[i] = ProbePort(candidates[i].port, model); });
    }
    std::vector<ProbeResult> told;
    for (size_t i = 0; i < candidates.size(); ++i)
        if (WorthTelling(results[i], candidates[i].quietIfUnusable)) told.push_back(results[i]);
    return told;
}

std::string DetectionLine(const ProbeResult& result) {
    if (!result.problem.empty()) return result.problem;
    std::string line = PortNames(result.port) + ": ";
    if (!result.camera) return line + "no camera";
    line += std::string(CameraModelName(*result.camera)) + " camera";
    if (result.answer != CameraAnswer::kReady)
        line += std::string(" (") + CameraAnswerName(result.answer) + ")";
    if (!result.detail.empty()) line += ", " + result.detail;
    return line;
}

int RunDetect(const CliOptions& options) {
    if (!options.arguments.empty()) return Report({kExitUsage, "usage: velmora-cli detect"});
    const std::vector<ProbeResult> results = DetectCameras(options.camera);
    if (options.json) {
        std::string json;
        for (const auto& result : results) json += (json.empty() ? "" : ", ") + ResultJson(result);
        std::printf("[%s]\n", json.c_str());
    } else if (!options.quiet) {
        for (const auto& result : results)
            std::printf("%s\n", TerminalText(DetectionLine(result)).c_str());
        if (results.empty()) std::printf("no serial ports found\n");
    }
    // The exit status follows the cameras found and not the output mode, so it still tells the
    // result when quiet prints nothing.
    return Cameras(results).empty() ? kExitCamera : kExitOk;
}

Outcome<CliOptions> ResolveAutoPort(const CliOptions& options) {
    const std::vector<ProbeResult> results = DetectCameras(options.camera);
    const std::vector<ProbeResult> cameras = Cameras(results);
    std::string list;
    // The leading blank or semicolon belongs to the list, so a message ends cleanly when there is
    // nothing to list. Without a camera the list gives the finding for each port told about.
    for (const auto& result : (cameras.empty() ? results : cameras))
        list += (list.empty() ? " " : "; ") + DetectionLine(result);
    if (cameras.empty())
        return CliError{kExitCamera, "-p auto: no camera found on any serial port" + list};
    if (cameras.size() > 1)
        return CliError{kExitCamera, "-p auto: " + std::to_string(cameras.size()) +
                                         " cameras found, name one with -p:" + list};
    CliOptions resolved = options;
    resolved.port = cameras[0].port;
    resolved.camera = *cameras[0].camera;
    return resolved;
}

}  // namespace velmora::cli
