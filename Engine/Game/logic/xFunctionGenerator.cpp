/*
 * Produces a square wave that sends a true event on each rising edge and a false event on each
 * falling one. An update adds the frame time, lets Ramp set the cycle and pulse widths unless they
 * are overridden, and has Edges send what fell due; an enabled end time finishes the run with an
 * expired event. Incoming events start, stop, enable or override the generator. Its own events may
 * lead back to it that way, so the code checks after each edge whether it still runs.
 */
#include "xFunctionGenerator.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xGraph.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zEvent.h"
#include "zScene.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Eight widths and times, the two stage switches and their padding, then
// the links.
const xPKRSchemaStep s_functionGeneratorSchema[] = {xPKRS_F32(8), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};

s32 EventCB(xBase* from, xBase* to, u32 event, const f32* param, xBase* paramWidget, u32 paramWidgetID)
{
    if (to == nullptr)
    {
        return 1;
    }
    xASSERT(to->baseType == eBaseTypeFunctionGenerator);
    static_cast<xFunctionGenerator*>(to)->HandleEvent(from, event, param, paramWidget, paramWidgetID);
    return 1;
}

f32 Lerp(f32 a, f32 b, f32 t)
{
    return a + (b - a) * t;
}

#ifdef X_DEBUG
constexpr u32 k_TWEAK_FLAGS = 2;
constexpr u32 k_TWEAK_DISPLAY_FLAGS = 3;

void TweakStart(const tweak_info& ti)
{
    xFunctionGenerator* g = static_cast<xFunctionGenerator*>(ti.context);
    if (g == nullptr)
    {
        return;
    }
    if (g->IsStarted())
    {
        g->Stop();
    }
    g->Start();
}

void TweakStop(const tweak_info& ti)
{
    if (xFunctionGenerator* g = static_cast<xFunctionGenerator*>(ti.context))
    {
        g->Stop();
    }
}

// The generator's entries are registered when its folder is first opened.
void BranchExpand(const tweak_info& ti)
{
    xFunctionGenerator* g = static_cast<xFunctionGenerator*>(ti.context);
    if (g == nullptr)
    {
        return;
    }
    char path[128];
    // The name comes with a size, so it is copied by length and terminated here; anything past 127
    // characters is cut off. The copy is skipped for an empty name, whose text pointer might be
    // null.
    const u32 n = ti.name.size < sizeof(path) - 1 ? ti.name.size : (u32)sizeof(path) - 1;
    if (n > 0)
    {
        std::memcpy(path, ti.name.text, n);
    }
    path[n] = 0;
    g->AddTweaks(path);
}

const tweak_callback s_startCB = tweak_callback::create_change(TweakStart);
const tweak_callback s_stopCB = tweak_callback::create_change(TweakStop);
const tweak_callback s_branchCB =
    tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, BranchExpand, nullptr, nullptr);
#endif
} // namespace

xFunctionGenerator::xFunctionGenerator(const xFunctionGeneratorAsset* a)
{
    // Kept as a pointer, not a copy: Ramp and Update read the asset each frame, so it must stay in
    // memory as long as the generator.
    asset = a;
    xBaseInit(this, &a->head.base);
    // Set after xBaseInit so that the call cannot replace the handler.
    eventFunc = EventCB;
    // The links follow the fixed record, whatever their count.
    link = reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(a) + sizeof(xFunctionGeneratorAsset));
    // Built idle: time stands still until a Start.
    started = 0;
    currentState = 0;
    override = 0;
    graphName = zSceneGetName(this);
    currentCycleWidth = a->startCycleWidth;
    currentPulseWidth = a->startPulseWidth;
    currentTime = 0.0f;
    lastUpTime = 0.0f;
    lastDownTime = 0.0f;
#ifdef X_DEBUG
    char name[128];
    std::snprintf(name, sizeof(name), "Widgets|Function Generator|%s", graphName);
    xDebugAddBranchTweak(name, &s_branchCB, this, DTF_BUFFER);
#endif
}

