// The talk box's markup tags: parsed when the conversation's layout is
// built (only inside the active talk box's dialog box), triggered when the
// conversation reaches their jot.

#include "zTalkBoxLocal.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xModel.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zNPC.h"
#include "zScene.h"
#include "zTextBox.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace talkbox_detail
{
namespace
{
using jot = xtextbox::jot;
using split_tag = xtextbox::split_tag;

// What a sound tag does to the queue of talk sounds. SET empties the queue and stops the current
// speaker before playing, PUSH plays alongside what is already queued, and POP stops the sound at
// the head and plays nothing.
enum sound_action : u16
{
    ACTION_SET = 0,
    ACTION_PUSH = 1,
    ACTION_POP = 2
};
enum sound_type : u16
{
    TYPE_INVALID = 0,
    TYPE_VOLUME = 1,
    TYPE_TARGET = 2,
    TYPE_ORIGIN = 3
};

// Payload of a sound jot, filled while the tag is parsed and copied back out byte by byte when the
// jot is reached. It has to stay plain data that fits one context block, which set_context checks
// at compile time.
struct sound_context
{
    iSndGroupHandle soundgroup;
    u16 action;
    u16 type;
    union
    {
        struct
        {
            f32 left, right;
        } volume;
        u32 target;
        xVec3 origin;
    };
    // One of the SPEAKER_ constants, or the hashed name of a scene object that speak_start looks
    // up.
    u32 speaker;
    // Zero when the tag gives no anim; speak_start sends this value minus one.
    u8 anim;
};

// Payload of a teleport jot. The two flags tell which of loc and yaw were read from the asset;
// with both zero the trigger moves nothing. The yaw is in radians.
struct teleport_context
{
    u8 use_loc;
    u8 use_yaw;
    xVec3 loc;
    f32 yaw;
};

struct trigger_pads_context
{
    u32 triggerPadTalkBoxID;
    u8 triggerPads;
};

// The top bit, clear of the 20 signal bits, marks a signal that must still be sent while the
// conversation is quitting. It is masked off before the callback sees the flags.
constexpr u32 SIGNAL_NEED = 0x80000000u;
constexpr u32 SPEAKER_NONE = 0, SPEAKER_PLAYER = 1, SPEAKER_NPC = 2;

// Indexed by signal number: bit i of a signal jot's flags sends entry i.
const u32 signals[20] = {
    eEventTalkBox_OnSignal0,  eEventTalkBox_OnSignal1,  eEventTalkBox_OnSignal2,  eEventTalkBox_OnSignal3,
    eEventTalkBox_OnSignal4,  eEventTalkBox_OnSignal5,  eEventTalkBox_OnSignal6,  eEventTalkBox_OnSignal7,
    eEventTalkBox_OnSignal8,  eEventTalkBox_OnSignal9,  eEventTalkBox_OnSignal10, eEventTalkBox_OnSignal11,
    eEventTalkBox_OnSignal12, eEventTalkBox_OnSignal13, eEventTalkBox_OnSignal14, eEventTalkBox_OnSignal15,
    eEventTalkBox_OnSignal16, eEventTalkBox_OnSignal17, eEventTalkBox_OnSignal18, eEventTalkBox_OnSignal19,
};

bool is(const substr& s, const char* word)
{
    const substr w{word, (u32)std::strlen(word)};
    return icompare(s, w) == 0;
}

// Reads a yes/no word with a fallback. Only the words that contradict def are searched, so an
// unknown word gives def: with def true, "off" gives false while "maybe" gives true.
bool read_bool(const substr& s, bool def)
{
    static const char* const positive[] = {"yes", "y", "1", "true", "t", "on"};
    static const char* const negative[] = {"no", "n", "0", "false", "f", "off"};
    for (const char* w : def ? negative : positive)
    {
        if (is(s, w))
        {
            return !def;
        }
    }
    return def;
}

// Whether the layout being built belongs to the active talk box's dialog box.
bool in_active_dialog(const xtextbox& caller)
{
    // Parsing some tags changes the shared record, and others read the active box's asset, so a
    // layout built for any other text box must be kept out. The null tests come first because the
    // last comparison goes through the active box.
    return shared.active != nullptr && shared.active->dialog_box != nullptr &&
           caller.context == shared.active->dialog_box;
}

// Stores a tag's payload in the jot's context block. The recorded size doubles as the check that
// get_context makes, so the parser and the trigger of a tag must use the same type.
template <typename T>
void set_context(jot& j, const T& value)
{
    static_assert(sizeof(T) <= XTEXTBOX_CONTEXT_BUFFER_BLOCK_SIZE);
    std::memcpy(const_cast<void*>(j.context), &value, sizeof(T));
    j.context_size = sizeof(T);
}

// Copies the payload out, or returns false and leaves out untouched when the size is not exactly
// that of T. A jot cleared by empty_jot has size 0 and so fails here, which is how triggers
// recognise a tag that was rejected in parsing.
template <typename T>
bool get_context(const jot& j, T& out)
{
    if (j.context == nullptr || j.context_size != sizeof(T))
    {
        return false;
    }
    std::memcpy(&out, j.context, sizeof(T));
    return true;
}

void empty_jot(jot& j)
{
    j.context_size = 0;
}

// A whole number from a tag argument; false for anything else.
bool read_number(const substr& s, s32& out)
{
    // Tag text is a slice without a terminator, so it is copied and terminated before strtol sees
    // it. Arguments of 16 characters or more are refused rather than cut short.
    char buf[16];
    if (s.size == 0 || s.size >= sizeof(buf))
    {
        return false;
    }
    std::memcpy(buf, s.text, s.size);
    buf[s.size] = '\0';
    char* end = nullptr;
    const long v = std::strtol(buf, &end, 10);
    // Both tests are needed: the first catches text with no digits, the second trailing characters
    // such as "12a".
    if (end == buf || *end != '\0')
    {
        return false;
    }
    // Values are held to plus or minus 1000000, so the narrowing to 32 bits cannot change them.
    out = (s32)(v < -1000000 ? -1000000 : v > 1000000 ? 1000000 : v);
    return true;
}

bool read_float(const substr& s, f32& out)
{
    char buf[32];
    if (s.size == 0 || s.size >= sizeof(buf))
    {
        return false;
    }
    std::memcpy(buf, s.text, s.size);
    buf[s.size] = '\0';
    char* end = nullptr;
    const f32 v = std::strtof(buf, &end);
    // The self-comparison is false only for NaN, which would slip through the range clamps in the
    // callers. Infinity is accepted here, and those clamps bring it down to their limit.
    if (end == buf || *end != '\0' || !(v == v))
    {
        return false;
    }
    out = v;
    return true;
}

// Wait entries: wait=SECONDS, prompt[=yesno], sound, event[=N,...].
wait_context load_wait_context(const xtextbox::tag_entry_list& list, u32 first)
{
    // Starts with no condition set; each recognised entry turns on its own bit, so one tag can
    // combine several conditions. Unknown entry names are skipped. The caller chooses first: the
    // wait tag passes 0 because its own entry may carry the seconds, auto_wait passes 1 to step
    // over its name.
    wait_context w{};
    w.delay = 0.0f;
    w.event_mask = 0;
    w.query = Q_SKIP;
    for (u32 i = first; i < list.size; i++)
    {
        const xtextbox::tag_entry& e = list.entries[i];
        if (is(e.name, "wait"))
        {
            f32 d = 0.0f;
            // An unreadable or missing number leaves the time bit clear, so the entry adds no time
            // condition at all rather than a wait of zero seconds.
            if (e.args_size == 1 && read_float(e.args[0], d))
            {
                w.type.time = 1;
                // Seconds are held to the range 0 to 3600: -1 becomes 0 and 5000 becomes 3600.
                w.delay = d < 0.0f ? 0.0f : d > 3600.0f ? 3600.0f : d;
            }
        }
        else if (is(e.name, "prompt"))
        {
            w.type.prompt = 1;
            w.query = (e.args_size == 1 && is(e.args[0], "yesno")) ? Q_YESNO : Q_SKIP;
        }
        else if (is(e.name, "sound"))
        {
            w.type.sound = 1;
        }
        else if (is(e.name, "event"))
        {
            w.type.event = 1;
            if (e.args_size == 0)
            {
                w.event_mask = 0xFFFFFFFFu;
            }
            else if (e.op == '=')
            {
                // Arguments after the 32nd are ignored.
                const u32 n = e.args_size < 32 ? e.args_size : 32;
                for (u32 k = 0; k < n; k++)
                {
                    s32 v = 0;
                    if (!read_number(e.args[k], v) || v < 0 || v >= 32)
                    {
                        // A bad number is dropped without undoing the others. If none is usable
                        // the event bit stays set with an empty mask.
                        continue;
                    }
                    // Number N sets bit N, and 0 stands for all bits. For example event=3,5 gives
                    // 0x28, while event=3,0,5 gives 0xFFFFFFFF, since setting more bits in a full
                    // mask changes nothing.
                    w.event_mask = v == 0 ? 0xFFFFFFFFu : (w.event_mask | (1u << v));
                }
            }
            else
            {
                // Numbers after another operator name no bits: any stop-wait.
                w.event_mask = 0xFFFFFFFFu;
            }
        }
    }
    return w;
}

// allow_quit, aq, trap

void parse_tag_allow_quit(jot& j, const xtextbox&, const xtextbox& caller, const split_tag& ti)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    // Only the "=" form reads a value; the bare tag, or another operator, means allowed. An
    // unknown word after "=" also counts as yes.
    const u8 v = (ti.action.size == 1 && ti.action.text[0] == '=') ? (u8)read_bool(ti.value, true) : (u8)1;
    set_context(j, v);
}

void reset_tag_allow_quit(jot& j, const xtextbox&, const xtextbox& caller, const split_tag&)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    // The closing form goes back to the asset's own setting. The value is stored in the jot, so it
    // takes effect when the conversation reaches that point in the text and not while the layout
    // is built.
    set_context(j, (u8)(shared.active->asset->allow_quit != 0));
}

