// The demo disc's configuration files: each one that boots a scene maps
// players to every scene of the disc, so that a game booted into one scene
// can quit to the title and walk anywhere from there.
#include "DemoDisc.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <stdlib.h>

namespace
{
namespace fs = std::filesystem;

std::set<std::string> MappedScenes(const fs::path& ini, bool* boots)
{
    std::ifstream in(ini);
    std::set<std::string> scenes;
    std::string line;
    *boots = false;
    while (std::getline(in, line))
    {
        *boots = *boots || line.rfind("BOOT=", 0) == 0;
        if (line.rfind("ScenePlayerMapping=", 0) == 0)
        {
            std::istringstream fields(line.substr(19));
            std::string scene;
            fields >> scene;
            scenes.insert(scene);
        }
    }
    return scenes;
}

TEST(DiscConfiguration, EveryBootingFileMapsEverySceneTheDiscMaps)
{
    char tmpl[] = "/tmp/discconfig.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path disc = tmpl;
    RemoveAtExit(disc);
    std::string error;
    ASSERT_TRUE(demodisc::WriteDemoDisc(disc.string(), error)) << error;
    bool boots = false;
    const std::set<std::string> all = MappedScenes(disc / "MIBS.INI", &boots);
    ASSERT_TRUE(all.count("MNUS") && all.count("DE01") && all.count("DE05") && all.count("SV01"));
    int files = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(disc))
    {
        if (e.path().extension() != ".INI")
        {
            continue;
        }
        const std::set<std::string> mapped = MappedScenes(e.path(), &boots);
        if (!boots)
        {
            continue;
        }
        files++;
        for (const std::string& scene : all)
        {
            EXPECT_TRUE(mapped.count(scene)) << e.path().filename() << " maps no player to " << scene;
        }
    }
    EXPECT_GT(files, 40);

    // A file's own mappings stay: the vehicle scene's player is its own.
    std::ifstream vh(disc / "VH01.INI");
    std::stringstream text;
    text << vh.rdbuf();
    EXPECT_NE(text.str().find("ScenePlayerMapping=VH01 PLYH"), std::string::npos);
}
} // namespace
