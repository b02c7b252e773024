#ifndef DEMODISCSAVELOAD_H
#define DEMODISCSAVELOAD_H

// What the whole-program save and load runs share: a run of the demo disc
// on one folder (its disc, its cards, its captures), the pad lines that
// play the pause menu's save and the front end's load, the messages the
// screens show (printed as they go to the message behaviour), and the
// card folders' bytes and listings.

#include "DemoDiscRun.h"
#include "DemoDisc.h"
#include "HostSettings.h"
#include "ProgramDiscRun.h"
#include "ProgramRun.h"
#include "VIInternal.h"
#include "xEvent.h"
#include "xString.h"
#include "zMain.h"
#include "zSaveLoad.h"
#include "zSaveLoadLocal.h"
#include "zScene.h"
#include "zUI.h"
#include "zUIPause.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace demo_saveload
{
namespace fs = std::filesystem;

// Whether the scene's UI element `name` is shown (and, with `focus`, has
// the focus).
inline bool Shows(const char* name, bool focus = false)
{
    xBase* b = zSceneFindObject(xStrHash(name));
    zUI* ui = zUIElementOf(b);
    return ui != nullptr && ui->visible && (!focus || ui->focus);
}

inline bool Focused(const char* name)
{
    zUI* ui = zUIElementOf(zSceneFindObject(xStrHash(name)));
    return ui != nullptr && ui->focus;
}

// Each message the save and load screens show is printed by name
// ("message 'UI TXT SAVE COMPLETED' kind 1 at 123", the retrace), then goes
// to the screens' message behaviour as it would without the hook.
inline void Message(u32 textID, s32 kind)
{
    const char* name = "?";
    for (s32 i = 0; zSaveLoadUIName(i) != nullptr; i++)
    {
        if (xStrHash(zSaveLoadUIName(i)) == textID)
        {
            name = zSaveLoadUIName(i);
        }
    }
    for (const char* other : {"UI TXT FORMAT COMPLETED", "AUTO SAVE FAILED TXT"})
    {
        if (xStrHash(other) == textID)
        {
            name = other;
        }
    }
    std::printf("message '%s' kind %d at %u\n", name, kind, vi_internal::RetraceCount());
    std::fflush(stdout);
    if (pUICustomSaveLoadManager != nullptr && pUICustomSaveLoadManager->ui != nullptr)
    {
        const f32 params[4] = {std::bit_cast<f32>(textID), (f32)kind, 0.0f, 0.0f};
        zEntEvent(pUICustomSaveLoadManager->ui, eEventVisible, params);
    }
}

inline void WatchMessages()
{
    zSaveLoadHooks hooks;
    hooks.sysMessage = Message;
    zSaveLoadSetHooks(hooks);
}

// A press of `button` on pad 0 at `update`, held 4 retraces.
inline DemoInputScript& Press(DemoInputScript& s, int update, const char* button)
{
    const std::string down = std::string("pad0 btn=") + button;
    s.At(update, down.c_str());
    s.At(update + 4, "pad0 btn=");
    return s;
}

// The front end's title: Start shows the menu, Down goes to LOAD, A
// opens the load screen, A picks card A, Down moves to slot `slot` (0..2)
// and A loads it (with `slot` -1 the run stays on the card). Timed from
// the start of the run: the title is up well before the first press.
inline std::string LoadScript(int slot)
{
    DemoInputScript s;
    Press(s, 200, "START");
    Press(s, 240, "DOWN");
    Press(s, 270, "A");
    Press(s, 340, "A");
    if (slot >= 0)
    {
        for (int i = 0; i < slot; i++)
        {
            Press(s, 400 + 30 * i, "DOWN");
        }
        Press(s, 490, "A");
    }
    return s.Text();
}

// Plays `ini` of a demo disc written to `root`/disc, with cards
// `root`/cards/a and b and its captures in `root`; `hook` is the step hook.
inline void Play(const fs::path& root, const char* ini, unsigned frames, void (*hook)(const char*),
                 const std::string& script = "")
{
    const fs::path disc = root / "disc";
    fs::create_directories(disc);
    if (!ProgramDiscWriteIni(disc.string(), ini))
    {
        return;
    }
    HostSettings s;
    s.discRoot = disc.string();
    s.hostRoot = root.string();
    s.cardA = (root / "cards" / "a").string();
    s.cardB = (root / "cards" / "b").string();
    s.arenaMB = 48;
    s.runFrames = frames;
    StartProgramHost(s);
    // Pad 0 is plugged in from the start, as a player's is; `script`
    // plays from there (the hooks may replace it with timed ones).
    const std::string boot = "0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0\n" + script;
    InputScriptSetText(boot.c_str(), "boot");
    ProgramDiscRunIni(ini, hook);
}

// The lines of a child's output that start with one of `marks`.
inline std::vector<std::string> Lines(const std::string& out, std::initializer_list<const char*> marks)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        for (const char* m : marks)
        {
            if (line.rfind(m, 0) == 0)
            {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

// The names of the messages shown, in order.
inline std::vector<std::string> Messages(const std::string& out)
{
    std::vector<std::string> names;
    for (const std::string& line : Lines(out, {"message '"}))
    {
        names.push_back(line.substr(9, line.find('\'', 9) - 9));
    }
    return names;
}

inline bool Has(const std::vector<std::string>& v, const char* s)
{
    return std::find(v.begin(), v.end(), s) != v.end();
}

inline std::string Joined(const std::vector<std::string>& v)
{
    std::string all;
    for (const std::string& s : v)
    {
        all += s + "\n";
    }
    return all;
}

inline std::string FileBytes(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every entry of a card folder, in name order, as one string: its name,
// its kind (never followed through a link) and a plain file's bytes.
inline std::string CardBytes(const fs::path& card)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(card, ec))
    {
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    std::string all;
    for (const fs::path& f : files)
    {
        const fs::file_type kind = fs::symlink_status(f, ec).type();
        all += f.filename().string() + ":" + std::to_string((int)kind) + ":";
        if (kind == fs::file_type::regular)
        {
            all += FileBytes(f);
        }
        all += "\n";
    }
    return all;
}

inline fs::path ToolPath(const char* tool)
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    exe[n > 0 ? n : 0] = 0;
    return fs::path(exe).parent_path() / tool;
}

// What `cardtool args` printed.
inline std::string Cardtool(const std::string& args)
{
    const std::string cmd = "'" + ToolPath("cardtool").string() + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
    {
        return "";
    }
    std::string out;
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof(buf), p)) > 0)
    {
        out.append(buf, got);
    }
    pclose(p);
    return out;
}

// The tail of a child's output, for a failure's message.
inline std::string Tail(const std::string& out, size_t n = 6000)
{
    return out.size() > n ? out.substr(out.size() - n) : out;
}
} // namespace demo_saveload

#endif
