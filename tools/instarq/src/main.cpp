// instarq: takes no arguments; works on velmora.ini in the current directory.
#include "instarq.h"

int main() {
    return velmora::instarq::RunInstarq(stdout, VelmoraUiLanguage());
}
