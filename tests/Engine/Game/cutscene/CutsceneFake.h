/*
 * Backs a table of captureless callbacks with one current object, so that code going through the
 * cutscene link acts on plain fields. Install makes the object current and sets the table;
 * creation, opening, loading steps, updates and destruction then change or log to its fields,
 * which a test can preset and read back. The callbacks ignore the cutscene pointer they are given
 * and use the static pointer, so one fake serves at a time and must outlive its installation.
 */
#ifndef CUTSCENEFAKE_H
#define CUTSCENEFAKE_H

// A recording cutscene in place of the streamed one: it loads in a given
// number of steps, starts playback at its first update after that (telling
// the manager, as the cutscene camera does), and plays out once its time
// passes its end.

#include "xCutscene.h"
#include "zCineFX.h"
#include "zCutsceneLink.h"
#include "zCutsceneMgr.h"

#include <string>
#include <vector>

struct CutsceneFake
{
    xCutscene csn{};
    u32 id = 0xC5C5C5C5; // the stream id it answers to
    u32 loadSteps = 2;   // steps until ready
    bool opens = true;   // the stream opens
    f32 end = 1.0f;      // time of its end
    u32 steps = 0;
    bool created = false;
    bool started = false;
    u32 updates = 0;
    u32 destroys = 0;
    // Counts down across creations: 2 gives two answers of 1, then 0 from the third poll on.
    u32 waitingPolls = 0; // polls of Waiting that still answer "waiting"
    f32 time = 0.0f;
    NCINBeNosey* nosey = nullptr;
    std::vector<std::string> calls;

    static CutsceneFake*& Current()
    {
        static CutsceneFake* c = nullptr;
        return c;
    }

    static const zCutsceneLink& Link()
    {
        // The initialisers are positional and several share a signature, so a swapped pair would
        // still compile; keep them in the order of the link's members.
        static const zCutsceneLink link = {
            [](u32 id, u32) -> xCutscene* {
                CutsceneFake* f = Current();
                f->calls.push_back("create");
                // A wrong id is logged but leaves the fake's state untouched.
                if (id != f->id)
                {
                    return nullptr;
                }
                f->created = true;
                f->steps = 0;
                f->started = false;
                f->time = 0.0f;
                f->csn.Ready = 0;
                return &f->csn;
            },
            [](xCutscene*) -> u32 {
                Current()->calls.push_back("open");
                return Current()->opens ? 1 : 0;
            },
            [](xCutscene*) -> u32 {
                CutsceneFake* f = Current();
                f->calls.push_back("step");
                // With loadSteps at 2 the first step answers 0 and the second 1; a value of 0
                // still needs one step.
                if (++f->steps >= f->loadSteps)
                {
                    f->csn.Ready = 1;
                }
                return f->csn.Ready;
            },
            [](xCutscene*, f32 dt) -> u32 {
                CutsceneFake* f = Current();
                f->updates++;
                if (!f->started)
                {
                    f->started = true;
                    zCutsceneMgr_Started();
                }
                else
                {
                    // The first update adds no time. With end 1.0 and steps of 0.5, time runs 0,
                    // 0.5, 1.0, all answering 1, then 1.5 answers 0.
                    f->time += dt;
                }
                return f->time <= f->end ? 1 : 0;
            },
            [](xCutscene*) -> u32 {
                CutsceneFake* f = Current();
                f->calls.push_back("destroy");
                f->destroys++;
                f->csn.Ready = 0;
                f->started = false;
                f->nosey = nullptr;
                return 1;
            },
            [](const xCutscene*) -> u32 { return Current()->csn.Ready; },
            [](const xCutscene*) -> u32 { return Current()->started ? 1 : 0; },
            [](const xCutscene*) -> u32 {
                CutsceneFake* f = Current();
                if (f->waitingPolls)
                {
                    f->waitingPolls--;
                    return 1;
                }
                return 0;
            },
            [](const xCutscene*) -> f32 { return Current()->time; },
            [](const xCutscene*) -> u32 { return Current()->id; },
            [](xCutscene*, NCINBeNosey* n) { Current()->nosey = n; },
            [](xCutscene*) { Current()->nosey = nullptr; },
            [](const xCutscene*) -> u32 { return 0; },
            [](const xCutscene*, u32) -> u32 { return 0; },
            [](const xCutscene*, u32) -> u32 { return 0; },
            [](const xCutscene*, u32) -> void* { return nullptr; },
            [](xCutscene*, u32, u32) {},
            [](xCutscene*, u32, const xModelPipe*) {},
        };
        return link;
    }

    void Install()
    {
        Current() = this;
        zCutsceneLinkSet(&Link());
    }
    static void Uninstall()
    {
        // The link goes first because the callbacks dereference the current pointer without a
        // check.
        zCutsceneLinkSet(nullptr);
        Current() = nullptr;
    }
};

#endif
