// Rumble effects, emitters and the rumble manager.

#include "xRumble.h"

#include "iPad.h"
#include "xCameraFX.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xGlobals.h"
#include "xMath.h"
#include "xString.h"
#include "xTRC.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zGameCalls.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace xRumble
{
namespace
{
constexpr f32 kEpsilon = 0.00001f;
// Seconds over which a camera shake dies away when its effect ends.
constexpr f32 kShakeEndTime = 0.3f;
// Frames over which the shake of a pulse dies away while the pulse is off.
constexpr f32 kPulseShakeFrames = 20.0f;

bool NearZero(f32 v)
{
    return v >= -kEpsilon && v <= kEpsilon;
}

// Name of an asset in messages and tweak paths: its name in the open
// packages, or its id when it has none there.
const char* AssetName(const xDynAsset* asset)
{
    if (const char* name = asset ? xSTAssetName(asset->base.id) : nullptr)
    {
        return name;
    }
    static char buf[16];
    std::snprintf(buf, sizeof(buf), "0x%08X", asset ? asset->base.id : 0u);
    return buf;
}

// The effect asset an emitter uses, found by asset id in the open
// packages; null (the emitter gives no strength) when it is missing or too
// short to be an effect.
effectAsset* FindEffectAsset(u32 id)
{
    u32 size = 0;
    void* data = xSTFindAsset(id, &size);
    if (!data || size < sizeof(effectAsset))
    {
        return nullptr;
    }
    return static_cast<effectAsset*>(data);
}

// Checks a rumble asset's version, size and type name. Returns whether the
// asset holds its fixed part and its links (when it does not, the object
// is built without its asset so that nothing reads past the data).
bool CheckAsset(const xDynAsset* asset, u32 assetSize, const char* typeName, u16 version, u32 fixedSize)
{
    if (!asset || assetSize < sizeof(xDynAsset))
    {
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", typeName, AssetName(nullptr),
              (s32)assetSize, (s32)fixedSize);
        return false;
    }
    // Links follow the fixed part at 32 bytes apiece, so a fixed part of 48 bytes with 2 links
    // makes 112.
    u32 expected = fixedSize + 32u * asset->base.linkCount;
    xASSERTMSG(asset->version == version, "%s %s - Wrong version: %d (expected %d).  Get latest and repack.", typeName,
               AssetName(asset), (s32)asset->version, (s32)version);
    xASSERTMSG(assetSize == expected, "%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", typeName,
               AssetName(asset), (s32)assetSize, (s32)expected);
    xASSERTMSG(asset->type == xStrHash(typeName), "(asset).type == xStrHash(\"%s\")", typeName);
    (void)version;
    return assetSize >= expected;
}

// Head, event handler and links of a rumble object.
void InitBase(emitterBase* obj, xDynAsset* asset, u32 fixedSize, bool whole)
{
    // Stays null until the caller sets it; Manager::Add refuses an emitter in that state.
    obj->pEffectAsset = nullptr;
    if (asset && whole)
    {
        xBaseInit(obj, &asset->base);
        obj->link =
            obj->linkCount ? reinterpret_cast<const xLinkAsset*>(reinterpret_cast<u8*>(asset) + fixedSize) : nullptr;
    }
    else
    {
        obj->id = asset && asset->base.id ? asset->base.id : 0;
        obj->baseType = 0;
        obj->linkCount = 0;
        obj->baseFlags = 0;
        obj->link = nullptr;
    }
    obj->eventFunc = emitterBase::EventCB;
}

#ifdef X_DEBUG
void AddEffectTweaks(effectAsset* a)
{
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "FX|Rumble|Effect|%s|", AssetName(&a->head));
    char name[128];
    auto path = [&](const char* leaf) {
        std::snprintf(name, sizeof(name), "%s%s", prefix, leaf);
        return name;
    };
    xDebugAddTweak(path("time"), &a->time, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("intensity"), &a->intensity, 0.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("priority"), &a->priority, (u8)0, (u8)255, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("param1"), &a->param1, 0.0f, 255.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Screen Shake|magnitude"), &a->shakeMagnitude, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Screen Shake|cycle max"), &a->shakeCycleMax, 0.0f, 100.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(path("Screen Shake|Rot mag"), &a->shakeRotationalMagnitude, 0.0f, 100.0f, nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(path("Screen Shake|shake Y axis"), &a->shakeY, (u8)0, (u8)1, nullptr, nullptr, DTF_BUFFER);
}
#endif

// The player whose floor contact the emitters test: the second player when
// it is human and alive, else the first.
zPlayer* TestedPlayer()
{
    if (!xglobals || xglobals->players.size() <= 0)
    {
        return nullptr;
    }
    if (xglobals->players.size() > 1)
    {
        zPlayer* second = xglobals->players[1];
        if (second && zPlayerIsHuman(second) && !zPlayerIsDead(second))
        {
            return second;
        }
    }
    return xglobals->players[0];
}

// A held effect neither runs down nor gives strength. One whose effect asset is missing is held as
// well. e.pEmitter must be set, which the callers see to.
bool HeldByPause(const effectInternal& e, bool paused)
{
    return paused && !(e.pEmitter->pEffectAsset && e.pEmitter->pEffectAsset->rumbleInPause);
}

u32 EffectID(const emitterBase* emitter)
{
    return emitter && emitter->pEffectAsset ? emitter->pEffectAsset->id : 0;
}

u8 EffectPriority(const emitterBase* emitter)
{
    return emitter && emitter->pEffectAsset ? emitter->pEffectAsset->priority : 0;
}
} // namespace

