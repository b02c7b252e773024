#include "DemoDisc.h"

#include "MovieWriter.h"
#include "RwStreamWrite.h"
#include "xString.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace demodisc
{
namespace
{
// Lowest package version the game accepts.
constexpr s32 kPackageVersion = 0x000A0000;

// A text asset: its length, the text, its NUL and padding to 4 bytes, big
// endian.
pkgtool::PkgAsset TextAsset(const char* name, const char* text)
{
    pkgtool::PkgAsset a;
    a.id = xStrHash(name);
    a.type = xFourCC("TEXT");
    a.name = name;
    a.source = std::string(name) + ".txt";
    const u32 len = (u32)std::strlen(text);
    pkgtool::PkgPutU32(a.data, len);
    a.data.insert(a.data.end(), text, text + len + 1);
    while (a.data.size() % 4 != 0)
    {
        a.data.push_back(0);
    }
    a.align = 4;
    return a;
}

// A movie asset played on a texture in the scene.
pkgtool::PkgAsset MovieAsset(const char* name)
{
    pkgtool::PkgAsset a;
    a.id = xStrHash(name);
    a.type = xFourCC("BINK");
    a.name = name;
    a.source = std::string(name) + ".bik";
    a.data = MakeColourBarsMovie(160, 120, 16);
    return a;
}

// A 3-D kit stream asset whose reader builds the kit object at load.
pkgtool::PkgAsset StreamAsset(const char* type, const char* name, const char* source, std::vector<u8> bytes)
{
    pkgtool::PkgAsset a;
    a.id = xStrHash(name);
    a.type = xFourCC(type[0], type[1], type[2], type[3]);
    a.name = name;
    a.source = source;
    a.data = std::move(bytes);
    a.infoflags = READ_TRANSFORM;
    return a;
}

bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string& error)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        error = "cannot write " + path;
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !ok)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

DiscPackage Package(const char* file, std::vector<pkgtool::PkgAsset> assets)
{
    DiscPackage p;
    p.file = file;
    p.pkgSpec.cltver = kPackageVersion;
    p.pkgSpec.compatver = kPackageVersion;
    p.pkgSpec.created = "demodisc";
    p.pkgSpec.assets = std::move(assets);
    pkgtool::PkgLayer layer;
    for (size_t i = 0; i < p.pkgSpec.assets.size(); i++)
    {
        layer.assets.push_back(i);
    }
    p.pkgSpec.layers.push_back(layer);
    return p;
}
} // namespace

std::vector<u8> CheckerTexture()
{
    RwTexDictBuilder t;
    RwTexDictTexture checker =
        RwTexDictBuilder::Checker("checker", 32, 32, RwRGBA{240, 240, 240, 255}, RwRGBA{40, 40, 200, 255}, 4);
    RwTexDictBuilder::AddMipLevels(checker);
    t.Add(checker);
    return t.Build();
}

std::vector<u8> SkinnedModel()
{
    return RwClumpBuilder::TwoBoneBar(2.0f, 0.15f, 4, "checker").Build();
}

std::vector<DiscPackage> DemoDiscPackages()
{
    std::vector<DiscPackage> disc;
    disc.push_back(Package("BOOT.VEP", {TextAsset("UI TXT LOADING", "Loading")}));
    disc.push_back(Package("PLAT.VEP", {TextAsset("PLAT TXT NAME", "Demo platform")}));
    disc.push_back(Package("FONT.VEP", {TextAsset("FONT TXT NAME", "Demo fonts")}));
    disc.push_back(Package("MNUS.VEP", {TextAsset("MNUS TXT NAME", "Front-end menu")}));
    disc.push_back(Package("MNUI.VEP", {TextAsset("MNUI TXT NAME", "In-game menu")}));
    disc.push_back(Package("DE01.VEP", {TextAsset("UI TXT SCENE DE01", "Demo scene"), MovieAsset("DE01 MOVIE SCREEN"),
                                        StreamAsset("RWTX", kCheckerTexture, "checker.rwtx", CheckerTexture()),
                                        StreamAsset("MODL", kSkinnedModel, "skinbar.dff", SkinnedModel())}));
    return disc;
}

bool WriteDemoDisc(const std::string& discRoot, std::string& error)
{
    for (const DiscPackage& p : DemoDiscPackages())
    {
        std::vector<u8> bytes;
        if (!pkgtool::PkgWrite(p.pkgSpec, bytes, error))
        {
            error = p.file + ": " + error;
            return false;
        }
        if (!WriteFile(discRoot + "/" + p.file, bytes, error))
        {
            return false;
        }
    }
    // The boot sequence's movies (the four logos and the title), in both
    // video standards' forms, with a US sound track.
    std::error_code ec;
    std::filesystem::create_directories(discRoot + "/FMV", ec);
    const std::vector<u8> logo = MakeColourBarsMovie(320, 240, 16, {0});
    for (const char* name : {"V1", "V2", "V3", "V5", "Title"})
    {
        const std::string base = discRoot + "/FMV/" + name;
        if (!WriteFile(base + ".BIK", logo, error) || !WriteFile(base + ".BIP", logo, error))
        {
            return false;
        }
    }
    return true;
}
} // namespace demodisc
