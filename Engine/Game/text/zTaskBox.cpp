/*
 * Runs each task as a small state machine whose stage picks the text of the next talk. Events
 * enter through cb_dispatch; set_state moves the stage, skips stages without an asset and ends in
 * complete(), which disables the box and hands over to the next task. start_talk and stop_talk
 * follow the current pointer, so a finished box forwards to its successor. One talk_callback
 * serves all boxes, with shared.active naming the talking one, and the end of a talk returns
 * through it to on_talk_stop. init() must run first, because start_talk gives up while tcb is
 * null.
 */
#include "zTaskBox.h"

#include "xDebug.h"
#include "xEvent.h"
#include "xGroup.h"
#include "xSerial.h"
#include "xString.h"
#include "xText.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"

#include <new>

namespace
{
struct
{
    ztaskbox* active;
} shared;

ztaskbox::talk_callback* tcb = nullptr;
// Static storage for the one listener: init() constructs it in place, so its address holds for the
// whole run.
alignas(ztaskbox::talk_callback) unsigned char tcb_mem[sizeof(ztaskbox::talk_callback)];

const ztaskbox::asset_type& empty_asset()
{
    static ztaskbox::asset_type a{};
    return a;
}
} // namespace

void ztaskbox::talk_callback::reset(ztaskbox& t)
{
    task = &t;
    // Back to the default, so an answer from an earlier talk is not reported for this one.
    answer = ztalkbox::ANSWER_CONTINUE;
}

void ztaskbox::talk_callback::on_start()
{
    xASSERTMSG(task != nullptr, "task != 0");
    if (task)
    {
        task->on_talk_start();
    }
}

void ztaskbox::talk_callback::on_stop()
{
    xASSERTMSG(task != nullptr, "task != 0");
    if (task)
    {
        task->on_talk_stop(answer);
    }
}

void ztaskbox::talk_callback::on_answer(ztalkbox::answer_enum a)
{
    answer = a;
}

void ztaskbox::init()
{
    shared.active = nullptr;
    // The listener is constructed once; later calls only forget the active talk.
    if (tcb == nullptr)
    {
        tcb = new (tcb_mem) talk_callback();
    }
}

ztaskbox* ztaskbox::get_active()
{
    return shared.active;
}

void ztaskbox::RegisterSchemas()
{
    // Has to match asset_type field by field: 4 flag bytes and 8 words (talk_box, next_task, six
    // stages) make 36 bytes, which with the 16-byte head give the 52 asserted in the header.
    static const xPKRSchemaStep layout[] = {xPKRS_U8(4), xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(asset_type::type_name()), layout);
}

void ztaskbox::load(void* record, xDynAsset* a, u32 asset_size)
{
    ztaskbox* obj = new (record) ztaskbox();
    load(*obj, *a, asset_size);
}

void ztaskbox::load(xBase& data, xDynAsset& a, unsigned long asset_size)
{
    ztaskbox& obj = static_cast<ztaskbox&>(data);
    if (!xDynAssetCheck<asset_type>(&a, (u32)asset_size))
    {
        // Refused: a disabled task box without stages or links.
        obj.load(empty_asset());
        // The zeroed record above keeps asset non-null for later calls. The base data still comes
        // from the box's own record, so type, links and handler are set again after it.
        xBaseInit(&obj, &a.base);
        obj.baseType = eBaseTypeTaskBox;
        obj.baseFlags &= (u16)~k_XBASE_SAVED;
        obj.linkCount = 0;
        obj.link = nullptr;
        obj.eventFunc = cb_dispatch;
        return;
    }
    obj.load(reinterpret_cast<const asset_type&>(a));
}

void ztaskbox::load(const asset_type& a)
{
    *static_cast<xBase*>(this) = xBase{};
    xBaseInit(this, &a.head.base);
    baseType = eBaseTypeTaskBox;
    eventFunc = cb_dispatch;
    // Links lie directly behind the fixed part, 52 bytes from the start of the record.
    link = a.head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(&a + 1) : nullptr;
    // Kept by pointer, so the record must stay in memory as long as the box is used.
    asset = &a;
    cb = nullptr;
    state = STATE_INVALID;
    flag.running = 0;
    if (a.enable)
    {
        flag.enabled = 1;
        set_state(STATE_BEGIN);
        current = this;
    }
    else
    {
        flag.enabled = 0;
        current = nullptr;
    }
    flag.running = 0;
    if (a.persistent)
    {
        baseFlags |= k_XBASE_SAVED;
    }
}