bool trigger_allow_quit(const jot& j)
{
    u8 v = 0;
    // A jot with no payload leaves the current permission as it is.
    if (get_context(j, v))
    {
        shared.allow_quit = v != 0;
    }
    return true;
}

void parse_tag_trap(jot& j, const xtextbox& tb, const xtextbox& caller, const split_tag& ti)
{
    parse_tag_allow_quit(j, tb, caller, ti);
}

void reset_tag_trap(jot& j, const xtextbox&, const xtextbox& caller, const split_tag&)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    set_context(j, (u8)(shared.active->asset->trap != 0));
}

bool trigger_trap(const jot&)
{
    return true;
}

// auto_wait

void parse_tag_auto_wait(jot& j, const xtextbox&, const xtextbox& caller, const split_tag& ti)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    const xtextbox::tag_entry_list list = xtextbox::read_tag(ti.tag);
    xASSERTMSG(list.size > 0 && is(list.entries[0].name, "auto_wait"), "el.size > 0");
    if (list.size == 0 || !is(list.entries[0].name, "auto_wait"))
    {
        return empty_jot(j);
    }
    const xtextbox::tag_entry& e = list.entries[0];
    wait_context w{};
    // "auto_wait=no", or any other negative word, gives a wait with no conditions, whatever
    // entries follow it.
    if (e.op == '=' && e.args_size > 0 && !read_bool(e.args[0], true))
    {
        w.delay = 0.0f;
        w.event_mask = 0;
        w.query = Q_SKIP;
    }
    else
    {
        w = load_wait_context(list, 1);
    }
    // Set during parsing as well as on trigger, because a bare wait tag copies shared.auto_wait
    // while it is being parsed. Without this, a bare wait parsed after this tag would take the
    // older setting.
    shared.auto_wait = w;
    set_context(j, w);
}

