/*
 * Runs spoken conversations through one manager object, sManager, which holds a single playing
 * sound and a single queued request. Play events and direct calls start a sound; Update then steps
 * a state machine of fade in, playing, fade out and done, which also drives the damping of the 3-D
 * game sounds. While the sound plays, its jaw data is sampled at the elapsed time to find the
 * speaker, the jaw opening and the position the voice follows. A valid soundHandle is what marks
 * the manager as busy, so it is kept until the fade out has finished.
 */
#include "zConversation.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xJaw.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xSndMixer.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGlobals.h"
#include "zLightweight.h"
#include "zPlayer.h"

namespace
{
const xPKRSchemaStep s_conversationSchema[] = {xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};

f32 dampValue = 0.1f;
// Set once from the default ceiling: tweaking the ceiling later keeps them.
const f32 dampFadeInVel = 0.1f / 0.2f;
// About 0.333 per second, so the default 0.1 falls in 0.3 s; a ceiling tweaked to 0.2 would take
// 0.6 s.
const f32 dampFadeOutVel = 0.1f / 0.3f;
bool sTweakAdded = false;
const xJawData* (*sJawLookup)(u32) = nullptr;

const xJawData* FindJaw(u32 soundID)
{
    return sJawLookup ? sJawLookup(soundID) : xJawData::Find(soundID);
}

// Gives an empty string for an unknown id, so the result can go straight to a %s in a message.
const char* AssetName(u32 id)
{
    const char* n = xSTAssetName(id);
    return n ? n : "";
}

class zConversationManager : public zLightweightSystemBase
{
public:
    bool asserted = false;
    // Set for every sound that starts, not just faulty ones: it is the key for the jaw data lookup
    // and the name used in messages.
    u32 badSoundID = 0;
    const xBase* queuedOtherSpeaker = nullptr;
    zConversation* queuedConversation = nullptr;
    zConversation* currentConversation = nullptr;
    const xJawData* currentJawData = nullptr;
    xSndHandle soundHandle = XSNDMGR_INVALID_SND_HANDLE;
    xVec3* currentVoicePosition = nullptr;
    const xBase* otherSpeaker = nullptr;
    f32 jawValue = 0.0f;
    f32 conversationTime = 0.0f;
    s32 currentSpeaker = exJawSpeaker_Old;
    zConversationManagerState state = eConversationNone;
    f32 curVolumeDamp = 0.0f;

    void Reset() override
    {
        // The queue is emptied first, because ClearConversation would otherwise start the queued
        // conversation during the reset.
        queuedConversation = nullptr;
        queuedOtherSpeaker = nullptr;
        ClearConversation();
        jawValue = 0.0f;
        currentSpeaker = exJawSpeaker_Old;
    }

    void Update(f32 dt) override;
    void Exit() override {}

    void Init()
    {
        zLightweightManager::RegisterLightweight(this);
        // With the handle invalid before Reset, ClearConversation sees nothing playing and stops
        // no sound.
        soundHandle = XSNDMGR_INVALID_SND_HANDLE;
        state = eConversationNone;
        Reset();
    }

    bool IsConversing() const { return soundHandle != XSNDMGR_INVALID_SND_HANDLE; }

    // Starts the conversation at once when idle. When busy it is queued instead, and a later
    // request replaces an earlier one: with A playing, B then C leaves only C waiting.
    void Play(zConversation* conv, const xBase* other)
    {
        if (IsConversing())
        {
            queuedConversation = conv;
            queuedOtherSpeaker = other;
            return;
        }
        if (Play(conv->GetSoundGroup(), other, conv))
        {
            currentConversation = conv;
        }
    }

    bool Play(iSndGroupHandle group, const xBase* other, zConversation* conv);

    void Stop(const zConversation* conv)
    {
        // The null test matters because a direct play has a null currentConversation, which a null
        // argument would match.
        if (conv != nullptr && conv == currentConversation)
        {
            ClearConversation();
        }
    }