void ztaskbox::write(xSerial& s)
{
    // Stages 0 to 5 are stored as they are; anything else, such as STATE_INVALID (-1), becomes
    // 255.
    s.Write((u8)(state >= 0 && state < MAX_STATE ? state : 255));
}

void ztaskbox::read(xSerial& s)
{
    u8 v = 255;
    s.Read(&v);
    // A value naming no stage reads as a finished task.
    set_state(v < MAX_STATE ? (s32)v : 255);
}

// Looks for an asset of any type, not for a string, because a stage id may also name a group that
// get_text() resolves when the talk starts.
bool ztaskbox::exists(s32 s) const
{
    if (s < 0 || s >= MAX_STATE)
    {
        return false;
    }
    const u32 id = asset->stages[s];
    return id != 0 && xSTFindAsset(id) != nullptr;
}

// Enters stage s or, if it has no asset, the next one in line by calling itself. With only a
// reminder text, STATE_BEGIN goes 0, 1, 2 and stops there; with no texts at all it goes 0, 1, 2,
// 5, -1 and completes the task.
void ztaskbox::set_state(s32 s)
{
    xASSERTMSG(asset != nullptr, "asset != 0");
    state = s;
    // Takes back the talks that complete() may have handed to a next task.
    current = this;
    switch (s)
    {
    case STATE_BEGIN:
        if (!exists(s))
        {
            set_state(STATE_DESCRIPTION);
        }
        break;
    case STATE_DESCRIPTION:
        if (!exists(s))
        {
            set_state(STATE_REMINDER);
        }
        break;
    case STATE_REMINDER:
    case STATE_SUCCESS:
    case STATE_FAILURE:
        if (!exists(s))
        {
            set_state(STATE_END);
        }
        break;
    case STATE_END:
        if (!exists(s))
        {
            set_state(STATE_INVALID);
        }
        break;
    default:
        complete();
        break;
    }
}

// Finishes an enabled task; on a disabled one it does nothing, so neither the event nor the
// handover happens twice.
void ztaskbox::complete()
{
    if (!flag.enabled)
    {
        return;
    }
    // Stage and flag are settled before the event goes out, so its receivers find the task already
    // finished.
    state = STATE_INVALID;
    flag.enabled = 0;
    zEntEvent(this, this, eEventTaskBox_OnComplete);
    current = nullptr;
    if (asset->next_task != 0)
    {
        xBase* n = zSceneFindObject(asset->next_task);
        xASSERTMSG(n == nullptr || n->baseType == eBaseTypeTaskBox, "current->baseType == eBaseTypeTaskBox");
        if (n && n->baseType == eBaseTypeTaskBox)
        {
            current = static_cast<ztaskbox*>(n);
        }
    }
}

// An id that names a scene object must be a group, which supplies the text id; an id without an
// object is taken as the text itself. Null means there is nothing to say.
const char* ztaskbox::get_text(u32 id)
{
    if (id == 0)
    {
        return nullptr;
    }
    u32 text = id;
    if (xBase* o = zSceneFindObject(id))
    {
        if (o->baseType != eBaseTypeGroup)
        {
            return nullptr;
        }
        text = xGroupGetAny(static_cast<xGroup*>(o));
    }
    return text != 0 ? xTextFindString(text, nullptr) : nullptr;
}

void ztaskbox::enable()
{
    if (!flag.enabled)
    {
        // Set before set_state(), because a box without texts runs straight into complete(), which
        // ignores disabled boxes.
        flag.enabled = 1;
        set_state(STATE_BEGIN);
    }
}

void ztaskbox::disable()
{
    if (flag.enabled)
    {
        // Must come before the flag is cleared: stop_talk() does nothing on a disabled box.
        stop_talk();
        // Cleared before set_state(), so complete() returns at once and a disabled task neither
        // sends its completion event nor passes to the next task.
        flag.enabled = 0;
        set_state(STATE_INVALID);
    }
}

void ztaskbox::reset()
{
    disable();
    if (asset->enable)
    {
        enable();
    }
}

void ztaskbox::initiate()
{
    if (state == STATE_BEGIN)
    {
        set_state(STATE_DESCRIPTION);
    }
}

void ztaskbox::succeed()
{
    // Only an open task (stages 0 to 2) takes an outcome, so a repeated success or a late failure
    // changes nothing; fail() keeps the same rule.
    if (state == STATE_BEGIN || state == STATE_DESCRIPTION || state == STATE_REMINDER)
    {
        set_state(STATE_SUCCESS);
    }
}

