// pack: cooks a level source into a package, builds a package from a
// folder of asset files described by a manifest, and lists a package's
// dictionary.
//
//   pack cook <source.json> <package> [--resident <source.json>]...
//   pack --check <source.json> [--resident <source.json>]...
//   pack build <manifest> <package>
//   pack list <package>
//   pack schema [<out.json>]

#include "LevelCooker.h"
#include "PkgDictionary.h"
#include "PkgManifest.h"
#include "PkgWriter.h"
#include "ToolArgs.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
const char kUsage[] = "usage: pack cook <source.json> <package> [--resident <source.json>]...\n"
                      "       pack --check <source.json> [--resident <source.json>]...\n"
                      "       pack build <manifest> <package>\n"
                      "       pack list <package>\n"
                      "       pack schema [<out.json>]\n"
                      "  cook: a level source into a package (--check: only check it); the\n"
                      "  resident packages' sources name assets its links may use.\n"
                      "  build: a package from a manifest of asset files. list: a package's\n"
                      "  dictionary. schema: the JSON Schema of level sources (standard output\n"
                      "  when no file is named).\n";

int Usage()
{
    return toolargs::Refuse(kUsage);
}

// Reads the whole file as raw bytes. An empty file is a success and leaves `out` empty; when the
// file cannot be opened, `out` keeps what it held.
bool ReadAll(const std::string& path, std::vector<u8>& out)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !f.bad();
}

