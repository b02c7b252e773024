#ifndef DEMODISCDRAWCAPTURES_H
#define DEMODISCDRAWCAPTURES_H

// For whole-program runs whose input script takes the captures they look
// at ("T capture name=N" lines): the child draws only the frames around
// them. A capture at retrace T writes the frame shown then, drawn before
// T; drawing is on from `lead` retraces before T up to T, and off from the
// run's first step everywhere else.

#include "DemoDiscRun.h"
#include "ProgramDiscRun.h"
#include "VIInternal.h"
#include "zMain.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace demo_draw_captures
{
struct Plan
{
    std::vector<u32> at; // the retraces the script takes captures at
    u32 lead = 0;
};

inline Plan& ThePlan()
{
    static Plan plan;
    return plan;
}
} // namespace demo_draw_captures

// Reads the capture lines of the input script `script`; each is drawn
// from `lead` retraces before it.
inline void DemoDrawCapturesOf(const std::filesystem::path& script, u32 lead)
{
    demo_draw_captures::Plan& plan = demo_draw_captures::ThePlan();
    plan.lead = lead;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
    {
        unsigned at = 0;
        char device[32] = {};
        if (std::sscanf(line.c_str(), "%u %31s", &at, device) == 2 && std::strcmp(device, "capture") == 0)
        {
            plan.at.push_back(at);
        }
    }
}

// Called at every step of the run: draws only near a capture.
inline void DemoDrawNearCaptures(const char* /*step*/)
{
    const demo_draw_captures::Plan& plan = demo_draw_captures::ThePlan();
    const u32 now = vi_internal::RetraceCount();
    bool draw = false;
    for (u32 at : plan.at)
    {
        draw = draw || (now + plan.lead >= at && now <= at);
    }
    DemoDraw(draw);
}

// ProgramDiscPlay, drawing only the frames near the captures its
// input.txt takes, each from `lead` retraces before.
inline void ProgramDiscPlayDrawingCaptures(const char* disc, unsigned frames, const char* arg, u32 lead)
{
    DemoDrawCapturesOf(std::filesystem::path(disc) / "input.txt", lead);
    zmain_internal::SetStepHook(DemoDrawNearCaptures);
    ProgramDiscPlay(disc, frames, arg);
}

#endif
