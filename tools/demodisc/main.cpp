// demodisc: cooks the demo disc's level sources into packages in a disc
// folder and writes the boot movies (the configuration file is copied
// there by the build).
//
//   demodisc <disc folder> [<source folder>]

#include "DemoDisc.h"
#include "ToolArgs.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: demodisc <disc folder> [<source folder>]\n"
                                 "  cooks the level sources (default: the tree's data/packages) into\n"
                                 "  packages in the disc folder and writes the boot movies there.\n";
    const int checked = toolargs::Check(argc, argv, "demodisc", kUsage, {});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc != 2 && argc != 3)
    {
        return toolargs::Refuse(kUsage);
    }
    const std::string sources = argc == 3 ? argv[2] : demodisc::DefaultSourceFolder();
    std::string error;
    if (!demodisc::WriteDemoDisc(argv[1], sources, error))
    {
        std::fprintf(stderr, "demodisc: %s\n", error.c_str());
        return 1;
    }
    std::printf("demodisc: packages cooked from %s written to %s\n", sources.c_str(), argv[1]);
    return 0;
}
