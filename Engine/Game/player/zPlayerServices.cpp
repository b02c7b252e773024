// The base player's smaller services: motion prediction, riding platforms
// and other movers, the register of attacking NPCs and the kill combo, the
// after-image, reactive props, the fly cheat, idle sounds, hit sounds and
// the model's parameters.

#include "zPlayer.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEntDrive.h"
#include "xEntUpdate.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xModel.h"
#include "xModelBlur.h"
#include "xRand.h"
#include "xScene.h"
#include "xSndMgr.h"
#include "xString.h"
#include "zBase.h"
#include "zCamera.h"
#include "zCombat.h"
#include "zEconomics.h"
#include "zEntModelInfo.h"
#include "zEntSimpleObj.h"
#include "zGlobals.h"
#include "zCheats.h"
#include "zPad.h"
#include "zNPC.h"
#include "zPlatform.h"
#include "zReactive.h"
#include "zSurface.h"
#include "zScene.h"
#include "xEvent.h"

#include <cmath>
#include <cstring>
#include <new>

// The share of the error left after one second of smoothing: 0.1 closes 90 percent of the gap per
// second. Because it is raised to the power dt, the rate doesn't depend on the frame rate; at 60
// frames a second each step closes about 3.8 percent.
f32 PREDICT_SMOOTH = 0.1f;
f32 reactiveAnimSpeed = 0.0f;

// Keeps the settings beside the effect, so that they can be changed while it is inactive and are
// ready for the next activation.
struct mblur_data
{
    xModelBlur::config_data cfg;
    xModelBlur blur;
};

