#include "ProgramRun.h"

#include "DemoDisc.h"
#include "LevelCooker.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "zMain.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

std::string RunTestChild(const char* envName, const std::string& envValue, const char* gtestFilter)
{
    const std::string cmd = std::string(envName) + "='" + envValue + "' /proc/" + std::to_string(getpid()) +
                            "/exe --gtest_filter='" + gtestFilter + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
    {
        return "\nexit -1\n";
    }
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0)
    {
        out.append(buf, n);
    }
    const int status = pclose(p);
    out += "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
    return out;
}

void StartProgramHost(const HostSettings& settings)
{
    PlatformTest_HostStart(settings);
    PlatformTest_GXReset();
}

void RunProgramEntry(void (*stepHook)(const char* step))
{
    zmain_internal::SetStepHook(stepHook);
    char arg0[] = "game";
    char* argv[] = {arg0, nullptr};
    zMainInitGlobals();
    zMainStartup(zMainParseCommandLine(1, argv));
    zMainLoop();
}

bool WriteDemoDiscQuietScene(const std::string& disc, std::string& error)
{
    if (!demodisc::WriteDemoDisc(disc, error))
    {
        return false;
    }
    const char* source = R"({"assets": [{"type": "TEXT", "name": "UI TXT SCENE DE01", "text": "Demo scene"}]})";
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    std::vector<u8> bytes;
    if (!pkgtool::CookLevel(source, "DE01.json", {}, level, errors) || !pkgtool::PkgWrite(level.pkgSpec, bytes, error) ||
        !pkgtool::CookWriteFile(disc + "/DE01.VEP", bytes))
    {
        error = errors.empty() ? "cannot write the quiet scene: " + error : errors[0];
        return false;
    }
    return true;
}

std::vector<std::string> PrintedSteps(const std::string& out)
{
    std::vector<std::string> steps;
    size_t at = 0;
    while ((at = out.find("step: ", at)) != std::string::npos)
    {
        at += 6;
        const size_t end = out.find('\n', at);
        steps.push_back(out.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return steps;
}

size_t CountSteps(const std::vector<std::string>& steps, const char* name)
{
    size_t n = 0;
    for (const std::string& s : steps)
    {
        n += s == name;
    }
    return n;
}
