/*
 * Simulates, collides and draws ropes that a player can grab, climb and swing on. Setup finds what
 * a rope hangs from, CanMount and Mount bring a player to it, and Ascend, Descend and the swing
 * input then change the state that Update integrates. The rope is treated as two pieces that meet
 * at the climber's hand: the upper one swings about the anchor and the lower one hangs straight
 * down. climberRopePos, the distance from anchor to hand, and climberHandPos, its world position,
 * tie movement, collision and drawing together. UpdateClimberFrame and the drawing code read the
 * hand position that Update stores, so they belong after it.
 */
#include "zContextObjectClimbableRope.h"

#include "RwRenderState.h"
#include "RwTexture.h"
#include "xBound.h"
#include "xDebugTweak.h"
#include "xDraw.h"
#include "xGraph.h"
#include "xGrid.h"
#include "xIM.h"
#include "xMath.h"
#include "xMemMgr.h"
#include "xModel.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zCommonPlayer.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zScene.h"

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

f32 ROPE_RADIUS = 0.1f;
s32 ROPE_SEGMENTS = 8;
f32 ROPE_SPEED_Y_MIN = 1.0f;
f32 ROPE_SPEED_XZ_MIN = 7.0f;
f32 ROPE_MOUNT_RADIUS = 2.0f;
// Cosine of the widest angle allowed between the player's facing and the rope, about 154 degrees.
// Only a player with the rope almost straight behind is refused.
f32 ROPE_DIR_COS = -0.9f;
f32 ROPE_Y_ABOVE = 1.0f;
f32 ROPE_Y_BELOW = 0.5f;
f32 ROPE_SPEED_UP = 3.0f;
f32 ROPE_SPEED_DOWN = 4.0f;
// Where the hands are in the player's own axes (right, up, at), measured from the player's
// position.
xVec3 ROPE_GRAB_POINT_UP = {0.0f, 2.077f, 0.146f};
f32 ROPE_SWING_INPUT_ACCEL = 9.424778f;
// Fraction of swing speed lost per second without input, while climbed; the next one is for an
// empty rope, which settles faster.
f32 ROPE_SWING_DAMPEN_K = 1.0f;
f32 ROPE_SWING_DAMPEN_K_FREE = 2.5f;
f32 ROPE_SWING_PERIOD = 1.5f;
// Derived from ROPE_SWING_PERIOD, about 4.19 radians a second. RecalcAngFreq must run whenever the
// period changes.
f32 ROPE_SWING_ANGULAR_FREQ = 2.0f * xPI / 1.5f;