    // Ends the current conversation and starts the queued one, if there is one, in the same call.
    // The manager can therefore be busy again on return.
    void ClearConversation()
    {
        if (IsConversing())
        {
            xSndMgrStop(soundHandle);
        }
        // The handle has to be invalid before the queued Play below, or that call would see a busy
        // manager and queue the request again.
        soundHandle = XSNDMGR_INVALID_SND_HANDLE;
        state = eConversationNone;
        currentConversation = nullptr;
        currentJawData = nullptr;
        otherSpeaker = nullptr;
        // The 3-D sounds come back up when a conversation ends early as
        // well (a stop, a reset): the damp is released with it.
        if (curVolumeDamp != 0.0f)
        {
            curVolumeDamp = 0.0f;
            xSndMixerSetDampVolume(xSndMixerFader_GAME_3D, 0.0f);
        }
        if (queuedConversation != nullptr)
        {
            zConversation* conv = queuedConversation;
            const xBase* other = queuedOtherSpeaker;
            // Copied out and cleared before playing, so a conversation that fails to start is
            // dropped rather than tried again.
            queuedConversation = nullptr;
            queuedOtherSpeaker = nullptr;
            Play(conv, other);
        }
    }

    const char* ConversationName() const { return currentConversation ? AssetName(currentConversation->id) : ""; }

    void Attach(xVec3* pos)
    {
        if (pos != nullptr)
        {
            currentVoicePosition = pos;
            xSndMgrChangeAttachedPosition(soundHandle, pos);
        }
    }

