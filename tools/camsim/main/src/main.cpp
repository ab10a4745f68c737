// velmora-camsim: a Tarq, Zolk or Wemb camera on a virtual line or a
// pseudo-terminal, for tests, demos and users without a camera.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "camsim/tarq_camera.h"
#include "camsim/tarq_encoder_pipeline.h"
#include "camsim/wemb_camera.h"
#include "camsim/wemb_encoder_pipeline.h"
#include "camsim/zolk_camera.h"
#include "camsim/zolk_encoder_pipeline.h"
#include "camsim_options.h"
#include "simline_camera_line.h"

namespace velmora::camsim {
namespace {

char gSocketPath[4096];

void StopOnSignal(int) {
    if (gSocketPath[0]) unlink(gSocketPath);
    _exit(0);
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-camsim: %s\n", message.c_str());
    return 1;
}

// The device line tells the host (and a waiting test) that the camera is ready.
void AnnounceDevice(const std::string& device) {
    std::printf("%s\n", device.c_str());
    std::fflush(stdout);
}

// Takes the camera's first pictures, then tells the host it is ready and
// serves it.
template <class Camera>
int PopulateAndServe(Camera& camera, const std::string& device) {
    std::string error;
    if (!camera.Populate(&error)) return Fail(error);
    AnnounceDevice(device);
    camera.Serve();
    return 0;
}

int RunTarq(const CamsimOptions& options, CameraLine& line, const PictureContent& content,
            ExchangeLog& log, const std::string& device) {
    TarqEncoderPipeline imaging;
    TarqCameraSetup setup;
    setup.memoryPictures = options.count;
    setup.cardPictures = options.card;
    setup.bootMode = options.boot;
    TarqCamera camera(line, imaging, content, options.faults, log, setup);
    return PopulateAndServe(camera, device);
}

int RunWemb(const CamsimOptions& options, CameraLine& line, const PictureContent& content,
            ExchangeLog& log, const std::string& device) {
    WembEncoderPipeline imaging;
    WembCamera camera(line, imaging, content, options.faults, log, options.count);
    return PopulateAndServe(camera, device);
}

int RunZolk(const CamsimOptions& options, CameraLine& line, const PictureContent& content,
            ExchangeLog& log, const std::string& device) {
    ZolkEncoderPipeline imaging;
    ZolkCameraSetup setup;
    setup.pictures = options.count;
    setup.loader = options.boot;
    ZolkCamera camera(line, imaging, content, options.faults, log, setup);
    return PopulateAndServe(camera, device);
}

int Run(int argc, char** argv) {
    std::string error;
    std::optional<CamsimOptions> options = ParseCamsimOptions(
        std::span<const char* const>(argv + 1, static_cast<size_t>(argc - 1)), &error);
    if (!options) {
        std::fprintf(stderr, "velmora-camsim: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(CamsimHelp().c_str(), stdout);
        return 0;
    }
    // Ends with the parent, so that a crashed test leaves no simulator behind.
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) return 0;
    signal(SIGPIPE, SIG_IGN);
    std::strncpy(gSocketPath, options->socketPath.c_str(), sizeof gSocketPath - 1);
    signal(SIGTERM, StopOnSignal);
    signal(SIGINT, StopOnSignal);

    ExchangeLog log;
    if (!options->logPath.empty() && !log.Open(options->logPath, &error)) return Fail(error);
    std::optional<PictureContent> content = PictureContent::Create(options->content, &error);
    if (!content) return Fail(error);

    const bool pty = options->socketPath.empty();
    SimLineOptions lineOptions;
    lineOptions.timing = options->timing;
    // A pseudo-terminal shows no breaks, so the two ends' rates cannot be
    // kept together there: the camera follows the protocol logically.
    lineOptions.garbleOnRateMismatch = !pty;
    lineOptions.cameraRate = 9600;
    std::unique_ptr<SimLineServer> server =
        pty ? SimLineServer::OpenPseudoTerminal(lineOptions, &error)
            : SimLineServer::ListenSocket(options->socketPath, lineOptions, &error);
    if (!server) return Fail(error);
    const std::string device = server->HostDevice();
    SimLineCameraLine line(std::move(server), !pty, log);

    switch (options->camera) {
        case CameraModel::Tarq:
            return RunTarq(*options, line, *content, log, device);
        case CameraModel::Zolk:
            return RunZolk(*options, line, *content, log, device);
        case CameraModel::Wemb:
            return RunWemb(*options, line, *content, log, device);
    }
    return 1;
}

}  // namespace
}  // namespace velmora::camsim

int main(int argc, char** argv) {
    return velmora::camsim::Run(argc, argv);
}
