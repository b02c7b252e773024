#ifndef DEMODISCRUN_H
#define DEMODISCRUN_H

// What the demo disc's whole-program runs do from their step hooks: follow
// the updates of the scene they boot into, switch level objects off, hand
// the player its pad as the skipped title screen would, and script the pad.

#include "InputScript.h"
#include "PlatformTest_gx.h"
#include "ProgramRun.h"
#include "RwCamera.h"
#include "RwMatrix.h"
#include "iCamera.h"
#include "VIInternal.h"
#include "xAnim.h"
#include "xGlobals.h"
#include "xModel.h"
#include "xString.h"
#include "xTRC.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zPad.h"
#include "zPlayer.h"
#include "zScene.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

// For a step hook: true at each update of the first scene the program sets
// up (the one the run boots into), counted in `updates`; `sceneInits`
// counts the scene set-ups.
inline bool DemoFirstSceneUpdate(const char* step, int& sceneInits, int& updates)
{
    if (std::strcmp(step, "zSceneInit") == 0)
    {
        sceneInits++;
        return false;
    }
    if (std::strcmp(step, "zSceneUpdate") != 0 || sceneInits != 1)
    {
        return false;
    }
    ++updates;
    return true;
}

// Drawing is nearly all of a whole-program run's time (the more so under
// the sanitizers), and the game plays the same without it: a run that
// looks at a few frames only draws those, and a run that looks at no
// pixels draws none. DemoDraw(false) drops every primitive from then on
// (clears, copies and screen dumps still happen; a dump of such a frame
// shows the clear colour only), DemoDraw(true) draws again. Runs turn
// drawing on a few updates before a frame they look at, for what builds up
// over frames (a fade, a trail, the last frame's copy).
inline void DemoDraw(bool draw)
{
    static bool drawing = true;
    if (draw != drawing)
    {
        drawing = draw;
        PlatformTest_GXSetDiscard(!draw);
    }
}

// For the step hook of a run that draws nothing at first: its first call
// turns drawing off (the loading frames too).
inline void DemoDrawNothingAtFirst()
{
    static bool started = false;
    if (!started)
    {
        started = true;
        DemoDraw(false);
    }
}

// Whether a run that looks at the frames of the updates `shots` only
// draws update `update`: from `lead` updates before a shot up to it.
template <typename Shots>
bool DemoNearShot(int update, const Shots& shots, int lead)
{
    for (int at : shots)
    {
        if (update >= at - lead && update <= at)
        {
            return true;
        }
    }
    return false;
}
inline bool DemoNearShot(int update, std::initializer_list<int> shots, int lead)
{
    return DemoNearShot<std::initializer_list<int>>(update, shots, lead);
}

// A scene id's four letters ("DE01").
inline std::string DemoSceneText(u32 id)
{
    const char t[5] = {char(id >> 24), char(id >> 16), char(id >> 8), char(id), '\0'};
    return t;
}

// For a step hook, at a scene update: when the scene is not `last` (the one
// the hook saw last, kept up to date here), prints "LABEL scene ID retrace
// N" as its first update runs.
inline void DemoPrintSceneChange(const char* label, u32& last)
{
    const u32 scene = globals.sceneCur->sceneID;
    if (scene != last)
    {
        last = scene;
        std::printf("%s scene %s retrace %u\n", label, DemoSceneText(scene).c_str(),
                    unsigned(vi_internal::RetraceCount()));
        std::fflush(stdout);
    }
}

// Disables the scene's object `name`, if it has one.
inline void DemoSceneDisable(const char* name)
{
    if (xBase* b = zSceneFindObject(xStrHash(name)))
    {
        xBaseDisable(b);
    }
}

// Keeps DE01's chain (its trigger and its script's fade and shake) from
// running and its door to DE02 from taking a figure walked or put there.
inline void DemoSceneDisableScript()
{
    for (const char* name : {"DE01 SCRIPT", "DE01 CHAIN TRIGGER", "DE01 DE02 DOOR"})
    {
        DemoSceneDisable(name);
    }
}