void reset_tag_auto_wait(jot& j, const xtextbox&, const xtextbox& caller, const split_tag&)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    // As in parse_tag_auto_wait, the shared value is changed at once so that bare wait tags parsed
    // later pick up the asset's own wait, and the jot carries it again for the trigger.
    shared.auto_wait = asset_auto_wait(*shared.active->asset);
    set_context(j, shared.auto_wait);
}

bool trigger_auto_wait(const jot& j)
{
    wait_context w{};
    if (get_context(j, w))
    {
        // Parsing has already moved the shared value on to that of the last auto_wait tag parsed,
        // so each jot puts its own value back when the conversation reaches it.
        shared.auto_wait = w;
    }
    return true;
}

// pause

void parse_tag_pause(jot& j, const xtextbox&, const xtextbox&, const split_tag&)
{
    empty_jot(j);
}

bool trigger_pause(const jot&)
{
    return true;
}

// show, resethide

void parse_box_name(jot& j, const xtextbox&, const xtextbox&, const split_tag& ti)
{
    if (shared.active == nullptr || ti.action.size != 1 || ti.action.text[0] != ':' || ti.value.size == 0)
    {
        return empty_jot(j);
    }
    // Only the hashed name is kept; the box itself is looked up when the jot is triggered. A name
    // that matches no talk box is then passed over and the conversation goes on.
    set_context(j, xStrHash(ti.value.text, ti.value.size));
}

