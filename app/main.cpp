// The program's entry function. The command line is not used.
#include "app/Startup.h"

int main(int argc, char** argv) {
    return RunApplication(argc, argv);
}
