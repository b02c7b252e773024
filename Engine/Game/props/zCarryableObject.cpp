/*
 * Builds carryable objects on top of the simple object and describes the kinds of carry property
 * in one table. Init checks the asset, then the property it names, then its model, and makes the
 * object inert at the first failure; a null carryAsset marks that state, and From, Setup and Reset
 * test it. After a good Init, Setup runs the simple object's set-up, calls Reset and adds the
 * object to the scene. Events and updates then arrive through EventCB and UpdateCB, while
 * carriedBy follows pick-up and drop.
 */
#include "zCarryableObject.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xEntStack.h"
#include "xEntUpdate.h"
#include "xEvent.h"
#include "xModel.h"
#include "xScene.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zEnt.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zScene.h"

#include <new>

namespace
{
// One row per kind of property. The row's index is the kind's enum value, so a new kind needs its
// row at the same place here as in the enum.
struct KindRow
{
    u32 type;
    u32 size;
    const char* name;
};

// In kind order (zCarryablePropertyKind).
const KindRow kKinds[eCarryUseCount] = {
    {zCarryableGenericUseProperty::TYPE, sizeof(zCarryableCodedUseProperty), "Carrying:Generic Use Property"},
    {zCarryableSwipeUseProperty::TYPE, sizeof(zCarryableCodedUseProperty), "Carrying:Swipe Use Property"},
    {zCarryableHideUseProperty::TYPE, sizeof(zCarryableCodedUseProperty), "Carrying:Hide Use Property"},
    {zCarryableAttractUseProperty::TYPE, sizeof(zCarryableProperty), "Carrying:Attract Use Property"},
    {zCarryableRepelUseProperty::TYPE, sizeof(zCarryableProperty), "Carrying:Repel Use Property"},
    {zCarryableGlideUseProperty::TYPE, sizeof(zCarryableGlideUseProperty), "Carrying:Glide Use Property"},
    {zCarryableRollUseProperty::TYPE, sizeof(zCarryableProperty), "Carrying:Roll Use Property"},
};

const char* NameOf(u32 id)
{
    const char* n = xSTAssetNameOrID(id);
    return n != nullptr ? n : "";
}

// A model id names a model info or a model.
bool IsModel(u32 id)
{
    // The id must name a loaded asset as well as have the right type tag; an id of 0 is refused
    // before any lookup.
    if (id == 0 || xSTFindAsset(id) == nullptr)
    {
        return false;
    }
    const u32 tag = xSTAssetTypeTag(id);
    return tag == xFourCC("MINF") || tag == xFourCC("MODL");
}

// The object answers to its id and nothing else.
void MakeInert(zCarryableObject* o, const xDynAsset* asset)
{
    o->id = asset != nullptr && asset->base.id != 0 ? asset->base.id : 0;
    o->baseType = eBaseTypeCarryableObject;
    // With no flags the entity bit is clear too, so From(xBase*) turns the object away before it
    // casts it to an entity.
    o->baseFlags = 0;
    o->carryAsset = nullptr;
    o->property = nullptr;
    o->carriedBy = nullptr;
}
} // namespace

zCarryablePropertyKind zCarryablePropertyKindOf(u32 typeHash)
{
    for (s32 k = 0; k < eCarryUseCount; k++)
    {
        if (kKinds[k].type == typeHash)
        {
            return zCarryablePropertyKind(k);
        }
    }
    return eCarryUseNone;
}

u32 zCarryablePropertyRecordSize(zCarryablePropertyKind kind)
{
    // The lower bound matters because eCarryUseNone is -1 and would otherwise index in front of
    // the table.
    return kind >= 0 && kind < eCarryUseCount ? kKinds[kind].size : 0;
}

const char* zCarryablePropertyKindName(zCarryablePropertyKind kind)
{
    return kind >= 0 && kind < eCarryUseCount ? kKinds[kind].name : "";
}

u32 zCarryablePropertyTypeHash(zCarryablePropertyKind kind)
{
    return kind >= 0 && kind < eCarryUseCount ? kKinds[kind].type : 0;
}