namespace
{
constexpr u32 k_FRAME_MODE_DPOS = 0x2;
constexpr u8 k_COLLIDABLE_MASKS = 0x18; // NPCs and players
constexpr f32 k_EPS = 0.00001f;

bool NearZero(f32 v)
{
    return v >= -k_EPS && v <= k_EPS;
}

xVec3 Cross(const xVec3& a, const xVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector stays zero instead of being divided by its length.
xVec3 Normal(const xVec3& v)
{
    const f32 l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0.0f ? xVec3{v.x / l, v.y / l, v.z / l} : xVec3{0.0f, 0.0f, 0.0f};
}

xVec3 Add(const xVec3& a, const xVec3& b, f32 s)
{
    return {a.x + b.x * s, a.y + b.y * s, a.z + b.z * s};
}

// World position of the hands: the grab offset turned by the player's axes and added to the
// player's position.
xVec3 GrabPoint(const xEntFrame& f)
{
    const xMat4x3& m = f.mat;
    const xVec3& g = ROPE_GRAB_POINT_UP;
    return {m.pos.x + m.right.x * g.x + m.up.x * g.y + m.at.x * g.z,
            m.pos.y + m.right.y * g.x + m.up.y * g.y + m.at.y * g.z,
            m.pos.z + m.right.z * g.x + m.up.z * g.y + m.at.z * g.z};
}

// The 12-byte marker record: a position.
struct MarkerAsset
{
    xVec3 pos;
};

struct LocationAsset
{
    xDynAsset dyn;
    xVec3 pos;
};

#ifdef X_DEBUG
void OnPeriod(const tweak_info&)
{
    zContextObjectClimbableRope::RecalcAngFreq();
}
#endif
} // namespace

// ---- collision volume ------------------------------------------------------------------

zCollidable::zCollidable() : xEnt{}
{
    // Wipes the whole entity, so baseType has to be set after it.
    std::memset(static_cast<xEnt*>(this), 0, sizeof(xEnt));
    baseType = eBaseTypeCollidable;
    collisionMat = {};
    collisionMat.right = {1.0f, 0.0f, 0.0f};
    collisionMat.up = {0.0f, 1.0f, 0.0f};
    collisionMat.at = {0.0f, 0.0f, 1.0f};
    collisionMat.pos = {0.0f, 0.0f, 0.0f};
}

// The bound keeps a pointer to this object's own collisionMat, so the collidable must stay at its
// address once this has run.
void zCollidable::SetupCollision(const xBox& box)
{
    flags = 0x21;
    chkby = k_COLLIDABLE_MASKS;
    penby = k_COLLIDABLE_MASKS;
    baseFlags = 0x21;
    collType = XENT_COLLTYPE_DYN;
    xGridBoundInit(&gridb, this);
    bound.type = k_XBOUNDTYPE_OBB;
    bound.box.box = box;
    bound.box.center = {0.5f * (box.lower.x + box.upper.x), 0.5f * (box.lower.y + box.upper.y),
                        0.5f * (box.lower.z + box.upper.z)};
    bound.mat = &collisionMat;
}

void zCollidable::UpdateCollision(const xMat4x3& m)
{
    // Only the rotation is copied here. The overload still needs the old collisionMat.pos to work
    // out how far the box moved.
    static_cast<xMat3x3&>(collisionMat) = static_cast<const xMat3x3&>(m);
    UpdateCollision(m.pos);
}

void zCollidable::UpdateCollision(const xVec3& p)
{
    // The centre shifts by the change since the last call, so collisionMat.pos may be overwritten
    // only afterwards. Bound and grid are refreshed last, from the finished values.
    bound.box.center.x += p.x - collisionMat.pos.x;
    bound.box.center.y += p.y - collisionMat.pos.y;
    bound.box.center.z += p.z - collisionMat.pos.z;
    collisionMat.pos = p;
    xBoundUpdate(&bound);
    zGridUpdateEnt(this);
}

// With both masks empty neither NPCs nor players collide with the piece; RestoreFlags puts back
// the masks SetupCollision gave it.
void zCollidable::ClearFlags()
{
    chkby = 0;
    penby = 0;
}

void zCollidable::RestoreFlags()
{
    chkby = k_COLLIDABLE_MASKS;
    penby = k_COLLIDABLE_MASKS;
}

// ---- the rope ----------------------------------------------------------------------------

void zContextObjectClimbableRope::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zContextObjectClimbableRopeAsset>(asset, size))
    {
        // Too short to read: an inert rope that only answers to its id.
        auto* r = new (record) zContextObjectClimbableRope(nullptr);
        r->id = asset != nullptr ? asset->base.id : 0;
        r->baseType = eBaseTypeClimbableRope;
        return;
    }
    new (record) zContextObjectClimbableRope(reinterpret_cast<zContextObjectClimbableRopeAsset*>(asset));
}

