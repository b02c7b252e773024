#ifndef ZTALKBOXLOCAL_H
#define ZTALKBOXLOCAL_H

// Between the talk box's conversation and its markup tags: the one shared
// conversation record, the wait contexts, the held-back events and the
// talk sounds.

#include "xHudMeter.h"
#include "xTextBox.h"
#include "zTalkBox.h"

namespace talkbox_detail
{
enum state_enum
{
    STATE_INVALID = -1,
    BEGIN_STATE = 0,
    STATE_START = 1,
    STATE_NEXT = 2,
    STATE_WAIT = 3,
    STATE_STOP = 4,
    END_STATE = 5,
    MAX_STATE = 5
};

enum query_enum
{
    Q_SKIP = 0,
    Q_YESNO = 1
};

// Pad buttons: continue / yes, no, skip.
constexpr u32 BUTTON_CONTINUE = 0x10000;
constexpr u32 BUTTON_NO = 0x40000;
constexpr u32 BUTTON_SKIP = 0x80000;

struct wait_context
{
    struct
    {
        u8 time : 1;
        u8 prompt : 1;
        u8 sound : 1;
        u8 event : 1;
    } type;
    f32 delay;
    u32 event_mask;
    query_enum query;
};

struct state_type
{
    state_enum type;
    explicit state_type(state_enum t) : type(t) {}
    virtual ~state_type() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual state_enum update(xScene& sc, f32 dt) = 0;
};

struct trigger_pair
{
    ztalkbox* origin;
    u32 event;
};

// A ring of N + 1 slots holding at most N entries.
template <typename T, int N>
struct fixed_queue
{
    T _buffer[N + 1];
    s32 _first = 0;
    s32 _last = 0;

    void clear() { _first = _last = 0; }
    bool empty() const { return _first == _last; }
    s32 size() const { return (_last - _first + N + 1) % (N + 1); }
    bool full() const { return size() == N; }
    void push_back(const T& v)
    {
        _buffer[_last] = v;
        _last = (_last + 1) % (N + 1);
    }
    const T& front() const { return _buffer[_first]; }
    void pop_front() { _first = (_first + 1) % (N + 1); }
};

constexpr s32 TRIGGER_QUEUE_SIZE = 32;

struct shared_type
{
    ztalkbox* active;
    state_type* state;
    state_type* states[MAX_STATE];
    xtextbox::layout lt;
    s32 begin_jot;
    s32 end_jot;
    s32 page_end_jot;
    wait_context wait;
    wait_context auto_wait;
    u32 wait_event_mask;
    xhud::sound_queue<4> sounds;
    bool allow_quit;
    bool quitting;
    bool delay_events;
    ztalkbox::callback* cb;
    fixed_queue<trigger_pair, TRIGGER_QUEUE_SIZE> triggered;
    f32 volume = 1.0f;
    xBase* speak_npc; // the character told to speak: sent the stop when its sound ends
    bool speak_player;
};

extern shared_type shared;

// A tag's trigger: true goes on to the next jot, false stops there.
struct trigger_op
{
    bool (*fn)(const xtextbox::jot& j);
};
extern const trigger_op trigger_wait_op;

void register_tags();
// Runs the trigger of a reached jot; text jots and tags without one go on.
bool trigger_jot(const xtextbox::jot& j);
// Sends an event from the active box to itself, or holds it back while
// events are delayed.
void trigger(u32 event);
void flush_triggered();
void update_prompts();
void stop();
void speak_stop();
void sounds_clear();
bool sounds_all_playing();
wait_context time_wait(f32 delay);
wait_context asset_auto_wait(const ztalkbox::asset_type& a);
state_type* state_of(state_enum s);
} // namespace talkbox_detail

#endif
