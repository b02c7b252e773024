#ifndef TWEAKTESTFIXTURE_H
#define TWEAKTESTFIXTURE_H

// A fresh memory system and tweak store per test, a debug pad bound to port
// 0 that a test drives frame by frame, and a host folder for tweak files.
// The release configuration has no tweak store: there the fixture gives the
// memory system, the pad and the host folder alone.

#include "PrintCapture.h"
#include "HostSettings.h"
#include "PlatformTest_host.h"
#include "PlatformTest_mem.h"
#include "PlatformTest_os.h"
#include "iFile.h"
#include "xDebugTweak.h"
#include "xDebugTweakStore.h"
#include "xMemMgr.h"
#include "xPad.h"
#include "xTRC.h"
#include "zPad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef X_DEBUG
namespace dt = debug_tweak;
#endif

class TweakTest : public ::testing::Test
{
protected:
    std::filesystem::path host;

    void SetUp() override
    {
        char tmpl[] = "/tmp/tweaktest.XXXXXX";
        host = mkdtemp(tmpl);
        HostSettings s;
        s.discRoot = host.string();
        s.hostRoot = host.string();
        PlatformTest_HostStart(s);
        PlatformTest_OSArenaCreate(std::size_t(8) << 20);
        xMemInit();
        iFileInit();
#ifdef X_DEBUG
        xDebugTweak_StaticReset();
        xDebugResetTweaks();
        dt::flush_and_relink();
#endif
        BindPad();
    }

    void TearDown() override
    {
        EndCapture();
        xMemExit();
        std::error_code ec;
        std::filesystem::remove_all(host, ec);
    }

    // ---- the debug pad, driven by whole frames of held buttons

    static void BindPad()
    {
        xTRCInit();
        xTRCPadInsert(0);
        zPad* p = zPad::GetDebugPad();
        ASSERT_NE(p, nullptr);
        p->used = 1;
        p->enable = 1;
        p->padPort = 0;
        memset(&mPad[0], 0, sizeof(mPad[0]));
        mPad[0].state = ePad_Enabled;
        ASSERT_TRUE(p->Active());
    }

#ifdef X_DEBUG
    // One frame with `held` buttons down: buttons not held last frame are
    // pressed this frame.
    static void Frame(u32 held, float dt = 1.0f / 60.0f)
    {
        u32 old = mPad[0].on;
        mPad[0].pressed = held & ~old;
        mPad[0].released = old & ~held;
        mPad[0].on = held;
        dt::update(dt);
    }
    // Press and release.
    static void Tap(u32 button)
    {
        Frame(button);
        Frame(0);
    }

    // ---- the table

    static substr S(const char* name)
    {
        return substr::create(name, (u32)strlen(name));
    }
    static u16 Index(const char* name)
    {
        dt::flush_and_relink();
        u32 at;
        if (!dt::find(S(name), at))
        {
            return dt::INVALID_INDEX;
        }
        return (u16)at;
    }
    static dt::value_type* Entry(const char* name)
    {
        u16 i = Index(name);
        return i == dt::INVALID_INDEX ? nullptr : &dt::values[i];
    }
    static std::string Name(u16 i)
    {
        return std::string(dt::values[i].name.text, dt::values[i].name.size);
    }
    static std::string Value(const char* name, int width = 0)
    {
        char buf[160];
        dt::write_value(buf, *Entry(name), width);
        return buf;
    }
    static void Select(const char* name)
    {
        dt::select(S(name));
    }
    static std::string Selected()
    {
        dt::value_type* v = dt::get_selected();
        return v ? std::string(v->name.text, v->name.size) : std::string();
    }
#endif

    // ---- host files

    std::string ReadHost(const char* name)
    {
        std::ifstream f(host / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    void WriteHost(const char* name, const std::string& text)
    {
        std::ofstream f(host / name, std::ios::binary);
        f << text;
    }

    // ---- captured output (assertion texts)

    void BeginCapture()
    {
        capture.Begin();
    }
    std::string EndCapture()
    {
        return capture.End();
    }
    PrintCapture capture;
};

#endif