void xFunctionGenerator::Update(xBase* gen, f32 dt)
{
    xASSERT(gen);
    // The caller passes a plain xBase, so the type is tested before the downcast.
    if (gen == nullptr || gen->baseType != eBaseTypeFunctionGenerator)
    {
        return;
    }
    static_cast<xFunctionGenerator*>(gen)->Update(dt);
}

void xFunctionGenerator::Update(f32 dt)
{
    if (!IsEnabled())
    {
        return;
    }
    // Time runs only while the generator is enabled and started, so one that was disabled resumes
    // at the same point of its wave.
    currentTime += dt;
    // An override fixes the widths but not the clock, so the end time still applies.
    if (!override)
    {
        Ramp();
    }
    // False means that an event sent by Edges left the generator stopped or disabled, so the graph
    // and the end check are skipped.
    if (!Edges())
    {
        return;
    }
#ifdef X_DEBUG
    if (graphName != nullptr)
    {
        // Plots the state after all edges of the frame; a pulse that begins and ends within one
        // frame leaves no mark.
        xDebugGraphAdd(graphName, currentState ? 1.0f : 0.0f);
        xDebugGraphSetOriginValue(graphName, 0.5f);
        xDebugGraphSetScale(graphName, 1.0f);
    }
#endif
    // Tested after Edges, so that edges due in the last frame go out before the expired event.
    if (asset->endEnabled && currentTime >= asset->endTime)
    {
        zEntEvent(this, this, eEventExpired);
        started = 0;
    }
}

// Moves both widths in straight lines: start to middle, middle to end, or start to end when the
// middle is off. With neither stage enabled it writes nothing, and the widths set by Start stay.
void xFunctionGenerator::Ramp()
{
    const xFunctionGeneratorAsset* a = asset;
    const f32 t = currentTime;
    if (a->middleEnabled)
    {
        if (t < a->middleTime)
        {
            // For times from zero up, t < middleTime means the divisor is above zero. With start
            // width 2, middle width 1 and middleTime 4, time 1 gives k = 0.25 and a width of 1.75.
            const f32 k = t / a->middleTime;
            currentCycleWidth = Lerp(a->startCycleWidth, a->middleCycleWidth, k);
            currentPulseWidth = Lerp(a->startPulseWidth, a->middlePulseWidth, k);
        }
        else
        {
            currentCycleWidth = a->middleCycleWidth;
            currentPulseWidth = a->middlePulseWidth;
        }
    }
    // Comes second because it must overwrite the middle widths, which the block above keeps
    // writing once the middle time has passed.
    if (a->endEnabled)
    {
        if (t < a->endTime)
        {
            if (!a->middleEnabled)
            {
                const f32 k = t / a->endTime;
                currentCycleWidth = Lerp(a->startCycleWidth, a->endCycleWidth, k);
                currentPulseWidth = Lerp(a->startPulseWidth, a->endPulseWidth, k);
            }
            else if (t > a->middleTime)
            {
                // Reached only with middleTime < t < endTime, so the divisor is positive. Middle
                // 4, end 10 and time 7 give k = 0.5.
                const f32 k = (t - a->middleTime) / (a->endTime - a->middleTime);
                currentCycleWidth = Lerp(a->middleCycleWidth, a->endCycleWidth, k);
                currentPulseWidth = Lerp(a->middlePulseWidth, a->endPulseWidth, k);
            }
        }
        else
        {
            currentCycleWidth = a->endCycleWidth;
            currentPulseWidth = a->endPulseWidth;
        }
    }
}