// Finds a talk box by id. The type test must come before the cast, because an id written in a tag
// can name any kind of scene object.
ztalkbox* find_talk_box(u32 id)
{
    xBase* b = zSceneFindObject(id);
    return (b && b->baseType == eBaseTypeTalkBox) ? static_cast<ztalkbox*>(b) : nullptr;
}

bool triggerTagShow(const jot& j)
{
    u32 id = 0;
    if (get_context(j, id))
    {
        if (ztalkbox* b = find_talk_box(id))
        {
            b->show();
        }
    }
    return true;
}

bool triggerTagResetHide(const jot& j)
{
    u32 id = 0;
    if (get_context(j, id))
    {
        if (ztalkbox* b = find_talk_box(id))
        {
            b->hide();
        }
    }
    return true;
}

// triggerpads

void parseTagTriggerPads(jot& j, const xtextbox&, const xtextbox&, const split_tag& ti)
{
    if (shared.active == nullptr || ti.action.size != 1 || ti.action.text[0] != ':' || ti.value.size == 0)
    {
        return empty_jot(j);
    }
    // The value has the form NAME.ForceActive and is split at the first dot. The search is bounded
    // by the size because the slice has no terminator.
    const char* dot = static_cast<const char*>(std::memchr(ti.value.text, '.', ti.value.size));
    if (dot == nullptr)
    {
        return empty_jot(j);
    }
    const u32 name = (u32)(dot - ti.value.text);
    // The remainder leaves out the name and the dot: for "pad1.ForceActive" the size is 16 and the
    // name 4, leaving 11 characters.
    const substr rest{dot + 1, ti.value.size - name - 1};
    if (!is(rest, "ForceActive"))
    {
        return empty_jot(j);
    }
    set_context(j, trigger_pads_context{xStrHash(ti.value.text, name), 1});
}

bool triggerTagTriggerPads(const jot& j)
{
    trigger_pads_context c{};
    if (get_context(j, c))
    {
        if (ztalkbox* b = find_talk_box(c.triggerPadTalkBoxID))
        {
            // This is set on the named box, which need not be the one holding the conversation.
            b->triggerPads = ztalkbox::TP_FORCED_ACTIVE;
        }
    }
    return true;
}

// signal

void parse_tag_signal(jot& j, const xtextbox&, const xtextbox& caller, const split_tag& ti)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    const xtextbox::tag_entry_list list = xtextbox::read_tag(ti.tag);
    xASSERTMSG(list.size > 0 && is(list.entries[0].name, "signal"), "el.size > 0");
    if (list.size == 0 || !is(list.entries[0].name, "signal"))
    {
        return empty_jot(j);
    }
    u32 flags = 0;
    const xtextbox::tag_entry& e = list.entries[0];
    if (e.op == ':')
    {
        const u32 n = e.args_size < 20 ? e.args_size : 20;
        for (u32 k = 0; k < n; k++)
        {
            s32 v = 0;
            // Only 0 to 19 name a signal; other numbers are dropped, which also keeps them away
            // from the SIGNAL_NEED bit.
            if (read_number(e.args[k], v) && v >= 0 && v < 20)
            {
                flags |= 1u << v;
            }
        }
        if (e.args_size == 0)
        {
            // A colon with no numbers means all signals. Bit 31 is left out so that this does not
            // imply "need".
            flags = 0x7FFFFFFFu;
        }
    }
    if (const xtextbox::tag_entry* need = xtextbox::find_entry(list, substr{"need", 4}))
    {
        // A bare "need" counts as yes, and so does any word that is not a negative one.
        if (need->args_size == 0 || read_bool(need->args[0], true))
        {
            flags |= SIGNAL_NEED;
        }
    }
    set_context(j, flags);
}

bool trigger_signal(const jot& j)
{
    u32 flags = 0;
    if (!get_context(j, flags))
    {
        return true;
    }
    // While quitting, ordinary signals are skipped and the conversation moves on; those marked as
    // needed still go out, so level logic that depends on them is not left waiting.
    if (shared.quitting && !(flags & SIGNAL_NEED))
    {
        return true;
    }
    for (u32 i = 0; i < 20; i++)
    {
        if (flags & (1u << i))
        {
            // This goes through trigger, so the event may be held back while events are delayed.
            // The callback below is called directly and can therefore run before the level sees
            // the events.
            trigger(signals[i]);
        }
    }
    if (shared.cb)
    {
        // The listener gets all signals of the tag in one call: signal 3 with need is stored as
        // 0x80000008 and arrives as 0x8. A tag with no valid signal still calls it, with 0.
        shared.cb->on_signal(flags & ~SIGNAL_NEED);
    }
    return true;
}

