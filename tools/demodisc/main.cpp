// demodisc: writes the demo disc's packages into a disc folder (the
// configuration file is copied there by the build).
//
//   demodisc <disc folder>

#include "DemoDisc.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: demodisc <disc folder>\n");
        return 2;
    }
    std::string error;
    if (!demodisc::WriteDemoDisc(argv[1], error))
    {
        std::fprintf(stderr, "demodisc: %s\n", error.c_str());
        return 1;
    }
    std::printf("demodisc: %zu packages written to %s\n", demodisc::DemoDiscPackages().size(), argv[1]);
    return 0;
}
