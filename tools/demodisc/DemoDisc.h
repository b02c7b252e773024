#ifndef DEMODISC_H
#define DEMODISC_H

// The demo disc: the resident packages (BOOT, PLAT, FONT), the menu scenes
// and the playable scenes, cooked from their level sources (one JSON file
// per package in data/packages) into a disc folder beside the
// configuration file, and the boot sequence's movies, which text cannot
// hold. Each subsystem that adds an asset kind adds its instance to the
// sources.

#include "PkgWriter.h"

#include <string>
#include <vector>

namespace demodisc
{
// One package of the disc: its file name (relative to the disc root) and
// its contents.
struct DiscPackage
{
    std::string file;
    pkgtool::PkgDesc pkgDesc;
};

// The scene id of the playable scene (the configuration's BOOT key).
constexpr const char* kPlayableScene = "DE01";

// The demo scene's generated skinned model (a bar of two bones) and its
// checker texture, by asset name (DE01's source names them).
constexpr const char* kSkinnedModel = "DE01 MODL SKINBAR";
constexpr const char* kCheckerTexture = "DE01 RWTX CHECKER";

// The project's data folder (level sources, the disc's ini files, the
// demo's input script), and its level sources.
std::string DataFolder();
std::string DefaultSourceFolder();

// Cooks every source of `sourceFolder` (the resident packages' first, so
// that the scenes may link to their assets). False with every fault in
// `error` (one per line) when a source does not cook.
bool CookDemoDisc(const std::string& sourceFolder, std::vector<DiscPackage>& out, std::string& error);

// Writes every package into `discRoot`, cooked from `sourceFolder`, and
// the boot movies; false with a reason on the first failure.
bool WriteDemoDisc(const std::string& discRoot, const std::string& sourceFolder, std::string& error);
bool WriteDemoDisc(const std::string& discRoot, std::string& error);

// The tone of a boot movie's sound track ("V1", "V2", "V3", "V5",
// "Title"), in hertz.
double DemoDiscMovieToneHz(const char* movie);
} // namespace demodisc

#endif
