#ifndef ZTASKBOX_H
#define ZTASKBOX_H

// Task boxes ("game_object:task_box"): the script of a character who gives
// the player a task. One text per stage (begin, description, reminder,
// success, failure, end), spoken through a talk box when a talk is asked
// for; level events and the end of each talk move the stage on. A finished
// task hands further talks to the next task box of its chain. The stage
// can be saved with the scene.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"
#include "zTalkBox.h"

#include <cstddef>
#include <type_traits>

class xSerial;

struct ztaskbox : xBase
{
    enum state_enum
    {
        STATE_INVALID = -1,
        STATE_BEGIN = 0,
        STATE_DESCRIPTION = 1,
        STATE_REMINDER = 2,
        STATE_SUCCESS = 3,
        STATE_FAILURE = 4,
        STATE_END = 5,
        MAX_STATE = 6
    };

    // Told when a talk of the task starts and stops.
    struct callback
    {
        virtual ~callback() = default;
        virtual void on_talk_start() {}
        virtual void on_talk_stop() {}
    };

    // The listener the task box gives its talk box.
    struct talk_callback : ztalkbox::callback
    {
        ztaskbox* task = nullptr;
        ztalkbox::answer_enum answer = ztalkbox::ANSWER_CONTINUE;

        void reset(ztaskbox& t);
        void on_start() override;
        void on_stop() override;
        void on_answer(ztalkbox::answer_enum a) override;
    };

    struct asset_type
    {
        xDynAsset head;
        u8 persistent;
        u8 loop;
        u8 enable;
        u8 retry;
        u32 talk_box;
        u32 next_task;
        u32 stages[MAX_STATE];

        static constexpr u16 VERSION = 2;
        static const char* type_name() { return "game_object:task_box"; }
    };

    struct
    {
        u8 enabled;
        u8 running;
    } flag;
    const asset_type* asset;
    s32 state; // a state_enum, or a stored stage of 6..255 while disabled
    callback* cb;
    ztaskbox* current;

    static void init();
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, unsigned long asset_size);
    static void RegisterSchemas();
    // The task box whose talk was started last, or null.
    static ztaskbox* get_active();

    void load(const asset_type& a);
    void write(xSerial& s);
    void read(xSerial& s);
    void set_state(s32 s);
    bool exists(s32 s) const;
    const char* get_text(u32 id);
    void complete();
    void enable();
    void disable();
    void reset();
    void initiate();
    void succeed();
    void fail();
    void start_talk(zNPC::zNPCBaseQV2* npc);
    void stop_talk();
    void set_callback(callback* c);
    void on_talk_start();
    void on_talk_stop(ztalkbox::answer_enum answer);

    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};
static_assert(std::is_standard_layout_v<ztaskbox::asset_type> && sizeof(ztaskbox::asset_type) == 52);
static_assert(offsetof(ztaskbox::asset_type, talk_box) == 20 && offsetof(ztaskbox::asset_type, stages) == 28);

#endif
