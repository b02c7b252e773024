/*
 * Gives each test an empty 64-slot scene as the current one, on memory made for that test. SetUp
 * builds arena, memory manager, scene and id table in that order, and TearDown takes them down in
 * reverse, so the table is gone before its memory.
 */
#ifndef OBJECTSFIXTURE_H
#define OBJECTSFIXTURE_H

// Level-object tests: a fresh memory system, a current scene with its id
// table, and capture of what is printed (assertions, console reports).

#include "PrintCapture.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "xMemMgr.h"
#include "zGlobals.h"
#include "zScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct ObjectsTest : ::testing::Test
{
    zScene scene = {};
    xBase* objects[64] = {};

    void SetUp() override
    {
        PlatformTest_OSArenaCreate(std::size_t(16) << 20);
        xMemInit();
        scene.num_base = 64;
        scene.base = objects;
        globals.sceneCur = &scene;
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
    }

    void TearDown() override
    {
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        xMemExit();
    }

    static std::string Printed(const std::function<void()>& fn) { return CapturePrinted(fn); }

    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        // The search resumes one character after each hit, so overlapping matches count: "aa"
        // occurs twice in "aaa".
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        {
            n++;
        }
        return n;
    }
};

#endif
