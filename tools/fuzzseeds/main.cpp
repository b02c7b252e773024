// fuzzseeds: writes the fuzz targets' seed inputs, so that each run starts
// from real data rather than from nothing.
//
//   fuzzseeds <corpus-dir> <disc-dir>
//
// The demo disc's packages, ini files and movies are copied (a movie only
// when it is small); kit streams (a model, a texture dictionary, a world),
// scene inputs of the asset and interaction targets, the level cooker's
// sources, paths and host channel messages are generated with the writers
// the tools share. Each target gets
// the folder <corpus-dir>/<target>.

#include "FuzzSeeds.h"

#include "PkgWriter.h"
#include "ToolArgs.h"

#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fuzzseeds
{
fs::path g_out;
fs::path g_disc;

void Write(const std::string& target, const std::string& name, const std::vector<u8>& bytes)
{
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& target, const std::string& name, const std::string& text)
{
    Write(target, name, std::vector<u8>(text.begin(), text.end()));
}

std::vector<u8> ReadFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void U8(std::vector<u8>& out, u8 v)
{
    out.push_back(v);
}

void U16(std::vector<u8>& out, u16 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}

void U32(std::vector<u8>& out, u32 v)
{
    pkgtool::PkgPutU32(out, v);
}

void F32(std::vector<u8>& out, f32 v)
{
    U32(out, std::bit_cast<u32>(v));
}

} // namespace fuzzseeds

using namespace fuzzseeds;

namespace
{
// The seed writers in the order they run: a later writer may overwrite a
// seed of an earlier one.
struct SeedWriter
{
    const char* what; // what it seeds
    void (*write)();
};

const SeedWriter kSeedWriters[] = {
    {"the demo disc's files", [] { CopyDisc(g_disc); }},
    {"kit streams", KitStreamInputs},
    {"sound banks", SoundBankInputs},
    {"animations", AnimationInputs},
    {"scene assets", AssetInputs},
    {"interactions", InteractionInputs},
    {"HUD world widgets", HudWorldInputs},
    {"the HUD compass", CompassInputs},
    {"HUD images", HudImageInputs},
    {"heist planning", HeistInputs},
    {"effect assets", EffectAssetInputs},
    {"effect starters", FXStarterInputs},
    {"mini-games", MiniGameInputs},
    {"the level cooker's sources", CookerInputs},
    {"particles", ParticleInputs},
    {"UI elements", UIInputs},
    {"custom UI", UICustomInputs},
    {"shrapnel", ShrapnelInputs},
    {"host channel messages", HostLinkInputs},
    {"the host link tool", HostLinkToolInputs},
    {"the disc's readers", [] { DiscReaderInputs(g_disc); }},
    {"memory cards", CardInputs},
    {"tweak files", TweakInputs},
    {"world sections", JspExtraInputs},
    {"platforms and destructibles", PlatformInputs},
    {"props", PropsInputs},
    {"pickups", PickupInputs},
    {"context objects", ContextObjectInputs},
    {"component NPCs", NPCAssetInputs},
    {"behaviour NPCs", BehaviourNPCInputs},
    {"NPC widgets", NPCWidgetInputs},
    {"surfaces", SurfaceInputs},
    {"collision blocks", ClumpCollisionInputs},
    {"world section info", JspInfoInputs},
    {"light kits", LightKitInputs},
    {"pipe tables", PipeTableInputs},
    {"lens flares", LensFlareInputs},
    {"collision geometry", CollisionGeometryInputs},
    {"pad playback", PlaybackInputs},
    {"command lines", CommandLineInputs},
    {"text files", TextFileInputs},
    {"card files", CardFileInputs},
    {"cutscene streams", CutsceneStreamInputs},
    {"texture streams", TextureStreamInputs},
    {"subtitles", SubtitleInputs},
    {"credits rolls", CreditsInputs},
};
} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: fuzzseeds <corpus-dir> <disc-dir>\n"
                                 "  writes seed inputs for every fuzz target into <corpus-dir>, from the\n"
                                 "  files of the demo disc in <disc-dir>.\n";
    const int checked = toolargs::Check(argc, argv, "fuzzseeds", kUsage, {});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(argv[2], ec))
    {
        std::fprintf(stderr, "fuzzseeds: the disc folder %s is not there (cook one with demodisc first)\n", argv[2]);
        return 1;
    }
    g_out = argv[1];
    g_disc = argv[2];
    for (const SeedWriter& s : kSeedWriters)
    {
        s.write();
    }
    std::printf("fuzzseeds: seeds written to %s\n", argv[1]);
    return 0;
}
