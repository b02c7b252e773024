/*
 * Builds springboards from their scene assets, drives their compress and launch animation and
 * works out the velocity they throw with. Init checks the asset and constructs the board in the
 * caller's memory; a refused asset or a missing model leaves an inert board. After that, `state`
 * links game code and animation: Compress and Launch write it, the table's conditions read it to
 * pick the next animation, and the transition callbacks write it when an animation runs out. Mount
 * and GetLaunchVelocity only answer questions and leave the board unchanged.
 */
#include "zSpringboard.h"

#include "OSReport.h"
#include "RpClump.h"
#include "xAnim.h"
#include "xBound.h"
#include "xDebug.h"
#include "xEntRender.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMath.h"
#include "xMathInlines.h"
#include "xModel.h"
#include "xModelBound.h"
#include "xScene.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zContextObject.h"
#include "zEntModelInfo.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMeshNavigation.h"
#include "zScene.h"

#include <cmath>
#include <new>

namespace
{
constexpr u16 k_SPRINGBOARD_BASE_FLAGS = 9;
constexpr u8 k_SPRINGBOARD_ENT_FLAGS = 0x21;
constexpr u8 k_SPRINGBOARD_MISC_FLAG = 0x40;
constexpr f64 k_DEG_TO_RAD = 3.14159265358979323846 / 180.0;

// The entity record every springboard is made from, rebuilt by each
// constructor for the springboard it makes.
xEntAsset sEntAsset{};

const char* NameOf(u32 id)
{
    // A null name becomes an empty string, so the result can go straight to a %s.
    const char* n = xSTAssetNameOrID(id);
    return n != nullptr ? n : "";
}

void FillEntAsset(const zSpringboardAsset& a)
{
    // Clearing the whole record first keeps values of the previous board from leaking into this
    // one. Location and angles are not filled in here; Reset passes them to xEntReset from the
    // board's own asset.
    sEntAsset = xEntAsset{};
    sEntAsset.base.id = a.dyn.base.id;
    sEntAsset.base.baseType = eBaseTypeSpringboard;
    sEntAsset.base.baseFlags = k_SPRINGBOARD_BASE_FLAGS;
    sEntAsset.flags = k_SPRINGBOARD_ENT_FLAGS;
    sEntAsset.scale = {1.0f, 1.0f, 1.0f};
    sEntAsset.redMult = sEntAsset.greenMult = sEntAsset.blueMult = 1.0f;
    sEntAsset.seeThru = 1.0f;
    sEntAsset.modelInfoID = a.modelID;
}

// An inert springboard: it answers to its id and to nothing else.
void MakeInert(zSpringboard* s, const xDynAsset* asset)
{
    s->id = asset != nullptr ? asset->base.id : 0;
    s->baseType = eBaseTypeSpringboard;
    // Without the entity flag From turns the board down, so code that goes through From gets null
    // for it.
    s->baseFlags = 0;
    s->asset = nullptr;
    s->model = nullptr;
    s->frame = nullptr;
    s->eventFunc = nullptr;
    s->update = nullptr;
    s->render = nullptr;
}

// The springboard an animation callback runs for.
zSpringboard* BoardOf(void* object)
{
    // The animation code hands over the xEnt as a plain void pointer, so it has to be cast back to
    // exactly that type before going on to xBase. The result is null for an inert board, which is
    // why each callback tests it.
    return zSpringboard::From(static_cast<xBase*>(static_cast<xEnt*>(object)));
}

u32 IsCompressing(xAnimTransition*, xAnimSingle*, void* object)
{
    const zSpringboard* b = BoardOf(object);
    return b != nullptr && b->state == zSpringboard::Compressing;
}

u32 IsLaunching(xAnimTransition*, xAnimSingle*, void* object)
{
    const zSpringboard* b = BoardOf(object);
    return b != nullptr && b->state == zSpringboard::Launching;
}

u32 IsChargeboard(xAnimTransition*, xAnimSingle*, void* object)
{
    const zSpringboard* b = BoardOf(object);
    return b != nullptr && b->GetType() == zSpringboard::Chargeboard;
}

u32 SetCompressed(xAnimTransition*, xAnimSingle*, void* object)
{
    if (zSpringboard* b = BoardOf(object))
    {
        // Runs when a chargeboard's compression has played out; Launch accepts this state as well
        // as Compressing.
        b->state = zSpringboard::Compressed;
    }
    return 0;
}

u32 SetLaunching(xAnimTransition*, xAnimSingle*, void* object)
{
    if (zSpringboard* b = BoardOf(object))
    {
        // A compression that plays to its end launches by itself, without a call to Launch, so the
        // state has to catch up here.
        b->state = zSpringboard::Launching;
    }
    return 0;
}

u32 SetIdle(xAnimTransition*, xAnimSingle*, void* object)
{
    if (zSpringboard* b = BoardOf(object))
    {
        b->state = zSpringboard::Idle;
    }
    return 0;
}
} // namespace

