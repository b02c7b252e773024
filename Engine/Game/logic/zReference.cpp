/*
 * Loads reference objects from their assets and relays the events each one receives to its current
 * target. The loaders install zReferenceEventCB, which either changes the target or hands the
 * event on. The target is a bare pointer to an object found by id in the scene; while it is null,
 * relayed events are dropped. No step stores a reference as its own target, because relaying would
 * then recurse without end. Development builds also publish the target's name as a tweak entry
 * that is refreshed from the record.
 */
#include "zReference.h"

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEvent.h"
#include "xString.h"
#include "xpkrschema.h"
#include "zBase.h"
#include "zEvent.h"
#include "zScene.h"

#include <cstdio>

namespace
{
const xPKRSchemaStep s_referenceSchema[] = {xPKRS_U32(1), xPKRS_LinksAtEnd(), xPKRS_End()};

// Only objects of the scene can be targets: a widget may also be a plain
// asset, which has no event callback to pass events to.
xBase* SceneObject(xBase* b)
{
    // The lookup must give back this very pointer: an asset that merely carries the id of some
    // scene object, or an id the scene lacks, yields null.
    if (b == nullptr || zSceneFindObject(b->id) != b)
    {
        return nullptr;
    }
    return b;
}

#ifdef X_DEBUG
constexpr u32 k_VALUE_TEXT_SIZE = 64;

void RefreshValue(const tweak_info& ti)
{
    const zReference* t = static_cast<const zReference*>(ti.context);
    if (t == nullptr || ti.value == nullptr)
    {
        return;
    }
    std::snprintf(static_cast<char*>(ti.value), k_VALUE_TEXT_SIZE, "%s",
                  t->current ? zSceneGetName(t->current) : "<null>");
}

const tweak_callback s_valueCallback =
    tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, RefreshValue);

void AddTweak(zReference* t)
{
    // The tweak entry shows this buffer, so it has to outlive the function; without memory the
    // reference simply gets no entry.
    char* text = static_cast<char*>(xDebugTweak_StaticAlloc(k_VALUE_TEXT_SIZE));
    if (text == nullptr)
    {
        return;
    }
    tweak_info ti = {};
    ti.value = text;
    ti.context = t;
    RefreshValue(ti);
    char name[128];
    std::snprintf(name, sizeof(name), "Widgets|Reference|%s|Value", zSceneGetName(t));
    xDebugAddTweak(name, text, &s_valueCallback, t, DTF_BUFFER);
}
#endif
} // namespace

void zReferenceInit(void* record, xDynAsset* asset, u32 assetSize)
{
    zReference* t = static_cast<zReference*>(record);
    xASSERT(t);
    xASSERT(asset);
    if (t == nullptr || asset == nullptr)
    {
        return;
    }
    if (xDynAssetCheck<zReferenceAsset>(asset, assetSize))
    {
        zReferenceInit(t, reinterpret_cast<zReferenceAsset*>(asset));
        return;
    }
    // A short asset: the reference exists, without a target.
    if (assetSize >= sizeof(xDynAsset))
    {
        xBaseInit(t, &asset->base);
        t->linkCount = 0;
    }
    t->current = nullptr;
    t->eventFunc = zReferenceEventCB;
}

void zReferenceInit(xBase& b, xDynAsset& asset, unsigned long assetSize)
{
    zReferenceInit(static_cast<void*>(static_cast<zReference*>(&b)), &asset, (u32)assetSize);
}

void zReferenceInit(zReference* t, zReferenceAsset* asset)
{
    xASSERT(t);
    xASSERT(asset);
    if (t == nullptr || asset == nullptr)
    {
        return;
    }
    xBaseInit(t, &asset->head.base);
    // References keep no links.
    t->linkCount = 0;
    // The id is looked up once, here, so a target the scene cannot find at this point leaves the
    // reference empty until an event sets it.
    t->current = asset->initial != 0 ? zSceneFindObject(asset->initial) : nullptr;
    xASSERT(t->current != t);
    if (t->current == t)
    {
        t->current = nullptr;
    }
    t->eventFunc = zReferenceEventCB;
#ifdef X_DEBUG
    AddTweak(t);
#endif
}

s32 zReferenceEventCB(xBase* from, xBase* to, u32 toEvent, const f32* toParam, xBase* toParamWidget,
                      u32 toParamWidgetID)
{
    if (to == nullptr)
    {
        return 1;
    }
    zReference* ref = static_cast<zReference*>(to);
    switch (toEvent)
    {
    case eEventSetReference:
        xASSERT(ref != toParamWidget);
        if (toParamWidget != nullptr && toParamWidget == ref)
        {
            // A reference to itself would pass every event back to itself.
            break;
        }
        ref->current = SceneObject(toParamWidget);
        break;
    case eEventCopyReference:
    {
        xBase* other = SceneObject(toParamWidget);
        xASSERTMSG(toParamWidget != nullptr && toParamWidget->baseType == to->baseType,
                   "toParamWidget->baseType == to->baseType");
        // The type has to match before the cast below, which reads a field that a plain xBase
        // lacks.
        if (other == nullptr || other->baseType != to->baseType)
        {
            break;
        }
        xBase* target = static_cast<zReference*>(other)->current;
        // If A copies B while B points at A, the copied target would be A itself, so A ends up
        // with null instead.
        ref->current = target != ref ? target : nullptr;
        break;
    }
    default:
        if (ref->current != nullptr && ref->current->eventFunc != nullptr)
        {
            // The original sender goes along, so the target sees who raised the event and not the
            // reference.
            zEntEvent(from, 0, ref->current, toEvent, toParam, toParamWidget, toParamWidgetID, FE_NO);
        }
        break;
    }
    return 1;
}

void zReferenceRegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zReferenceAsset::type_name()), s_referenceSchema);
}