// sound

void parse_tag_sound(jot& j, const xtextbox&, const xtextbox& caller, const split_tag& ti)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    const xtextbox::tag_entry_list list = xtextbox::read_tag(ti.tag);
    xASSERTMSG(list.size > 0 && is(list.entries[0].name, "sound"), "el.size > 0");
    if (list.size == 0 || !is(list.entries[0].name, "sound"))
    {
        return empty_jot(j);
    }
    sound_context c{};
    c.soundgroup = XSND_INVALID_GROUP_HANDLE;
    c.action = ACTION_SET;
    c.type = TYPE_INVALID;
    // With no speaker entry, the character the conversation was started with does the talking.
    c.speaker = SPEAKER_NPC;
    if (const xtextbox::tag_entry* a = xtextbox::find_entry(list, substr{"action", 6}))
    {
        if (a->args_size > 0 && is(a->args[0], "add"))
        {
            c.action = ACTION_PUSH;
        }
        else if (a->args_size > 0 && is(a->args[0], "remove"))
        {
            c.action = ACTION_POP;
        }
    }
    const xtextbox::tag_entry& first = list.entries[0];
    // A remove needs no sound of its own, so its name is not looked up. The group is resolved
    // here, at parse time, and the jot carries only the handle; with no name it stays invalid, and
    // a plain sound tag then just silences what is playing.
    if (c.action != ACTION_POP && first.op == ':' && first.args_size > 0)
    {
        c.soundgroup = xSndMgrGetSoundGroup(xStrHash(first.args[0].text, first.args[0].size));
    }
    if (c.soundgroup != XSND_INVALID_GROUP_HANDLE && c.action != ACTION_POP)
    {
        c.volume.left = c.volume.right = 1.0f;
        if (const xtextbox::tag_entry* v = xtextbox::find_entry(list, substr{"volume", 6}))
        {
            f32 a = 1.0f, b = 1.0f;
            if (v->args_size >= 1 && read_float(v->args[0], a))
            {
                // One number serves both sides. A second one replaces the right side only if it
                // can be read, since read_float leaves its output alone on failure.
                b = a;
                if (v->args_size >= 2)
                {
                    read_float(v->args[1], b);
                }
            }
            // Volumes outside 0..1 are held to it.
            c.volume.left = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
            c.volume.right = b < 0.0f ? 0.0f : b > 1.0f ? 1.0f : b;
        }
        c.type = TYPE_VOLUME;
    }
    if (const xtextbox::tag_entry* s = xtextbox::find_entry(list, substr{"speaker", 7}))
    {
        if (s->args_size > 0)
        {
            // Any name other than "pc" and "none" is taken as that of a scene object and kept as
            // its hash.
            c.speaker = is(s->args[0], "pc")     ? SPEAKER_PLAYER
                        : is(s->args[0], "none") ? SPEAKER_NONE
                                                 : xStrHash(s->args[0].text, s->args[0].size);
        }
    }
    if (const xtextbox::tag_entry* an = xtextbox::find_entry(list, substr{"anim", 4}))
    {
        s32 v = 0;
        if (an->args_size > 0 && read_number(an->args[0], v) && v >= 0 && v <= 255)
        {
            c.anim = (u8)v;
        }
    }
    set_context(j, c);
}

void reset_tag_sound(jot& j, const xtextbox&, const xtextbox& caller, const split_tag&)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    // Closing the tag stores a SET with no sound, so trigger_sound stops the queued sounds and the
    // speaker and then returns before playing anything.
    sound_context c{};
    c.soundgroup = XSND_INVALID_GROUP_HANDLE;
    c.action = ACTION_SET;
    c.speaker = SPEAKER_NONE;
    set_context(j, c);
}

