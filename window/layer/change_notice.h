// Tells the presenter that something it shows may have changed, so that it
// reads the layer only then and an idle program costs nothing.
#pragma once

namespace velmora::win {

// Called after every message a window procedure handled, every window
// created or destroyed, every change of position, style or pels.
void NoteChange();

// While one lives on a thread, its changes are not reported: the
// presenter's own readings and acts, which it follows with a reading anyway.
class QuietChanges {
  public:
    explicit QuietChanges(bool quiet = true);
    ~QuietChanges();
    QuietChanges(const QuietChanges&) = delete;
    QuietChanges& operator=(const QuietChanges&) = delete;

  private:
    bool quiet_;
};

}  // namespace velmora::win
