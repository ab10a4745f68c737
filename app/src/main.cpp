// velmora: the program's own start-up runs beside the presenter, which owns
// the process's first thread.
#include <velmora/win_presenter.h>

#include "main_window/velmora_program.h"

int main(int argc, char** argv) {
    return velmora::presenter::RunWithPresenter(argc, argv, velmora::app::RunVelmora);
}