// Marks who is talking for a sound that has just been started. The player is only noted by a flag,
// while a character is sent an event and remembered so that speak_stop can address it later. If
// nobody suitable is found, the sound plays without a speaker.
void speak_start(const sound_context& c)
{
    xBase* who = nullptr;
    bool player = false;
    if (c.speaker == SPEAKER_PLAYER)
    {
        player = true;
    }
    else if (c.speaker == SPEAKER_NPC)
    {
        // The character the conversation was started with, if any.
        who = shared.active ? static_cast<xBase*>(shared.active->npc) : nullptr;
    }
    else if (c.speaker != SPEAKER_NONE)
    {
        xBase* b = zSceneFindObject(c.speaker);
        // A named object counts only if it is a character or the player; others are ignored.
        if (b && b->baseType == eBaseTypeNPC)
        {
            who = b;
        }
        else if (b && b->baseType == eBaseTypePlayer)
        {
            player = true;
        }
    }
    if (player)
    {
        shared.speak_player = true;
    }
    if (who)
    {
        // Tags number animations from 1, so anim=3 is sent as 2 and a missing anim as -1.
        const f32 params[4] = {(f32)c.anim - 1.0f, 0.0f, 0.0f, 0.0f};
        // The sound group travels as its 32-bit handle.
        zEntEvent(shared.active, 0, who, eEventNPCSpeakStart, params, nullptr, c.soundgroup, FE_NO);
        shared.speak_npc = who;
    }
}

bool trigger_sound(const jot& j)
{
    if (j.context_size == 0)
    {
        return true;
    }
    xASSERTMSG(j.context_size == sizeof(sound_context), "j.context_size == sizeof(sound_context)");
    sound_context c{};
    if (!get_context(j, c))
    {
        return true;
    }
    // While quitting, no sound starts: whatever an earlier tag left playing is cut off instead.
    if (shared.quitting)
    {
        sounds_clear();
        speak_stop();
        return true;
    }
    if (c.action == ACTION_POP)
    {
        if (shared.sounds.size() > 0)
        {
            xSndMgrStop(shared.sounds._playing[shared.sounds.head]);
            // The queue of four sounds is a ring of five slots, so the head wraps from 4 to 0. The
            // sound must be stopped first, as its handle is out of reach once the head has moved.
            shared.sounds.head = (shared.sounds.head + 1) % 5;
        }
        return true;
    }
    if (c.action == ACTION_SET)
    {
        // A SET replaces the previous line, so this must happen before play; done afterwards it
        // would stop the new sound too.
        sounds_clear();
        speak_stop();
    }
    if (c.soundgroup == XSND_INVALID_GROUP_HANDLE)
    {
        return true;
    }
    // One volume is passed on, so the louder side is used: 0.3 left and 0.8 right with a shared
    // volume of 0.5 play at 0.4.
    const f32 v = shared.volume * (c.volume.left > c.volume.right ? c.volume.left : c.volume.right);
    shared.sounds.play(c.soundgroup, 0, nullptr, nullptr, nullptr, &v, nullptr);
    speak_start(c);
    return true;
}

// teleport

void parse_tag_teleport(jot& j, const xtextbox&, const xtextbox&, const split_tag& ti)
{
    if (shared.active == nullptr)
    {
        return empty_jot(j);
    }
    const bool named = ti.value.size > 0;
    // A tag without a name falls back on the asset's teleport target, where id 0 means there is
    // none.
    const u32 id = named ? xStrHash(ti.value.text, ti.value.size) : shared.active->asset->teleport;
    if (id == 0)
    {
        return empty_jot(j);
    }
    teleport_context c{};
    u32 size = 0;
    const u8* a = static_cast<const u8*>(xSTFindAsset(id, &size));
    const char* who = xSTAssetNameOrID(shared.active->id);
    // A name from the tag has no terminator, so its length limits how much the messages print; an
    // asset's name is cut at 100 characters.
    const s32 shown = named ? (s32)ti.value.size : 100;
    const char* what = named ? ti.value.text : xSTAssetNameOrID(id);
    if (a == nullptr)
    {
        xFAIL("Talk Box %s - Cannot find teleport asset: %.*s", who, shown, what);
        return empty_jot(j);
    }
    // Zeroed first, so an asset too short to hold a header is left with type 0 and a size that
    // fails both tests below.
    xDynAsset head{};
    if (size >= sizeof(xDynAsset))
    {
        std::memcpy(&head, a, sizeof(head));
    }
    // The header is 16 bytes, so a location needs at least 28 bytes to hold its position. The
    // fields are copied out rather than read in place, so the asset data needs no particular
    // alignment.
    if (size >= sizeof(xDynAsset) + 12 && head.type == xStrHash("location"))
    {
        std::memcpy(&c.loc, a + sizeof(xDynAsset), sizeof(xVec3));
        c.use_loc = 1;
    }
    else if (size >= sizeof(xDynAsset) + 24 && head.type == xStrHash("pointer"))
    {
        std::memcpy(&c.loc, a + sizeof(xDynAsset), sizeof(xVec3));
        f32 yaw = 0.0f;
        std::memcpy(&yaw, a + sizeof(xDynAsset) + 12, sizeof(f32));
        c.use_loc = 1;
        c.use_yaw = 1;
        // Degrees to radians: 90 becomes about 1.5708.
        c.yaw = yaw * 0.0174533f;
    }
    else
    {
        xFAIL("Talk Box %s - Teleport asset is not a valid type: %.*s", who, shown, what);
    }
    set_context(j, c);
}

