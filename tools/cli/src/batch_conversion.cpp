#include "batch_conversion.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "cancel_flag.h"
#include "dng_output.h"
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

bool WroteFiles(const ConversionOutcome& outcome) {
    return std::any_of(outcome.files.begin(), outcome.files.end(), [](const auto& file) {
        return file.second.kind == OutputResult::Kind::kWritten;
    });
}

class Batch {
  public:
    Batch(const CliOptions& options, const std::vector<ConversionJob>& jobs, unsigned workers)
        : options_(options),
          jobs_(jobs),
          workers_(workers),
          directory_(options.outputDirectory.empty() ? "." : options.outputDirectory),
          outcomes_(jobs.size()),
          finishedAs_(jobs.size()) {}

    // A worker: opens its own session (the workers open theirs at the same
    // time) and, once every worker has one, takes the next input until there
    // is none or the run stops.
    void Work() {
        // The calling thread takes the stopping signals; this one only
        // notices them.
        InterruptsHeld quiet;
        auto opened = SdkSession::OpenOffline();
        if (!AllSessionsOpen(std::get_if<CliError>(&opened))) return;
        SdkSession& session = *std::get<std::unique_ptr<SdkSession>>(opened);
        for (size_t i = next_++; i < jobs_.size() && !stopped_; i = next_++) {
            ConversionOutcome outcome = Convert(session, jobs_[i]);
            std::lock_guard lock(mutex_);
            outcomes_[i] = std::move(outcome);
            finishedAs_[i] = finished_++;
            ready_.notify_all();
        }
    }

    // The outcome of input i, once a worker has it.
    const ConversionOutcome& Await(size_t i) {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return outcomes_[i].has_value(); });
        return *outcomes_[i];
    }

    // Nothing, once every worker has its session; else the first failure,
    // and no input is read.
    std::optional<CliError> AwaitSessions() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [&] { return opened_ == workers_ || sessionFailure_; });
        return sessionFailure_;
    }

    void Stop() { stopped_ = true; }

    // An input's files have their names before it counts as finished, so
    // one sync of the directory makes the files of every input finished by
    // then durable.
    std::optional<CliError> MakeDurable(size_t i) {
        size_t finished = 0;
        {
            std::lock_guard lock(mutex_);
            if (finishedAs_[i] < durableBelow_) return std::nullopt;
            finished = finished_;
        }
        if (AtomicWriteResult synced = SyncDirectory(directory_); !synced.ok())
            return CliError{kExitOutput, directory_ +
                                             ": the files written may not survive a "
                                             "crash, syncing the directory failed: " +
                                             std::strerror(synced.error)};
        durableBelow_ = finished;
        return std::nullopt;
    }

  private:
    bool AllSessionsOpen(const CliError* failure) {
        std::unique_lock lock(mutex_);
        if (failure == nullptr)
            ++opened_;
        else if (!sessionFailure_)
            sessionFailure_ = *failure;
        ready_.notify_all();
        ready_.wait(lock, [&] { return opened_ == workers_ || sessionFailure_; });
        return !sessionFailure_;
    }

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
        auto& native = std::get<std::vector<uint8_t>>(file);
        // A DNG alone needs no decoded picture.
        std::optional<DecodedPicture> picture;
        if (std::any_of(options_.formats.begin(), options_.formats.end(),
                        [](OutputFormat f) { return f != OutputFormat::kDng; })) {
            auto decoded = ConvertNativeFile(session, job.path, native, options_.render, progress);
            if (auto* error = std::get_if<CliError>(&decoded)) {
                outcome.error = *error;
                return outcome;
            }
            picture = std::move(std::get<DecodedPicture>(decoded));
            outcome.dataEndedEarly = picture->DataEndedEarly();
        }
        for (OutputFormat format : options_.formats) {
            const std::string path = OutputPath(options_.outputDirectory, job.baseName, format);
            OutputResult written = format == OutputFormat::kDng
                                       ? WriteDngFile(path, native, options_.render,
                                                      options_.existing, DirectorySync::kByCaller)
                                       : WritePicture(path, *picture, format, options_.existing,
                                                      DirectorySync::kByCaller);
            const bool failed = written.kind == OutputResult::Kind::kFailed ||
                                written.kind == OutputResult::Kind::kExists;
            outcome.files.emplace_back(format, std::move(written));
            if (failed) break;  // the run ends here, as it would one file at a time
        }
        return outcome;
    }

    const CliOptions& options_;
    const std::vector<ConversionJob>& jobs_;
    const unsigned workers_;
    const std::string directory_;
    unsigned opened_ = 0;  // sessions
    std::optional<CliError> sessionFailure_;
    std::atomic<size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
    std::vector<std::optional<ConversionOutcome>> outcomes_;
    std::vector<size_t> finishedAs_;  // the order in which the inputs finished
    size_t finished_ = 0;
    size_t durableBelow_ = 0;  // inputs finished before the last directory sync
};

}  // namespace

std::optional<CliError> ConvertFiles(const CliOptions& options,
                                     const std::vector<ConversionJob>& jobs, unsigned workers,
                                     const ConversionDelivery& deliver) {
    KeepFreedBuffers();
    workers = std::max(1u, std::min<unsigned>(workers, static_cast<unsigned>(jobs.size())));
    Batch batch(options, jobs, workers);
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) threads.emplace_back([&batch] { batch.Work(); });
    std::optional<CliError> failure = batch.AwaitSessions();
    for (size_t i = 0; i < jobs.size() && !failure; ++i) {
        const ConversionOutcome& outcome = batch.Await(i);
        if (WroteFiles(outcome)) failure = batch.MakeDurable(i);
        if (failure) break;
        const bool interrupted = outcome.error && outcome.error->exitStatus == kExitInterrupted;
        if (!deliver(i, outcome) || interrupted) {
            batch.Stop();
            break;
        }
    }
    batch.Stop();
    for (auto& thread : threads) thread.join();
    return failure;
}

}  // namespace velmora::cli
