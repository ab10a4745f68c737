/*
 * Holds one process-wide script: answers queued ahead of modal calls, and a log of the boxes and
 * dialogs that were shown. The driver functions append answers at the back, the Next functions
 * take them out again, and the Record functions fill the log that the driver reads back. An answer
 * has to be queued before the modal call asks for it; a call that finds none gets an empty result.
 * One mutex guards all of this state, so the driver and the modal calls may run on different
 * threads.
 */
#include "modal_script.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include "resources.h"

namespace velmora::win {
namespace {

struct Script {
    std::mutex mutex;
    std::deque<std::pair<driver::MessageBoxMatch, ULONG>> messageBoxAnswers;
    std::deque<driver::FileDialogAnswer> fileDialogAnswers;
    std::deque<std::pair<ULONG, std::function<void(HWND)>>> dialogActs;
    presenting::Unscripted unscripted = presenting::Unscripted::kAnswer;
    std::vector<driver::ShownMessageBox> messageBoxes;
    std::vector<driver::ShownFileDialog> fileDialogs;
    std::vector<driver::ShownDialog> dialogs;
};

// Built on first use, so it is ready even for a call made while other static objects are still
// being constructed.
Script& TheScript() {
    static Script script;
    return script;
}

template <typename T>
std::optional<T> PopFront(std::deque<T>& queue) {
    if (queue.empty()) return std::nullopt;
    T front = std::move(queue.front());
    queue.pop_front();
    return front;
}

}  // namespace

// Searches the whole queue, not just its front, so an answer that does not fit is passed over and
// stays. With answers queued for "Save" and then "Delete", a box reading "Delete file?" takes the
// second and leaves the first. A match with owner 0 fits a box of any owner.
std::optional<ULONG> NextMessageBoxAnswer(HWND owner, std::string_view text) {
    std::lock_guard lock(TheScript().mutex);
    auto& answers = TheScript().messageBoxAnswers;
    auto fits = [&](const std::pair<driver::MessageBoxMatch, ULONG>& entry) {
        const driver::MessageBoxMatch& match = entry.first;
        return (match.owner == 0 || match.owner == owner) &&
               text.find(match.text) != std::string_view::npos;
    };
    auto found = std::find_if(answers.begin(), answers.end(), fits);
    if (found == answers.end()) return std::nullopt;
    // Copied out first, because erase invalidates the iterator.
    ULONG answer = found->second;
    answers.erase(found);
    return answer;
}

std::optional<driver::FileDialogAnswer> NextFileDialogAnswer() {
    std::lock_guard lock(TheScript().mutex);
    return PopFront(TheScript().fileDialogAnswers);
}

// Unlike message box answers, only the front act is considered: one meant for another dialog id
// stays and holds back those behind it. Id 0 fits any dialog. The act is handed back rather than
// run here, so it can call the driver functions without meeting the held, non-recursive mutex.
std::function<void(HWND)> NextDialogAct(ULONG dialogId) {
    std::lock_guard lock(TheScript().mutex);
    auto& acts = TheScript().dialogActs;
    if (acts.empty() || (acts.front().first != 0 && acts.front().first != dialogId)) return {};
    auto act = std::move(acts.front().second);
    acts.pop_front();
    return act;
}

presenting::Unscripted UnscriptedBehaviour() {
    std::lock_guard lock(TheScript().mutex);
    return TheScript().unscripted;
}

void RecordMessageBox(driver::ShownMessageBox shown) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().messageBoxes.push_back(std::move(shown));
}

void RecordFileDialog(driver::ShownFileDialog shown) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().fileDialogs.push_back(std::move(shown));
}

void RecordDialog(driver::ShownDialog shown) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().dialogs.push_back(shown);
}

}  // namespace velmora::win

namespace velmora::win::presenting {

void SetUnscripted(Unscripted behaviour) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().unscripted = behaviour;
}

}  // namespace velmora::win::presenting

namespace velmora::win::driver {

void AnswerMessageBox(ULONG answer) {
    AnswerMessageBox(MessageBoxMatch{}, answer);
}

void AnswerMessageBox(const MessageBoxMatch& match, ULONG answer) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().messageBoxAnswers.emplace_back(match, answer);
}

void AnswerFileDialog(FileDialogAnswer answer) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().fileDialogAnswers.push_back(std::move(answer));
}

void WhenDialogRuns(ULONG dialogId, std::function<void(HWND)> act) {
    std::lock_guard lock(TheScript().mutex);
    TheScript().dialogActs.emplace_back(dialogId, std::move(act));
}

// Returns a copy made under the lock, so the caller can walk it while further boxes are recorded.
std::vector<ShownMessageBox> MessageBoxesShown() {
    std::lock_guard lock(TheScript().mutex);
    return TheScript().messageBoxes;
}

std::vector<ShownFileDialog> FileDialogsShown() {
    std::lock_guard lock(TheScript().mutex);
    return TheScript().fileDialogs;
}

std::vector<ShownDialog> DialogsRun() {
    std::lock_guard lock(TheScript().mutex);
    return TheScript().dialogs;
}

void Reset() {
    std::lock_guard lock(TheScript().mutex);
    Script& script = TheScript();
    script.messageBoxAnswers.clear();
    script.fileDialogAnswers.clear();
    script.dialogActs.clear();
    script.unscripted = Unscripted::kAnswer;
    script.messageBoxes.clear();
    script.fileDialogs.clear();
    script.dialogs.clear();
    // Also drops a language chosen earlier. This only stores an atomic, so calling it with the
    // mutex held cannot deadlock.
    ShowLocaleLanguage();
}

}  // namespace velmora::win::driver
