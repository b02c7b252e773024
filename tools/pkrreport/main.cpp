// pkrreport: prints the package reader's reports for a package file, so a
// package can be inspected without running the game.
//
//   pkrreport [--load] [--only NAME]... FILE.VEP
//
// The file's folder becomes the disc; the package is opened the way the
// game opens it (the game's type registry, the game's reader) and its
// statistics, types, type totals, layers, assets, alignment and checksum
// soundness and load times are printed. --load runs the load steps first,
// so the load-time report has numbers. --only limits the output to the
// named reports (stats, types, tally, layers, assets, kosher, times).

#include "DVD.h"
#include "HostMain.h"
#include "HostSettings.h"
#include "OSReportSink.h"
#include "OSSystem.h"
#include "ToolArgs.h"
#include "iFile.h"
#include "iTRC.h"
#include "xDebug.h"
#include "xMemMgr.h"
#include "xpkrsvc.h"
#include "zAssetTypes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
#ifdef X_DEBUG
void Quiet(const char*)
{
}
void NoHook()
{
}
#endif

struct Report
{
    const char* name;
    void (*run)(st_PACKER_READ_DATA* pr, s32 opts);
};

const Report kReports[] = {
    {"stats", PKR_r_rpt_stats},    {"types", PKR_r_rpt_typeInfo}, {"tally", PKR_r_rpt_typeTally},
    {"layers", PKR_r_rpt_layers},  {"assets", PKR_r_rpt_assets},  {"kosher", PKR_r_rpt_kosher},
    {"times", PKR_r_rpt_timetrak},
};

const char kUsage[] = "usage: pkrreport [--load] [--only stats|types|tally|layers|assets|kosher|times]... FILE\n"
                      "  prints the package reader's reports on a package file; --load loads its\n"
                      "  assets first, --only picks reports (all of them by default).\n"
#ifndef X_DEBUG
                      "  This is a release build's pkrreport: the package reader's reports are\n"
                      "  compiled out of release builds, so it only checks its arguments. The\n"
                      "  development build's (build/dev/pkrreport, or an install of build/dev)\n"
                      "  prints them.\n"
#endif
    ;

int Usage()
{
    return toolargs::Refuse(kUsage);
}
} // namespace

int main(int argc, char** argv)
{
    const int checked = toolargs::Check(argc, argv, "pkrreport", kUsage, {{"--load", false}, {"--only", true}});
    if (checked >= 0)
    {
        return checked;
    }
    bool load = false;
    std::vector<std::string> only;
    std::string file;
    for (int i = 1; i < argc; i++)
    {
        const std::string a = argv[i];
        if (a == "--load")
        {
            load = true;
        }
        else if (a == "--only" && i + 1 < argc)
        {
            only.push_back(argv[++i]);
        }
        else if (!a.empty() && a[0] == '-')
        {
            return Usage();
        }
        else if (file.empty())
        {
            file = a;
        }
        else
        {
            return Usage();
        }
    }
    if (file.empty())
    {
        std::fprintf(stderr, "pkrreport: no package file given\n");
        return Usage();
    }
    for (const std::string& name : only)
    {
        bool known = false;
        for (const Report& r : kReports)
        {
            known = known || name == r.name;
        }
        if (!known)
        {
            std::fprintf(stderr, "pkrreport: no report called \"%s\"\n", name.c_str());
            return 2;
        }
    }
#ifndef X_DEBUG
    (void)load;
    std::fprintf(stderr, "pkrreport: the reports are compiled out of release builds: run the development "
                         "build's pkrreport (build/dev/pkrreport, or an install of build/dev)\n");
    return 1;
#else
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec))
    {
        std::fprintf(stderr, "pkrreport: cannot read \"%s\"\n", file.c_str());
        return 1;
    }
    const std::string name = path.filename().string();
    if (name.size() >= (size_t)PKR_MAX_NAMLEN - 2)
    {
        std::fprintf(stderr, "pkrreport: file name too long\n");
        return 1;
    }

    // The file's folder is the disc. Everything the reader says goes to
    // standard output once; the console's copy on standard error is dropped.
    HostSettings settings;
    settings.discRoot = path.parent_path().string();
    settings.hostRoot = std::filesystem::temp_directory_path(ec).string();
    settings.arenaMB = 128;
    host_internal::StartWith(settings);
    os_internal::SetReportSink(Quiet);
    g_prepend_msglevel = 0;
    g_msglvl = DBML_ERR;
    OSInit();
    DVDInit();
    iFileInit();
    xMemInit();
    iTRCDisk::SetPadStopRumblingFunction(NoHook);
    iTRCDisk::SetSndSuspendFunction(NoHook);
    iTRCDisk::SetSndResumeFunction(NoHook);
    zAssetRegisterSchemas();
    PKRStartup();

    s32 cltver = -1;
    st_PACKER_READ_DATA* pr = PKR_ReadInit(nullptr, name.c_str(), 0x2E, &cltver, assetTypeHandlers, 0);
    if (pr != nullptr && cltver == -1)
    {
        // The reader keeps a file that is no package open, empty.
        PKR_ReadDone(pr);
        pr = nullptr;
    }
    if (pr == nullptr)
    {
        std::fprintf(stderr, "pkrreport: \"%s\" is not a package the reader accepts\n", file.c_str());
        return 1;
    }
    if (load)
    {
        while (PKRLoadStep(0))
        {
            DVDGetDriveStatus();
            iFileAsyncService();
        }
    }
    for (const Report& r : kReports)
    {
        bool wanted = only.empty();
        for (const std::string& n : only)
        {
            wanted = wanted || n == r.name;
        }
        if (wanted)
        {
            r.run(pr, 0x1);
        }
    }
    std::fflush(stdout);
    return 0;
#endif
}