zContextObjectClimbableRope::zContextObjectClimbableRope(zContextObjectClimbableRopeAsset* a) : asset(a)
{
    orientation.right = {1.0f, 0.0f, 0.0f};
    orientation.up = {0.0f, 1.0f, 0.0f};
    orientation.at = {0.0f, 0.0f, 1.0f};
    if (a == nullptr)
    {
        return;
    }
    // Converts degrees to radians inside the asset itself, and Mount and FillStrip later read the
    // radians from there. The conversion must therefore happen once per loaded asset.
    a->yaw *= xPI / 180.0f;
    const f32 c = std::cos(a->yaw), s = std::sin(a->yaw);
    // Turns the axes about y: a yaw of 90 degrees gives at = +x and right = -z.
    orientation.right = {c, 0.0f, -s};
    orientation.at = {s, 0.0f, c};
    xBaseInit(this, &a->dyn.base);
    // The links lie directly behind the fixed-size asset record.
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
}

// Needs the scene's objects in place, since the anchor may be one of them. It tries a marker, then
// a location record, then a scene entity. If none fits, the rope stays unusable, and Update,
// CanMount, Mount and Render all check for that.
void zContextObjectClimbableRope::Setup()
{
    usable = 0;
    attachEnt = 0;
    ent = nullptr;
    raster = nullptr;
    if (asset == nullptr)
    {
        return;
    }
    u32 size = 0;
    const void* anchor = asset->mountObjectID != 0 ? xSTFindAsset(asset->mountObjectID, &size) : nullptr;
    const auto* loc = static_cast<const LocationAsset*>(anchor);
    // A marker has no header to identify it, so its exact size is the test. The location branch
    // checks the size before reading any header field.
    if (anchor != nullptr && size == sizeof(MarkerAsset))
    {
        pos = static_cast<const MarkerAsset*>(anchor)->pos;
        usable = 1;
    }
    else if (anchor != nullptr && size >= sizeof(LocationAsset) && loc->dyn.base.baseType == 0 &&
             loc->dyn.version == 1 && loc->dyn.type == xStrHash("location"))
    {
        pos = loc->pos;
        usable = 1;
    }
    else
    {
        xBase* b = asset->mountObjectID != 0 ? zSceneFindObject(asset->mountObjectID) : nullptr;
        if (b != nullptr && (b->baseFlags & k_XBASE_IS_ENTITY))
        {
            // An entity is kept by pointer, not by position, so a rope hung from a moving one
            // follows it through GetPos.
            ent = static_cast<xEnt*>(b);
            attachEnt = 1;
            usable = 1;
        }
    }
    if (!usable)
    {
        xFAIL("Climbable rope %s cannot find what it hangs from, %s (0x%08x)", xSTAssetNameOrID(asset->dyn.base.id),
              xSTAssetNameOrID(asset->mountObjectID), asset->mountObjectID);
        return;
    }
    if (asset->textureID != 0)
    {
        auto* tex = static_cast<RwTexture*>(xSTFindAsset(asset->textureID));
        raster = tex != nullptr ? RwTextureGetRaster(tex) : nullptr;
    }
    const f32 R = ROPE_RADIUS;
    // xBox takes its upper corner first. Piece 0 starts at the full length and piece 1 empty,
    // matching Reset, which puts the hand at the bottom.
    collidables[0].SetupCollision({{R, 0.0f, R}, {-R, -asset->length, -R}});
    collidables[1].SetupCollision({{R, 0.0f, R}, {-R, 0.0f, -R}});
    Reset();
}

void zContextObjectClimbableRope::Reset()
{
    if (asset == nullptr)
    {
        return;
    }
    // Distances along the rope are measured down from the anchor, so the full length is the bottom
    // end. A rope of 8 hung at y = 10 puts the hand at y = 2.
    climberRopePos = asset->length;
    climberHandPos = GetPos();
    climberHandPos.y -= asset->length;
    swingInput = 0.0f;
    swingAngle = 0.0f;
    swingAngleVel = 0.0f;
    climberEnt = nullptr;
}

xVec3 zContextObjectClimbableRope::GetPos() const
{
    if (attachEnt && ent != nullptr)
    {
        const xVec3* p = xEntGetPos(ent);
        return p != nullptr ? *p : pos;
    }
    return pos;
}

