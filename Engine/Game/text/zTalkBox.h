#ifndef ZTALKBOX_H
#define ZTALKBOX_H

// Talk boxes ("game_object:talk_box"): a conversation shown page by page in
// a level text box, waiting between pages on time, the continue button, a
// voice sound or a level event, answering yes/no questions with events and
// scripted by markup tags in the text ({wait}, {sound:...}, {signal:...}
// and the rest). Only one conversation runs at a time, whichever box holds
// it.

#include "xBase.h"
#include "xDynAsset.h"
#include "xTypes.h"

#include <cstddef>
#include <type_traits>

struct xIniFile;
struct xScene;
struct ztextbox;
namespace zNPC
{
class zNPCBaseQV2; // the behaviour NPCs: the characters a conversation can make speak
}

struct ztalkbox : xBase
{
    enum answer_enum
    {
        ANSWER_CONTINUE = 0,
        ANSWER_YES = 1,
        ANSWER_NO = 2
    };
    enum trigger_pads_enum
    {
        TP_NEVER = 0,
        TP_TRAPPED = 1,
        TP_ACTIVE = 2,
        TP_FORCED_ACTIVE = 3
    };

    // Listener of a conversation.
    struct callback
    {
        virtual ~callback() = default;
        virtual void on_signal(unsigned int) {}
        virtual void on_start() {}
        virtual void on_stop() {}
        virtual void on_answer(answer_enum) {}
    };

    struct asset_type
    {
        xDynAsset head;
        u32 dialog_box;
        u32 prompt_box;
        u32 quit_box;
        u8 trap;
        u8 pause;
        u8 allow_quit;
        u8 trigger_pads;
        u8 page;
        u8 show;
        u8 hide;
        u8 audio_effect;
        u32 teleport;
        struct
        {
            struct
            {
                u8 time, prompt, sound, event;
            } type;
            f32 delay;
            s32 which_event;
        } auto_wait;
        struct
        {
            u32 skip, noskip, quit, noquit, yesno;
        } prompt;

        static constexpr u16 VERSION = 11;
        static const char* type_name() { return "game_object:talk_box"; }
    };

    struct
    {
        u8 visible : 1;
    } flag;
    const asset_type* asset;
    ztextbox* dialog_box;
    ztextbox* prompt_box;
    ztextbox* quit_box;
    struct
    {
        const char* skip;
        const char* noskip;
        const char* quit;
        const char* noquit;
        const char* yesno;
    } prompt;
    trigger_pads_enum triggerPads;
    zNPC::zNPCBaseQV2* npc;

    static void load_settings(xIniFile& ini);
    static void init();
    static void load(void* record, xDynAsset* asset, u32 asset_size);
    static void load(xBase& data, xDynAsset& asset, unsigned long asset_size);
    static void update_all(xScene& sc, f32 dt);
    static void render_all();
    static void reset_all();
    static void end_conversation_all();
    static void RegisterSchemas();
    // The box holding the conversation, or null.
    static ztalkbox* get_active();
    // Scale of talk sound volumes ("talk_box.volume").
    static f32 volume();

    void load(const asset_type& a);
    void reset();
    void start_talk(const char* text, callback* cb, zNPC::zNPCBaseQV2* npc);
    void start_talk(unsigned int text_id, callback* cb, zNPC::zNPCBaseQV2* npc);
    void stop_talk();
    void stop_wait(unsigned int mask);
    void show();
    void hide();
    void set_text(const char* s);
    void set_text(unsigned int id);
    void add_text(const char* s);
    void add_text(unsigned int id);
    void clear_text();
    void MasterTellSlaves(int isBeginning);

    static s32 cb_dispatch(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID);
};
static_assert(std::is_standard_layout_v<ztalkbox::asset_type> && sizeof(ztalkbox::asset_type) == 72);
static_assert(offsetof(ztalkbox::asset_type, dialog_box) == 16 && offsetof(ztalkbox::asset_type, trap) == 28);
static_assert(offsetof(ztalkbox::asset_type, hide) == 34 && offsetof(ztalkbox::asset_type, teleport) == 36);
static_assert(offsetof(ztalkbox::asset_type, auto_wait) == 40 && offsetof(ztalkbox::asset_type, prompt) == 52);

#endif
