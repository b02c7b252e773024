#ifndef DEMODISC_H
#define DEMODISC_H

// The demo disc: the resident packages (BOOT, PLAT, FONT), the in-game
// menu scene and one playable scene, written as package files into a disc
// folder beside the configuration file. Everything is made here from the
// project's own data; each subsystem that adds an asset kind adds its
// instance to these packages.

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
    pkgtool::PkgSpec pkgSpec;
};

// The scene id of the playable scene (the configuration's BOOT key).
constexpr const char* kPlayableScene = "DE01";

// The demo scene's generated model: a bar of two bones, skinned, with a
// checker texture (asset names; the asset ids are their hashes).
constexpr const char* kSkinnedModel = "DE01 MODL SKINBAR";
constexpr const char* kCheckerTexture = "DE01 RWTX CHECKER";
std::vector<u8> SkinnedModel();
std::vector<u8> CheckerTexture();

// The packages of the demo disc.
std::vector<DiscPackage> DemoDiscPackages();

// Writes every package into `discRoot`; false with a reason on the first
// failure.
bool WriteDemoDisc(const std::string& discRoot, std::string& error);
} // namespace demodisc

#endif