void zSpringboardRegisterSchemas()
{
    // The location and the three angles, the model id, the adjustment, four
    // bytes (top, type, size, pad), the links.
    static const xPKRSchemaStep layout[] = {xPKRS_F32(6), xPKRS_U32(1),  xPKRS_F32(1),
                                            xPKRS_U8(4),  xPKRS_Links(), xPKRS_End()};
    // The steps follow the order of the asset's fields and cover 24 + 4 + 4 + 4 = 36 bytes before
    // the links. A change to that layout has to be made here too.
    xPKRSchemaRegisterDyn(xStrHash(zSpringboardAsset::type_name()), layout);
}

void zSpringboard::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zSpringboardAsset>(asset, size))
    {
        // The record is constructed even for a refused asset, so the scene holds a valid object
        // there. The constructor returns early on null and touches no asset data.
        MakeInert(new (record) zSpringboard(nullptr), asset);
        return;
    }
    // Another version is another layout: none of it can be read as this one.
    if (asset->version != zSpringboardAsset::VERSION)
    {
        MakeInert(new (record) zSpringboard(nullptr), asset);
        return;
    }
    auto* a = reinterpret_cast<zSpringboardAsset*>(asset);
    // The valid types run from 0 to 2, so a type of 3 is the first one refused.
    if (a->type > Chargeboard)
    {
        OSReport("Springboard %s: type %u is no springboard type (0 bounce pad, 1 trampoline, 2 chargeboard). The "
                 "springboard is inert.\n",
                 NameOf(asset->base.id), u32(a->type));
        MakeInert(new (record) zSpringboard(nullptr), asset);
        return;
    }
    zSpringboard* s = new (record) zSpringboard(a);
    // The constructor cannot return a failure; it clears `asset` instead, and that is picked up
    // here to strip the half-built entity of its callbacks.
    if (s->Inert())
    {
        MakeInert(s, asset);
    }
}

zSpringboard::zSpringboard(zSpringboardAsset* a) : xEnt{}, asset(a)
{
    // Straight up is the default, set before the early returns so that even an inert board holds a
    // defined direction.
    cosAngle = 0.0f;
    sinAngle = 1.0f;
    if (a == nullptr)
    {
        return;
    }
    FillEntAsset(*a);
    xEntInit(this, &sEntAsset);
    miscflags |= k_SPRINGBOARD_MISC_FLAG;
    // The model id is the hash of its name, so appending to the hash gives the id of the name plus
    // ".MINF" without needing the name itself.
    const u32 infoID = xStrHashCat(a->modelID, ".MINF");
    zEntParseModelInfo(this, infoID);
    xEntSetup(this);
    // Everything below uses the model's matrix. Leaving here also comes before xSceneAddEnt, so a
    // board without a model is not added to the scene.
    if (model == nullptr || model->Mat == nullptr)
    {
        OSReport("Springboard %s: its model 0x%08X (%s) has no model info %s.MINF that makes a model. The "
                 "springboard is inert.\n",
                 NameOf(a->dyn.base.id), a->modelID, NameOf(a->modelID), NameOf(a->modelID));
        asset = nullptr;
        return;
    }
    // The links lie directly behind the fixed part of the asset; with a count of 0 the pointer
    // stays null.
    link = a->dyn.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    linkCount = a->dyn.base.linkCount;
    collType = XENT_COLLTYPE_STAT;
    collLev = XENT_COLLLEV_MODEL;
    bound.type = k_XBOUNDTYPE_OBB;
    // The box shares the model's matrix by pointer, so it moves with the board and must not
    // outlive the model.
    bound.mat = model->Mat;
    // The board's box in its own space (a model without geometry keeps the
    // empty box it was made with).
    if (model->Data != nullptr && RpAtomicGetGeometry(model->Data) != nullptr)
    {
        xBoxForModelLocal(bound.box.box, model, true);
    }
    xEntInitForType(this);
    // The entity update runs the board's animation.
    update = xEntUpdate;
    eventFunc = EventCB;
    render = RenderCB;
    if (globals.sceneCur != nullptr)
    {
        xSceneAddEnt(globals.sceneCur, this);
    }

    u16 paramSize = 0;
    xModelAssetParam* params = zEntGetModelParams(infoID, &paramSize);
    // Model info without parameters, or without a "LaunchAngle" among them, gives a board that
    // launches straight up.
    SetLaunchAngle(params != nullptr ? zParamGetFloat(params, paramSize, "LaunchAngle", 90.0f) : 90.0f);
    // Comes last because it needs the asset, the model and the bound set up above.
    Reset();
}

