#include "DemoDisc.h"
#include "CardImages.h"

#include "LevelCooker.h"
#include "MovieWriter.h"
#include "xString.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace demodisc
{
double DemoDiscMovieToneHz(const char* movie)
{
    static const struct
    {
        const char* name;
        double hz;
    } kTones[] = {{"V1", 330.0}, {"V2", 440.0}, {"V3", 550.0}, {"V5", 660.0}, {"Title", 770.0}};
    for (const auto& t : kTones)
    {
        if (std::strcmp(t.name, movie) == 0)
        {
            return t.hz;
        }
    }
    return 440.0;
}

namespace
{
// The packages the game keeps loaded, whose assets every scene may name.
const char* const kResident[] = {"BOOT", "PLAT", "FONT"};

bool WriteFile(const std::string& path, const std::vector<u8>& bytes, std::string& error)
{
    // The file's folder is made first (the disc folder itself, or one of its
    // own such as FMV).
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec) &&
        !std::filesystem::create_directories(folder, ec))
    {
        error = "cannot make the folder " + folder.string() + " for " + path + (ec ? ": " + ec.message() : "");
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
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

// The scene a "ScenePlayerMapping=SCENE TAG..." line maps, or empty for
// any other line.
std::string MappedScene(const std::string& line)
{
    static const std::string key = "ScenePlayerMapping=";
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0)
    {
        return {};
    }
    at += key.size();
    const size_t end = line.find_first_of(" \t\r", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool ReadText(const std::filesystem::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open())
    {
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Every configuration file that boots a scene (a BOOT line) carries the
// disc's whole player map, which MIBS.INI holds: a game booted into one
// scene may quit to the title and walk anywhere from there, and a scene
// without players asserts. The mappings a file lacks (by scene) are added
// at its end; the file's own stay as they are.
bool WriteConfigurationFiles(const std::string& discRoot, const std::string& configFolder, std::string& error)
{
    namespace fs = std::filesystem;
    std::string mibs;
    if (!ReadText(fs::path(configFolder) / "MIBS.INI", mibs))
    {
        return true; // a source folder without the disc's configuration
    }
    std::vector<std::pair<std::string, std::string>> map;
    for (const std::string& line : Lines(mibs))
    {
        const std::string scene = MappedScene(line);
        if (!scene.empty())
        {
            map.emplace_back(scene, line);
        }
    }
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(configFolder, ec))
    {
        const std::string name = e.path().filename().string();
        if (!e.is_regular_file(ec) || e.path().extension() != ".INI")
        {
            continue;
        }
        std::string text;
        if (!ReadText(e.path(), text))
        {
            error = "cannot read " + e.path().string();
            return false;
        }
        const std::vector<std::string> lines = Lines(text);
        const bool boots =
            std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.compare(0, 5, "BOOT=") == 0; });
        if (!boots)
        {
            continue;
        }
        std::vector<std::string> own;
        for (const std::string& l : lines)
        {
            const std::string scene = MappedScene(l);
            if (!scene.empty())
            {
                own.push_back(scene);
            }
        }
        std::string added;
        for (const auto& [scene, line] : map)
        {
            if (std::find(own.begin(), own.end(), scene) == own.end())
            {
                added += line + "\n";
            }
        }
        if (!added.empty())
        {
            if (!text.empty() && text.back() != '\n')
            {
                text += "\n";
            }
            text += "# The rest of the disc's player map (from MIBS.INI, added by demodisc).\n" + added;
        }
        if (!WriteFile(discRoot + "/" + name, std::vector<u8>(text.begin(), text.end()), error))
        {
            return false;
        }
    }
    return true;
}

} // namespace

std::string DataFolder()
{
    return GAME_DATA_DIR;
}

std::string DefaultSourceFolder()
{
    return DataFolder() + "/packages";
}