bool zCarryablePropertyCheck(const void* asset, u32 size, const char** why)
{
    const char* reason = nullptr;
    const xDynAsset* head = static_cast<const xDynAsset*>(asset);
    // The tests run from the outside in: the head must fit before its type is read, and the kind
    // must be known before its record size can be looked up.
    if (head == nullptr || size < sizeof(xDynAsset))
    {
        reason = "is too short for a dynamic asset head";
    }
    else
    {
        const zCarryablePropertyKind kind = zCarryablePropertyKindOf(head->type);
        if (kind == eCarryUseNone)
        {
            reason = "is not a carry property of a known kind";
        }
        else if (head->version != zCarryableProperty::VERSION)
        {
            reason = "has the wrong version";
        }
        else if (size < zCarryablePropertyRecordSize(kind) + k_XBASE_LINK_SIZE * head->base.linkCount)
        {
            // The needed size depends on the kind. A glide property with two links needs its
            // 36-byte record plus two link sizes, while a roll property with none needs just 28
            // bytes.
            reason = "is too short for its kind's record and its links";
        }
    }
    // On success this writes null, which Init relies on: it looks at the text and not at the
    // returned answer.
    if (why != nullptr)
    {
        *why = reason;
    }
    return reason == nullptr;
}

void zCarryableObjectRegisterSchemas()
{
    // The entity asset, the simple object's float, word and four bytes, the
    // property id, the links.
    static const xPKRSchemaStep object[] = {xPKRS_Array(1, xEntAssetSchema),
                                            xPKRS_F32(1),
                                            xPKRS_U32(1),
                                            xPKRS_U8(4),
                                            xPKRS_U32(1),
                                            xPKRS_Links(),
                                            xPKRS_End()};
    xPKRSchemaRegisterDyn(xStrHash(zCarryableObjectAsset::type_name()), object);
    // Shrapnel and size class, the destroy-drop byte and padding, then the
    // kind's own words.
    static const xPKRSchemaStep plain[] = {xPKRS_U32(2), xPKRS_U8(4), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep coded[] = {xPKRS_U32(2), xPKRS_U8(4), xPKRS_U32(1), xPKRS_Links(), xPKRS_End()};
    static const xPKRSchemaStep glide[] = {xPKRS_U32(2), xPKRS_U8(4),   xPKRS_U32(1),
                                           xPKRS_F32(1), xPKRS_Links(), xPKRS_End()};
    for (s32 k = 0; k < eCarryUseCount; k++)
    {
        // The layout is picked by record size: 32 bytes gives the coded layout, 36 the glide one
        // and the rest the plain one of 28. A new kind that shares a size but not the fields would
        // need a test of its own.
        const xPKRSchemaStep* layout = kKinds[k].size == sizeof(zCarryableCodedUseProperty)   ? coded
                                       : kKinds[k].size == sizeof(zCarryableGlideUseProperty) ? glide
                                                                                              : plain;
        xPKRSchemaRegisterDyn(kKinds[k].type, layout);
    }
}

// ---- the object ---------------------------------------------------------------------------------

void zCarryableObject::Init(void* record, xDynAsset* asset, u32 size)
{
    // The object is built in the caller's memory with its members zeroed, so the early returns
    // below leave no stale pointers behind.
    zCarryableObject* o = new (record) zCarryableObject{};
    if (!xDynAssetCheck<zCarryableObjectAsset>(asset, size))
    {
        MakeInert(o, asset);
        return;
    }
    zCarryableObjectAsset* a = reinterpret_cast<zCarryableObjectAsset*>(asset);
    // What the asset names must be of the right kinds.
    u32 psize = 0;
    // The type tag is checked before the fetch, so an id that names another sort of asset ends up
    // as null here and is reported below.
    const void* p = a->propertyAsset != 0 && xSTAssetTypeTag(a->propertyAsset) == xFourCC("DYNA")
                        ? xSTFindAsset(a->propertyAsset, &psize)
                        : nullptr;
    const char* why = nullptr;
    if (p == nullptr)
    {
        why = "is not a dynamic asset of the scene";
    }
    else
    {
        zCarryablePropertyCheck(p, psize, &why);
    }
    if (why != nullptr)
    {
        OSReport("Carryable object %s: its carry property 0x%08X (%s) %s. The object is inert.\n",
                 NameOf(asset->base.id), a->propertyAsset, NameOf(a->propertyAsset), why);
        MakeInert(o, asset);
        return;
    }
    // A model of its own ".MINF" info wins over the one the asset names.
    const u32 minf = xStrHashCat(a->entAsset.modelInfoID, ".MINF");
    if (a->entAsset.modelInfoID != 0 && xSTFindAsset(minf) != nullptr)
    {
        // The choice is written into the asset itself because zEntSimpleObj_Init is handed that
        // entity asset and takes the model id from there.
        a->entAsset.modelInfoID = minf;
    }
    if (!IsModel(a->entAsset.modelInfoID))
    {
        OSReport("Carryable object %s: its model 0x%08X (%s) is not a model or a model info. The object is "
                 "inert.\n",
                 NameOf(asset->base.id), a->entAsset.modelInfoID, NameOf(a->entAsset.modelInfoID));
        MakeInert(o, asset);
        return;
    }
    o->carryAsset = a;
    o->property = static_cast<const zCarryableProperty*>(p);
    // The simple object sees just the embedded entity asset, so the id, type, link count and flags
    // of the outer head must be copied into it before the call.
    a->entAsset.base.id = asset->base.id;
    a->entAsset.base.baseType = asset->base.baseType;
    a->entAsset.base.linkCount = asset->base.linkCount;
    a->entAsset.base.baseFlags = asset->base.baseFlags;
    // The simple object, with the destructible its model may name.
    zEntSimpleObj_Init(o, &a->entAsset, false, true);
    // IsModel looked at the asset's type tag alone, so the making of the model can still fail at
    // this point.
    if (o->model == nullptr)
    {
        OSReport("Carryable object %s: its model 0x%08X (%s) could not be made. The object is inert.\n",
                 NameOf(asset->base.id), a->entAsset.modelInfoID, NameOf(a->entAsset.modelInfoID));
        MakeInert(o, asset);
        return;
    }
    // The type, links and callbacks are set after the simple object's Init so that the carryable
    // object's own values are the ones that stand.
    o->baseType = eBaseTypeCarryableObject;
    // The links follow the whole 112-byte carryable asset, not the entity asset inside it, hence
    // the address one record past it.
    o->link = a->head.base.linkCount != 0 ? reinterpret_cast<const xLinkAsset*>(a + 1) : nullptr;
    o->update = UpdateCB;
    o->eventFunc = EventCB;
    o->flags |= XENT_FLAG_STACKABLE;
    o->carriedBy = nullptr;
}

bool zCarryableObject::IsCarryable(const xBase* b)
{
    return b != nullptr && b->baseType == eBaseTypeCarryableObject;
}

zCarryableObject* zCarryableObject::From(xBase* b)
{
    // The entity bit is tested before the cast, since a plain xBase with this type number has no
    // entity part to cast to.
    if (!IsCarryable(b) || (b->baseFlags & k_XBASE_IS_ENTITY) == 0)
    {
        return nullptr;
    }
    zCarryableObject* o = static_cast<zCarryableObject*>(static_cast<xEnt*>(b));
    return o->Inert() ? nullptr : o;
}

zCarryableObject* zCarryableObject::From(xEnt* e)
{
    return From(static_cast<xBase*>(e));
}

void zCarryableObject::Setup()
{
    if (Inert())
    {
        return;
    }
    zEntSimpleObj_Setup(this);
    Reset();
    if (globals.sceneCur != nullptr)
    {
        xSceneAddEnt(globals.sceneCur, this);
    }
}

void zCarryableObject::Reset()
{
    if (Inert())
    {
        return;
    }
    zEntSimpleObj_Reset(this, globals.sceneCur);
    // The callbacks and the stackable flag are set again after the simple object's reset, so they
    // hold whatever that reset leaves in them. The flag is also what Dropped tests before it lets
    // the object fall.
    update = UpdateCB;
    eventFunc = EventCB;
    flags |= XENT_FLAG_STACKABLE;
    // It settles where it stands: on the floor or on what is below it.
    setup_stacked_entity(*this);
    carriedBy = nullptr;
}

void zCarryableObject::Dropped()
{
    // The carrier is cleared before the tests, so even an object that cannot fall is free
    // afterwards.
    carriedBy = nullptr;
    if (!Inert() && (flags & XENT_FLAG_STACKABLE) != 0)
    {
        drop_stacked_entity(*this);
    }
}

void zCarryableObject::Drop()
{
    carriedBy = nullptr;
    xEntDrop(this);
}

void zCarryableObject::Setup(xBase* b)
{
    if (zCarryableObject* o = From(b))
    {
        o->Setup();
    }
}

void zCarryableObject::Dropped(xEnt* e)
{
    if (zCarryableObject* o = From(e))
    {
        o->Dropped();
    }
}

void zCarryableObject::UpdateCB(xEnt* ent, xScene* sc, f32 dt)
{
    xEntUpdate(ent, sc, dt);
}

s32 zCarryableObject::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* paramWidget, u32 widgetID)
{
    zCarryableObject* o = From(to);
    if (o == nullptr)
    {
        return 1;
    }
    // Reset is handled here and not passed on, because Reset already calls the simple object's
    // reset. Other events go to the simple object's handler and its answer is returned.
    if (event == eEventReset)
    {
        o->Reset();
        return 1;
    }
    return zEntSimpleObjEventCB(from, to, event, params, paramWidget, widgetID);
}
