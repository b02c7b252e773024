/*
 * Builds a table of worlds and their scene ids from the configuration, then searches it to turn a
 * packed scene id into a world and task number. Parsing clears the table and fills each task, with
 * filler ids where the configuration gives none, so a search must come after it. The service hooks
 * at the end do nothing.
 */
#include "zDispatcher.h"

#include "xDebug.h"
#include "xIni.h"
#include "xString.h"

#include <cstdio>
#include <cstring>

zDispatcherWorld zDispatcherWorlds[ZDSP_NUM_WORLDS];
s16 currentWorld = 0;
s16 currentTask = 0;
s16 currentPointer = 0;

namespace
{
constexpr u32 k_WorldValueMax = 256; // the value buffer, terminator included

// Clearing all five bytes first ends the id with a null and pads a short one. World "AB" with "03"
// gives "AB03", and with "3" gives "AB3" and two zero bytes.
void SetTask(char* task, const char* world, const char* rest, size_t restLen)
{
    std::memset(task, 0, 5);
    task[0] = world[0];
    task[1] = world[1];
    std::memcpy(task + 2, rest, restLen < 2 ? restLen : 2);
}

// Splits the value into a world code followed by tasks. "AB 01 02.x CD05" gives code "AB" and
// tasks "AB01", "AB02" and "CD05", and the seven tasks left over become "AB00".
void ParseWorld(zDispatcherWorld& w, s32 index, const char* value)
{
    char buf[k_WorldValueMax];
    size_t len = std::strlen(value);
    if (len >= sizeof(buf))
    {
        DBprintf(DBML_WARN, "Menu%02d: value of %u characters cut to %u\n", (int)index, (unsigned)len,
                 (unsigned)(sizeof(buf) - 1));
        len = sizeof(buf) - 1;
    }
    // Tokenizing and cutting at the dot write into the text, so they work on a copy and leave the
    // caller's value alone.
    std::memcpy(buf, value, len);
    buf[len] = '\0';

    char* cursor = nullptr;
    char* token = xStrTok(buf, " \t", &cursor);
    if (token != nullptr)
    {
        w.code[0] = token[0];
        w.code[1] = token[0] ? token[1] : '\0';
        w.code[2] = '\0';
        token = xStrTok(nullptr, " \t", &cursor);
    }

    s32 t = 0;
    for (; token != nullptr; token = xStrTok(nullptr, " \t", &cursor))
    {
        if (t >= ZDSP_NUM_TASKS)
        {
            DBprintf(DBML_WARN, "Menu%02d: more than %d tasks; \"%s\" and the rest ignored\n", (int)index,
                     (int)ZDSP_NUM_TASKS, token);
            break;
        }
        char* dot = std::strchr(token, '.');
        if (dot != nullptr)
        {
            *dot = '\0';
        }
        size_t n = std::strlen(token);
        // Three or more characters count as a complete id that may name another world, cut to
        // four. Shorter tokens are suffixes to this world's code.
        if (n >= 3)
        {
            std::memset(w.task[t], 0, sizeof(w.task[t]));
            std::memcpy(w.task[t], token, n < 4 ? n : 4);
        }
        else
        {
            SetTask(w.task[t], w.code, token, n);
        }
        t++;
    }
    for (; t < ZDSP_NUM_TASKS; t++)
    {
        SetTask(w.task[t], w.code, "00", 2);
    }
}
} // namespace

void zDispatcherParseINI(xIniFile* ini)
{
    std::memset(zDispatcherWorlds, 0, sizeof(zDispatcherWorlds));
    currentWorld = 0;
    currentTask = 0;
    currentPointer = 0;

    for (s32 i = 1; i <= ZDSP_NUM_WORLDS; i++)
    {
        zDispatcherWorld& w = zDispatcherWorlds[i - 1];
        char key[16];
        std::snprintf(key, sizeof(key), "Menu%02d", (int)i);
        const char* value = xIniGetString(ini, key, nullptr);
        // Set before parsing, so a world without a key, or with a value holding no token, keeps
        // "XX" and gets "XX00" for its tasks.
        std::strcpy(w.code, "XX");
        if (value == nullptr)
        {
            for (s32 t = 0; t < ZDSP_NUM_TASKS; t++)
            {
                SetTask(w.task[t], w.code, "00", 2);
            }
            continue;
        }
        ParseWorld(w, i, value);
    }
}

void zDispatcher_FindWorldTask(u32 sceneID, s32& world, s32& task)
{
    world = 0;
    task = 0;
    for (s32 i = 0; i < ZDSP_NUM_WORLDS; i++)
    {
        for (s32 t = 0; t < ZDSP_NUM_TASKS; t++)
        {
            const char* id = zDispatcherWorlds[i].task[t];
            // Packs the first character into the high byte, the order scene ids use. The casts to
            // u8 keep a character above 0x7F from sign-extending over the other bytes.
            u32 packed = ((u32)(u8)id[0] << 24) | ((u32)(u8)id[1] << 16) | ((u32)(u8)id[2] << 8) | (u32)(u8)id[3];
            if (packed == sceneID)
            {
                world = i + 1;
                task = t + 1;
                return;
            }
        }
    }
}

void zDispatcher_scenePrepare()
{
}

void zDispatcher_sceneFinish()
{
}

void zDispatcher_InitDep(xBase*, zScene*)
{
}

void zDispatcher_Startup()
{
}

void zDispatcher_Shutdown()
{
}
