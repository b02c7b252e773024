/*
 * Gives each test a new animation table inside a freshly initialised memory system, with thin
 * wrappers to fill it and to read the temporary pools. SetUp runs the initialisers before it makes
 * the table. State and Tran add to whatever `table` points at when they are called, so a test
 * moves to a second table by assigning that member.
 */
#ifndef ANIMFIXTURE_H
#define ANIMFIXTURE_H

// Animation tests: a fresh memory system, the temporary pools, and short
// builders for tables, states, transitions and files.

#include "PlatformTest_mem.h"
#include "PrintCapture.h"
#include "xAnim.h"
#include "xMemMgr.h"
#include "xString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct AnimTest : ::testing::Test
{
    xAnimTable* table = nullptr;

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        xAnimInit();
        xAnimTempTransitionInit(8);
        xAnimTempStateInit(8);
        table = xAnimTableNew("test", 0);
    }
    void TearDown() override { xMemExit(); }

    // The low bits of `flags` carry the layer: AnimState_EndLoop | 1 makes a looping state for
    // layer 1.
    xAnimState* State(const char* name, u32 flags = 0, f32 speed = 1.0f, f32 fadeRecip = 0.0f)
    {
        return xAnimTableNewState(table, name, flags, 0, speed, nullptr, nullptr, fadeRecip, nullptr, nullptr, nullptr,
                                  nullptr, nullptr);
    }
    xAnimTransition* Tran(const char* src, const char* dst, u32 flags = 0, u16 priority = 0,
                          xAnimTransitionConditionalCallback cond = nullptr, f32 srcTime = 0.0f, f32 blend = 0.0f,
                          u32 userFlags = 0)
    {
        return xAnimTableNewTransition(table, src, dst, cond, nullptr, flags, userFlags, srcTime, 0.0f, priority, 0,
                                       blend, nullptr);
    }
    // A file of the given length whose raw data is not evaluated.
    xAnimFile* File(f32 duration, u32 flags = 0)
    {
        xAnimFile* f = xAnimFileNew(nullptr, "", flags, nullptr);
        if (f)
        {
            // With no raw data there is no length to read, so the duration is written in by hand.
            f->Duration = duration;
        }
        return f;
    }
    // State names of a transition list, in order.
    static std::vector<std::string> Dests(const xAnimTransitionList* l)
    {
        std::vector<std::string> out;
        for (; l; l = l->Next)
        {
            // A missing destination keeps its place in the result, so later entries hold their
            // index.
            out.push_back(l->T->Dest ? l->T->Dest->Name : "(null)");
        }
        return out;
    }
    static u32 TempTransitionsUsed()
    {
        u32 used = 0;
        xAnimTempPoolUsage(&used, nullptr, nullptr, nullptr);
        return used;
    }
    static u32 TempStatesUsed()
    {
        u32 used = 0;
        xAnimTempPoolUsage(nullptr, nullptr, &used, nullptr);
        return used;
    }
};

#endif
