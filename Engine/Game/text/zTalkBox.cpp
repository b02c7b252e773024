/*
 * Runs talk box conversations: text is revealed page by page in a dialog box, with waits, prompts
 * and a quit option between the pieces. One conversation runs at a time and its progress sits in
 * `shared`, while each box keeps its own widgets, strings and asset. start_talk() enters the start
 * state, and update_all() then alternates between next and wait until no text is left and stop()
 * ends the talk. Events raised during an update are queued by trigger() and sent later by
 * flush_triggered(). init() must run before a talk can start, because it builds the state objects.
 */
#include "zTalkBox.h"

#include "zTalkBoxLocal.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xIni.h"
#include "xPad.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xText.h"
#include "xGroup.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zMusic.h"
#include "zScene.h"
#include "zTextBox.h"

#include <cstring>
#include <new>

namespace talkbox_detail
{
shared_type shared;

namespace
{
// Music volume while a box with audio_effect 1 talks; deactivate() brings it back to 1.0. The
// delay below is passed with both changes.
f32 music_fade = 0.45f;
f32 music_fade_delay = 0.5f;
bool tweaks_added = false;

struct start_state_type : state_type
{
    start_state_type() : state_type(STATE_START) {}
    void start() override
    {
        shared.begin_jot = shared.end_jot = shared.page_end_jot = 0;
        // A zero time wait runs out on the first wait update, so a jot that halts the reveal
        // without setting a wait of its own holds nothing up.
        shared.wait = time_wait(0.0f);
    }
    void stop() override {}
    state_enum update(xScene&, f32) override { return STATE_NEXT; }
};

bool is_wait_jot(const xtextbox::jot& j)
{
    return j.tag != nullptr && j.tag->context == &trigger_wait_op;
}

// Reveals the next run of jots. The page is [begin_jot, page_end_jot) and end_jot is how far it
// has been revealed. With 10 jots and a page of 4, a jot at index 2 whose trigger returns false
// leaves end_jot at 3; the next entry carries on from 3 to 4, and the one after that starts a page
// at 4.
struct next_state_type : state_type
{
    next_state_type() : state_type(STATE_NEXT) {}
    void start() override
    {
        const s32 total = (s32)shared.lt._jots_size;
        // The page is fully revealed (or this is the first entry, with all three indices 0), so a
        // new page is measured from here. Otherwise the reveal resumes inside the old page.
        if (shared.end_jot == shared.page_end_jot)
        {
            shared.begin_jot = shared.end_jot;
            s32 count = 0;
            const f32 h = shared.active && shared.active->dialog_box ? shared.active->dialog_box->tb.bounds.h : 0.0f;
            shared.lt.yextent(h, count, shared.begin_jot, total);
            // At least one jot is taken while text remains, even if none fits the height. An empty
            // page would read as the end of the text in update() and cut the talk short.
            if (count <= 0 && shared.begin_jot < total)
            {
                count = 1;
            }
            shared.page_end_jot = shared.begin_jot + count;
            if (shared.page_end_jot > total)
            {
                shared.page_end_jot = total;
            }
        }
        while (shared.end_jot < shared.page_end_jot)
        {
            const xtextbox::jot& j = shared.lt.get_jot((u32)shared.end_jot);
            // Moved on before the trigger is looked at, so the jot that halts the reveal counts as
            // shown and is not triggered again on the next entry.
            shared.end_jot++;
            if (!trigger_jot(j))
            {
                break;
            }
        }
        // The end of a page takes the asset's automatic wait, unless the page closes with a wait
        // tag, whose own wait then stands. The second test keeps an empty page out, where `last`
        // could become -1.
        if (shared.end_jot == shared.page_end_jot && shared.page_end_jot > shared.begin_jot)
        {
            s32 last = shared.page_end_jot - 1;
            // A closing page break is stepped over to find a wait tag just before it, but not when
            // the break is the page's sole jot.
            if (shared.lt.get_jot((u32)last).flag.page_break && last > shared.begin_jot)
            {
                last--;
            }
            if (!is_wait_jot(shared.lt.get_jot((u32)last)))
            {
                shared.wait = shared.auto_wait;
            }
        }
    }
    void stop() override {}
    state_enum update(xScene&, f32) override
    {
        // An empty page can only mean that begin_jot has reached the end of the text.
        return shared.begin_jot == shared.page_end_jot ? STATE_STOP : STATE_WAIT;
    }
};

// Newly pressed buttons of the first enabled pad, while the active box shows.
u32* pressed_mask()
{
    // A hidden box gets no buttons, so presses neither end its waits nor are taken from the pad.
    if (shared.active == nullptr || !shared.active->flag.visible)
    {
        return nullptr;
    }
    for (s32 i = 0; i < k_XPAD_MAX; i++)
    {
        if (mPad[i].state == ePad_Enabled)
        {
            return &mPad[i].pressed;
        }
    }
    return nullptr;
}

// Holds the talk until one of the conditions set in shared.wait is met; they are independent and
// the first to be met ends it. With no condition set, only the quit button or a call from outside
// gets the talk moving.
struct wait_state_type : state_type
{
    bool answer_yes = false;
    wait_state_type() : state_type(STATE_WAIT) {}
    void start() override
    {
        answer_yes = false;
        update_prompts();
    }
    void stop() override
    {
        // A yes/no prompt is answered whichever way the wait ends: without a press of the continue
        // button, a timeout, a quit or a text change counts as No.
        if (shared.wait.type.prompt && shared.wait.query == Q_YESNO)
        {
            trigger(answer_yes ? eEventTalkBox_OnYes : eEventTalkBox_OnNo);
        }
        // Clearing the wait also clears its prompt bit, so a second stop() sends no second answer.
        shared.wait = time_wait(0.0f);
    }
    state_enum update(xScene&, f32 dt) override
    {
        wait_context& w = shared.wait;
        // While quitting, each wait passes at once, so the remaining pages run through next and
        // their jots are still triggered. If quitting is no longer allowed by then, the quit is
        // dropped and the wait goes on normally.
        if (shared.quitting)
        {
            if (shared.allow_quit)
            {
                return STATE_NEXT;
            }
            shared.quitting = false;
        }
        if (w.type.time)
        {
            w.delay -= dt;
            if (w.delay <= 0.0f)
            {
                return STATE_NEXT;
            }
        }
        u32* pressed = pressed_mask();
        const u32 buttons = pressed ? *pressed : 0;
        if (w.type.prompt)
        {
            // The button is cleared in the pad record itself. update_all() can reach the next
            // page's wait within the same call, and an uncleared press would skip that page too.
            if (buttons & BUTTON_CONTINUE)
            {
                *pressed &= ~BUTTON_CONTINUE;
                answer_yes = w.query == Q_YESNO;
                return STATE_NEXT;
            }
            if (w.query == Q_YESNO && (buttons & BUTTON_NO))
            {
                *pressed &= ~BUTTON_NO;
                return STATE_NEXT;
            }
        }
        if (shared.allow_quit && (buttons & BUTTON_SKIP))
        {
            shared.quitting = true;
            *pressed &= ~BUTTON_SKIP;
            return STATE_NEXT;
        }
        if (w.type.sound && !sounds_all_playing())
        {
            return STATE_NEXT;
        }
        if (w.type.event && (shared.wait_event_mask & w.event_mask) != 0)
        {
            // Only the bits waited for are used up: waiting on 0x08 with 0x18 raised leaves 0x10
            // for a later wait.
            shared.wait_event_mask &= ~w.event_mask;
            return STATE_NEXT;
        }
        return STATE_WAIT;
    }
};

struct stop_state_type : state_type
{
    stop_state_type() : state_type(STATE_STOP) {}
    void start() override {}
    void stop() override {}
    state_enum update(xScene&, f32) override { return STATE_INVALID; }
};

// Static storage for the four state objects, which init() builds in place once, without the heap.
alignas(start_state_type) unsigned char start_mem[sizeof(start_state_type)];
alignas(next_state_type) unsigned char next_mem[sizeof(next_state_type)];
alignas(wait_state_type) unsigned char wait_mem[sizeof(wait_state_type)];
alignas(stop_state_type) unsigned char stop_mem[sizeof(stop_state_type)];

void show_box(ztextbox* box, const char* text, bool visible)
{
    if (box == nullptr)
    {
        return;
    }
    // The text is set even for a hidden box, so that show() can later activate it with the right
    // words. No text means the box goes away.
    if (text)
    {
        box->set_text(text);
        box->refresh();
        if (visible)
        {
            box->activate();
        }
    }
    else
    {
        box->deactivate();
    }
}

// Ends the activity of the active box: the music comes back and its prompt
// box goes.
void deactivate()
{
    ztalkbox* a = shared.active;
    if (a == nullptr)
    {
        return;
    }
    if (a->asset && a->asset->audio_effect == 1)
    {
        zMusicSetVolume(1.0f, music_fade_delay);
    }
    if (a->prompt_box)
    {
        a->prompt_box->deactivate();
    }
    shared.active = nullptr;
}

void activate(ztalkbox& b)
{
    // The previous box is let go first: its music restore must come before this box's fade, or it
    // would undo it.
    deactivate();
    shared.active = &b;
    if (b.dialog_box)
    {
        // The dialog box stays deactivated during a talk because render_all() draws the revealed
        // part of its text.
        b.dialog_box->deactivate();
    }
    if (b.prompt_box && b.flag.visible)
    {
        b.prompt_box->activate();
    }
    if (b.asset->audio_effect == 1)
    {
        zMusicSetVolume(music_fade, music_fade_delay);
    }
}

// The asset id carried by an event's first parameter word.
u32 param_id(const f32* params)
{
    u32 id = 0;
    // The bits are copied, not converted: an id of 0x3F800000 arrives looking like 1.0f, and a
    // cast would turn it into 1.
    std::memcpy(&id, params, sizeof(id));
    return id;
}

const ztalkbox::asset_type& empty_asset()
{
    static ztalkbox::asset_type a{};
    return a;
}

// Looks up a text box by id. Id 0 means none and gives null without a report; `required` decides
// only whether a missing object is reported, while an object of the wrong type is reported in
// either case. Callers must cope with null.
ztextbox* find_widget(const ztalkbox& b, u32 id, const char* what, bool required)
{
    if (id == 0)
    {
        return nullptr;
    }
    xBase* o = zSceneFindObject(id);
    if (o == nullptr)
    {
        if (required)
        {
            xFAIL("Talk Box %s - Cannot find %s widget: %s", xSTAssetNameOrID(b.id), what, xSTAssetNameOrID(id));
        }
        return nullptr;
    }
    if (o->baseType != eBaseTypeTextBox)
    {
        xFAIL("Talk Box %s - %s widget is not a text_box: %s", xSTAssetNameOrID(b.id), what, xSTAssetNameOrID(id));
        return nullptr;
    }
    return static_cast<ztextbox*>(o);
}

const char* find_string(u32 id)
{
    return id != 0 ? xTextFindString(id, nullptr) : nullptr;
}

xBase* end_one(xBase* b, zScene*, void*)
{
    zEntEvent(b, eEventEndConversation);
    return b;
}
} // namespace

state_type* state_of(state_enum s)
{
    return (s > BEGIN_STATE && s < END_STATE) ? shared.states[s] : nullptr;
}

wait_context time_wait(f32 delay)
{
    wait_context w{};
    w.type.time = 1;
    w.delay = delay;
    w.event_mask = 0;
    w.query = Q_SKIP;
    return w;
}

wait_context asset_auto_wait(const ztalkbox::asset_type& a)
{
    wait_context w{};
    w.type.time = a.auto_wait.type.time != 0;
    w.type.prompt = a.auto_wait.type.prompt != 0;
    w.type.sound = a.auto_wait.type.sound != 0;
    w.type.event = a.auto_wait.type.event != 0;
    w.delay = a.auto_wait.delay;
    const s32 e = a.auto_wait.which_event;
    // Event numbers 1 to 31 map to one bit, so 3 gives 0x08; any other number waits for whichever
    // event comes first. The StopWait event in cb_dispatch() numbers its bits the same way.
    w.event_mask = (e >= 1 && e <= 31) ? (1u << e) : 0xFFFFFFFFu;
    w.query = Q_SKIP;
    return w;
}

// Sends an event from the active box to itself, or queues it while delay_events is set. The box is
// stored with the event because shared.active may have been cleared by the time the queue is
// flushed. A full queue reports and drops the event.
void trigger(u32 event)
{
    if (shared.delay_events)
    {
        if (shared.triggered.full())
        {
            xFAIL("!full()");
            return;
        }
        shared.triggered.push_back(trigger_pair{shared.active, event});
        return;
    }
    if (shared.active)
    {
        zEntEvent(shared.active, shared.active, event);
    }
}

void flush_triggered()
{
    while (!shared.triggered.empty())
    {
        // Copied and removed before it is sent, since the handler may queue more events or clear
        // the queue. Events added meanwhile are sent by this same loop.
        const trigger_pair p = shared.triggered.front();
        shared.triggered.pop_front();
        if (p.origin)
        {
            zEntEvent(p.origin, p.origin, p.event);
        }
    }
}

void update_prompts()
{
    ztalkbox* a = shared.active;
    if (a == nullptr)
    {
        return;
    }
    const wait_context& w = shared.wait;
    // A null string hides its box, so an asset without, say, a noskip string shows no prompt
    // during waits that cannot be skipped.
    const char* p = w.type.prompt ? (w.query == Q_YESNO ? a->prompt.yesno : a->prompt.skip) : a->prompt.noskip;
    show_box(a->prompt_box, p, a->flag.visible);
    show_box(a->quit_box, shared.allow_quit ? a->prompt.quit : a->prompt.noquit, a->flag.visible);
}

// Ends the running conversation.
void stop()
{
    if (shared.state == nullptr)
    {
        return;
    }
    // The state stops while the box is still active, because a pending yes/no wait answers through
    // trigger(), which needs shared.active. The slaves and OnStop below need it too, so
    // deactivate() comes after them.
    shared.state->stop();
    ztalkbox* a = shared.active;
    if (a)
    {
        if (a->prompt_box)
        {
            a->prompt_box->deactivate();
        }
        if (a->quit_box)
        {
            a->quit_box->deactivate();
        }
        a->MasterTellSlaves(0);
    }
    trigger(eEventTalkBox_OnStop);
    ztalkbox::callback* cb = shared.cb;
    // Cleared before the call, so a stop reached from inside on_stop() does not call it a second
    // time.
    shared.cb = nullptr;
    if (cb)
    {
        cb->on_stop();
    }
    shared.state = nullptr;
    deactivate();
    sounds_clear();
    speak_stop();
}

void register_music_tweaks()
{
    if (tweaks_added)
    {
        return;
    }
    tweaks_added = true;
#ifdef X_DEBUG
    xDebugAddTweak("Temp|Talk Music Fade", &music_fade, 0.0f, 1.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Temp|Talk Music Fade Delay", &music_fade_delay, 0.0f, 10.0f, nullptr, nullptr, 0);
#endif
}

} // namespace talkbox_detail

using namespace talkbox_detail;

void ztalkbox::load_settings(xIniFile& ini)
{
    f32 v = xIniGetFloat(&ini, "talk_box.volume", 1.0f);
    if (!(v >= 0.0f && v <= 10.0f))
    {
        // A volume out of range (or not a number) keeps the default.
        v = 1.0f;
    }
    shared.volume = v;
#ifdef X_DEBUG
    xDebugAddTweak("Talk Box|\x01Globals|volume", &shared.volume, 0.0f, 10.0f, nullptr, nullptr, 0);
#endif
}

f32 ztalkbox::volume()
{
    return shared.volume;
}

ztalkbox* ztalkbox::get_active()
{
    return shared.active;
}

void ztalkbox::init()
{
    register_tags();
    // The states are built on the first call only; later calls just reset the shared data.
    if (shared.states[STATE_START] == nullptr)
    {
        shared.states[BEGIN_STATE] = nullptr;
        shared.states[STATE_START] = new (start_mem) start_state_type();
        shared.states[STATE_NEXT] = new (next_mem) next_state_type();
        shared.states[STATE_WAIT] = new (wait_mem) wait_state_type();
        shared.states[STATE_STOP] = new (stop_mem) stop_state_type();
    }
    reset_all();
}

// Forgets the conversation outright: unlike stop(), it sends no event, calls no callback and
// leaves the widgets and the music as they are.
void ztalkbox::reset_all()
{
    shared.active = nullptr;
    shared.state = nullptr;
    shared.cb = nullptr;
    shared.delay_events = false;
    shared.triggered.clear();
    shared.lt.clear();
    shared.begin_jot = shared.end_jot = shared.page_end_jot = 0;
    shared.wait_event_mask = 0;
    shared.quitting = false;
    shared.allow_quit = false;
    shared.sounds.clear();
    shared.speak_npc = nullptr;
    shared.speak_player = false;
}

void ztalkbox::end_conversation_all()
{
    // Every talk box receives the event, but stop_talk() ignores the ones that are not active.
    zSceneForAllBase(end_one, eBaseTypeTalkBox, nullptr);
}

void ztalkbox::RegisterSchemas()
{
    // Must be kept in step with the fields of asset_type. The links come last, where load()
    // expects them, straight after the struct.
    static const xPKRSchemaStep layout[] = {xPKRS_U32(3), xPKRS_U8(8),  xPKRS_U32(1),  xPKRS_U8(4), xPKRS_F32(1),
                                            xPKRS_U32(1), xPKRS_U32(5), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void ztalkbox::load(void* record, xDynAsset* a, u32 asset_size)
{
    // Builds the object in the caller's memory, which must be large enough and aligned for a
    // ztalkbox.
    ztalkbox* obj = new (record) ztalkbox();
    load(*obj, *a, asset_size);
}

void ztalkbox::load(xBase& data, xDynAsset& a, unsigned long asset_size)
{
    ztalkbox& obj = static_cast<ztalkbox&>(data);
    if (!xDynAssetCheck<asset_type>(&a, (u32)asset_size))
    {
        // Refused: a box with no widgets that never talks.
        obj.load(empty_asset());
        // Gives the object its real identity back after loading from the empty asset. Its links
        // are dropped, as they belong to the record that failed the check.
        xBaseInit(&obj, &a.base);
        obj.baseType = eBaseTypeTalkBox;
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = cb_dispatch;
        return;
    }
    obj.load(reinterpret_cast<const asset_type&>(a));
}

void ztalkbox::load(const asset_type& a)
{
    *static_cast<xBase*>(this) = xBase{};
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeTalkBox;
    eventFunc = cb_dispatch;
    link = a.head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    asset = &a;
    npc = nullptr;
    dialog_box = find_widget(*this, a.dialog_box, "dialog_box", true);
    // A real box must name a dialog box. The empty asset has id 0 and is exempt, so a refused
    // record does not report this as well.
    if (a.dialog_box == 0 && a.head.base.id != 0)
    {
        xFAIL("Talk Box %s - Cannot find dialog_box widget: %s", xSTAssetNameOrID(id), "(none)");
    }
    prompt_box = find_widget(*this, a.prompt_box, "prompt_box", false);
    quit_box = find_widget(*this, a.quit_box, "quit_box", false);
    prompt.skip = find_string(a.prompt.skip);
    prompt.noskip = find_string(a.prompt.noskip);
    prompt.quit = find_string(a.prompt.quit);
    prompt.noquit = find_string(a.prompt.noquit);
    prompt.yesno = find_string(a.prompt.yesno);
    reset();
}

void ztalkbox::reset()
{
    flag.visible = asset->hide != 4;
    if (shared.active == this)
    {
        // The talking box resets: its conversation ends through the stop
        // path first, so nothing is left running without an active box.
        if (shared.state)
        {
            stop();
        }
        // Covers a box that is active with no state running; after stop() it finds nothing to do.
        deactivate();
    }
    // Values beyond the enum's last entry fall back to TP_NEVER.
    triggerPads = asset->trigger_pads <= TP_FORCED_ACTIVE ? (trigger_pads_enum)asset->trigger_pads : TP_NEVER;
}

// Starts a conversation in this box; null text speaks what the dialog box already holds. The box's
// own running talk is ended first, so its callback hears on_stop() before shared.cb is replaced.
void ztalkbox::start_talk(const char* text, callback* cb, zNPC::zNPCBaseQV2* who)
{
    npc = who;
    xASSERTMSG(asset != nullptr, "asset != 0");
    stop_talk();
    xSndMgrStopSounds(2, false, false);
    xSndMgrStopSounds(3, false, false);
    activate(*this);
    register_music_tweaks();
    shared.cb = cb;
    shared.wait_event_mask = 0;
    shared.auto_wait = asset_auto_wait(*asset);
    shared.quitting = false;
    // Has to be set before update_prompts(), which picks the quit or noquit string by it.
    shared.allow_quit = asset->allow_quit != 0;
    MasterTellSlaves(1);
    update_prompts();
    if (dialog_box)
    {
        if (text)
        {
            dialog_box->set_text(text);
        }
        dialog_box->refresh();
        // The talk works on its own layout in shared.lt, so this must follow the dialog box's
        // refresh; the jot indices refer to this layout.
        shared.lt.refresh(dialog_box->tb, true);
    }
    else
    {
        shared.lt.clear();
    }
    shared.state = shared.states[STATE_START];
    trigger(eEventTalkBox_OnStart);
    if (shared.cb)
    {
        shared.cb->on_start();
    }
    shared.state->start();
}

// Id 0 speaks the text already in the dialog box. An id whose string is not found starts nothing
// and leaves a running conversation alone.
void ztalkbox::start_talk(unsigned int text_id, callback* cb, zNPC::zNPCBaseQV2* who)
{
    if (text_id == 0)
    {
        start_talk((const char*)nullptr, cb, who);
        return;
    }
    const char* s = xTextFindString(text_id, nullptr);
    if (s)
    {
        start_talk(s, cb, who);
    }
}

void ztalkbox::stop_talk()
{
    if (shared.active == this)
    {
        stop();
    }
}

// The bits stay raised until a wait uses them or a new talk starts, so a signal that comes before
// its wait still counts.
void ztalkbox::stop_wait(unsigned int mask)
{
    if (shared.active == this)
    {
        shared.wait_event_mask |= mask;
    }
}

void ztalkbox::show()
{
    flag.visible = 1;
    if (shared.active == this)
    {
        if (prompt_box)
        {
            prompt_box->activate();
        }
        if (quit_box && shared.allow_quit && prompt.quit)
        {
            quit_box->activate();
        }
    }
}

// Hides the box without ending its talk: render_all() and pressed_mask() check the flag, so the
// text is not drawn and buttons are ignored, while timed waits run on.
void ztalkbox::hide()
{
    flag.visible = 0;
    if (prompt_box)
    {
        prompt_box->deactivate();
    }
    if (quit_box)
    {
        quit_box->deactivate();
    }
}

void ztalkbox::set_text(const char* s)
{
    xASSERTMSG(dialog_box != nullptr, "dialog_box != 0");
    if (dialog_box == nullptr)
    {
        return;
    }
    dialog_box->set_text(s);
    dialog_box->refresh();
    if (shared.active == this && shared.state)
    {
        // The old jot indices mean nothing in the new layout, so the talk restarts from the first
        // jot. Stopping the state first answers an open yes/no prompt with No.
        shared.state->stop();
        shared.lt.refresh(dialog_box->tb, true);
        shared.state = shared.states[STATE_START];
        shared.state->start();
    }
}

void ztalkbox::set_text(unsigned int text_id)
{
    if (text_id == 0)
    {
        return;
    }
    set_text(xTextFindString(text_id, nullptr));
}

void ztalkbox::add_text(const char* s)
{
    xASSERTMSG(dialog_box != nullptr, "dialog_box != 0");
    if (dialog_box == nullptr)
    {
        return;
    }
    dialog_box->add_text(s);
    dialog_box->refresh();
    if (shared.active == this && shared.state)
    {
        // The jot indices and the state are kept, so the talk goes on from where it is. A page
        // already measured keeps its end; the added text is reached with a later page.
        shared.lt.refresh_end(dialog_box->tb);
    }
}

void ztalkbox::add_text(unsigned int text_id)
{
    if (text_id == 0)
    {
        return;
    }
    if (const char* s = xTextFindString(text_id, nullptr))
    {
        add_text(s);
    }
}

void ztalkbox::clear_text()
{
    set_text((const char*)nullptr);
}

namespace
{
void MasterLoveSlave(const xBase* slave, int starting)
{
    if (slave == nullptr || slave->baseType != eBaseTypeGroup)
    {
        return;
    }
    xGroup* g = const_cast<xGroup*>(static_cast<const xGroup*>(slave));
    const u32 n = xGroupGetCount(g);
    for (u32 i = 0; i < n; i++)
    {
        xBase* item = static_cast<xBase*>(xGroupGetItemPtr(g, i));
        if (item == nullptr)
        {
            xFAIL("Group missing content item");
            continue;
        }
        MasterLoveSlave(item, starting);
    }
}
} // namespace

// Follows the links marked eEventConnectToChild, which name the children of this box; other links
// are passed over and a child that cannot be found is reported and skipped.
void ztalkbox::MasterTellSlaves(int isBeginning)
{
    for (s32 i = 0; link && i < linkCount; i++)
    {
        if (link[i].dstEvent != eEventConnectToChild)
        {
            continue;
        }
        const xBase* dst = zSceneFindObject(link[i].dstAssetID);
        if (dst == nullptr)
        {
            xFAIL("'%s' unable to locate linked child (ID: 0x%08X)", xSTAssetNameOrID(id), link[i].dstAssetID);
            continue;
        }
        MasterLoveSlave(dst, isBeginning);
    }
}

void ztalkbox::update_all(xScene& sc, f32 dt)
{
    if (zGameIsPaused())
    {
        return;
    }
    // Runs states until one returns its own type, so several can pass in one frame, each given the
    // same dt. shared.state is tested again each time because a flushed event may have ended the
    // talk.
    while (shared.state)
    {
        // Events are held back until the new state is in place, so that a handler that stops or
        // restarts the talk does not do so halfway through a change of state.
        shared.delay_events = true;
        state_type* cur = shared.state;
        const state_enum next = cur->update(sc, dt);
        if (next == cur->type)
        {
            break;
        }
        cur->stop();
        if (next == STATE_INVALID || state_of(next) == nullptr)
        {
            // The stop path runs the state's stop once more; the states'
            // stop operations leave nothing to repeat.
            stop();
            break;
        }
        shared.state = state_of(next);
        shared.state->start();
        shared.delay_events = false;
        flush_triggered();
    }
    // Reached from both breaks with the queue still held, so this sends what the last update or
    // stop() raised.
    shared.delay_events = false;
    flush_triggered();
}

void ztalkbox::render_all()
{
    if (shared.state == nullptr || shared.active == nullptr || !shared.active->flag.visible)
    {
        return;
    }
    ztextbox* d = shared.active->dialog_box;
    if (d == nullptr)
    {
        return;
    }
    d->deactivate();
    if (d->flag.show_backdrop)
    {
        d->render_backdrop();
    }
    // Drawn after the backdrop so the text lies on top, and only up to end_jot, which is what
    // makes the text appear in steps.
    d->tb.render(shared.lt, shared.begin_jot, shared.end_jot);
}

s32 ztalkbox::cb_dispatch(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr || to->baseType != eBaseTypeTalkBox)
    {
        xASSERTMSG(to == nullptr, "e.baseType == eBaseTypeTalkBox");
        return 0;
    }
    ztalkbox& e = *static_cast<ztalkbox*>(to);
    // The old value is restored at the end, so an event handled in the middle of an update does
    // not release the queue early.
    const bool was = shared.delay_events;
    shared.delay_events = true;
    bool flush = false;
    switch (event)
    {
    case eEventVisible:
    case eEventFastVisible:
        e.show();
        break;
    case eEventInvisible:
    case eEventFastInvisible:
        e.hide();
        break;
    case eEventDebugReset:
    case eEventReset:
    case eEventSceneEnd:
        e.reset();
        break;
    case eEventSetText:
        if (params)
        {
            e.set_text(param_id(params));
        }
        break;
    case eEventStartConversation:
        // No parameters count as id 0, which speaks the dialog box's present text.
        e.start_talk(params ? param_id(params) : 0u, nullptr, nullptr);
        flush = true;
        break;
    case eEventEndConversation:
        e.stop_talk();
        flush = true;
        break;
    case eEventAddText:
        if (params)
        {
            e.add_text(param_id(params));
        }
        break;
    case eEventClearText:
        e.clear_text();
        break;
    case eEventTalkBox_StopWait:
    {
        u32 bits = 0;
        for (s32 i = 0; params && i < 4; i++)
        {
            const f32 v = params[i];
            // The range keeps the shift inside 32 bits. Parameters 3 and 5 give 0x28; if none is
            // in range, all bits are raised and any event wait ends.
            if (v >= 1.0f && v < 32.0f)
            {
                bits |= 1u << (u32)v;
            }
        }
        e.stop_wait(bits != 0 ? bits : 0xFFFFFFFFu);
        flush = true;
        break;
    }
    default:
        break;
    }
    // Events raised by the other cases stay queued until the next flush, which update_all() does
    // in each unpaused frame even with no talk running.
    if (flush)
    {
        flush_triggered();
    }
    shared.delay_events = was;
    return 0;
}
