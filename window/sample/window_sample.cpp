// window-sample: the window system's sample program, shown by the Qt
// presenter (on the offscreen platform when there is no display).
#include <velmora/win_presenter.h>

#include "sample_app.h"

int main(int argc, char** argv) {
    return velmora::presenter::RunWithPresenter(argc, argv, velmora::sample::RunSample);
}