bool CookDemoDisc(const std::string& sourceFolder, std::vector<DiscPackage>& out, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> stems;
    for (const fs::directory_entry& e : fs::directory_iterator(sourceFolder, ec))
    {
        if (e.path().extension() == ".json")
        {
            stems.push_back(e.path().stem().string());
        }
    }
    if (ec || stems.empty())
    {
        error = "no level sources in " + sourceFolder;
        return false;
    }
    // Resident packages first, then the rest by name.
    std::sort(stems.begin(), stems.end(), [](const std::string& a, const std::string& b) {
        auto rank = [](const std::string& s) {
            for (size_t i = 0; i < std::size(kResident); i++)
            {
                if (s == kResident[i])
                {
                    return (int)i;
                }
            }
            return (int)std::size(kResident);
        };
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    pkgtool::ResidentAssets resident;
    std::vector<std::string> errors;
    out.clear();
    for (const std::string& stem : stems)
    {
        const std::string path = sourceFolder + "/" + stem + ".json";
        std::string text;
        if (!pkgtool::CookReadFile(path, text))
        {
            errors.push_back("cannot read " + path);
            continue;
        }
        pkgtool::CookedLevel level;
        if (!pkgtool::CookLevel(text, stem + ".json", resident, level, errors))
        {
            continue;
        }
        if (std::find(std::begin(kResident), std::end(kResident), stem) != std::end(kResident))
        {
            resident.Add(level);
        }
        DiscPackage p;
        p.file = stem + ".VEP";
        p.pkgDesc = std::move(level.pkgDesc);
        out.push_back(std::move(p));
    }
    if (!errors.empty())
    {
        error.clear();
        for (const std::string& e : errors)
        {
            error += (error.empty() ? "" : "\n") + e;
        }
        out.clear();
        return false;
    }
    return true;
}

bool WriteDemoDisc(const std::string& discRoot, std::string& error)
{
    return WriteDemoDisc(discRoot, DefaultSourceFolder(), error);
}

bool WriteDemoDisc(const std::string& discRoot, const std::string& sourceFolder, std::string& error)
{
    std::vector<DiscPackage> packages;
    if (!CookDemoDisc(sourceFolder, packages, error))
    {
        return false;
    }
    for (const DiscPackage& p : packages)
    {
        std::vector<u8> bytes;
        if (!pkgtool::PkgWrite(p.pkgDesc, bytes, error))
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
    // video standards' forms, each with a US sound track of a tone of its
    // own (DemoDiscMovieToneHz), so that the sound written shows which one
    // played.
    std::error_code ec;
    std::filesystem::create_directories(discRoot + "/FMV", ec);
    for (const char* name : {"V1", "V2", "V3", "V5", "Title"})
    {
        const std::vector<u8> logo = MakeColourBarsMovie(320, 240, 16, {0}, DemoDiscMovieToneHz(name));
        const std::string base = discRoot + "/FMV/" + name;
        if (!WriteFile(base + ".BIK", logo, error) || !WriteFile(base + ".BIP", logo, error))
        {
            return false;
        }
    }
    // The explosion and splash types, read at start-up, and the animation
    // viewer's sequence, read when its scene loads, beside the level sources
    // (a source folder without them leaves the built-in types alone, no
    // splash types, and the viewer on its first animation only).
    for (const char* name : {"EXPLODE.INI", "SPLASH.INI", "AnimViewer.ini"})
    {
        std::ifstream in(sourceFolder + "/../disc/" + name, std::ios::binary);
        if (in.is_open())
        {
            const std::vector<u8> ini((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!WriteFile(discRoot + "/" + name, ini, error))
            {
                return false;
            }
        }
    }
    if (!WriteConfigurationFiles(discRoot, sourceFolder + "/../disc", error))
    {
        return false;
    }
    // The memory-card files' banner and icon frames.
    if (!WriteFile(discRoot + "/BANNER.TPL", cardimg::WriteTpl({cardimg::DemoBanner()}), error) ||
        !WriteFile(discRoot + "/ICON.TPL", cardimg::WriteTpl(cardimg::DemoIcons()), error))
    {
        return false;
    }
    return true;
}
} // namespace demodisc