    // Samples the jaw data at conversationTime, which yields both the speaker and jawValue, then
    // moves the voice to that speaker. Play calls it once at time zero, and Update calls it while
    // the sound is playing.
    void UpdateConversation()
    {
        if (currentJawData != nullptr)
        {
            currentSpeaker = s32(currentJawData->Eval(conversationTime, jawValue));
        }
        switch (currentSpeaker)
        {
        case exJawSpeaker_Other:
            if (otherSpeaker == nullptr)
            {
                // The flag is cleared when a new sound starts, so a problem is reported once per
                // sound and not on every frame.
                if (!asserted)
                {
                    asserted = true;
                    if (currentConversation != nullptr)
                    {
                        xFAIL("SOUND DEPARTMENT BUG: Conversation \"%s\" has a third speaker and it was not provided "
                              "in the play event to the converation",
                              ConversationName());
                    }
                    else
                    {
                        xFAIL("SOUND DEPARTMENT BUG: Sound \"%s\" has a third speaker, but it was not provided in "
                              "the function call",
                              AssetName(badSoundID));
                    }
                }
            }
            else if (otherSpeaker->baseFlags & k_XBASE_IS_ENTITY)
            {
                // Only an entity has a position to follow; another kind of base object leaves the
                // voice where it was.
                Attach(xEntGetPos(static_cast<const xEnt*>(otherSpeaker)));
            }
            break;
        case exJawSpeaker_Old:
            if (!asserted)
            {
                asserted = true;
                xFAIL("Sound \"%s\" is using the old jaw format. Please re-generate its jaw data.",
                      AssetName(badSoundID));
            }
            break;
        default:
        {
            // Speakers 2 and 3 become slots 0 and 1. With one player in the container, speaker 3
            // gives slot 1, fails the size test, and the voice stays in place.
            const s32 slot = currentSpeaker - exJawSpeaker_Nilo;
            if (slot < globals.players.size())
            {
                if (zPlayer* p = globals.players[slot])
                {
                    Attach(xEntGetPos(p));
                }
            }
            break;
        }
        }
    }
};

zConversationManager sManager;

// Starts a group's sound for an object or, with a null conv, for a direct call. It needs an idle
// manager, since queueing is done by the other overload. When it returns false, the sound handle,
// the state and the current conversation are unchanged.
bool zConversationManager::Play(iSndGroupHandle group, const xBase* other, zConversation* conv)
{
    if (group == XSND_INVALID_GROUP_HANDLE)
    {
        xFAIL("Something is trying to play a conversation with an invalid sound group");
        return false;
    }
    if (const xSndGroup* g = xSndMgr_GetGroup(group))
    {
        xASSERTMSG(g->header.eSoundCategory == xSndCat_DIALOG_3D,
                   "All conversations should be in the DIALOG_3D sound catagory. Sound group %s is not",
                   xSndMgr_GetGroupName(group));
        (void)g;
    }
    xASSERTMSG(!IsConversing(),
               "Conversations no longer interrupt each other, so you shouldn't queue one up when the previous one is "
               "playing");
    // The voice starts at this shared position because the speaker is not known until the jaw data
    // is sampled; UpdateConversation below then moves it in the same call.
    currentVoicePosition = &gSnd.pos;
    const xSndHandle h = xSndMgrPlay(group, xSnd_FOLLOW, currentVoicePosition);
    if (h == XSNDMGR_INVALID_SND_HANDLE)
    {
        return false;
    }
    soundHandle = h;
    badSoundID = xSndMgrGetSoundId(soundHandle);
    currentJawData = FindJaw(badSoundID);
    asserted = false;
    otherSpeaker = other;
    if (currentJawData == nullptr)
    {
        xFAIL("SOUND DEPARTMENT BUG: Conversation %s should have jaw data. Sound file %s does not. This error MUST "
              "be fixed.",
              conv ? AssetName(conv->id) : "", AssetName(badSoundID));
    }
    // A direct play has no object: the name in messages is the sound's.
    currentConversation = conv;
    // Time and state are set before the UpdateConversation call, which samples the jaw data at
    // this time.
    conversationTime = 0.0f;
    curVolumeDamp = 0.0f;
    state = eConversationFadeIn;
    UpdateConversation();
    return true;
}

// Advances the fade and the jaw time by dt. The end of the sound does not free the manager: it
// goes through fade out and done first, and requests made meanwhile are queued.
void zConversationManager::Update(f32 dt)
{
    if (!IsConversing())
    {
        return;
    }
    switch (state)
    {
    case eConversationFadeIn:
        if (xSndMgrIsPlaying(soundHandle))
        {
            // Time advances only while the sound plays, which keeps the jaw samples in step with
            // the voice.
            conversationTime += dt;
            UpdateConversation();
        }
        else
        {
            state = eConversationFadeOut;
        }
        // The rise is applied even when the sound has just ended. If it passes the ceiling the
        // state becomes playing, and the next update sees the ended sound and begins the fade out.
        curVolumeDamp += dt * dampFadeInVel;
        if (curVolumeDamp > dampValue)
        {
            curVolumeDamp = dampValue;
            state = eConversationPlaying;
        }
        xSndMixerSetDampVolume(xSndMixerFader_GAME_3D, curVolumeDamp);
        break;
    case eConversationPlaying:
        if (xSndMgrIsPlaying(soundHandle))
        {
            conversationTime += dt;
            UpdateConversation();
        }
        else
        {
            state = eConversationFadeOut;
        }
        break;
    case eConversationFadeOut:
        curVolumeDamp -= dt * dampFadeOutVel;
        // Zero itself does not pass this test, so a damp that lands exactly on 0 takes one more
        // update to reach the done state.
        if (curVolumeDamp < 0.0f)
        {
            curVolumeDamp = 0.0f;
            state = eConversationDone;
        }
        xSndMixerSetDampVolume(xSndMixerFader_GAME_3D, curVolumeDamp);
        break;
    case eConversationDone:
        // May start the queued conversation, which begins with its damp at 0, so the mixer reset
        // that follows does not cut into its fade.
        ClearConversation();
        xSndMixerResetDampVolumes();
        break;
    case eConversationNone:
        break;
    }
}

// Event handler of the conversation objects. The widget of a Play event becomes the third speaker,
// and the result is 1 for unhandled events too.
s32 EventCB(xBase*, xBase* to, u32 event, const f32*, xBase* widget, u32)
{
    zConversation* conv = static_cast<zConversation*>(to);
    switch (event)
    {
    case eEventPlay:
        xASSERTMSG(widget == nullptr || (widget->baseFlags & k_XBASE_IS_ENTITY) || widget->baseType == eBaseTypeNPC,
                   "The last parameter to a Conversation Play event must be an entity, NPC or nothing at all");
        sManager.Play(conv, widget);
        break;
    case eEventStop:
        sManager.Stop(conv);
        break;
    default:
        break;
    }
    return 1;
}
} // namespace