// For runs that place the figure themselves: DE01's own timeline stays
// away (its chain's trigger and script, the door to DE02, the dense fog,
// the fly-through at the start, which takes the pad), and so do the
// `extra` objects. Called at every update, so that a scene reset does not
// bring them back.
inline void DemoSceneHoldLevelLogic(std::initializer_list<const char*> extra = {})
{
    for (const char* name : {"DE01 SCRIPT", "DE01 CHAIN TRIGGER", "DE01 DE02 DOOR", "DE01 FOG TIMER", "DE01 FLY TIMER"})
    {
        DemoSceneDisable(name);
    }
    for (const char* name : extra)
    {
        DemoSceneDisable(name);
    }
}

// The scene's player 0, null while it has none.
inline zPlayer* DemoPlayer()
{
    return globals.players.size() > 0 ? globals.players[0] : nullptr;
}

// The animation state `player`'s model plays, null without one.
inline const xAnimState* DemoPlayerAnimState(const zPlayer* player)
{
    return player != nullptr && player->model != nullptr && player->model->Anim != nullptr
               ? player->model->Anim->Single->State
               : nullptr;
}

// Runs boot straight into the level: this is the start press of the title
// screen that hands `player` its pad. Nothing without a player or when it
// has a pad already.
inline void DemoGivePlayerItsPad(zPlayer* player)
{
    if (player == nullptr || player->GetPad() != nullptr)
    {
        return;
    }
    xglobals->firstStartPressed = true;
    xTRCPadSetStatePadPort(0, TRC_PadActive);
    player->pad = zPad::GetUnusedPad(false);
    player->GetPlayerInput().SetPad(player->pad);
}

// The text of an input script made at a scene update, its lines timed in
// updates from then (a retrace an update, the display's rate). Its first line, a retrace
// on, is `first`: by default pad 0 plugged in.
class DemoInputScript
{
public:
    explicit DemoInputScript(const char* first = "pad0 err=0")
        : retrace(vi_internal::RetraceCount()), text(std::to_string(retrace + 1) + " " + first + "\n")
    {
    }
    // `line` at `update` updates (and `extra` retraces) from now.
    DemoInputScript& At(int update, const char* line, int extra = 0)
    {
        text += std::to_string(retrace + update + extra) + " " + line + "\n";
        return *this;
    }
    const std::string& Text() const { return text; }
    // Hands the script to the program's pad input; `source` names it in
    // its messages.
    void Set(const char* source) const { InputScriptSetText(text.c_str(), source); }

private:
    u32 retrace;
    std::string text;
};

// Where a world point shows as the current camera projects it: a fraction
// of the raster's height from its top (or, with `column`, of its width
// from its left); -1 without a camera or behind it.
inline double DemoScreenCoord(const xVec3& p, bool column)
{
    RwCamera* cam = globalCamera;
    if (cam == nullptr)
    {
        return -1.0;
    }
    const RwV3d w{p.x, p.y, p.z};
    RwV3d v;
    RwV3dTransformPoints(&v, &w, 1, RwCameraGetViewMatrix(cam));
    return v.z > 0.0f ? double((column ? v.x : v.y) / v.z) : -1.0;
}

inline double DemoScreenRow(const xVec3& p)
{
    return DemoScreenCoord(p, false);
}

// What a child run printed; `Where` gives the part of it from its first
// `mark` line on, for a failure's message.
struct DemoPrinted
{
    std::string out;
    bool Has(const char* text) const { return out.find(text) != std::string::npos; }
    std::string Where(const char* mark = "trace ", size_t length = 8000) const
    {
        const size_t first = out.find(mark);
        return first != std::string::npos ? out.substr(first, length) : out.substr(0, 4000);
    }
};

// In the parent: runs the child test `gtestFilter` on a disc of its own,
// a fresh folder /tmp/PREFIX-MODE.XXXXXX (the child reads its mode from
// the folder's name), and returns what it printed.
inline std::string DemoRunModeChild(const char* envName, const char* prefix, const char* mode, const char* gtestFilter,
                                    std::filesystem::path& disc)
{
    std::string buf = std::string("/tmp/") + prefix + "-" + mode + ".XXXXXX";
    disc = mkdtemp(buf.data());
    return RunTestChild(envName, disc.string(), gtestFilter);
}

#endif