// Largest swing angle for a hand this far down. Longer ropes get a smaller angle, so the sideways
// travel does not keep growing with length. The early return handles a hand at the anchor, which
// would otherwise divide by zero.
f32 zContextObjectClimbableRope::SwingLimit(f32 ropePos)
{
    if (ropePos <= ROPE_SWING_DIST)
    {
        return ROPE_SWING_ANGLE_MAX;
    }
    const f32 m = std::tan(ROPE_SWING_DIST / ropePos);
    return m < ROPE_SWING_ANGLE_MAX ? m : ROPE_SWING_ANGLE_MAX;
}

// Unit vector from the hand towards the anchor, found by tilting `up` within the plane of up and
// right. A positive angle tilts it towards -right, so the hand, which lies the opposite way,
// swings towards +right.
xVec3 zContextObjectClimbableRope::Dir(f32 angle) const
{
    const f32 c = std::cos(angle), s = std::sin(angle);
    return {orientation.up.x * c - orientation.right.x * s, orientation.up.y * c - orientation.right.y * s,
            orientation.up.z * c - orientation.right.z * s};
}

void zContextObjectClimbableRope::Update(f32 dt)
{
    if (!usable)
    {
        return;
    }
    const f32 A = swingAngle, V = swingAngleVel, I = swingInput;
    const f32 w = ROPE_SWING_ANGULAR_FREQ;
    const f32 L = climberRopePos;
    const f32 M = SwingLimit(L);

    // A spring pulling back to the vertical plus a push from the input. The push is scaled by the
    // limit M, so ropes with a small allowed angle are driven more gently.
    const f32 a = -w * w * A + M * I * ROPE_SWING_INPUT_ACCEL;
    f32 V2 = V + a * dt;
    const f32 r = A / M;
    // The speed a free swing of amplitude M would have at this angle. Clamping to it stops input
    // from building the swing past M: at A = 0 the cap is w * M, at A = 0.6 * M it is 0.8 * w * M.
    const f32 vmax = w * M * std::sqrt(std::fmax(0.0f, 1.0f - r * r));
    if (NearZero(vmax))
    {
        // At the limit the cap is zero, and clamping to it would freeze the rope there. Input is
        // ignored instead and the spring alone pulls it back.
        V2 = V - w * w * A * dt;
    }
    else
    {
        V2 = V2 > vmax ? vmax : V2 < -vmax ? -vmax : V2;
    }
    if (NearZero(I))
    {
        // Damping applies only without input. At 1/60 s an empty rope loses about 4% of its speed
        // per update and a climbed one under 2%.
        V2 *= 1.0f - (climberEnt != nullptr ? ROPE_SWING_DAMPEN_K : ROPE_SWING_DAMPEN_K_FREE) * dt;
    }
    // Uses the mean of the old and new speeds, so the angle depends on both ends of the step.
    const f32 A2 = A + dt * (V + V2) * 0.5f;
    if (climberEnt != nullptr && climberEnt->model != nullptr && climberEnt->model->Anim != nullptr &&
        climberEnt->model->Anim->Single != nullptr)
    {
        // Maps the swing to a blend weight: 0 at the full negative angle, 1 hanging straight, 2 at
        // the full positive angle.
        climberEnt->model->Anim->Single[0].BilinearLerp[0] = 1.0f + A2 / ROPE_SWING_ANGLE_MAX;
    }
    swingAngleVel = V2;
    swingAngle = A2;
    // Input lasts for one update and has to be supplied again before the next.
    swingInput = 0.0f;

    const xVec3 P = GetPos();
    const xVec3 d = Dir(A2);
    climberHandPos = Add(P, d, -L);

    xBox& b0 = collidables[0].bound.box.box;
    // The upper piece now ends at the hand. Its box lies in the rope's own axes, built below from
    // the new swing direction.
    b0.lower.y = -L;
    xMat4x3 m{};
    m.up = d;
    m.at = orientation.at;
    m.right = Normal(Cross(d, orientation.at));
    m.pos = P;
    collidables[0].UpdateCollision(m); // the centre follows the box in its frame

    xBox& b1 = collidables[1].bound.box.box;
    // What is left below the hand. With a length of 8 and the hand at 5, the box reaches down 3.
    // The overload that takes only a position leaves the rotation alone, so this piece stays
    // upright while the other swings.
    b1.lower.y = L - asset->length;
    collidables[1].UpdateCollision(climberHandPos);

#ifdef X_DEBUG
    xDebugGraphAdd("SwingAngleMax", M);
    xDebugGraphAdd("SwingAngle", A2);
    xDebugGraphAdd("SwingAngleMin", -M);
#endif
}