xEnt* first_player()
{
    xEnt* found = nullptr;
    zSceneForAllBase(
        [](xBase* b, zScene*, void* data) -> xBase* {
            xEnt** out = static_cast<xEnt**>(data);
            // The walk may call this for several players; the test keeps the first one found.
            if (*out == nullptr)
            {
                *out = static_cast<xEnt*>(b);
            }
            return b;
        },
        eBaseTypePlayer, &found);
    return found;
}

void move_player(const xVec3& loc)
{
    xEnt* p = first_player();
    if (p == nullptr)
    {
        return;
    }
    // The position is held in both the entity's frame and its model matrix, and either may be
    // missing. Both are written so that they agree.
    if (p->frame)
    {
        p->frame->mat.pos = loc;
    }
    if (p->model && p->model->Mat)
    {
        p->model->Mat->pos = loc;
    }
}

void turn_player(f32 yaw)
{
    xEnt* p = first_player();
    if (p == nullptr || p->model == nullptr || p->model->Mat == nullptr)
    {
        return;
    }
    // The present angles are read back first, so that only the yaw is replaced and the other two
    // are passed in again unchanged.
    xVec3 e{};
    xMat3x3GetEuler(p->model->Mat, &e);
    xMat3x3Euler(p->model->Mat, yaw, e.y, e.z);
}

bool trigger_teleport(const jot& j)
{
    teleport_context c{};
    if (get_context(j, c))
    {
        if (c.use_loc)
        {
            move_player(c.loc);
        }
        if (c.use_yaw)
        {
            turn_player(c.yaw);
        }
    }
    return true;
}

// wait

void parse_tag_wait(jot& j, const xtextbox&, const xtextbox& caller, const split_tag& ti)
{
    if (!in_active_dialog(caller))
    {
        return empty_jot(j);
    }
    const xtextbox::tag_entry_list list = xtextbox::read_tag(ti.tag);
    xASSERTMSG(list.size > 0 && is(list.entries[0].name, "wait"), "el.size > 0");
    if (list.size == 0 || !is(list.entries[0].name, "wait"))
    {
        return empty_jot(j);
    }
    // A bare wait copies the automatic wait in force at this point of parsing, so later changes to
    // shared.auto_wait do not affect this jot.
    const bool bare = list.size == 1 && list.entries[0].args_size == 0;
    set_context(j, bare ? shared.auto_wait : load_wait_context(list, 0));
}

// The one trigger here that can hold the conversation: returning false stops at this jot, with its
// conditions left in shared.wait.
bool trigger_wait_fn(const jot& j)
{
    wait_context w{};
    if (!get_context(j, w))
    {
        return true;
    }
    // Once the player is quitting and that is allowed, waits are passed over so that the rest of
    // the text runs through, including needed signals further on. If quitting is not allowed at
    // this point, the wait still holds.
    if (shared.quitting && shared.allow_quit)
    {
        return true;
    }
    shared.wait = w;
    return false;
}

const trigger_op allow_quit_op{trigger_allow_quit};
const trigger_op auto_wait_op{trigger_auto_wait};
const trigger_op pause_op{trigger_pause};
const trigger_op resethide_op{triggerTagResetHide};
const trigger_op show_op{triggerTagShow};
const trigger_op signal_op{trigger_signal};
const trigger_op sound_op{trigger_sound};
const trigger_op teleport_op{trigger_teleport};
const trigger_op trap_op{trigger_trap};
const trigger_op triggerpads_op{triggerTagTriggerPads};

