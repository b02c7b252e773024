/*
 * Keeps the state of the scene's springboards and works out the velocity each one gives a player.
 * Init builds the object in place from its asset and Setup then finds the board entity; until both
 * succeed, Usable is false, Update does nothing and Mount refuses every contact. Compress and
 * Launch are requests from outside, while Update moves the state on with time, all sharing one
 * timer.
 */
#include "zSpringboard.h"

#include "xDebug.h"
#include "xEnt.h"
#include "xMath.h"
#include "xModel.h"
#include "xpkrschema.h"
#include "xString.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zInteraction.h"
#include "zMeshNavigation.h"
#include "zScene.h"

#include <cmath>
#include <new>

namespace
{
// A landing on the top: the contact's normal points up at least this much.
constexpr f32 k_TOP_NORMAL_Y = 0.7f;
} // namespace

void zSpringboard::Init(void* record, xDynAsset* asset, u32 size)
{
    if (!xDynAssetCheck<zSpringboardAsset>(asset, size))
    {
        // A failed check still leaves a constructed object in the record. Its asset and board stay
        // null, so it can be found by id but never mounted.
        auto* s = new (record) zSpringboard(nullptr);
        s->id = asset != nullptr ? asset->base.id : 0;
        s->baseType = eBaseTypeSpringboard;
        return;
    }
    new (record) zSpringboard(reinterpret_cast<zSpringboardAsset*>(asset));
}

zSpringboard::zSpringboard(zSpringboardAsset* a) : asset(a)
{
    if (a == nullptr)
    {
        return;
    }
    xBaseInit(this, &a->dyn.base);
    link = linkCount ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    type = s32(a->type);
    // An infinite value would pass the comparisons alone, hence the isfinite tests.
    valid = a->type <= Chargeboard && std::isfinite(a->angle) && std::isfinite(a->launchSpeed) &&
            a->launchSpeed >= 0.0f && std::isfinite(a->compressTime) && a->compressTime > 0.0f &&
            std::isfinite(a->launchTime) && a->launchTime > 0.0f;
    if (!valid)
    {
        xFAIL("Springboard %s has a bad type (%u) or timing: it is left out", xSTAssetNameOrID(id), a->type);
        type = BouncePad;
    }
}

void zSpringboard::Setup()
{
    // Cleared first, so a repeated set-up that fails keeps no pointer from an earlier one.
    board = nullptr;
    if (asset == nullptr)
    {
        return;
    }
    xBase* b = asset->entityID != 0 ? zSceneFindObject(asset->entityID) : nullptr;
    // The entity flag is tested before the cast below; another kind of object with this id counts
    // as not found.
    if (b == nullptr || !(b->baseFlags & k_XBASE_IS_ENTITY))
    {
        xFAIL("Springboard %s cannot find its board entity %s (0x%08x)", xSTAssetNameOrID(id),
              xSTAssetNameOrID(asset->entityID), asset->entityID);
        return;
    }
    board = static_cast<xEnt*>(b);
}

void zSpringboard::Reset()
{
    state = Idle;
    timer = 0.0f;
}

void zSpringboard::Update(f32 dt)
{
    if (!Usable())
    {
        return;
    }
    switch (state)
    {
    case Compressing:
        timer += dt;
        // With a compressTime of 0.5 and steps of 0.2 the timer reads 0.2, 0.4, 0.6, and the third
        // step ends the compression. The extra 0.1 is dropped: a trampoline restarts at 0, a
        // chargeboard is held at 0.5.
        if (timer >= asset->compressTime)
        {
            // A trampoline springs back by itself; a chargeboard holds until
            // it is launched.
            timer = type == Trampoline ? 0.0f : asset->compressTime;
            state = type == Trampoline ? Launching : Compressed;
        }
        break;
    case Launching:
        timer += dt;
        if (timer >= asset->launchTime)
        {
            timer = 0.0f;
            state = Idle;
        }
        break;
    default:
        break;
    }
}