bool xFunctionGenerator::Edges()
{
    // Edge times advance by whole widths, not to the frame time, so the
    // wave keeps its phase; a long frame sends every edge that fell in it.
    for (;;)
    {
        if (currentState == 0)
        {
            const f32 currentOffWidth = currentCycleWidth - currentPulseWidth;
            xASSERT(currentOffWidth > 0.0f);
            // A period of zero or less would never catch up with the
            // current time: the wave holds until the period is positive.
            if (!(currentCycleWidth > 0.0f))
            {
                return true;
            }
            // The negated comparison also holds when a value is not a number, so such a width or
            // time ends the loop instead of keeping it going.
            if (!(currentTime - lastDownTime > currentOffWidth))
            {
                return true;
            }
            // Changed before the event goes out, so that whatever the event calls sees the wave as
            // already up.
            currentState = 1;
            zEntEvent(this, this, eEventTrue);
            // The event may have come back as Stop or Disable; going on would send more edges from
            // a generator that is off.
            if (!IsEnabled())
            {
                return false;
            }
            lastUpTime = lastDownTime + currentOffWidth;
        }
        else
        {
            if (!(currentTime - lastUpTime > currentPulseWidth))
            {
                return true;
            }
            // Remembered to tell whether the whole cycle moved time on. At 16777216, for example,
            // adding 0.5 to a float changes nothing.
            const f32 previousDown = lastDownTime;
            currentState = 0;
            zEntEvent(this, this, eEventFalse);
            if (!IsEnabled())
            {
                return false;
            }
            lastDownTime = lastUpTime + currentPulseWidth;
            // A period too small to move the edge time any more (float
            // precision) would repeat forever: the rest waits for the next
            // frame.
            if (!(lastDownTime > previousDown))
            {
                return true;
            }
        }
    }
}

void xFunctionGenerator::HandleEvent(xBase*, u32 event, const f32* param, xBase*, u32)
{
    switch (event)
    {
    // Enabled and started are separate switches, and IsEnabled needs both. Disable pauses and
    // Enable carries on from there, while Start begins anew.
    case eEventEnable:
        xBaseEnable(this);
        break;
    case eEventDisable:
        xBaseDisable(this);
        break;
    case eEventStart:
        Start();
        break;
    case eEventStop:
        Stop();
        break;
    case eEventReset:
    case eEventDebugReset:
        Reset();
        break;
    case eEventOverrideFreqency:
        // Without parameters there are no widths to fix.
        if (param != nullptr)
        {
            // The sender must supply two values, cycle width then pulse width. They hold until a
            // frequency reset lets Ramp run again or Start clears the override.
            override = 1;
            currentCycleWidth = param[0];
            currentPulseWidth = param[1];
        }
        break;
    case eEventResetFrequency:
        // The widths are not put back here; the next update's Ramp writes them where a stage is
        // enabled.
        override = 0;
        break;
    default:
        break;
    }
}

// Works on a running generator too, as a restart. The edge times go to zero together with the
// current time: Edges compares them, and old ones would hold the new wave back.
void xFunctionGenerator::Start()
{
    currentCycleWidth = asset->startCycleWidth;
    currentPulseWidth = asset->startPulseWidth;
    currentTime = 0.0f;
    lastUpTime = 0.0f;
    lastDownTime = 0.0f;
    currentState = 0;
    started = 1;
    override = 0;
}

// Freezes time, widths and state, and sends no false event even if the wave is up.
void xFunctionGenerator::Stop()
{
    started = 0;
}

// Does the same as Stop; the start widths and zero times return only with the next Start.
void xFunctionGenerator::Reset()
{
    started = 0;
}

bool xFunctionGenerator::IsStarted() const
{
    return started != 0;
}

bool xFunctionGenerator::IsEnabled() const
{
    return xBaseIsEnabled(this) && started;
}

const xFunctionGeneratorAsset* xFunctionGenerator::GetAsset() const
{
    return asset;
}

