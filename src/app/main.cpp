// main.cpp — start-up, the fixed 60-frame loop and the orderly shutdown.
#include "app/app.h"

int main()
{
    return RunKorvane();
}