// Builds the object in the given memory. A null record or asset leaves the memory untouched; a
// short asset still gets a handler and an invalid group, so playing it fails cleanly.
void zConversation::Init(void* record, xDynAsset* asset, u32 assetSize)
{
    zConversation* c = static_cast<zConversation*>(record);
    if (c == nullptr || asset == nullptr)
    {
        return;
    }
    const bool whole = xDynAssetCheck<zConversationAsset>(asset, assetSize);
    // An asset with two links should be 20 + 2 * 32 = 84 bytes. The link count is read only when
    // the size covers the header that holds it.
    const u32 expected = u32(sizeof(zConversationAsset)) +
                         (assetSize >= sizeof(xDynAsset) ? k_XBASE_LINK_SIZE * asset->base.linkCount : 0u);
    xASSERTMSG(assetSize == expected, "(asset_size) == expected_asset_size");
    if (assetSize >= sizeof(xBaseAsset))
    {
        xBaseInit(c, &asset->base);
    }
    c->eventFunc = EventCB;
    // Set before the early return below, so a refused asset does not keep whatever handle was in
    // the memory.
    c->soundGroup = XSND_INVALID_GROUP_HANDLE;
    if (!whole)
    {
        // Too short for its group or its links: it plays nothing.
        c->linkCount = 0;
        c->link = nullptr;
        c->asset = nullptr;
        return;
    }
    const zConversationAsset* a = reinterpret_cast<const zConversationAsset*>(asset);
    c->asset = a;
    c->link = xBaseAssetLinks(a, sizeof(zConversationAsset));
    c->soundGroup = xSndMgrGetSoundGroup(a->soundGroupID);
}

void zConversationRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zConversationAsset::type_name()), s_conversationSchema);
}

void zConversationInit()
{
    sManager.Init();
    // This function runs at each scene start, but the tweak must be added only once.
    if (!sTweakAdded)
    {
        sTweakAdded = true;
        xDebugAddTweak("Sound|Dampen 3D", &dampValue, 0.0f, 1.0f, nullptr, nullptr, 0);
    }
}

// Passes no object, so a Stop event cannot end this sound: Stop matches only a non-null
// conversation.
bool zConversationPlay(iSndGroupHandle group, const xBase* otherSpeaker)
{
    return sManager.Play(group, otherSpeaker, nullptr);
}

bool zConversationIsConversing()
{
    return sManager.IsConversing();
}

f32 zConversationGetJaw(xJawSpeaker speaker)
{
    // jawValue and currentSpeaker keep their last values after a conversation ends, so the jaw
    // data pointer is what tells whether they still apply.
    if (sManager.currentJawData != nullptr && s32(speaker) == sManager.currentSpeaker)
    {
        return sManager.jawValue;
    }
    return 0.0f;
}

zConversationStatus zConversationGetStatus()
{
    zConversationStatus s;
    s.state = sManager.state;
    s.current = sManager.currentConversation;
    s.queued = sManager.queuedConversation;
    s.queuedOther = sManager.queuedOtherSpeaker;
    s.otherSpeaker = sManager.otherSpeaker;
    s.sound = sManager.soundHandle;
    s.speaker = sManager.currentSpeaker;
    s.jaw = sManager.jawValue;
    s.time = sManager.conversationTime;
    s.damp = sManager.curVolumeDamp;
    s.jawData = sManager.currentJawData != nullptr;
    return s;
}

f32 zConversationDampValue()
{
    return dampValue;
}

f32 zConversationDampFadeInVel()
{
    return dampFadeInVel;
}

f32 zConversationDampFadeOutVel()
{
    return dampFadeOutVel;
}

void zConversationSetJawLookupForTests(const xJawData* (*lookup)(u32 soundID))
{
    sJawLookup = lookup;
}