// A tag row holds its context as a plain void pointer, so const is cast away for storage only;
// trigger_jot reads it back as const.
void* op(const trigger_op& o)
{
    return const_cast<trigger_op*>(&o);
}
} // namespace

// Kept outside the unnamed namespace because the header declares it for other code, which can
// compare a tag's context with its address to recognise a wait.
const trigger_op trigger_wait_op{trigger_wait_fn};

void register_tags()
{
// Makes a name slice from a string literal, without counting the terminator: "aq" gets size 2.
#define S(x)                                                                                                           \
    substr                                                                                                             \
    {                                                                                                                  \
        x, sizeof(x) - 1                                                                                               \
    }
    // Each row gives a tag's name, parser, closing-form parser or null, and trigger. The table is
    // static so that its rows outlast this call. A new trigger also has to be listed in
    // trigger_jot, or its tag will parse but do nothing when reached.
    static const xtextbox::tag_type new_tags[] = {
        {S("allow_quit"), parse_tag_allow_quit, reset_tag_allow_quit, op(allow_quit_op)},
        {S("aq"), parse_tag_allow_quit, reset_tag_allow_quit, op(allow_quit_op)},
        {S("auto_wait"), parse_tag_auto_wait, reset_tag_auto_wait, op(auto_wait_op)},
        {S("pause"), parse_tag_pause, nullptr, op(pause_op)},
        {S("resethide"), parse_box_name, nullptr, op(resethide_op)},
        {S("show"), parse_box_name, nullptr, op(show_op)},
        {S("signal"), parse_tag_signal, nullptr, op(signal_op)},
        {S("sound"), parse_tag_sound, reset_tag_sound, op(sound_op)},
        {S("teleport"), parse_tag_teleport, nullptr, op(teleport_op)},
        {S("trap"), parse_tag_trap, reset_tag_trap, op(trap_op)},
        {S("triggerpads"), parseTagTriggerPads, nullptr, op(triggerpads_op)},
        {S("wait"), parse_tag_wait, nullptr, const_cast<trigger_op*>(&trigger_wait_op)},
    };
#undef S
    xtextbox::register_tags(new_tags, sizeof(new_tags) / sizeof(new_tags[0]));
}

bool trigger_jot(const xtextbox::jot& j)
{
    // Plain text has no tag, and a tag may have no context; neither holds up the conversation.
    if (j.tag == nullptr || j.tag->context == nullptr)
    {
        return true;
    }
    const trigger_op* o = static_cast<const trigger_op*>(j.tag->context);
    // Only this module's rows carry a trigger in their context.
    static const trigger_op* const mine[] = {&allow_quit_op, &auto_wait_op,   &pause_op,       &resethide_op,
                                             &show_op,       &signal_op,      &sound_op,       &teleport_op,
                                             &trap_op,       &triggerpads_op, &trigger_wait_op};
    // Other tags may keep something else in their context, so the pointer is compared with the
    // known triggers and called only on a match. Calling through an unmatched one could jump to
    // data that is not a function.
    for (const trigger_op* m : mine)
    {
        if (m == o)
        {
            return o->fn(j);
        }
    }
    return true;
}

void speak_stop()
{
    // The stop is sent before the pointer is cleared because the event needs it as its target.
    // Clearing it makes a second call send nothing, so callers need not check whether anyone is
    // speaking.
    if (shared.speak_npc)
    {
        zEntEvent(shared.active, shared.speak_npc, eEventNPCSpeakStop);
        shared.speak_npc = nullptr;
    }
    shared.speak_player = false;
}

void sounds_clear()
{
    xhud::sound_queue<4>& q = shared.sounds;
    while (q.size() > 0)
    {
        // Each sound is stopped while its handle is still in the queue; emptying the queue alone
        // would leave it playing with no way to reach it.
        xSndMgrStop(q._playing[q.head]);
        q.head = (q.head + 1) % 5;
    }
    q.clear();
}

bool sounds_all_playing()
{
    xhud::sound_queue<4>& q = shared.sounds;
    // Goes from head to tail round the five-slot ring, so with head 3 and tail 1 it checks slots
    // 3, 4 and 0. One finished sound is enough to give false, and an empty queue gives true.
    for (s32 i = q.head; i != q.tail; i = (i + 1) % 5)
    {
        if (!xSndMgrIsPlaying(q._playing[i]))
        {
            return false;
        }
    }
    return true;
}
} // namespace talkbox_detail
