#include "batch_conversion.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "cancel_flag.h"
#include "native_files.h"
#include "sdk_session.h"

namespace velmora::cli {
namespace {

// Freed picture buffers stay with the process and serve the next file, so
// a batch does not fault fresh pages in for every picture.
void KeepFreedBuffers() {
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

class Batch {
  public:
    Batch(const CliOptions& options, const std::vector<ConversionJob>& jobs)
        : options_(options), jobs_(jobs), outcomes_(jobs.size()) {}

    // A worker: takes the next input until there is none or the run stops.
    void Work(SdkSession& session) {
        // The calling thread takes the stopping signals; this one only
        // notices them.
        InterruptsHeld quiet;
        for (size_t i = next_++; i < jobs_.size() && !stopped_; i = next_++) {
            ConversionOutcome outcome = Convert(session, jobs_[i]);
            std::lock_guard lock(mutex_);
            outcomes_[i] = std::move(outcome);
            ready_.notify_all();
        }
    }

    // The outcome of input i, once a worker has it.
    const ConversionOutcome& Await(size_t i) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return outcomes_[i].has_value(); });
        return *outcomes_[i];
    }

    void Stop() { stopped_ = true; }

  private:
    ConversionOutcome Convert(SdkSession& session, const ConversionJob& job) {
        ConversionOutcome outcome;
        if (Interrupted() || stopped_) {
            outcome.error = CliError{kExitInterrupted, "interrupted"};
            return outcome;
        }
        auto file = ReadNativeFile(job.path);
        if (auto* error = std::get_if<CliError>(&file)) {
            outcome.error = *error;
            return outcome;
        }
        TransferProgress progress{
            [&](int, uint64_t, uint64_t) { return !Interrupted() && !stopped_; }};
        auto block = ConvertNativeFile(session, job.path, std::get<std::vector<uint8_t>>(file),
                                       options_.render, progress);
        if (auto* error = std::get_if<CliError>(&block)) {
            outcome.error = *error;
            return outcome;
        }
        for (OutputFormat format : options_.formats) {
            OutputResult written =
                WritePictureBlock(OutputPath(options_.outputDirectory, job.baseName, format),
                                  std::get<std::vector<uint8_t>>(block), format, options_.existing);
            const bool failed = written.kind == OutputResult::Kind::kFailed ||
                                written.kind == OutputResult::Kind::kExists;
            outcome.files.emplace_back(format, std::move(written));
            if (failed) break;  // the run ends here, as it would one file at a time
        }
        return outcome;
    }

    const CliOptions& options_;
    const std::vector<ConversionJob>& jobs_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<ConversionOutcome>> outcomes_;
};

}  // namespace

std::optional<CliError> ConvertFiles(const CliOptions& options,
                                     const std::vector<ConversionJob>& jobs, unsigned workers,
                                     const ConversionDelivery& deliver) {
    KeepFreedBuffers();
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs.size())));
    std::vector<std::unique_ptr<SdkSession>> sessions;
    for (unsigned w = 0; w < workers; ++w) {
        auto session = SdkSession::OpenOffline();
        if (auto* error = std::get_if<CliError>(&session)) return *error;
        sessions.push_back(std::move(std::get<std::unique_ptr<SdkSession>>(session)));
    }
    Batch batch(options, jobs);
    std::vector<std::thread> threads;
    threads.reserve(sessions.size());
    for (auto& session : sessions)
        threads.emplace_back([&batch, worker = session.get()] { batch.Work(*worker); });
    for (size_t i = 0; i < jobs.size(); ++i) {
        const ConversionOutcome& outcome = batch.Await(i);
        const bool interrupted = outcome.error && outcome.error->exitStatus == kExitInterrupted;
        if (!deliver(i, outcome) || interrupted) {
            batch.Stop();
            break;
        }
    }
    batch.Stop();
    for (auto& thread : threads) thread.join();
    return std::nullopt;
}

}  // namespace velmora::cli
