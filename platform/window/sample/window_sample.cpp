// window-sample: the window system's sample program. Headless it runs until
// its main window is closed; the presenter shows it on screen.
#include "sample_app.h"

int main() {
    return velmora::sample::RunSample();
}