namespace
{
// Serves as the lower limit both for speed and for turn rate. Update_Prediction and Predict must
// use the same limit for the turn rate, since the turning centre is refreshed just above it.
constexpr f32 k_PREDICT_MIN = 0.05f;
constexpr u32 k_STATE_IDLE_FLAG = 0x02000000;
constexpr u32 k_DRIVER_MOUNTABLE = 0x10; // check-by flag of a driver whose influence fades out
constexpr u16 k_ENT_RIDEABLE = 0x20;     // moreFlags: anything may be ridden
constexpr u8 k_PLATFORM_STICKY = 9;      // platform kinds with riding notices
constexpr u8 k_PLATFORM_NO_RIDE = 10;
constexpr u8 k_PLATFORM_SLOW_MOUNT = 11;
constexpr f32 k_SHAKE_AMPLITUDE = 0.2f;
constexpr f32 k_SHAKE_FREQUENCY = 37.699112f;
constexpr u32 k_IDLE_SOUND_FLAGS = 0x800000;
constexpr u32 k_FLY_FAST_BUTTONS = 0x3300;
constexpr u32 k_FLY_UP_BUTTON = 0x40000;
constexpr u32 k_FLY_DOWN_BUTTON = 0x80000;

// After-image settings (development switches and the default configuration).
bool sBlurOverride = false;
// Takes effect through mblur_refresh_test, which mblur_update calls while sBlurOverride is on.
bool sBlurActive = false;
// These values reach the effect when mblur_set_default_config copies them into cfg. The lifetime
// is not part of cfg; mblur_refresh_test reads it directly.
f32 sBlurRadius = 1.0f;
s32 sBlurMaxCardRenders = 20;
f32 sBlurRed = 1.5f;
f32 sBlurGreen = 1.5f;
f32 sBlurBlue = 1.5f;
f32 sBlurAlpha = 1.0f;
f32 sBlurCardDist = 0.05f;
f32 sBlurZBias = 0.0f;
f32 sBlurLifetime = 0.15f;
#ifdef X_DEBUG
bool sBlurTweaksAdded = false;
#endif

// The cast is unchecked, so callers must have tested the entity with IsPlatform first.
zPlatform* AsPlatform(xEnt* e)
{
    return static_cast<zPlatform*>(static_cast<zEnt*>(e));
}

bool IsPlatform(const xEnt* e)
{
    return e != nullptr && e->baseType == eBaseTypePlatform;
}

// Drivers the player rides without being a platform.
bool IsOtherRideable(const xEnt* e)
{
    return e->baseType == eBaseTypeBoulder || e->baseType == eBaseTypeTrainCar || (e->moreFlags & k_ENT_RIDEABLE) != 0;
}

void ShakeIfShaky(zPlatform* plat, f32 dt)
{
    if (plat->plat_asset != nullptr && (plat->plat_asset->flags & 0x1) != 0)
    {
        zPlatform_Shake(plat, dt, k_SHAKE_AMPLITUDE, k_SHAKE_FREQUENCY);
    }
}

void AddBlurTweaks()
{
#ifdef X_DEBUG
    // mblur_setup may run more than once, and the flag keeps the tweaks from being added again.
    if (sBlurTweaksAdded)
    {
        return;
    }
    sBlurTweaksAdded = true;
    xDebugAddTweak("Player|blur::override", &sBlurOverride, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::active", &sBlurActive, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::radius", &sBlurRadius, 0.1f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::max_card_renders", &sBlurMaxCardRenders, 1, 32, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::color_red", &sBlurRed, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::color_green", &sBlurGreen, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::color_blue", &sBlurBlue, 0.0f, 2.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::color_alpha", &sBlurAlpha, 0.0f, 100.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::card_dist", &sBlurCardDist, 0.01f, 10.0f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::zbias", &sBlurZBias, -1e9f, 1e9f, nullptr, nullptr, 0);
    xDebugAddTweak("Player|blur::lifetime", &sBlurLifetime, 0.0f, 100.0f, nullptr, nullptr, 0);
#endif
}
} // namespace

// ---- motion prediction -------------------------------------------------------------

void zPlayer::Update_Prediction(f32 dt)
{
    if (frame == nullptr || dt <= 0.0f)
    {
        return;
    }
    const f32 k = 1.0f - std::pow(PREDICT_SMOOTH, dt);
    const xVec3 prevDir = predictCurrDir;
    // The two matrices span the previous update, so its length is the right divisor; dt stands in
    // when there is none yet. A move of 0.1 over 0.02 seconds gives a speed of 5.
    const f32 step = last_update_dt > 0.0f ? last_update_dt : dt;
    xVec3 dir{(frame->mat.pos.x - frame->oldmat.pos.x) / step, 0.0f, (frame->mat.pos.z - frame->oldmat.pos.z) / step};
    const f32 speed = dir.length();
    // Below the limit the old direction is kept, since a tiny movement gives no reliable heading
    // and a zero one would divide by zero.
    if (speed >= k_PREDICT_MIN)
    {
        predictCurrDir = xVec3{dir.x / speed, 0.0f, dir.z / speed};
    }
    predictCurrVel += k * (speed - predictCurrVel);

    if (predictCurrVel > k_PREDICT_MIN)
    {
        // Turn from the previous direction to the new one, about +Y.
        const f32 crossY = prevDir.z * predictCurrDir.x - prevDir.x * predictCurrDir.z;
        const f32 dot = prevDir.x * predictCurrDir.x + prevDir.y * predictCurrDir.y + prevDir.z * predictCurrDir.z;
        // Rounding can push the product of two unit vectors slightly past 1, where asin would
        // return NaN and spoil the smoothed turn rate for good.
        f32 angle = std::asin(crossY < -1.0f ? -1.0f : (crossY > 1.0f ? 1.0f : crossY));
        if (dot < 0.0f)
        {
            // asin covers just a quarter turn to either side, so a negative dot product means the
            // angle must be mirrored. A turn of 150 degrees has a sine of 0.5, which asin reads as
            // 30, and 180 - 30 restores 150. An exact reversal comes out as minus half a turn.
            angle = angle > 0.0f ? xPI - angle : -xPI - angle;
        }
        predictAngV += k * (angle / dt - predictAngV);
    }
    else
    {
        // Nearly at rest, the way the model faces replaces the direction of travel, flattened to
        // the ground, with +Z if it faces straight up or down. The turn rate fades towards zero.
        const xVec3& at = frame->mat.at;
        const f32 len = std::sqrt(at.x * at.x + at.z * at.z);
        predictCurrDir = len > 0.0f ? xVec3{at.x / len, 0.0f, at.z / len} : xVec3{0.0f, 0.0f, 1.0f};
        predictAngV -= k * predictAngV;
    }

    if (std::fabs(predictAngV) > k_PREDICT_MIN)
    {
        // The radius is speed over turn rate and keeps the sign of the turn. Running along +Z at 6
        // while turning at 2 radians a second gives 3: predictRotate is (-3, 0, 0), and the centre
        // lies 3 units to the +X side.
        const f32 radius = predictCurrVel / predictAngV;
        predictRotate = xVec3{-predictCurrDir.z * radius, 0.0f, predictCurrDir.x * radius};
        const xVec3& pos = frame->mat.pos;
        predictTranslate = xVec3{pos.x - predictRotate.x, pos.y - predictRotate.y, pos.z - predictRotate.z};
    }
}

// Extrapolates the position by t * s seconds, along the circle from Update_Prediction or in a
// straight line. With a null out or no frame, out is left untouched.
void zPlayer::Predict(xVec3* out, f32 t, f32 s, bool useTurn, bool predictY)
{
    if (out == nullptr || frame == nullptr)
    {
        return;
    }
    if (useTurn && std::fabs(predictAngV) > k_PREDICT_MIN)
    {
        // The offset from the turning centre, turned about Y.
        const f32 a = predictAngV * t * s;
        const f32 c = std::cos(a);
        const f32 sn = std::sin(a);
        const xVec3& r = predictRotate;
        *out = xVec3{r.x * c + r.z * sn + predictTranslate.x, r.y + predictTranslate.y,
                     -r.x * sn + r.z * c + predictTranslate.z};
    }
    else
    {
        *out = frame->mat.pos;
        const f32 d = t * predictCurrVel * s;
        // Slow movement is ignored and the present position returned. At speed 6 with t 0.5 and s
        // 1, the point moves 3 units along the heading.
        if (predictCurrVel * s > k_PREDICT_MIN)
        {
            out->x += predictCurrDir.x * d;
            out->y += predictCurrDir.y * d;
            out->z += predictCurrDir.z * d;
        }
    }
    if (predictY)
    {
        out->y = PredictY(t * s);
    }
}

// Ballistic height: y + v * t + g * t * t / 2. Gravity is added, so a downward pull is a negative
// value. With velocity 10, gravity -20 and t 0.5, the height rises by 5 - 2.5 = 2.5.
f32 zPlayer::PredictY(f32 t)
{
    if (frame == nullptr)
    {
        return 0.0f;
    }
    f32 y = frame->mat.pos.y + frame->vel.y * t;
    if (!GetFlag(k_ZPLAYER_GRAVITY_DISABLED) && globals.sceneCur != nullptr)
    {
        y += 0.5f * globals.sceneCur->gravity * t * t;
    }
    return y;
}

// ---- riding ---------------------------------------------------------------------------

void zPlayer::UpdatePlayerDrive(f32 dt)
{
    // 1-2. The driver last left fades out, then is forgotten.
    if (drv.oldDriver != nullptr)
    {
        // A driver without the flag has no fade, so zeroing its influence makes the next test drop
        // it in this same call.
        if ((drv.oldDriver->chkby & k_DRIVER_MOUNTABLE) == 0)
        {
            drv.influenceOfOldDriver = 0.0f;
        }
        if (drv.influenceOfOldDriver <= 0.0f)
        {
            // The pointer is kept locally because drv forgets the driver before the notices go
            // out.
            xEnt* old = drv.oldDriver;
            drv.oldDriver = nullptr;
            drv.outroTime = 0.0f;
            // Platforms get their notices; anything else that is not a
            // platform is simply forgotten, never read as one.
            if (IsPlatform(old))
            {
                zPlatform* plat = AsPlatform(old);
                if (plat->subType == k_PLATFORM_STICKY)
                {
                    zPlatform_Dismount(plat);
                }
                ShakeIfShaky(plat, dt);
            }
            else if (old->baseType != eBaseTypeNPC && !IsOtherRideable(old))
            {
                DBprintf(DBML_WARN, "Player: left a driver of base type %d that is not a platform; forgotten\n",
                         int(old->baseType));
            }
        }
    }

    xEnt* floor = floor_entity;
    if (floor == nullptr)
    {
        // 3. Nothing under the player: leave the driver.
        if (drv.driver != nullptr)
        {
            // Kept in a local because the event, the type tests and the velocity are all about the
            // driver being left. The event goes out before xEntDriveDismount alters drv.
            xEnt* driver = drv.driver;
            zEntEvent(driver, eEventDismount);
            if (IsJumping())
            {
                xEntDriveDismount(&drv, 0.3f);
            }
            else if (IsPlatform(driver) || driver->baseType == eBaseTypeTrainCar)
            {
                // Walking off carries the driver's motion along.
                if (frame != nullptr && driver->frame != nullptr)
                {
                    // Added to the player's own velocity, not put in its place: 3 along x on a
                    // driver moving at 2 leaves at 5. This branch passes 0 as the dismount time,
                    // while a jump passes 0.3 and takes none of this velocity.
                    frame->vel.x += driver->frame->vel.x;
                    frame->vel.y += driver->frame->vel.y;
                    frame->vel.z += driver->frame->vel.z;
                }
                xEntDriveDismount(&drv, 0.0f);
            }
            else
            {
                xEntDriveDismount(&drv, 1.0f);
            }
        }
        return;
    }

    // 4. A hurting surface is never ridden.
    if (floor->model != nullptr && floor->model->Surf != nullptr && floor->model->Surf->state == 0 &&
        zSurfaceGetDamageType(floor->model->Surf) != 0)
    {
        return;
    }
    // 6. Still on the same driver.
    if (floor == drv.driver)
    {
        return;
    }
    // 5. A new floor entity.
    if (drv.driver != nullptr)
    {
        // The old driver is left before the new floor is examined, so a floor that fails the tests
        // below leaves the player without a new driver.
        zEntEvent(drv.driver, eEventDismount);
        xEntDriveDismount(&drv, 0.3f);
    }
    if (floor->baseType == eBaseTypeBoulder || floor->baseType == eBaseTypeTrainCar ||
        (floor->moreFlags & k_ENT_RIDEABLE) != 0)
    {
        xEntDriveMount(&drv, floor, 0.15f, nullptr);
    }
    else if (IsPlatform(floor))
    {
        zPlatform* plat = AsPlatform(floor);
        // Being a platform is not enough: bit 0x1 of plat_flags must be set and the kind must not
        // be the one that refuses riders.
        if ((plat->plat_flags & 0x1) != 0 && plat->subType != k_PLATFORM_NO_RIDE)
        {
            xEntDriveMount(&drv, floor, plat->subType == k_PLATFORM_SLOW_MOUNT ? 0.5f : -0.01f, nullptr);
            zEntEvent(floor, eEventMount);
            if (plat->subType == k_PLATFORM_STICKY)
            {
                // The matching zPlatform_Dismount comes when the platform's influence as old
                // driver has run out, not at the moment the player steps off.
                zPlatform_Mount(plat);
            }
            ShakeIfShaky(plat, dt);
        }
    }
}

// ---- attackers and kills --------------------------------------------------------------------

void zPlayer::NPCAttackerAdd(zNPC::zNPCCommon* npc)
{
    if (npc == nullptr)
    {
        return;
    }
    const s32 lists[2] = {npc->HasRangeWeapon() ? ezNPCAT_Range : ezNPCAT_Melee, ezNPCAT_All};
    for (s32 listIdx : lists)
    {
        zNPCAttackerData& d = npcAttacker[listIdx];
        if (d.npcAttackerTotal >= zPLAYER_MAX_ATTACKERS)
        {
            xFAIL("npcAttacker[ listIdx ].npcAttackerTotal < zPLAYER_MAX_ATTACKERS");
            // A full list is skipped without ending the loop, so the NPC can still enter the other
            // list.
            continue;
        }
        d.npcAttacker[d.npcAttackerTotal++] = npc;
    }
}

// Starts a new count and keeps the finished one as last frame's total. The old pointers stay in
// the arrays but lie beyond the count.
void zPlayer::NPCAttackerReset()
{
    for (zNPCAttackerData& d : npcAttacker)
    {
        d.npcAttackerTotalLastFrame = d.npcAttackerTotal;
        d.npcAttackerTotal = 0;
    }
}

s32 zPlayer::NPCAttackerGetTotal(ezNPCAttackerType type) const
{
    // A type outside the array gives 0 instead of an outside read.
    return type >= 0 && type < ezNPCAT_Count ? npcAttacker[type].npcAttackerTotal : 0;
}

void zPlayer::EnemyKilled(zNPC::zNPCCommon* npc)
{
    playStats.enemiesDefeated++;
    // The combo grows while the timer still runs, and each kill restarts it at 2 seconds. Kills at
    // 0, 1.5 and 3 seconds count 1, 2 and 3; one at 5.5 starts again at 1.
    enemyKilledCombo = enemyKilledComboTimer > 0.0f ? enemyKilledCombo + 1 : 1;
    enemyKilledComboTimer = 2.0f;
    // Without an NPC or its frame, the points are still given, at a default position.
    const xVec3 at = npc != nullptr && npc->frame != nullptr ? npc->frame->mat.pos : xVec3{};
    zEconomics::GiveComboPoints(enemyKilledCombo, this, at);
}

void zPlayer::EnemyKilledComboUpdate(f32 dt)
{
    enemyKilledComboTimer -= dt;
    if (enemyKilledComboTimer <= 0.0f)
    {
        enemyKilledComboTimer = 0.0f;
        enemyKilledCombo = 0;
    }
}

// ---- after-image ------------------------------------------------------------------------

void zPlayer::mblur_setup()
{
    AddBlurTweaks();
    if (mblur == nullptr)
    {
        void* mem = xMemAlloc(gActiveHeap, u32(sizeof(mblur_data)), 0, eMemMgrTag_Player, 0, "zPlayerServices.cpp",
                              "zPlayer::mblur_setup", __LINE__);
        if (mem == nullptr)
        {
            return;
        }
        // xMemAlloc hands back raw memory, so placement new must construct the object before
        // create is called on it.
        mblur = new (mem) mblur_data();
        mblur->blur.create();
    }
    mblur_set_default_config();
}

void zPlayer::mblur_set_default_config()
{
    if (mblur == nullptr)
    {
        return;
    }
    // The values are matched to config_data by position, so their order must follow its members.
    mblur->cfg = xModelBlur::config_data{0,          sBlurRadius,   sBlurRed,   sBlurGreen,         sBlurBlue,
                                         sBlurAlpha, sBlurCardDist, sBlurZBias, sBlurMaxCardRenders};
    if (mblur->blur.active())
    {
        mblur->blur.set_config(mblur->cfg);
    }
}

void zPlayer::mblur_reset()
{
    if (mblur != nullptr && mblur->blur.active())
    {
        mblur->blur.deactivate();
    }
}

bool zPlayer::mblur_active() const
{
    return mblur != nullptr && mblur->blur.active();
}

// Starts the after-image with the settings in cfg and returns false if it is refused. While the
// development override is on, game code can't start it.
bool zPlayer::mblur_activate(f32 a, f32 b)
{
    if (sBlurOverride || mblur == nullptr)
    {
        return false;
    }
    xModelInstance* lorez = lorezModel != nullptr ? lorezModel : model;
    if (lorez != nullptr && hirezModel != nullptr && lorez != hirezModel)
    {
        // The after-image uses the low-resolution model, so it takes over the light kit of the
        // high-resolution one to be lit alike. Nothing needs copying when both are the same
        // instance.
        lorez->LightKit = hirezModel->LightKit;
    }
    return mblur->blur.activate(a, b, mblur->cfg, lorez);
}

void zPlayer::mblur_set_config(f32 radius, f32 red, f32 green, f32 blue, f32 alpha, f32 cardDist, f32 zbias,
                               s32 maxCardRenders)
{
    if (sBlurOverride || mblur == nullptr)
    {
        return;
    }
    mblur->cfg.radius = radius;
    mblur->cfg.color_red = red;
    mblur->cfg.color_green = green;
    mblur->cfg.color_blue = blue;
    mblur->cfg.color_alpha = alpha;
    mblur->cfg.card_dist = cardDist;
    mblur->cfg.zbias = zbias;
    mblur->cfg.max_card_renders = maxCardRenders;
    // cfg has been updated even when the effect is inactive, so the next activation picks the
    // settings up; a running effect must be given them here.
    if (mblur->blur.active())
    {
        mblur->blur.set_config(mblur->cfg);
    }
}

// Unlike the settings in cfg, a lifetime set while the effect is inactive is not remembered, so
// this must follow activation. mblur_set_alpha works the same way.
void zPlayer::mblur_set_lifetime(f32 a, f32 b)
{
    if (!sBlurOverride && mblur != nullptr && mblur->blur.active())
    {
        mblur->blur.set_lifetime(a, b);
    }
}

void zPlayer::mblur_set_alpha(f32 a, f32 b)
{
    if (!sBlurOverride && mblur != nullptr && mblur->blur.active())
    {
        mblur->blur.set_alpha(a, b);
    }
}

void zPlayer::mblur_refresh_test()
{
    if (mblur == nullptr)
    {
        return;
    }
    xModelBlur& blur = mblur->blur;
    if (sBlurActive && !blur.active())
    {
        xModelInstance* lorez = lorezModel != nullptr ? lorezModel : model;
        // Calls the effect directly because mblur_activate refuses while the override is on.
        blur.activate(sBlurLifetime, 1.0f, mblur->cfg, lorez);
    }
    else if (!sBlurActive && blur.active())
    {
        blur.deactivate();
    }
    if (sBlurActive && blur.active())
    {
        // Passed on at each run, so a tweaked lifetime reaches an effect that is already active.
        blur.set_lifetime(sBlurLifetime, 0.0f);
    }
}

void zPlayer::mblur_get_center(xVec3& out)
{
    if (combat != nullptr && model != nullptr && model->Mat != nullptr)
    {
        // The combat bound's centre rides on the model.
        out = model->Mat->pos;
        // Raises the model's position by the combat radius: at height 2 with a radius of 0.9, the
        // centre is at 2.9. Without combat data or a model matrix, the entity's own centre is
        // used.
        out.y += combat->masterRadius;
        return;
    }
    const xVec3* c = xEntGetCenter(this);
    out = c != nullptr ? *c : xVec3{};
}

void zPlayer::mblur_update(f32)
{
    if (mblur == nullptr)
    {
        return;
    }
    // Comes before the active test, so an effect the switch has just started or stopped is handled
    // correctly in this same update.
    if (sBlurOverride)
    {
        mblur_refresh_test();
    }
    xModelBlur& blur = mblur->blur;
    if (!blur.active())
    {
        return;
    }
    if (!blur.visible())
    {
        // An effect that is no longer visible is ended here; it must be activated again to return.
        blur.deactivate();
        return;
    }
    xVec3 centre{};
    mblur_get_center(centre);
    blur.move(centre);
}

// ---- reactive props, fly cheat, sounds ------------------------------------------------------------

void zPlayer::ReactiveAnimationCollision()
{
    xSphere sphere{};
    if (const xVec3* c = xEntGetCenter(this))
    {
        sphere.center = *c;
    }
    sphere.r = 1.0f;
    xEnt* hit[8]{};
    const s32 n = zReactiveHitTestSphere(hit, 8, sphere);
    bool moved = false;
    // The second bound keeps the loop inside the array even if the returned count were larger than
    // 8.
    for (s32 i = 0; i < n && i < 8; i++)
    {
        if (hit[i] == nullptr)
        {
            continue;
        }
        if (gCheats.firePlants)
        {
            zReactiveDamage(hit[i], zHitSource(zHS_FIRE), 1000.0f);
        }
        // The |= calls zReactiveMoveThrough for each prop hit; a short-circuiting || would stop
        // moving props after the first success. ReactiveAnimationCollided then runs once, however
        // many moved.
        moved |= zReactiveMoveThrough(static_cast<zEntSimpleObj*>(static_cast<zEnt*>(hit[i])), reactiveAnimSpeed);
    }
    if (moved)
    {
        ReactiveAnimationCollided();
    }
}

// Returns whether the cheat is on, not whether the player moved: it is true even when a missing
// pad or frame prevents any movement.
bool zPlayer::HandleFlyCheat(xScene*, f32 dt, xEntFrame* f)
{
    if (!IsCheating())
    {
        return false;
    }
    if (pad == nullptr || f == nullptr)
    {
        return true;
    }
    const f32 x = playerInput.stick1.x;
    const f32 y = playerInput.stick1.y;
    f32 camYaw = 0.0f;
    if (const xMat4x3* cam = zCamGetMatrix())
    {
        camYaw = std::atan2(cam->right.z, cam->right.x);
    }
    // Turns the stick into a world heading relative to the camera, with 0 along +Z. With the
    // camera's right axis on +X the yaw is 0, so pushing up moves along +Z and pushing right along
    // +X.
    f32 heading = std::atan2(x, y) - camYaw;
    while (heading < 0.0f)
    {
        heading += x2PI;
    }
    while (heading > x2PI)
    {
        heading -= x2PI;
    }
    // Uses the larger axis rather than the stick's length, so diagonals are no faster. A stick at
    // (0.5, -1) with dt 0.02 gives 0.06, or 0.24 with a fast button held.
    f32 speed = (std::fabs(x) > std::fabs(y) ? std::fabs(x) : std::fabs(y)) * dt * 3.0f;
    if (pad->On(k_FLY_FAST_BUTTONS))
    {
        speed *= 4.0f;
    }
    f->dpos.x = std::sin(heading) * speed;
    f->dpos.z = std::cos(heading) * speed;
    // Marks dpos as in use for this frame. The horizontal parts above are overwritten, while the
    // vertical part below is added to what dpos already holds.
    f->mode |= XENT_MODE_DPOS;
    if (pad->On(k_FLY_UP_BUTTON))
    {
        f->dpos.y += dt * LEVITATE_RATE * SOME_MOVE_CONSTANT;
    }
    else if (pad->On(k_FLY_DOWN_BUTTON))
    {
        f->dpos.y -= dt * LEVITATE_RATE * SOME_MOVE_CONSTANT;
    }
    return true;
}

void zPlayer::Update_PlaySoundInIdleAnim(f32 dt)
{
    const xAnimState* state = model != nullptr && model->Anim != nullptr && model->Anim->Single != nullptr
                                  ? model->Anim->Single->State
                                  : nullptr;
    if (state == nullptr || (state->UserFlags & k_STATE_IDLE_FLAG) == 0)
    {
        // Rearmed on each frame outside an idle state, so the wait starts afresh whenever the
        // player comes to rest.
        idleSoundTimer = 1.0f + xurand();
        return;
    }
    if (state->ID != xStrHash("Idle01"))
    {
        // Other idle states hold the timer where it is, without counting down or rearming it.
        return;
    }
    idleSoundTimer -= dt;
    if (idleSoundTimer < 0.0f)
    {
        char name[16] = "WIX_idle0";
        // Replaces the final digit of the name, at index 8. A random value of 0.5 gives 0.99 + 2.5
        // = 3.49, cut to 3. The pause set below would then be 7.5 seconds for the same value.
        name[8] = char('0' + s32(0.99f + 5.0f * xurand()));
        xSndMgrPlay(xSndMgrGetSoundGroup(xStrHash(name)), s32(k_IDLE_SOUND_FLAGS));
        idleSoundTimer = 5.0f + 5.0f * xurand();
    }
}

// Builds a table from hit source to the hash of its sound group, read from the model's parameters.
// The memory is allocated once and reused by later calls.
void zPlayer::InitHitSoundsMap()
{
    if (hitSoundsMap == nullptr)
    {
        hitSoundsMap =
            static_cast<u32*>(xMemAlloc(gActiveHeap, k_ZPLAYER_HIT_SOURCES * u32(sizeof(u32)), 0, eMemMgrTag_Player, 0,
                                        "zPlayerServices.cpp", "zPlayer::InitHitSoundsMap", __LINE__));
        if (hitSoundsMap == nullptr)
        {
            return;
        }
    }
    // Cleared on each call so that no entry survives from earlier parameters; a source the
    // parameters don't name stays 0.
    std::memset(hitSoundsMap, 0, k_ZPLAYER_HIT_SOURCES * sizeof(u32));
    // Before the walk, the block must hold at least one whole record, and the first record's
    // stated length must fit inside it.
    if (parameters == nullptr || parametersSize < sizeof(xModelAssetParam) || zParamLength(parameters) > parametersSize)
    {
        return;
    }
    // zParamGetNext receives this count by address, to keep the walk within the block.
    u16 left = parametersSize;
    for (xModelAssetParam* p = parameters; p != nullptr; p = zParamGetNext(p, &left))
    {
        const s32 source = getSourceCCIdx(p->HashID);
        if (source < 0)
        {
            continue;
        }
        // The sound group's name must end inside its parameter.
        const u32 room = zParamLength(p) - u32(offsetof(xModelAssetParam, String));
        // The search is limited to the bytes this record has for its string. Without a terminator
        // there, hashing would read on into whatever follows, so the record is skipped.
        if (std::memchr(p->String, 0, room) == nullptr)
        {
            continue;
        }
        // If two parameters map to the same source, the later one wins.
        hitSoundsMap[source] = xStrHash(reinterpret_cast<const char*>(p->String));
    }
}

// ---- model parameters and bones ----------------------------------------------------------------

void zPlayer::GetParameter(const char* name, bool* out, bool def)
{
    *out = def;
    *out = zParamGetInt(parameters, parametersSize, name, *out ? 1 : 0) != 0;
}

void zPlayer::GetParameter(const char* name, f32* out, f32 def)
{
    *out = zParamGetFloat(parameters, parametersSize, name, def);
}

void zPlayer::GetParameterList(const char* name, f32* out, s32 count, const f32* defaults)
{
    // The defaults go in first, so they stand when the parameter is absent. The defaults array
    // must hold count values.
    for (s32 i = 0; i < count; i++)
    {
        out[i] = defaults[i];
    }
    const char* text = zParamGetString(parameters, parametersSize, name, nullptr);
    if (text != nullptr)
    {
        xStrParseFloatList(out, text, count);
    }
}

// Mat[0] is the model's own matrix and the bones follow it, so bone 0 is Mat[1] and the last valid
// bone is BoneCount - 1. A bone out of range gives the model's position, and a missing model or
// matrix a default vector.
xVec3 zPlayer::get_bone_world_position(s32 bone) const
{
    if (model == nullptr || model->Mat == nullptr || bone < 0 || bone >= s32(model->BoneCount))
    {
        return model != nullptr && model->Mat != nullptr ? model->Mat->pos : xVec3{};
    }
    const xMat4x3& root = model->Mat[0];
    const xVec3& b = model->Mat[bone + 1].pos;
    // The bone's position is relative to the model, so it is turned by the root axes and then
    // moved by the root position. With unrotated axes and the root at (10, 0, 0), a bone at (0,
    // 1.5, 0) ends up at (10, 1.5, 0).
    return xVec3{root.right.x * b.x + root.up.x * b.y + root.at.x * b.z + root.pos.x,
                 root.right.y * b.x + root.up.y * b.y + root.at.y * b.z + root.pos.y,
                 root.right.z * b.x + root.up.z * b.y + root.at.z * b.z + root.pos.z};
}