void ztaskbox::fail()
{
    if (state == STATE_BEGIN || state == STATE_DESCRIPTION || state == STATE_REMINDER)
    {
        set_state(STATE_FAILURE);
    }
}

void ztaskbox::start_talk(zNPC::zNPCBaseQV2* npc)
{
    if (current == nullptr)
    {
        return;
    }
    if (current != this)
    {
        // The successor does the talking, so it needs this box's callback to report to the same
        // listener.
        current->set_callback(cb);
        current->start_talk(nullptr);
        return;
    }
    if (!flag.enabled || state < 0 || state >= MAX_STATE)
    {
        return;
    }
    if (shared.active && shared.active != this)
    {
        // Has to happen before tcb->reset() below: the listener is shared, and a stop arriving
        // after the reset would move this box's stage instead of the earlier one's.
        shared.active->stop_talk();
    }
    xBase* t = asset->talk_box != 0 ? zSceneFindObject(asset->talk_box) : nullptr;
    xASSERTMSG(t == nullptr || t->baseType == eBaseTypeTalkBox, "talk->baseType == eBaseTypeTalkBox");
    if (t == nullptr || t->baseType != eBaseTypeTalkBox)
    {
        return;
    }
    const char* text = get_text(asset->stages[state]);
    if (text == nullptr || tcb == nullptr)
    {
        return;
    }
    // Owner and listener are in place before the talk box starts, so its callbacks reach this box.
    shared.active = this;
    tcb->reset(*this);
    static_cast<ztalkbox*>(t)->start_talk(text, tcb, npc);
}

void ztaskbox::stop_talk()
{
    if (current == nullptr)
    {
        return;
    }
    if (current != this)
    {
        current->stop_talk();
        return;
    }
    // Only the owner of the running talk may stop it; otherwise an idle box could cut off another
    // task's text.
    if (!flag.enabled || state < 0 || state >= MAX_STATE || shared.active != this)
    {
        return;
    }
    xBase* t = asset->talk_box != 0 ? zSceneFindObject(asset->talk_box) : nullptr;
    if (t && t->baseType == eBaseTypeTalkBox)
    {
        static_cast<ztalkbox*>(t)->stop_talk();
    }
    shared.active = nullptr;
}

void ztaskbox::set_callback(callback* c)
{
    cb = c;
}

void ztaskbox::on_talk_start()
{
    flag.running = 1;
    if (cb)
    {
        cb->on_talk_start();
    }
}

// Moves on from a stage once its text was spoken. After a success talk the stage becomes
// STATE_END, or the task completes at once if no end text exists; after a failure talk, retry
// leads back to the description. Begin, reminder and end stay, so their text can be repeated.
void ztaskbox::on_talk_stop(ztalkbox::answer_enum)
{
    xASSERTMSG(asset != nullptr, "asset != 0");
    flag.running = 0;
    switch (state)
    {
    case STATE_DESCRIPTION:
        set_state(STATE_REMINDER);
        break;
    case STATE_SUCCESS:
        set_state(STATE_END);
        break;
    case STATE_FAILURE:
        set_state(asset->retry ? STATE_DESCRIPTION : STATE_END);
        break;
    case STATE_BEGIN:
    case STATE_REMINDER:
    case STATE_END:
        break;
    default:
        if (asset->loop)
        {
            // Back to the first stage with text; the box stays disabled.
            set_state(STATE_BEGIN);
        }
        break;
    }
    // Told last, so the callback already finds the new stage.
    if (cb)
    {
        cb->on_talk_stop();
    }
}

s32 ztaskbox::cb_dispatch(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr, "to != 0");
    if (to == nullptr || to->baseType != eBaseTypeTaskBox)
    {
        xASSERTMSG(to == nullptr, "e.baseType == eBaseTypeTaskBox");
        return 0;
    }
    ztaskbox& e = *static_cast<ztaskbox*>(to);
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        e.reset();
        break;
    case eEventStartConversation:
        e.start_talk(nullptr);
        break;
    case eEventEndConversation:
        e.stop_talk();
        break;
    case eEventTaskBox_Initiate:
        e.initiate();
        break;
    case eEventTaskBox_SetSuccess:
        e.succeed();
        break;
    case eEventTaskBox_SetFailure:
        e.fail();
        break;
    default:
        break;
    }
    return 0;
}