void zSpringboard::SetLaunchAngle(f32 degrees)
{
    angle = degrees;
    // Straight up is exactly along the up axis (the cosine of a rounded
    // right angle is not quite 0).
    if (degrees == 90.0f)
    {
        cosAngle = 0.0f;
        sinAngle = 1.0f;
        return;
    }
    // The angle is measured from the board's forward axis towards its up axis: 0 is level, and 60
    // gives about 0.5 forward and 0.87 up.
    const f64 rad = f64(degrees) * k_DEG_TO_RAD;
    cosAngle = f32(std::cos(rad));
    sinAngle = f32(std::sin(rad));
}

zSpringboard* zSpringboard::From(xBase* b)
{
    // The entity flag is tested before the cast, since only an entity may be treated as an xEnt.
    if (b == nullptr || b->baseType != eBaseTypeSpringboard || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
    {
        return nullptr;
    }
    zSpringboard* s = static_cast<zSpringboard*>(static_cast<xEnt*>(b));
    return s->Inert() ? nullptr : s;
}

void zSpringboard::Reset()
{
    if (Inert())
    {
        return;
    }
    const xVec3 ang = {asset->yaw, asset->pitch, asset->roll};
    xEntReset(this, asset->location, ang);
    // Follows xEntReset, because the bound has to be worked out from the new placement.
    xBoundUpdate(&bound);
}

void zSpringboard::RenderCB(xEnt* ent)
{
    if (ent != nullptr && ent->model != nullptr && xEntIsVisible(ent))
    {
        xEntRender(ent);
    }
}

s32 zSpringboard::EventCB(xBase*, xBase* to, u32 event, const f32*, xBase*, u32)
{
    xASSERTMSG(to != nullptr && to->baseType == eBaseTypeSpringboard, "Error: expecting a springboard object");
    zSpringboard* s = From(to);
    if (s == nullptr)
    {
        return 1;
    }
    switch (event)
    {
    case eEventContextFX:
        zContextObjectManager::AddEntFX(s);
        break;
    case eEventReset:
        s->Reset();
        break;
    default:
        break;
    }
    return 1;
}

const xMat4x3* zSpringboard::BoardMat() const
{
    return model != nullptr ? model->Mat : nullptr;
}

void zSpringboard::Compress()
{
    // Compressing again in the middle of a launch is allowed, and the animation table has a
    // transition for it. Only the state changes here; the animation follows when its conditions
    // are next tested.
    xASSERTMSG(state == Idle || state == Launching,
               "State is wrong when starting to compress a springboard. This will break things");
    state = Compressing;
}

void zSpringboard::Launch()
{
    const s32 t = GetType();
    // Each type launches from its own point: a bounce pad straight from idle, a trampoline while
    // it compresses, a chargeboard while it compresses or is held down.
    const bool ok = (t == BouncePad && state == Idle) || (t == Trampoline && state == Compressing) ||
                    (t == Chargeboard && (state == Compressed || state == Compressing));
    xASSERTMSG(ok, "State is wrong when starting to launch from a springboard. This will break things");
    (void)ok;
    state = Launching;
}

void zSpringboard::GetLaunchVelocity(xVec3& out) const
{
    // Zeroed first, so every early return below leaves the caller with no velocity instead of an
    // old one.
    out = {0.0f, 0.0f, 0.0f};
    const xMat4x3* m = BoardMat();
    if (Inert() || m == nullptr)
    {
        return;
    }
    // Half a spacing either way is the most a size can be shifted before it reaches into the range
    // of the next size.
    xASSERTMSG(xabs(asset->adjustment) <= SIZE_SPACING / 2.0f,
               "The adjustment factor is too large, so \t\tit is changing the size catagory of the object. Please "
               "get latest widgets.xml or inform a \t\tprogrammer to update it");
    const f32 height = SMALL_LAUNCH_HEIGHT + SIZE_SPACING * f32(asset->size) + asset->adjustment;
    const f32 gravity = globals.sceneCur != nullptr ? globals.sceneCur->gravity : 0.0f;
    // The speed that just reaches a height h is the root of -2 * gravity * h, with gravity
    // negative when it pulls down. Gravity -10 and height 5 give 100, so a speed of 10.
    const f32 square = -2.0f * gravity * height;
    // A board that cannot rise (no height, no gravity pulling down, or
    // values that are no numbers) throws nobody.
    if (!(square > 0.0f) || !std::isfinite(square))
    {
        OSReport("Springboard %s: height %f under gravity %f gives no launch speed. It launches at 0.\n", NameOf(id),
                 f64(height), f64(gravity));
        return;
    }
    const f32 speed = std::sqrt(square);
    xVec3 v = {0.0f, 0.0f, 0.0f};
    // The speed is split between two axes, so the full height is reached only straight up from a
    // level board. At 30 degrees half the speed goes up, and the rise is a quarter of the height.
    v.AddScale(m->up, sinAngle * speed);
    v.AddScale(m->at, cosAngle * speed);
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
    {
        OSReport("Springboard %s: its launch angle %f or its placement gives no launch direction. It launches "
                 "at 0.\n",
                 NameOf(id), f64(angle));
        return;
    }
    out = v;
}

bool zSpringboard::Mount(const SphereCollisionResults& contact) const
{
    // Only contacts of sphere 0 can mount the board.
    if (contact.sphereIndex != 0 || Inert())
    {
        return false;
    }
    // With `top` at 0 a touch on any side counts, and the tests below are skipped.
    if (asset->top == 0)
    {
        return true;
    }
    xASSERTMSG(bound.type == k_XBOUNDTYPE_OBB, "Why isn't this springboard with an OBB?");
    if (bound.type != k_XBOUNDTYPE_OBB || bound.mat == nullptr)
    {
        return false;
    }
    xVec3 up = bound.mat->up;
    const f32 len = std::sqrt(up.dot(up));
    // Written as a negation so that a length that is no number is refused along with 0, before the
    // division.
    if (!(len > 0.0f))
    {
        return false;
    }
    up.Scale(1.0f / len);
    if (contact.normal.dot(up) < NORMAL_COS)
    {
        return false;
    }
    xVec3 corner;
    xMat4x3ToWorld(&corner, bound.mat, &bound.box.box.upper);
    // Projected on the unit up axis, the box's upper corner gives the height of its top face. The
    // contact must lie within TOP_DIST_MAX of that height, above or below, so a hit low on the
    // side fails.
    return std::fabs(corner.dot(up) - contact.contact.dot(up)) < TOP_DIST_MAX;
}

xAnimTable* zSpringboard::CreateAnimTable()
{
    xAnimTable* t = xAnimTableNew("Springboard", 0);
    if (t == nullptr)
    {
        return nullptr;
    }
    // The idle and the held compression repeat; the compression and the
    // launch end in their default transitions.
    struct StateRow
    {
        const char* name;
        u32 flags;
    };
    const StateRow states[] = {{"SpringboardIdle01", AnimState_EndLoop},
                               {"SpringboardCompress01", AnimState_EndTransition},
                               {"SpringboardCompressed01", AnimState_EndLoop},
                               {"SpringboardLaunch01", AnimState_EndTransition}};
    for (const StateRow& s : states)
    {
        xAnimTableNewState(t, s.name, s.flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr,
                           xAnimDefaultBeforeEnter, nullptr, nullptr);
    }
    // Serves a board that is stepped on again before its launch animation has ended.
    xAnimTableNewTransition(t, "SpringboardLaunch01", "SpringboardCompress01", IsCompressing, nullptr, 0, 0, 0.0f, 0.0f,
                            0, 0, 0.15f, nullptr);
    xAnimTableNewTransition(t, "SpringboardIdle01", "SpringboardCompress01", IsCompressing, nullptr, 0, 0, 0.0f, 0.0f,
                            0, 0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "SpringboardIdle01", "SpringboardLaunch01", IsLaunching, nullptr, 0, 0, 0.0f, 0.0f, 0, 0,
                            0.0f, nullptr);
    // The wildcard covers both the running and the held compression, so Launch works from either.
    xAnimTableNewTransition(t, "SpringboardCompress*", "SpringboardLaunch01", IsLaunching, nullptr, 0, 0, 0.0f, 0.0f, 0,
                            0, 0.15f, nullptr);
    // When a chargeboard's compression ends, this transition and the unconditional launch after it
    // both apply. The 1 passed here against the 0 there ranks this one first, so the board stays
    // down until Launch is called.
    xAnimTableNewTransition(t, "SpringboardCompress01", "SpringboardCompressed01", IsChargeboard, SetCompressed,
                            AnimTransition_Default, 0, 0.0f, 0.0f, 1, 0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "SpringboardCompress01", "SpringboardLaunch01", nullptr, SetLaunching,
                            AnimTransition_Default, 0, 0.0f, 0.0f, 0, 0, 0.0f, nullptr);
    xAnimTableNewTransition(t, "SpringboardLaunch01", "SpringboardIdle01", nullptr, SetIdle, AnimTransition_Default, 0,
                            0.0f, 0.0f, 0, 0, 0.0f, nullptr);
    return t;
}