// Changes nothing but `best`, and that only on success, so a rejected rope does not affect the
// rest of the search.
bool zContextObjectClimbableRope::CanMount(zCommonPlayer* player, MountData&, f32& best) const
{
    if (!usable || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    const xEntFrame& f = *player->frame;
    const xVec3 G = GrabPoint(f);
    const xVec3 P = GetPos();
    // The hands may be up to 1 unit above the anchor or half a unit below the rope's end.
    if (G.y > P.y + ROPE_Y_ABOVE || G.y < P.y - asset->length - ROPE_Y_BELOW)
    {
        return false;
    }
    const xVec3 D{P.x - G.x, 0.0f, P.z - G.z};
    const f32 d2 = D.x * D.x + D.z * D.z;
    // With the hands in line with the anchor there is no direction to compare and the length would
    // be zero, so the facing test is skipped.
    if (!NearZero(d2) && (D.x * f.mat.at.x + D.z * f.mat.at.z) / std::sqrt(d2) < ROPE_DIR_COS)
    {
        return false;
    }
    // Priority is the squared horizontal distance; height plays no part once it is in range.
    const f32 priority = GetPriority(d2);
    if (d2 >= ROPE_MOUNT_RADIUS * ROPE_MOUNT_RADIUS || !(priority < best))
    {
        return false;
    }
    best = priority;
    return true;
}

// One update of the approach. It turns, lifts and slides the player at once, and returns true only
// when the hands reach the rope's axis in an update whose turn also completes.
bool zContextObjectClimbableRope::Mount(zCommonPlayer* player, MountData&, f32 dt)
{
    if (!usable || player == nullptr || player->frame == nullptr)
    {
        return false;
    }
    xEntFrame& f = *player->frame;
    const bool aligned = MatchOrientation(f, asset->yaw, dt);
    const xVec3 G = GrabPoint(f);
    const xVec3 P = GetPos();
    const xVec3 D{P.x - G.x, P.y - G.y, P.z - G.z};
    f.mode |= k_FRAME_MODE_DPOS;
    xVec3& dpos = f.dpos;
    // Applies when this update's move would leave the hands below the rope's end and the player is
    // not rising fast enough. The lift stops at the end: with a length of 8, D.y = 7.95 and dpos.y
    // = -0.1, the move becomes -0.05, which lands exactly on it.
    if (D.y - dpos.y > asset->length && dpos.y < ROPE_SPEED_Y_MIN * dt)
    {
        dpos.y = std::fmin(ROPE_SPEED_Y_MIN * dt, D.y - asset->length);
    }
    const f32 minStep = ROPE_SPEED_XZ_MIN * dt;
    // Has to be read before the horizontal displacement is cleared below. The player's own speed
    // is kept if it exceeds the minimum.
    const f32 s2 = std::fmax(minStep * minStep, dpos.x * dpos.x + dpos.z * dpos.z);
    dpos.x = 0.0f;
    dpos.z = 0.0f;
    const f32 d2 = D.x * D.x + D.z * D.z;
    if (!NearZero(d2))
    {
        if (d2 < s2)
        {
            dpos.x = D.x;
            dpos.z = D.z;
        }
        else
        {
            const f32 k = std::sqrt(s2 / d2);
            dpos.x = D.x * k;
            dpos.z = D.z * k;
            return false;
        }
    }
#ifdef X_DEBUG
    xDrawSetColor(255, 128, 192, 255);
    xDrawSphere(&G, 0.3f, 0);
#endif
    if (!aligned)
    {
        return false;
    }
    // Where the hands will be after this update's displacement, not where they are now. The
    // distance along the rope is measured from that point.
    climberHandPos = {G.x + dpos.x, G.y + dpos.y, G.z + dpos.z};
    const xVec3 h{climberHandPos.x - P.x, climberHandPos.y - P.y, climberHandPos.z - P.z};
    climberRopePos = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    climberEnt = player;
    return true;
}

// Up means a shorter distance from the anchor. Returns true when the top is reached; Descend does
// the same at the bottom.
bool zContextObjectClimbableRope::Ascend(f32 dt)
{
    climberRopePos -= ROPE_SPEED_UP * dt;
    if (climberRopePos <= 0.0f)
    {
        climberRopePos = 0.0f;
        return true;
    }
    return false;
}

bool zContextObjectClimbableRope::Descend(f32 dt)
{
    const f32 length = GetLength();
    climberRopePos += ROPE_SPEED_DOWN * dt;
    if (climberRopePos >= length)
    {
        climberRopePos = length;
        return true;
    }
    return false;
}

void zContextObjectClimbableRope::UpdateClimberFrame() const
{
    if (climberEnt == nullptr || climberEnt->frame == nullptr)
    {
        return;
    }
    xEntFrame& f = *climberEnt->frame;
    f.mode |= k_FRAME_MODE_DPOS;
    // dpos is a displacement, so the current position is subtracted. Ascend and Descend change
    // only climberRopePos, and the climber follows once Update has recomputed the hand position.
    f.dpos = {climberHandPos.x - ROPE_GRAB_POINT_UP.x - f.mat.pos.x,
              climberHandPos.y - ROPE_GRAB_POINT_UP.y - f.mat.pos.y,
              climberHandPos.z - ROPE_GRAB_POINT_UP.z - f.mat.pos.z};
}

void zContextObjectClimbableRope::ClearCollisionFlags()
{
    collidables[0].ClearFlags();
    collidables[1].ClearFlags();
}

void zContextObjectClimbableRope::RestoreCollisionFlags()
{
    collidables[0].RestoreFlags();
    collidables[1].RestoreFlags();
}

// ---- drawing -----------------------------------------------------------------------------

s32 zContextObjectClimbableRope::StripVertexCount()
{
    // Two bands, each with two vertices per step and one extra step to close the ring: 8 segments
    // need 36. Returning 0 below one segment makes Render skip FillStrip, which divides by the
    // segment count.
    return ROPE_SEGMENTS >= 1 ? 4 * (ROPE_SEGMENTS + 1) : 0;
}

// The three arrays must each hold StripVertexCount() entries. One strip covers both pieces of the
// rope.
void zContextObjectClimbableRope::FillStrip(xVec3* pos, xVec2* uv, xColor_tag* color) const
{
    const s32 n = ROPE_SEGMENTS;
    const f32 length = asset->length;
    // A texture length of zero or less would divide by it: the texture
    // then stays at its first row.
    const f32 vScale = asset->textureLength > 0.0f ? 1.0f / asset->textureLength : 0.0f;
    const f32 R = ROPE_RADIUS;
    const xVec3& at = orientation.at;
    const xVec3 P = GetPos();
    const xVec3 d = Dir(swingAngle);
    const xVec3 s1 = Normal(Cross(d, at));
    // The ring at the hand is tilted by half the swing angle, halfway between the swinging piece
    // above and the vertical one below, so the bend is shared evenly.
    const xVec3 d2 = Dir(0.5f * swingAngle);
    const xVec3 s2 = Normal(Cross(d2, at));
    const xVec3 H = climberHandPos;
    const xVec3 E{H.x, H.y - (length - climberRopePos), H.z};
    // The texture repeats along the rope. With a length of 8, a texture length of 2 and the hand
    // at 5, v is 2.5 at the hand and 4 at the end.
    const f32 vHand = climberRopePos * vScale;
    const f32 vEnd = length * vScale;
    s32 k = 0;
    auto put = [&](const xVec3& c, const xVec3& side, f32 a, f32 b, f32 u, f32 v) {
        pos[k] = Add(Add(c, at, a), side, b);
        uv[k] = {u, v};
        color[k] = {255, 255, 255, 255};
        k++;
    };
    // The last step repeats the first position with u = 1, which closes the tube without wrapping
    // the texture backwards.
    for (s32 i = 0; i <= n; i++)
    {
        const f32 u = f32(i) / f32(n);
        const f32 th = asset->yaw + 2.0f * xPI * u;
        const f32 a = R * std::sin(th), b = R * std::cos(th);
        put(P, s1, a, b, u, 0.0f);
        put(H, s2, a, b, u, vHand);
    }
    // The first band ends and this one begins at the same point of the hand's ring, so the
    // triangles joining them have practically no area.
    for (s32 i = 0; i <= n; i++)
    {
        const f32 u = f32(i) / f32(n);
        const f32 th = asset->yaw + 2.0f * xPI * u;
        const f32 a = R * std::sin(th), b = R * std::cos(th);
        put(H, s2, a, b, u, vHand);
        put(E, orientation.right, a, b, u, vEnd);
    }
}

void zContextObjectClimbableRope::Render() const
{
    const s32 count = StripVertexCount();
    if (!usable || count == 0)
    {
        return;
    }
    xIMLockContext ctx{};
    // If no vertex space is available the rope is left undrawn this time. The texture is expected
    // to be set already, as RenderAll does.
    if (!xIMLock(ctx, XIM_TRISTRIP, count))
    {
        return;
    }
    FillStrip(ctx.pos, ctx.uv, ctx.color);
    xIMRender(ctx, nullptr, 0);
    xIMUnlock(ctx);
}

void zContextObjectClimbableRope::UpdateAll(f32 dt)
{
    zInteraction_ForAll<zContextObjectClimbableRope>(globals.sceneCur, eBaseTypeClimbableRope,
                                                     [dt](zContextObjectClimbableRope& r) { r.Update(dt); });
}

// Draws ropes grouped by texture, so each distinct raster is set once. For rasters A, B, A the
// order is ropes 0 and 2, then rope 1.
void zContextObjectClimbableRope::RenderAll()
{
    const zScene* s = globals.sceneCur;
    if (s == nullptr || s->baseList[eBaseTypeClimbableRope] == nullptr)
    {
        return;
    }
    const u32 count = s->baseCount[eBaseTypeClimbableRope];
    std::vector<zContextObjectClimbableRope*> ropes;
    ropes.reserve(count);
    zInteraction_ForAll<zContextObjectClimbableRope>(globals.sceneCur, eBaseTypeClimbableRope,
                                                     [&](zContextObjectClimbableRope& r) { ropes.push_back(&r); });
    std::vector<u8> done(ropes.size(), 0);
    for (size_t i = 0; i < ropes.size(); i++)
    {
        if (done[i] || !ropes[i]->Usable())
        {
            continue;
        }
        RwRaster* raster = ropes[i]->raster;
        RwRenderStateSet(rwRENDERSTATETEXTURERASTER, raster);
        // Starts at i so the rope that opened the group is drawn by the same loop.
        for (size_t j = i; j < ropes.size(); j++)
        {
            if (!done[j] && ropes[j]->Usable() && ropes[j]->raster == raster)
            {
                ropes[j]->Render();
                done[j] = 1;
            }
        }
    }
}

void zContextObjectClimbableRope::RecalcAngFreq()
{
    // A period of zero gives a frequency of zero, so the spring has no pull and nothing is divided
    // by zero.
    ROPE_SWING_ANGULAR_FREQ = ROPE_SWING_PERIOD > 0.0f ? 2.0f * xPI / ROPE_SWING_PERIOD : 0.0f;
}

void zContextObjectClimbableRope::AddStaticTweaks()
{
#ifdef X_DEBUG
#define ROPE_TWEAK(n) "Player|Context Objects|Climbable Rope|" n
    // Static because its address is passed on with the tweak and has to stay valid after this
    // function returns.
    static const tweak_callback period = tweak_callback::create_change(OnPeriod);
    auto f = [](const char* name, f32* v, f32 lo, f32 hi) { xDebugAddTweak(name, v, lo, hi, nullptr, nullptr, 0); };
    f(ROPE_TWEAK("ROPE_RADIUS"), &ROPE_RADIUS, 0.0f, 1.0f);
    xDebugAddTweak(ROPE_TWEAK("ROPE_SEGMENTS"), &ROPE_SEGMENTS, 1, 32, nullptr, nullptr, 0);
    f(ROPE_TWEAK("SPEED_Y_MIN"), &ROPE_SPEED_Y_MIN, 0.0f, 1000.0f);
    f(ROPE_TWEAK("SPEED_XZ_MIN"), &ROPE_SPEED_XZ_MIN, 0.0f, 1000.0f);
    f(ROPE_TWEAK("MOUNT_RADIUS"), &ROPE_MOUNT_RADIUS, 0.0f, 1000.0f);
    xDebugAddTweak(ROPE_TWEAK("DIR_COS"), &ROPE_DIR_COS, 0.0f, 180.0f, &cb_tweak_convert_cos, nullptr, 0);
    f(ROPE_TWEAK("Y_ABOVE"), &ROPE_Y_ABOVE, 0.0f, 100.0f);
    f(ROPE_TWEAK("Y_BELOW"), &ROPE_Y_BELOW, 0.0f, 100.0f);
    f(ROPE_TWEAK("SPEED_UP"), &ROPE_SPEED_UP, 0.0f, 10000.0f);
    f(ROPE_TWEAK("SPEED_DOWN"), &ROPE_SPEED_DOWN, 0.0f, 10000.0f);
    f(ROPE_TWEAK("GRAB_POINT_UP.x"), &ROPE_GRAB_POINT_UP.x, -1000.0f, 1000.0f);
    f(ROPE_TWEAK("GRAB_POINT_UP.y"), &ROPE_GRAB_POINT_UP.y, -1000.0f, 1000.0f);
    f(ROPE_TWEAK("GRAB_POINT_UP.z"), &ROPE_GRAB_POINT_UP.z, -1000.0f, 1000.0f);
    f(ROPE_TWEAK("SWING_INPUT_ACCEL"), &ROPE_SWING_INPUT_ACCEL, 0.0f, 1000.0f);
    f(ROPE_TWEAK("SWING_DAMPEN_K"), &ROPE_SWING_DAMPEN_K, 0.0f, 1000.0f);
    f(ROPE_TWEAK("SWING_DAMPEN_K_FREE"), &ROPE_SWING_DAMPEN_K_FREE, 0.0f, 1000.0f);
    xDebugAddTweak(ROPE_TWEAK("SWING_PERIOD"), &ROPE_SWING_PERIOD, 0.0f, 1000.0f, &period, nullptr, 0);
#undef ROPE_TWEAK
#endif
}

// The five words and the links behind them have to match the asset's layout, since the constructor
// looks for the links right after the record.
void zContextObjectClimbableRopeRegisterSchema()
{
    // After the head: the anchor id, length, yaw, texture id and texture length.
    static const xPKRSchemaStep rope[] = {xPKRS_U32(5), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zContextObjectClimbableRopeAsset::type_name()), rope);
}