bool zSpringboard::Mount(const SphereCollisionResults& contact) const
{
    return Usable() && contact.normal.y >= k_TOP_NORMAL_Y;
}

void zSpringboard::Compress()
{
    // Launching is accepted too, so a board can be compressed again while it is still springing
    // back.
    xASSERTMSG(state == Idle || state == Launching,
               "State is wrong when starting to compress a springboard. This will break things");
    state = Compressing;
    timer = 0.0f;
}

void zSpringboard::Launch()
{
    // A bounce pad launches with no compression, and the other two types may launch before theirs
    // is complete.
    const bool ok = (type == BouncePad && state == Idle) || (type == Trampoline && state == Compressing) ||
                    (type == Chargeboard && (state == Compressed || state == Compressing));
    xASSERTMSG(ok, "State is wrong when starting to launch from a springboard. This will break things");
    (void)ok;
    state = Launching;
    timer = 0.0f;
}

f32 zSpringboard::GetAnimDuration() const
{
    return asset != nullptr && valid ? asset->compressTime : 1.0f;
}

const xMat4x3* zSpringboard::BoardMat() const
{
    if (board == nullptr)
    {
        return nullptr;
    }
    if (board->model != nullptr && board->model->Mat != nullptr)
    {
        return board->model->Mat;
    }
    return board->frame != nullptr ? &board->frame->mat : nullptr;
}

void zSpringboard::GetLaunchVelocity(xVec3& out) const
{
    out = {0.0f, 0.0f, 0.0f};
    const xMat4x3* m = BoardMat();
    if (m == nullptr || !valid)
    {
        return;
    }
    // Along the board's facing, tilted up by the angle.
    xVec3 flat = m->at;
    flat.y = 0.0f;
    const f32 len = std::sqrt(flat.x * flat.x + flat.z * flat.z);
    // Dropping y shortens the facing of a tilted board, so it is scaled back to length 1. A facing
    // that is almost vertical stays as it is, which avoids dividing by zero.
    if (len > 0.00001f)
    {
        flat.Scale(1.0f / len);
    }
    const f32 a = asset->angle * xPI / 180.0f;
    // In floats the cosine of 90 degrees is tiny but not zero, so that case is set to 0 to prevent
    // sideways drift. At 60 degrees and speed 10 the result is 5 along the facing and 8.66 up.
    const f32 c = asset->angle == 90.0f ? 0.0f : std::cos(a);
    out.x = flat.x * c * asset->launchSpeed;
    out.z = flat.z * c * asset->launchSpeed;
    out.y = std::sin(a) * asset->launchSpeed;
}

zSpringboard* zSpringboard::FromEntity(const xBase* ent)
{
    if (ent == nullptr)
    {
        return nullptr;
    }
    zSpringboard* found = nullptr;
    zInteraction_ForAll<zSpringboard>(globals.sceneCur, eBaseTypeSpringboard, [&](zSpringboard& s) {
        // Boards without an entity are skipped, and the first match wins if two springboards name
        // the same entity.
        if (found == nullptr && s.board != nullptr && static_cast<const xBase*>(s.board) == ent)
        {
            found = &s;
        }
    });
    return found;
}

void zSpringboardRegisterSchemas()
{
    // After the head: the entity id, the type and four floats.
    static const xPKRSchemaStep board[] = {xPKRS_U32(6), xPKRS_Links(), xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zSpringboardAsset::type_name()), board);
}

void zSpringboard_SceneSetup()
{
    zInteraction_ForAll<zSpringboard>(globals.sceneCur, eBaseTypeSpringboard, [](zSpringboard& s) { s.Setup(); });
}

void zSpringboard_SceneReset()
{
    zInteraction_ForAll<zSpringboard>(globals.sceneCur, eBaseTypeSpringboard, [](zSpringboard& s) { s.Reset(); });
}