// Goes from manifest to description to package bytes in memory, and opens the output only after
// all of that has worked. A missing or faulty manifest therefore leaves an existing package at
// `outPath` as it was. Answers the exit code: 0 when written, 1 for a failure, which has then been
// reported on standard error.
int Build(const std::string& manifestPath, const std::string& outPath)
{
    std::vector<u8> text;
    if (!ReadAll(manifestPath, text))
    {
        std::fprintf(stderr, "pack: cannot read manifest \"%s\"\n", manifestPath.c_str());
        return 1;
    }
    // The manifest's folder is passed to the parser along with its text: "data/level.txt" gives
    // "data", and a bare "level.txt" gives ".". Only '/' counts as a separator here.
    const size_t slash = manifestPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : manifestPath.substr(0, slash);
    pkgtool::PkgDesc pkgDesc;
    std::string error;
    if (!pkgtool::PkgParseManifest(std::string(text.begin(), text.end()), folder, pkgDesc, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    std::vector<u8> bytes;
    if (!pkgtool::PkgWrite(pkgDesc, bytes, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", manifestPath.c_str(), error.c_str());
        return 1;
    }
    // Opening empties an existing file, so this must stay after PkgWrite has succeeded.
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open is caught here too: writing to a stream that did not open leaves it in its
    // failed state.
    if (!out)
    {
        std::fprintf(stderr, "pack: cannot write \"%s\"\n", outPath.c_str());
        return 1;
    }
    std::printf("pack: wrote %s (%zu assets, %zu layers, %zu bytes)\n", outPath.c_str(), pkgDesc.assets.size(),
                pkgDesc.layers.size(), bytes.size());
    return 0;
}

// Prints the dictionary as soon as it can be read, then checks the layout. The exit code is 0 only
// when both the reading and the check succeed.
int List(const std::string& path)
{
    std::vector<u8> bytes;
    if (!ReadAll(path, bytes))
    {
        std::fprintf(stderr, "pack: cannot read \"%s\"\n", path.c_str());
        return 1;
    }
    pkgtool::PkgDict dict;
    std::string error;
    if (!pkgtool::PkgReadDictionary(bytes.data(), bytes.size(), dict, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    std::fputs(pkgtool::PkgListing(dict).c_str(), stdout);
    // Comes after the listing on purpose of order: a package whose dictionary reads but whose
    // layout is wrong still shows its contents, and then ends with 1.
    if (!pkgtool::PkgCheckLayout(dict, bytes.data(), bytes.size(), error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    return 0;
}
// The assets of the resident packages' sources, which a level's fields may
// name.
bool ResidentNames(const std::vector<std::string>& sources, pkgtool::ResidentAssets& names)
{
    // Each source is cooked in full just to learn its assets; no package is written for it. The
    // first one that cannot be read or cooked ends the run, so `names` is complete only when the
    // answer is true.
    for (const std::string& path : sources)
    {
        std::string text;
        if (!pkgtool::CookReadFile(path, text))
        {
            std::fprintf(stderr, "pack: cannot read \"%s\"\n", path.c_str());
            return false;
        }
        pkgtool::CookedLevel level;
        std::vector<std::string> errors;
        // The empty third argument means a resident source is cooked without the names of the
        // other resident sources, so the order of the --resident options does not decide whether
        // one of them cooks.
        if (!pkgtool::CookLevel(text, path, {}, level, errors))
        {
            for (const std::string& e : errors)
            {
                std::fprintf(stderr, "pack: %s\n", e.c_str());
            }
            return false;
        }
        names.Add(level);
    }
    return true;
}

// Cooks `sourcePath`; writes the package to `outPath` unless it is empty
// (a check), and only when the source has no fault.
int Cook(const std::string& sourcePath, const std::string& outPath, const std::vector<std::string>& residentSources)
{
    // The resident sources go first because CookLevel needs their names when it cooks the level
    // itself.
    pkgtool::ResidentAssets resident;
    if (!ResidentNames(residentSources, resident))
    {
        return 1;
    }
    std::string text;
    if (!pkgtool::CookReadFile(sourcePath, text))
    {
        std::fprintf(stderr, "pack: cannot read \"%s\"\n", sourcePath.c_str());
        return 1;
    }
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(text, sourcePath, resident, level, errors))
    {
        for (const std::string& e : errors)
        {
            std::fprintf(stderr, "pack: %s\n", e.c_str());
        }
        return 1;
    }
    // Warnings are printed but do not change the exit code; only errors stop the cooking.
    for (const std::string& w : level.warnings)
    {
        std::fprintf(stderr, "pack: %s\n", w.c_str());
    }
    std::vector<u8> bytes;
    std::string error;
    // A check runs this step as well, so a fault that shows up only while the package is laid out
    // is reported by --check too. The check skips nothing but the file.
    if (!pkgtool::PkgWrite(level.pkgDesc, bytes, error))
    {
        std::fprintf(stderr, "pack: %s: %s\n", sourcePath.c_str(), error.c_str());
        return 1;
    }
    if (outPath.empty())
    {
        std::printf("pack: %s is sound (%zu assets)\n", sourcePath.c_str(), level.pkgDesc.assets.size());
        return 0;
    }
    if (!pkgtool::CookWriteFile(outPath, bytes))
    {
        std::fprintf(stderr, "pack: cannot write \"%s\"\n", outPath.c_str());
        return 1;
    }
    std::printf("pack: cooked %s into %s (%zu assets, %zu bytes)\n", sourcePath.c_str(), outPath.c_str(),
                level.pkgDesc.assets.size(), bytes.size());
    return 0;
}

// The --resident options after the fixed arguments; false on anything else.
bool ResidentOptions(int argc, char** argv, int from, std::vector<std::string>& out)
{
    // Options come in pairs, hence the step of two. With `from` at 4, argv[4] must be "--resident"
    // and argv[5] its source. No options at all is fine and leaves `out` empty.
    for (int i = from; i < argc; i += 2)
    {
        // The second half catches a "--resident" that is the last argument, and so keeps argv[i +
        // 1] below inside the arguments.
        if (std::string(argv[i]) != "--resident" || i + 1 >= argc)
        {
            std::fprintf(stderr, "pack: \"%s\" where --resident <source.json> is due\n", argv[i]);
            return false;
        }
        // Without this, "--resident --resident a.json" would take the second option for a file
        // name.
        if (toolargs::IsOption(argv[i + 1]))
        {
            std::fprintf(stderr, "pack: no level source given after --resident: \"%s\" is an option\n", argv[i + 1]);
            return false;
        }
        out.push_back(argv[i + 1]);
    }
    return true;
}

// An empty path sends the schema to standard output with no message added, so it can be piped as
// it is.
int Schema(const std::string& outPath)
{
    const std::string schema = pkgtool::CookSchema();
    if (outPath.empty())
    {
        std::fputs(schema.c_str(), stdout);
        return 0;
    }
    if (!pkgtool::CookWriteFile(outPath, std::vector<u8>(schema.begin(), schema.end())))
    {
        std::fprintf(stderr, "pack: cannot write \"%s\"\n", outPath.c_str());
        return 1;
    }
    std::printf("pack: wrote the level source schema to %s\n", outPath.c_str());
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    // The argument helpers answer an exit code of 0 or more when the program should end now, and a
    // negative number when it should go on.
    const int checked = toolargs::Check(argc, argv, "pack", kUsage, {{"--check", false}, {"--resident", true}});
    if (checked >= 0)
    {
        return checked;
    }
    // Without arguments the command is empty, matches nothing below and ends in Usage().
    const std::string cmd = argc >= 2 ? argv[1] : "";
    int named = -1;
    if (cmd == "cook")
    {
        named = toolargs::Names(argc, argv, "pack", kUsage, {{2, "level source"}, {3, "package"}});
    }
    else if (cmd == "--check")
    {
        named = toolargs::Names(argc, argv, "pack", kUsage, {{2, "level source"}});
    }
    else if (cmd == "build")
    {
        named = toolargs::Names(argc, argv, "pack", kUsage, {{2, "manifest"}, {3, "package"}});
    }
    else if (cmd == "list")
    {
        named = toolargs::Names(argc, argv, "pack", kUsage, {{2, "package"}});
    }
    else if (cmd == "schema" && argc >= 3)
    {
        // The file is optional for this command, so its name is looked at only when a third
        // argument is there.
        named = toolargs::Names(argc, argv, "pack", kUsage, {{2, "schema file"}});
    }
    if (named >= 0)
    {
        return named;
    }
    std::vector<std::string> resident;
    // ResidentOptions comes last in the condition because it prints messages and fills `resident`;
    // it must run for its own command only. When it answers false, no later test matches either,
    // so its message is followed by Usage().
    if (argc >= 4 && std::string(argv[1]) == "cook" && ResidentOptions(argc, argv, 4, resident))
    {
        return Cook(argv[2], argv[3], resident);
    }
    if (argc >= 3 && std::string(argv[1]) == "--check" && ResidentOptions(argc, argv, 3, resident))
    {
        // The empty output path is what makes Cook check without writing.
        return Cook(argv[2], "", resident);
    }
    // The count is exact here, so a surplus argument falls through to the usage text.
    if (argc == 4 && std::string(argv[1]) == "build")
    {
        return Build(argv[2], argv[3]);
    }
    if (argc == 3 && std::string(argv[1]) == "list")
    {
        return List(argv[2]);
    }
    if ((argc == 2 || argc == 3) && std::string(argv[1]) == "schema")
    {
        return Schema(argc == 3 ? argv[2] : "");
    }
    return Usage();
}
