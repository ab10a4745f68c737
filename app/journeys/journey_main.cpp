// The journeys run on the program's own first thread while Qt's event loop
// owns the process's first thread, as velmora itself does: every window
// they open is shown by the real presenter.
#include <gtest/gtest.h>
#include <velmora/win_presenter.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    return velmora::presenter::RunWithPresenter(argc, argv, [] { return RUN_ALL_TESTS(); });
}