// The step counts must follow the asset structs. For an effect, a 16-byte head and 3 words reach
// offset 28, then 4 bytes and 5 floats reach 52.
void RegisterAssetSchemas()
{
    // The bytes after the dynamic head: 32-bit fields but for the byte
    // groups at offset 28 and 52 of an effect and at the end of an emitter.
    static const xPKRSchemaStep effect[] = {xPKRS_U32(3), xPKRS_U8(4),   xPKRS_F32(5),
                                            xPKRS_U8(4),  xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep box[] = {xPKRS_U32(7), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep sphere[] = {xPKRS_U32(5), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash("effect:Rumble"), effect);
    xPKRSchemaRegisterDyn(xStrHash("effect:Rumble Box Emitter"), box);
    xPKRSchemaRegisterDyn(xStrHash("effect:Rumble Spherical Emitter"), sphere);
}

f32 effectAsset::GetIntensity(f32 elapsed, f32 total) const
{
    switch (type)
    {
    case k_RUMBLE_CONSTANT:
        return 1.0f;
    case k_RUMBLE_PULSE:
    {
        f32 period = param1 + param2;
        // On for param1, off for param2. With 0.2 and 0.3 the period is 0.5: at 1.1 s the phase is
        // 0.1 and the pulse is on, at 1.3 s it is 0.3 and off. A period of 0 would divide by zero
        // below.
        if (period <= 0.0f)
        {
            return 0.0f;
        }
        f32 phase = elapsed - period * std::floor(elapsed / period);
        return phase < param1 ? 1.0f : 0.0f;
    }
    case k_RUMBLE_SINE:
        // Starts at 0 and makes param1 swings a second: with 2, the first peak of 1 comes at 0.25
        // s.
        return (1.0f - std::cos(2.0f * xPI * param1 * elapsed)) * 0.5f;
    case k_RUMBLE_FADE_OUT:
    {
        xASSERTMSG(total >= 0.0f, "You cannot use fade in/out with infinite length effects");
        // Full strength until param1 seconds are left. With total 2 and param1 0.5, elapsed 1.75
        // leaves 0.25 and gives 0.5.
        f32 remaining = total - elapsed;
        if (remaining <= param1)
        {
            // A fade of no length ends at once.
            return param1 > 0.0f ? remaining / param1 : 0.0f;
        }
        return 1.0f;
    }
    case k_RUMBLE_FADE_IN:
        xASSERTMSG(total >= 0.0f, "You cannot use fade in/out with infinite length effects");
        // With param1 at 0 the test fails and 1 is returned, so there is no division by zero.
        return elapsed < param1 ? elapsed / param1 : 1.0f;
    default:
        xASSERTMSG(false, "Invalid rumble type");
        return 0.0f;
    }
}

// Has no area, so the position doesn't matter. The box and sphere versions add their own tests and
// answer false with an intensity of 0 when the position is out of reach.
bool emitterBase::GetIntensity(const xVec3&, f32& intensity)
{
    intensity = 0.0f;
    if (!pEffectAsset)
    {
        return false;
    }
    intensity = pEffectAsset->intensity;
    return true;
}

// Writes to the effect asset, so other emitters that point to the same asset change as well.
void emitterBase::SetIntensity(f32 value)
{
    if (pEffectAsset)
    {
        pEffectAsset->intensity = value;
    }
}

// Handles start and stop; other events return 1 without effect. Both go to the active pads found
// from index 0 up, and the manager is given the record of the pad's port.
s32 emitterBase::EventCB(xBase*, xBase* to, u32 event, const f32* params, xBase*, u32)
{
    emitterBase* self = static_cast<emitterBase*>(to);
    if (!self)
    {
        return 0;
    }
    if (event == eEventStartRumbleEffect || event == eEventStopRumbleEffect)
    {
        if (event == eEventStopRumbleEffect)
        {
            xASSERTMSG(params && params[0] >= 0.0f && params[0] < 4.0f,
                       "No such pad exists, so of course it can't rumble");
        }
        s32 idx = 0;
        while (idx < k_MAX_TRC_PADS && xTRCPadFindFirst(idx, TRC_PadActive))
        {
            s32 padPort = xTRCPadGetPadPort(idx);
            xASSERTMSG(padPort >= 0 && padPort < k_MAX_TRC_PADS, "padPort >= 0 && padPort < 4");
            if (padPort >= 0 && padPort < k_MAX_TRC_PADS)
            {
                if (event == eEventStartRumbleEffect)
                {
                    Manager::Get()->Add(&mPad[padPort], self);
                }
                else
                {
                    Manager::Get()->Stop(&mPad[padPort], self);
                }
            }
            idx++;
        }
    }
    return 1;
}

// Builds the object in the caller's storage. An effect is its own emitter: the asset it is loaded
// from is the effect asset, so there is no lookup by id as in the other two Init functions.
void effect::Init(void* storage, xDynAsset* asset, u32 assetSize)
{
    effect* obj = new (storage) effect();
    bool whole = CheckAsset(asset, assetSize, "effect:Rumble", effectAsset::VERSION, sizeof(effectAsset));
    InitBase(obj, asset, sizeof(effectAsset), whole);
    if (!whole)
    {
        return;
    }
    obj->pEffectAsset = reinterpret_cast<effectAsset*>(asset);
#ifdef X_DEBUG
    AddEffectTweaks(obj->pEffectAsset);
#endif
}

// The effect is looked up once, at this point. When it isn't found the pointer stays null, and
// GetIntensity and Manager::Add turn the emitter away.
void boxEmitter::Init(void* storage, xDynAsset* asset, u32 assetSize)
{
    boxEmitter* obj = new (storage) boxEmitter();
    bool whole =
        CheckAsset(asset, assetSize, "effect:Rumble Box Emitter", boxEmitterAsset::VERSION, sizeof(boxEmitterAsset));
    InitBase(obj, asset, sizeof(boxEmitterAsset), whole);
    obj->pAsset = whole ? reinterpret_cast<boxEmitterAsset*>(asset) : nullptr;
    if (obj->pAsset)
    {
        obj->pEffectAsset = FindEffectAsset(obj->pAsset->effectID);
    }
}

void sphericalEmitter::Init(void* storage, xDynAsset* asset, u32 assetSize)
{
    sphericalEmitter* obj = new (storage) sphericalEmitter();
    bool whole = CheckAsset(asset, assetSize, "effect:Rumble Spherical Emitter", sphericalEmitterAsset::VERSION,
                            sizeof(sphericalEmitterAsset));
    InitBase(obj, asset, sizeof(sphericalEmitterAsset), whole);
    obj->pAsset = whole ? reinterpret_cast<sphericalEmitterAsset*>(asset) : nullptr;
    obj->radiusSqrd = 0.0f;
    if (obj->pAsset)
    {
        obj->pEffectAsset = FindEffectAsset(obj->pAsset->effectID);
        // Squared in advance so that the range test needs no root; a later change of radius has to
        // be repeated here.
        obj->radiusSqrd = obj->pAsset->radius * obj->pAsset->radius;
        xASSERTMSG(obj->pAsset->radius, "The radius cannot be 0");
    }
}

bool boxEmitter::GetIntensity(const xVec3& position, f32& intensity)
{
    intensity = 0.0f;
    if (!pAsset || !pEffectAsset)
    {
        return false;
    }
    if (pAsset->onlyOnFloor)
    {
        zPlayer* player = TestedPlayer();
        const xEnt* ent = player ? zPlayerGetEnt(player) : nullptr;
        // Bit 0 of the first collision record is read as floor contact. The contact is that of the
        // tested player, while the box test uses the position passed in.
        if (!ent || !ent->collis || !(ent->collis->colls[0].flags & 1))
        {
            return false;
        }
    }
    const xVec3& lo = pAsset->minCorner;
    const xVec3& hi = pAsset->maxCorner;
    // The faces belong to the box. No component of lo may exceed that of hi, or nothing is inside.
    bool inBox = position.x >= lo.x && position.x <= hi.x && position.y >= lo.y && position.y <= hi.y &&
                 position.z >= lo.z && position.z <= hi.z;
    if (!inBox)
    {
        return false;
    }
    intensity = pEffectAsset->intensity;
    return true;
}

bool sphericalEmitter::GetIntensity(const xVec3& position, f32& intensity)
{
    intensity = 0.0f;
    if (!pAsset || !pEffectAsset)
    {
        return false;
    }
    f32 dx = position.x - pAsset->position.x;
    f32 dy = position.y - pAsset->position.y;
    f32 dz = position.z - pAsset->position.z;
    f32 d2 = dx * dx + dy * dy + dz * dz;
    if (d2 > radiusSqrd)
    {
        return false;
    }
    // Compares heights as a ratio with a margin of 0.1: an emitter at 10 and a position at 10.5
    // give 0.952 and pass, 12 gives 0.833 and fails. The negated form also turns away a NaN.
    if (pAsset->onlyRumbleOnY && !(std::fabs(pAsset->position.y / position.y - 1.0f) <= 0.1f))
    {
        return false;
    }
    if (pAsset->onlyOnFloor)
    {
        zPlayer* player = TestedPlayer();
        if (!player || !zPlayerIsFloorColliding(player))
        {
            return false;
        }
    }
    intensity = pEffectAsset->intensity;
    if (pAsset->fallOff && pAsset->radius != 0.0f)
    {
        // Falls in a straight line from the centre to 0 at the rim: radius 10 and distance 2.5
        // leave 0.75. The range test above keeps the factor from going below 0.
        intensity *= 1.0f - std::sqrt(d2) / pAsset->radius;
    }
    return true;
}

// Moves the sphere by writing to its asset, so the loaded position is lost.
void sphericalEmitter::UpdatePosition(const xVec3& position)
{
    xASSERT(pAsset);
    if (pAsset)
    {
        pAsset->position = position;
    }
}

// Joins the emitter's strength with the waveform and drives the camera shake on the side, so a
// call changes state. Call it no more than once a frame for an effect, since the pulse damping
// counts calls as frames.
f32 effectInternal::GetIntensity(const xVec3& position)
{
    f32 strength = 0.0f;
    if (!pEmitter->GetIntensity(position, strength))
    {
        // Out of the emitter's reach the shake ends, yet the effect keeps its slot and its time;
        // back in reach, a new shake is made below.
        if (cameraEffect)
        {
            EndCameraShake();
        }
        return strength;
    }
    const effectAsset* a = pEmitter->pEffectAsset;
    strength *= a->GetIntensity(a->time - timeToLive, a->time);
    // Dividing the base intensity out leaves waveform and distance, so the shake size doesn't
    // depend on the motor strength. Strength 0.4 at intensity 0.8 gives 0.5.
    f32 magFraction = a->intensity != 0.0f ? strength / a->intensity : 0.0f;
    if (cameraEffect)
    {
        updateCameraShake(magFraction);
    }
    else if ((!NearZero(a->shakeMagnitude) || !NearZero(a->shakeRotationalMagnitude)) && !NearZero(a->shakeCycleMax))
    {
        cameraEffect =
            xCameraFXShakeForever(magFraction * a->shakeMagnitude, a->shakeCycleMax,
                                  magFraction * a->shakeRotationalMagnitude, 0.0f, nullptr, nullptr, a->shakeY != 0);
        // Later calls go through the handle, since the slot behind the pointer can pass to another
        // camera effect.
        cameraEffectHandle = xCameraFXHandle(cameraEffect);
    }
    // Set after the shake update, which needs the previous value to tell the first off frame of a
    // pulse.
    prevMagFraction = magFraction;
    return strength;
}

void effectInternal::updateCameraShake(f32 magFraction)
{
    const effectAsset* a = pEmitter->pEffectAsset;
    cameraFX* fx = xCameraFXResolve(cameraEffectHandle);
    if (fx == nullptr)
    {
        return; // the camera effects were killed and the slot may be another's now
    }
    cameraFXShake& shake = fx->shake;
    // While a pulse is off the shake dies away instead of stopping dead. The first off frame sets
    // the rate: from a fraction of 1 it is 1 / 20 = 0.05, so a magnitude of 2 then drops by 0.1 a
    // frame and is gone after 20 frames.
    if (a->type == k_RUMBLE_PULSE && NearZero(magFraction))
    {
        if (NearZero(prevMagFraction))
        {
            shake.magnitude = std::max(0.0f, shake.magnitude - shake.dampenRate * a->shakeMagnitude);
            shake.rotate_magnitude =
                std::max(0.0f, shake.rotate_magnitude - shake.dampenRate * a->shakeRotationalMagnitude);
        }
        else
        {
            shake.dampenRate = prevMagFraction / kPulseShakeFrames;
        }
        return;
    }
    shake.magnitude = magFraction * a->shakeMagnitude;
    shake.rotate_magnitude = magFraction * a->shakeRotationalMagnitude;
}

void effectInternal::EndCameraShake()
{
    xASSERT(cameraEffect);
    if (cameraEffect)
    {
        xCameraFXShakeEnd(cameraEffectHandle, kShakeEndTime);
    }
    cameraEffect = nullptr;
    cameraEffectHandle = 0;
    prevMagFraction = 0.0f;
}

Manager* Manager::Get()
{
    static Manager instance{};
    return &instance;
}

// Picks the live effect with the highest priority. best starts at 0 and the test is strict, so
// priority 0 is passed over and the earlier slot wins a tie: 0, 5, 5 gives the second slot. Null
// is left when there is none, which makes the next Update play the sum.
void Manager::FindNewExclusive(padInfo& info)
{
    info.m_currentExclusive = nullptr;
    u8 best = 0;
    for (effectInternal& e : info.m_effects)
    {
        if (!e.pEmitter || !e.Live())
        {
            continue;
        }
        u8 prio = EffectPriority(e.pEmitter);
        if (prio > best)
        {
            best = prio;
            info.m_currentExclusive = &e;
        }
    }
}

void Manager::store(padInfo& info, effectInternal& slot, emitterBase* emitter, f32 timeToLive, bool forever)
{
    slot.pEmitter = emitter;
    slot.timeToLive = timeToLive;
    slot.rumbleForever = forever ? 1 : 0;
    if (!info.m_currentExclusive && EffectPriority(emitter) != 0)
    {
        info.m_currentExclusive = &slot;
    }
}

bool Manager::Add(_tagxPad* pad, emitterBase* emitter)
{
    if (!emitter)
    {
        static bool reported = false;
        if (!reported)
        {
            reported = true;
            xASSERT(emitter);
        }
        return false;
    }
    if (!pad || !emitter->pEffectAsset)
    {
        return false;
    }
    const effectAsset* a = emitter->pEffectAsset;
    if (!xglobals || xglobals->players.size() <= 0)
    {
        return false;
    }
    // With no living player, new effects are refused apart from one id. Null entries count as
    // dead.
    bool allDead = true;
    for (s32 i = 0; i < xglobals->players.size(); i++)
    {
        zPlayer* p = xglobals->players[i];
        if (p && !zPlayerIsDead(p))
        {
            allDead = false;
        }
    }
    if (allDead && a->id != xStrHash("VibrationSet"))
    {
        return false;
    }
    xASSERTMSG(pad->port != -1, "There is no controller inserted/initialized for this pad !");
    xASSERTMSG(pad->port > -1 && pad->port < kMaxRumblingPads, "Rumbling is not supported for this pad");
    if (pad->port < 0 || pad->port >= kMaxRumblingPads)
    {
        return false;
    }
    padInfo& info = m_padInfo[pad->port];
    f32 timeToLive = a->time;
    // A time of 0 means endless. timeToLive is then 0 too, and the countdown in Update skips it.
    bool forever = a->time == 0.0f;
    xASSERTMSG(forever || !(timeToLive > RUMBLELIVE_MAXTHRESHOLD),
               "Rumble effect was started with lifetime higher than %f", (double)RUMBLELIVE_MAXTHRESHOLD);

    effectInternal* ex = info.m_currentExclusive;
    if (ex && a->id != 0 && EffectID(ex->pEmitter) == a->id)
    {
        // The same effect again takes the exclusive's slot; the port plays
        // the sum until an effect with a priority is stored.
        ex->pEmitter = emitter;
        ex->timeToLive = timeToLive;
        ex->rumbleForever = forever ? 1 : 0;
        info.m_currentExclusive = nullptr;
        if (a->priority == 0)
        {
            FindNewExclusive(info);
        }
        return true;
    }
    if (ex)
    {
        // An effect without a higher priority is let in just when it outlasts a timed exclusive.
        // It runs down while it waits: with 0.5 s left on the exclusive, a 2 s effect is stored
        // and has about 1.5 s to play, while a 0.3 s one is refused.
        bool higher = a->priority != 0 && a->priority > EffectPriority(ex->pEmitter);
        if (!higher && (ex->rumbleForever || ex->timeToLive >= a->time))
        {
            return false;
        }
    }

    effectInternal* slot = nullptr;
    // An effect that already has a slot restarts in it, so repeated starts don't pile up. Id 0
    // identifies nothing and goes straight to a free slot.
    if (a->id != 0)
    {
        for (effectInternal& e : info.m_effects)
        {
            if (e.pEmitter && EffectID(e.pEmitter) == a->id)
            {
                slot = &e;
                break;
            }
        }
    }
    if (!slot)
    {
        for (effectInternal& e : info.m_effects)
        {
            if (!e.Live())
            {
                slot = &e;
                break;
            }
        }
    }
    xASSERTMSG(slot, "number of current rumblings has exceeded the limit.");
    if (!slot)
    {
        return false;
    }
    store(info, *slot, emitter, timeToLive, forever);
    return true;
}

// Matches by effect asset, so an emitter can stop an effect that another one with the same asset
// began. The camera shake is left for Update to end.
bool Manager::Stop(_tagxPad* pad, emitterBase* emitter)
{
    if (!pad || !emitter || pad->port < 0 || pad->port >= kMaxRumblingPads)
    {
        return false;
    }
    for (effectInternal& e : m_padInfo[pad->port].m_effects)
    {
        if (e.pEmitter && e.pEmitter->pEffectAsset == emitter->pEffectAsset)
        {
            // Both fields are cleared so that timed and endless effects end alike.
            e.timeToLive = 0.0f;
            e.rumbleForever = 0;
            return true;
        }
    }
    return false;
}

// Runs one port for a frame: counts the lives down, settles which effects are felt, then sets the
// motor. An exclusive effect plays alone; without one the strengths are added.
void Manager::Update(_tagxPad* pad, const xVec3& playerPosition, f32 dt, bool paused)
{
    if (!pad || pad->port < 0 || pad->port >= kMaxRumblingPads)
    {
        return;
    }
    padInfo& info = m_padInfo[pad->port];
    for (effectInternal& e : info.m_effects)
    {
        if (e.pEmitter && e.timeToLive > 0.0f && !HeldByPause(e, paused))
        {
            e.timeToLive -= dt;
        }
    }

    f32 strength = 0.0f;
    if (info.m_currentExclusive)
    {
        // A timed exclusive is chosen anew each frame, so one that has run out or been outranked
        // gives way. An endless one is kept without a search while its flag is set. When the
        // search finds none, the strength stays 0 for this frame and the sum starts on the next.
        if (!info.m_currentExclusive->rumbleForever)
        {
            FindNewExclusive(info);
        }
        effectInternal* ex = info.m_currentExclusive;
        if (ex && !HeldByPause(*ex, paused))
        {
            strength = ex->GetIntensity(playerPosition);
        }
    }
    else
    {
        for (effectInternal& e : info.m_effects)
        {
            if (!e.pEmitter)
            {
                continue;
            }
            if (e.Live())
            {
                if (!HeldByPause(e, paused))
                {
                    strength += e.GetIntensity(playerPosition);
                }
            }
            else if (e.cameraEffect)
            {
                // Ended here, as a slot that isn't live no longer gets a GetIntensity call in this
                // branch.
                e.EndCameraShake();
            }
        }
    }
    // A sum can pass full strength: 0.7 and 0.6 give 1.3, played as 1.
    if (strength > 1.0f)
    {
        strength = 1.0f;
    }
    if (NearZero(strength))
    {
        iPadStopRumble(pad);
    }
    else
    {
        iPadStartRumble(pad, strength);
    }
}

void Manager::Reset()
{
    // Motors and shakes are stopped while the slots still exist: they hold the handles, and the
    // shakes were started without an end of their own.
    StopRumbling();
    StopCameraShake();
    *this = Manager{};
}

// Silences the motors but keeps the effects, so a later Update can switch them on again.
void Manager::StopRumbling()
{
    for (s32 i = 0; i < k_XPAD_MAX; i++)
    {
        iPadStopRumble(&mPad[i]);
    }
}

void Manager::StopCameraShake(s32 port)
{
    if (port < 0 || port >= kMaxRumblingPads)
    {
        return;
    }
    for (effectInternal& e : m_padInfo[port].m_effects)
    {
        if (e.cameraEffect)
        {
            e.EndCameraShake();
        }
    }
}

void Manager::StopCameraShake()
{
    for (s32 i = 0; i < kMaxRumblingPads; i++)
    {
        StopCameraShake(i);
    }
}
} // namespace xRumble
