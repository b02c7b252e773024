/*
 * Builds the assets of both boxes in memory, loads them and drives the talk box one update at a
 * time. SetUp prepares the scene, the pad and the dialog asset; a test then calls Make, which
 * loads and registers both boxes, before it uses Press or Update. Ids in the scene's hash table
 * tie the parts together: the talk box's asset names the dialog box, and its links name the
 * recorder. Sent events end up in gEvents, while Shown and Running read the talk box's shared
 * state.
 */
#ifndef TALKBOXFIXTURE_H
#define TALKBOXFIXTURE_H

// A talk box over a dialog text box in a small scene, the pad, and a
// recorder object that hears, through the talk box's links, every event
// the talk box sends itself.

#include "TextFixture.h"
#include "PrintCapture.h"
#include "xEvent.h"
#include "xPad.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zTalkBox.h"
#include "zTalkBoxLocal.h"
#include "zTextBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talktest
{
using namespace talkbox_detail;

constexpr u32 RECORDER = 0xE0E0;
constexpr u32 DIALOG = 0x7001;
constexpr u32 TALK = 0x7101;

// A global, because Record is a plain function without access to the fixture. It outlives a test,
// so SetUp clears it.
inline std::vector<u32> gEvents;

inline s32 Record(xBase*, xBase*, u32 event, const f32*, xBase*, u32)
{
    gEvents.push_back(event);
    return 0;
}

// The events the recorder hears: all the talk box sends itself.
inline const u16 kHeard[] = {eEventTalkBox_OnStart,   eEventTalkBox_OnStop,    eEventTalkBox_OnYes,
                             eEventTalkBox_OnNo,      eEventTalkBox_OnSignal0, eEventTalkBox_OnSignal1,
                             eEventTalkBox_OnSignal2, eEventTalkBox_OnSignal3, eEventTalkBox_OnSignal9,
                             eEventTalkBox_OnSignal19};
inline constexpr u32 kLinks = sizeof(kHeard) / sizeof(kHeard[0]);

// The loader gets one pointer and the size of the whole struct, so the links must sit directly
// behind the asset.
struct TalkAsset
{
    ztalkbox::asset_type a;
    xLinkAsset links[kLinks];
};

struct Listener : ztalkbox::callback
{
    std::vector<std::string> calls;
    void on_signal(unsigned int s) override { calls.push_back("signal " + std::to_string(s)); }
    void on_start() override { calls.push_back("start"); }
    void on_stop() override { calls.push_back("stop"); }
};

struct TalkBoxTest : TextTest
{
    zScene scene{};
    xBase* objects[8] = {};
    xBase recorder{};
    ztextbox::asset_type dialogAsset{};
    ztextbox dialog;
    TalkAsset talkAsset{};
    ztalkbox talk;
    eGameMode savedMode = eGameMode_Boot;

    // Texts the test adds before the package loads.
    virtual void AddTexts() {}

    void SetUp() override
    {
        TextTest::SetUp();
        AddText("LOC", "x");
        AddTexts();
        Load();
        // One object is listed: slot 0, which stays null until Make puts the talk box there. The
        // recorder and the dialog box are in the hash table only.
        scene.num_base = 1;
        scene.base = objects;
        globals.sceneCur = &scene;
        zSceneObjHashtableInit(SCOBJ_HASHTABLE_SIZE);
        ztextbox::init();
        ztalkbox::init();
        gEvents.clear();
        savedMode = gGameMode;
        gGameMode = eGameMode_Game;
        for (u32 i = 0; i < k_XPAD_MAX; i++)
        {
            mPad[i] = _tagxPad{};
        }
        mPad[0].state = ePad_Enabled;

        recorder.id = RECORDER;
        recorder.baseFlags = k_XBASE_ENABLED;
        recorder.eventFunc = Record;
        zSceneObjHashtableAdd(RECORDER, &recorder);

        dialogAsset.head.base.id = DIALOG;
        dialogAsset.head.type = xStrHash("game_object:text_box");
        dialogAsset.head.version = 4;
        dialogAsset.bounds = {0.1f, 0.1f, 0.8f, 0.25f};
        dialogAsset.font = 2;
        dialogAsset.size = {0.04f, 0.1f};
        dialogAsset.color = xColor_tag{255, 255, 255, 255};
        dialogAsset.expand = ztextbox::MAX_EX;
        dialogAsset.backdrop.type = 4;
    }

    void TearDown() override
    {
        ztalkbox::reset_all();
        gGameMode = savedMode;
        zSceneObjHashtableExit();
        globals.sceneCur = nullptr;
        TextTest::TearDown();
    }

    ztalkbox& Make(u8 allowQuit = 0)
    {
        ztextbox::load(&dialog, &dialogAsset.head, sizeof(dialogAsset));
        zSceneObjHashtableAdd(DIALOG, &dialog);
        ztalkbox::asset_type& a = talkAsset.a;
        a.head.base.id = TALK;
        a.head.base.baseFlags = k_XBASE_ENABLED;
        a.head.base.linkCount = kLinks;
        a.head.type = xStrHash("game_object:talk_box");
        a.head.version = 11;
        a.dialog_box = DIALOG;
        a.allow_quit = allowQuit;
        a.auto_wait.type.time = 1; // a page ends after a second
        a.auto_wait.delay = 1.0f;
        for (u32 i = 0; i < kLinks; i++)
        {
            // Source and destination event are the same, so the recorder receives the very number
            // the talk box sent.
            talkAsset.links[i] = xLinkAsset{kHeard[i], kHeard[i], RECORDER, {}, 0, 0};
        }
        ztalkbox::load(&talk, &a.head, sizeof(talkAsset));
        zSceneObjHashtableAdd(TALK, &talk);
        objects[0] = &talk;
        return talk;
    }

    void Update(f32 dt = 1.0f / 60.0f) { ztalkbox::update_all(scene, dt); }

    void Press(u32 button)
    {
        mPad[0].pressed = button;
        Update();
        // The press lasts for one update. Left set, it would count as a new press in each
        // following Update.
        mPad[0].pressed = 0;
    }

    // The visible text of the jots on screen.
    static std::string Shown()
    {
        std::string s;
        // begin_jot is included and end_jot is not, so equal values give an empty string. Tags and
        // ethereal jots are skipped, and each text is copied by its size rather than up to a
        // terminator.
        for (s32 i = shared.begin_jot; i < shared.end_jot; i++)
        {
            const xtextbox::jot& j = shared.lt.get_jot((u32)i);
            if (j.tag == nullptr && !j.flag.ethereal)
            {
                s.append(j.s.text, j.s.size);
            }
        }
        return s;
    }

    static bool Running() { return shared.state != nullptr; }
};
} // namespace talktest

#endif