#ifdef X_DEBUG
void xFunctionGenerator::AddTweaks(const char* branch)
{
    if (branch == nullptr)
    {
        return;
    }
    // The ten asset entries edit the asset in place.
    xFunctionGeneratorAsset* a = const_cast<xFunctionGeneratorAsset*>(asset);
    char name[192];
    // Each call overwrites the one buffer, so a returned name is good only until the next call.
    auto at = [&](const char* leaf) -> const char* {
        std::snprintf(name, sizeof(name), "%s|%s", branch, leaf);
        return name;
    };
    // The lower bound for cycle widths stays above zero because Edges holds the wave while the
    // cycle is not positive. Pulse widths may go down to 0.
    const f32 widthMin = 0.00000001f;
    const f32 big = 1000000.0f;
    const f32 huge = 1000000000.0f;
    xDebugAddTweak(at("Start Cycle Width"), &a->startCycleWidth, widthMin, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Middle Cycle Width"), &a->middleCycleWidth, widthMin, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("End Cycle Width"), &a->endCycleWidth, widthMin, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Start Pulse Width"), &a->startPulseWidth, 0.0f, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Middle Pulse Width"), &a->middlePulseWidth, 0.0f, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("End Pulse Width"), &a->endPulseWidth, 0.0f, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Middle Time"), &a->middleTime, 0.0f, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("End Time"), &a->endTime, 0.0f, big, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Middle Enabled"), &a->middleEnabled, (u8)0, (u8)1, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("End Enabled"), &a->endEnabled, (u8)0, (u8)1, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Override"), &override, (u8)0, (u8)1, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Current Cycle Width"), &currentCycleWidth, 0.0f, huge, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Current Pulse Width"), &currentPulseWidth, 0.0f, huge, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Current Time"), &currentTime, 0.0f, huge, nullptr, this, k_TWEAK_DISPLAY_FLAGS);
    xDebugAddTweak(at("Current State"), &currentState, (u8)0, (u8)1, nullptr, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Current Started"), &started, (u8)0, (u8)1, nullptr, this, k_TWEAK_DISPLAY_FLAGS);
    xDebugAddTweak(at("Start"), "Go!", &s_startCB, this, k_TWEAK_FLAGS);
    xDebugAddTweak(at("Stop"), "Go!", &s_stopCB, this, k_TWEAK_FLAGS);
}
#endif

void xFunctionGenerator_Init(void* record, xDynAsset* asset, u32 assetSize)
{
    xASSERT(record);
    xASSERT(asset);
    if (record == nullptr || asset == nullptr)
    {
        return;
    }
    // The version is not checked; the asset must hold the record and its
    // links, or the generator would read past it.
    const u32 need = (u32)sizeof(xFunctionGeneratorAsset) +
                     (assetSize >= sizeof(xBaseAsset) ? asset->base.linkCount * k_XBASE_LINK_SIZE : 0u);
    // Two links of 32 bytes, for example, require the fixed record plus 64 bytes; a larger asset
    // is accepted. The link count is read only when the base header fits.
    if (assetSize < need)
    {
        // A damaged asset: the object exists under its id, without links,
        // with zero widths (it never sends an edge).
        static const xFunctionGeneratorAsset s_inert = {};
        const bool head = assetSize >= sizeof(xBaseAsset);
        OSReport("xFunctionGenerator: asset 0x%08X is %u bytes, needs %u; the generator stays idle\n",
                 head ? asset->base.id : 0u, assetSize, need);
        // The generator keeps a pointer to s_inert, which is static and so outlives it. The real
        // header, if present, then supplies the object's own base data.
        xFunctionGenerator* g = new (record) xFunctionGenerator(&s_inert);
        if (head)
        {
            xBaseInit(g, &asset->base);
        }
        // Set after both xBaseInit calls, so that neither can leave a link count or pointer
        // reaching beyond the short asset.
        g->baseType = eBaseTypeFunctionGenerator;
        g->linkCount = 0;
        g->link = nullptr;
        return;
    }
    // Placement new: the caller owns the memory, which must be large enough and aligned for an
    // xFunctionGenerator.
    new (record) xFunctionGenerator(reinterpret_cast<const xFunctionGeneratorAsset*>(asset));
}

void xFunctionGenerator_Init(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    // Cast to the full type before void, since the other overload constructs the generator at
    // exactly that address.
    xFunctionGenerator_Init(static_cast<void*>(static_cast<xFunctionGenerator*>(&b)), &asset, (u32)assetSize);
}

void xFunctionGeneratorRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(xFunctionGeneratorAsset::type_name()), s_functionGeneratorSchema);
}
