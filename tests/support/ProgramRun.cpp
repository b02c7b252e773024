/*
 * Starts the running test binary again as a child, gathers its output through a pipe, and supplies
 * the code that the child runs to boot the program on a disc folder. Parent and child exchange
 * results as text: RunDemoDiscParent looks for the "disc folder: " line, PrintedSteps for "step: "
 * lines. In the child the host comes up first, then the step hook is set, then the program's entry
 * runs.
 */
#include "ProgramRun.h"

#include "DemoDisc.h"
#include "LevelCooker.h"
#include "PlatformTest_gx.h"
#include "PlatformTest_host.h"
#include "zMain.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <fstream>
#include <filesystem>

std::string RunTestChild(const char* envName, const std::string& envValue, const char* gtestFilter)
{
    // The path holds the parent's own pid because /proc/self would mean the shell that popen
    // starts. Both values stand between single quotes, so neither may contain one.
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
    // The leading newline gives the exit line a line of its own even when the child's output
    // stopped in mid-line.
    out += "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
    return out;
}

void StartProgramHost(const HostSettings& settings)
{
    // CTest runs many whole-program tests at once: each draws on one host
    // thread unless the test asks for more.
    HostSettings s = settings;
    if (s.gxThreads == 0)
    {
        s.gxThreads = 1;
    }
    PlatformTest_HostStart(s);
    PlatformTest_GXReset();
}

void RunProgramEntry(void (*stepHook)(const char* step))
{
    // The hook is set before the globals are initialised, so that steps of that phase can reach it
    // too.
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
    if (!pkgtool::CookLevel(source, "DE01.json", {}, level, errors) ||
        !pkgtool::PkgWrite(level.pkgDesc, bytes, error) || !pkgtool::CookWriteFile(disc + "/DE01.VEP", bytes))
    {
        // The first cooking error wins; with none, the text left in `error` goes behind a prefix.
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
        // A last line without a newline is taken to the end of the text. For "step: A\nstep: B"
        // the result is "A", "B".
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

bool RunDemoDiscChild(const char* name, const char* extraIni, unsigned runFrames, void (*stepHook)(const char* step),
                      std::string& error)
{
    std::string tmpl = std::string("/tmp/") + name + ".XXXXXX";
    if (!mkdtemp(tmpl.data()))
    {
        error = "cannot make a disc folder";
        return false;
    }
    std::printf("disc folder: %s\n", tmpl.c_str());
    // Standard output is a pipe here and so fully buffered. The run may end the process without
    // flushing it, and the parent needs this line to find the folder.
    std::fflush(stdout);
    return RunDemoDiscChildIn(tmpl, extraIni, runFrames, stepHook, error);
}

bool RunDemoDiscChildIn(const std::string& disc, const char* extraIni, unsigned runFrames,
                        void (*stepHook)(const char* step), std::string& error)
{
    if (!demodisc::WriteDemoDisc(disc, error))
    {
        return false;
    }
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the program starts.
    std::ofstream(std::filesystem::path(disc) / "MIBS.INI")
        << "BOOT=DE01\nShowMenuOnBoot=0\nAsyncLoadingScreen=0\nSkipAsserts=1\n"
           "VideoSystem=NTSC\n"
        << extraIni;
    RunProgramIn(disc, runFrames, stepHook);
    error = "the outer loop returned";
    return false;
}

void RunProgramIn(const std::string& disc, unsigned runFrames, void (*stepHook)(const char* step),
                  const std::string& inputScript)
{
    HostSettings s;
    s.discRoot = disc;
    s.hostRoot = disc;
    s.arenaMB = 48;
    s.runFrames = runFrames;
    s.inputScript = inputScript;
    StartProgramHost(s);
    RunProgramEntry(stepHook);
}

std::string RunDemoDiscParent(const char* envName, const char* gtestFilter)
{
    const std::string out = RunTestChild(envName, "1", gtestFilter);
    const std::string mark = "disc folder: /tmp/";
    const size_t at = out.find(mark);
    if (at != std::string::npos)
    {
        // Steps back over the 5 characters of "/tmp/": the mark is 18 long, so with `at` 0 the
        // path starts at 13. Without the mark nothing is removed.
        const size_t from = at + mark.size() - 5;
        std::error_code ec;
        std::filesystem::remove_all(out.substr(from, out.find('\n', at) - from), ec);
    }
    return out;
}
