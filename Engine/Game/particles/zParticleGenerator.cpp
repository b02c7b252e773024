// The particle generator framework: asset validation, the scene hooks, the
// generator table sorted by system, the generator base and its events.

#include "zParticleGenerator.h"

#include "zParticle.h"
#include "zParticleLocator.h"

#include "OSReport.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xEnt.h"
#include "xEvent.h"
#include "xMat.h"
#include "xMemMgr.h"
#include "xRand.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zScene.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>

namespace
{
// One slot for each phase a system can take part in. Bit h of a system's need puts it in slot h,
// and the slots are run as 0 scene_enter, 1 scene_exit, 2 setup, 3 reset, 4 update, 5 pre_render,
// 6 render. Renumbering a phase means changing both the need masks and the function that walks
// that slot.
constexpr int kHandlers = 7;
constexpr int kMaxSystems = zParticleAsset::MAX_SYSTEM;

// Null outside a scene. zParticleSceneExit and the debug code use that as their test for whether
// there is anything to work on.
zParticleSystem** systems = nullptr;
int max_system_asset_size = 0;
// Each entry points into one shared block allocated by zParticleSceneEnter, so an entry is not a
// separate allocation and is valid only for the matching count below.
zParticleSystem** system_handler_set[kHandlers] = {};
int system_handler_set_size[kHandlers] = {};
zParticleGenerator** generators = nullptr;
int max_generators = 0;
int generators_used = 0;

void* ParticleAlloc(u32 size, const char* func, int line)
{
    return xMemAlloc(gActiveHeap, size, 0, eMemMgrTag_Particle, 0, "zParticleGenerator.cpp", func, line);
}

// Every asset reserves room for the largest system part, whichever system it uses, and its links
// follow that room. The result is therefore right only once zParticleSceneEnter has asked all
// systems for their sizes.
u32 ExpectedSize(const zParticleAsset& asset)
{
    return zParticleAsset::HEAD_SIZE + u32(max_system_asset_size) + k_XBASE_LINK_SIZE * asset.base.linkCount;
}
} // namespace

// ---- the asset ----------------------------------------------------------------

bool zParticleAssetUsable(const zParticleAsset& asset, u32 size)
{
    const char* name = xSTAssetNameOrID(asset.base.id);
    const char* type = zParticleAsset::type_name();
    // A wrong type hash returns at once because the remaining fields would then mean something
    // else. Later faults only clear this flag, so one pass reports all that is wrong with the
    // asset.
    bool usable = true;
    if (asset.type != xStrHash(type))
    {
        xFAIL("asset.type == xStrHash(asset.type_name())");
        return false;
    }
    if (asset.version != zParticleAsset::VERSION)
    {
        xFAIL("%s %s - Wrong version: %d (expected %d).  Get latest and repack.", name, type, s32(asset.version),
              s32(zParticleAsset::VERSION));
        OSReport("Particle generator %s: version %d, not %d; no generator\n", name, s32(asset.version),
                 s32(zParticleAsset::VERSION));
        usable = false;
    }
    const u32 expected = ExpectedSize(asset);
    // With 400 bytes expected, an asset of 416 is reported but still accepted, while one of 384 is
    // refused.
    if (size != expected)
    {
        xFAIL("%s %s - Wrong asset size: %d (expected %d).  Get latest and repack.", name, type, s32(size),
              s32(expected));
        // Longer is only reported; shorter would be read past its end.
        if (size < expected)
        {
            OSReport("Particle generator %s: %u bytes, not %u; no generator\n", name, size, expected);
            usable = false;
        }
    }
    xASSERT(asset.attach_type < asset.MAX_ATTACH);
    xASSERT(asset.motion_type < asset.MAX_MOTION);
    xASSERT(asset.volume_type < asset.MAX_VOLUME);
    xASSERT(asset.system_type < asset.MAX_SYSTEM);
    // The type is used directly as an index into the systems table by zParticleSceneEnter and
    // zParticleSceneExit, so a value out of range has to be refused here.
    if (asset.system_type >= zParticleAsset::MAX_SYSTEM)
    {
        OSReport("Particle generator %s: system type %d names no system; no generator\n", name, s32(asset.system_type));
        usable = false;
    }
    return usable;
}

// ---- systems ------------------------------------------------------------------

zParticleSystem::zParticleSystem(int t, int n, const char* nm)
    : type(t), need(n), generators(nullptr), generators_size(0), generators_active(0), name(nm)
{
}

// Walks this system's own run of the shared generator table, which zParticleSceneEnter assigns
// after sorting. A system without generators has a size of 0 and the loop does nothing.
void zParticleSystem::reset()
{
    for (int i = 0; i < generators_size; i++)
    {
        generators[i]->reset();
    }
}

// ---- generators ---------------------------------------------------------------

void zParticleGenerator::reset()
{
    lifetime = 0.0f;
    // The asset decides the state after a reset, so an earlier On or Off event does not survive
    // it. Only FLAG_ON is changed here; FLAG_RUNNING keeps its value, unlike in activate and
    // deactivate.
    if (asset != nullptr && (asset->flags & zParticleAsset::FLAG_START_ON) != 0)
    {
        flags |= FLAG_ON;
    }
    else
    {
        flags &= ~FLAG_ON;
    }
}

void zParticleGenerator::activate(xEnt*)
{
    flags |= FLAG_ON | FLAG_RUNNING;
}

void zParticleGenerator::deactivate(xEnt*)
{
    flags &= ~(FLAG_ON | FLAG_RUNNING);
}

// The prefix must already end in its separator, since the leaf names are appended directly: a
// prefix ending in "Name|" gives "Name|on" and "Name|rate".
void zParticleGenerator::add_tweaks(const char* prefix)
{
#ifdef X_DEBUG
    // Static because the tweak is given its address, which has to outlive this call.
    static const tweak_callback kOn = tweak_callback::create(on_tweaked);
    char name[192];
    std::snprintf(name, sizeof(name), "%son", prefix);
    xDebugAddFlagTweak(name, reinterpret_cast<unsigned int*>(&flags), FLAG_ON, &kOn, this, DTF_BUFFER);
    if (asset != nullptr)
    {
        std::snprintf(name, sizeof(name), "%srate", prefix);
        // Edits the loaded asset itself, not a copy held by the generator.
        xDebugAddTweak(name, &asset->rate, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
        std::snprintf(name, sizeof(name), "%semitDistance", prefix);
        xDebugAddTweak(name, &asset->emitDistance, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    }
#else
    (void)prefix;
#endif
}

// Reached through the branch tweak registered in zParticleSetup, which passes the generator as
// context and fills tweakPrefix beforehand.
void zParticleGenerator::addTweaksCB(const tweak_info& ti)
{
    zParticleGenerator* g = static_cast<zParticleGenerator*>(ti.context);
    if (g != nullptr)
    {
        g->add_tweaks(g->tweakPrefix);
    }
}

void zParticleGenerator::on_tweaked(const tweak_info& ti)
{
    zParticleGenerator* g = static_cast<zParticleGenerator*>(ti.context);
    if (g == nullptr)
    {
        return;
    }
    // The switch has already changed the bit: run the transition it asks.
    if ((g->flags & FLAG_ON) != 0)
    {
        // Setting FLAG_ON again is harmless; the call is needed for the rest of activate, such as
        // FLAG_RUNNING.
        g->activate(nullptr);
    }
    else
    {
        g->deactivate(nullptr);
    }
}

void zParticleGenerator::create(zParticleSystem&, zParticleAsset& a)
{
    // Has to come first: the fields set below replace what it fills in from the asset, and
    // linkCount is read after it. The generator starts with no flags, so FLAG_START_ON takes
    // effect only at a later reset.
    xBaseInit(this, &a.base);
    asset = &a;
    baseType = eBaseTypeParticleGenerator;
    flags = 0;
    eventFunc = event_handler;
    link = nullptr;
    if (linkCount != 0)
    {
        // The offset matches the layout in ExpectedSize: the links lie after the head and the
        // largest system part, not after this system's own part.
        link = reinterpret_cast<const xLinkAsset*>(reinterpret_cast<const u8*>(&a) + zParticleAsset::HEAD_SIZE +
                                                   max_system_asset_size);
    }
    // The scene's row for the asset kind puts the generator into the
    // object array and the id table (zParticleGeneratorSlotLoad).
}

// Returns the entity a generator is attached to, or null. Attach types other than 1 and 2 give
// null silently, an id that is zero, unknown or not an entity is reported, and an entity without a
// model gives null without a report.
xEnt* zParticleGenerator::get_attach_entity(const zParticleAsset& asset)
{
    u32 id = 0;
    if (asset.attach_type == 1)
    {
        id = asset.attach.entity.entity;
    }
    else if (asset.attach_type == 2)
    {
        id = asset.attach.entity_tag.entity;
    }
    else
    {
        return nullptr;
    }
    // An id of zero skips the lookup and falls into the same report as an object that was not
    // found.
    xBase* b = id != 0 ? zSceneFindObject(id) : nullptr;
    if (b == nullptr || !xEntValidType(b->baseType))
    {
        xFAIL("Particle Generator %s - attach entity is not a valid entity type: %s", xSTAssetNameOrID(asset.base.id),
              xSTAssetNameOrID(id));
        return nullptr;
    }
    xEnt* e = static_cast<xEnt*>(b);
    return e->model != nullptr ? e : nullptr;
}

void zParticleGenerator::perturb_dir(xVec3& dir, float angle)
{
    // Maps a 32-bit draw onto a span of width angle, which subtracting half then centres on zero.
    // With angle 0.2, a draw of 0 gives -0.1 and a draw of 2147483648 gives 0. Each axis takes its
    // own draw.
    const f32 scale = angle * (1.0f / 4294967296.0f);
    const f32 half = 0.5f * angle;
    const f32 yaw = scale * f32(xrand_RandomInt32()) - half;
    const f32 pitch = scale * f32(xrand_RandomInt32()) - half;
    const f32 roll = scale * f32(xrand_RandomInt32()) - half;
    xMat3x3 m;
    xMat3x3Euler(&m, yaw, pitch, roll);
    const xVec3 d = dir;
    // Each component is the old direction dotted with one axis of the rotation, so the direction
    // turns but keeps its length.
    dir = xVec3{m.right.x * d.x + m.right.y * d.y + m.right.z * d.z, m.up.x * d.x + m.up.y * d.y + m.up.z * d.z,
                m.at.x * d.x + m.at.y * d.y + m.at.z * d.z};
}

// Returns 0 only when the target is null or not a particle generator. Events it does not act on
// still return 1.
s32 zParticleGenerator::event_handler(xBase*, xBase* to, u32 event, const f32* param, xBase*, u32)
{
    xASSERT(to != 0);
    if (to == nullptr)
    {
        return 0;
    }
    xASSERT(to->baseType == eBaseTypeParticleGenerator);
    if (to->baseType != eBaseTypeParticleGenerator)
    {
        return 0;
    }
    zParticleGenerator& g = *static_cast<zParticleGenerator*>(to);
    switch (event)
    {
    case eEventDebugReset:
    case eEventReset:
        g.reset();
        break;
    case eEventOn:
        g.activate(nullptr);
        // Written after activate so that the event's value is the one that stands. An event
        // without parameters gives 0, the same value reset leaves.
        g.lifetime = param != nullptr ? param[0] : 0.0f;
        break;
    case eEventOff:
        g.deactivate(nullptr);
        break;
    default:
        break;
    }
    return 1;
}

// ---- the scene hooks ----------------------------------------------------------

void zParticleSceneEnter()
{
    zParticleLocator::scene_enter();
    systems = zParticleSystemCreateAll();
    max_system_asset_size = 0;
    for (int i = 0; i < kMaxSystems; i++)
    {
        zParticleSystem* sys = systems[i];
        xASSERT(sys != 0);
        sys->generators = nullptr;
        sys->generators_size = 0;
        // This maximum must be final before the first asset is checked or created, since both the
        // expected size and the link offset depend on it.
        max_system_asset_size = std::max(max_system_asset_size, sys->get_asset_size());
    }

    int total = 0;
    for (int h = 0; h < kHandlers; h++)
    {
        system_handler_set[h] = nullptr;
        system_handler_set_size[h] = 0;
        for (int i = 0; i < kMaxSystems; i++)
        {
            // Counts one entry per system and phase. A need of 0x50 has bits 4 and 6 set, so that
            // system adds 2 and is listed for update and render.
            total += (systems[i]->need >> h) & 1;
        }
    }
    if (total >= 1)
    {
        zParticleSystem** all = static_cast<zParticleSystem**>(
            ParticleAlloc(u32(total * sizeof(zParticleSystem*)), "zParticleSceneEnter", __LINE__));
        for (int h = 0; h < kHandlers; h++)
        {
            // The block is cut into consecutive runs, one per phase. If phase 0 has 2 systems and
            // phase 1 has 3, phase 1 starts at entry 2 and phase 2 at entry 5. The size doubles as
            // the write position while a run is filled.
            system_handler_set[h] = all;
            for (int i = 0; i < kMaxSystems; i++)
            {
                if ((systems[i]->need >> h) & 1)
                {
                    all[system_handler_set_size[h]++] = systems[i];
                }
            }
            all += system_handler_set_size[h];
        }
    }
    // Systems get their scene_enter before any generator is created, so create_generator can rely
    // on what it set up.
    for (int i = 0; i < system_handler_set_size[0]; i++)
    {
        system_handler_set[0][i]->scene_enter();
    }

    const u32 type = xStrHash(zParticleAsset::type_name());
    const u32 dyna = xFourCC("DYNA");
    const s32 assets = std::max<s32>(xSTAssetCountByType(dyna), 0);
    int n = 0;
    for (s32 i = 0; i < assets; i++)
    {
        u32 size = 0;
        const xDynAsset* a = static_cast<const xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        if (a != nullptr && size >= sizeof(xDynAsset) && a->type == type)
        {
            // The first pass only counts matching assets to size the table; the second repeats the
            // same test and creates the generators.
            n++;
        }
    }
    max_generators = n + 128;
    generators = static_cast<zParticleGenerator**>(
        ParticleAlloc(u32(max_generators * sizeof(zParticleGenerator*)), "zParticleSceneEnter", __LINE__));
    generators_used = 0;
    for (s32 i = 0; generators != nullptr && n >= 1 && i < assets && generators_used < max_generators; i++)
    {
        u32 size = 0;
        xDynAsset* d = static_cast<xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        if (d == nullptr || size < sizeof(xDynAsset) || d->type != type)
        {
            continue;
        }
        // Must precede zParticleAssetUsable, which reads fields of the full head before it looks
        // at the size.
        if (size < sizeof(zParticleAsset))
        {
            OSReport("Particle generator %s: %u bytes, shorter than its head; no generator\n",
                     xSTAssetNameOrID(d->base.id), size);
            continue;
        }
        zParticleAsset& a = *reinterpret_cast<zParticleAsset*>(d);
        if (!zParticleAssetUsable(a, size))
        {
            continue;
        }
        // A system may decline by returning null; the asset then simply gets no table entry.
        if (zParticleGenerator* g = systems[a.system_type]->create_generator(a))
        {
            generators[generators_used++] = g;
        }
    }
    // By system; within one system in creation (package) order, so every
    // run lays the table out alike.
    if (generators != nullptr)
    {
        std::stable_sort(generators, generators + generators_used,
                         [](const zParticleGenerator* a, const zParticleGenerator* b) {
                             return a->asset->system_type < b->asset->system_type;
                         });
    }
    int cursor = 0;
    for (int i = 0; i < kMaxSystems && cursor < generators_used; i++)
    {
        zParticleSystem* sys = systems[i];
        int run = 0;
        // Relies on the sort above. With types 0, 0, 2, system 0 gets entries 0 and 1, system 1
        // gets null and 0, and system 2 gets entry 2. Systems after the last generator keep the
        // empty run set at the start.
        while (cursor + run < generators_used && generators[cursor + run]->asset->system_type == i)
        {
            run++;
        }
        sys->generators = run > 0 ? generators + cursor : nullptr;
        sys->generators_size = run;
        cursor += run;
    }
}

void zParticleSceneExit()
{
#ifdef X_DEBUG
    // The menus point at the scene's systems and generators; setup adds
    // them again.
    xDebugRemoveTweak("FX|Particles");
#endif
    // Makes a second exit, or an exit without an enter, harmless.
    if (systems == nullptr)
    {
        return;
    }
    for (int i = 0; i < generators_used; i++)
    {
        zParticleGenerator* g = generators[i];
        // Generators go before their systems' scene_exit, while the system that made each one is
        // still intact.
        systems[g->asset->system_type]->destroy_generator(g);
    }
    for (int i = 0; i < system_handler_set_size[1]; i++)
    {
        system_handler_set[1][i]->scene_exit();
    }
    zParticleLocator::scene_exit();
    // Systems, tables and generators go with the scene's heap level.
    systems = nullptr;
    // Clearing the tables and counts turns the per-phase loops and lookups into no-ops until the
    // next scene is entered.
    generators = nullptr;
    generators_used = 0;
    max_generators = 0;
    for (int h = 0; h < kHandlers; h++)
    {
        system_handler_set[h] = nullptr;
        system_handler_set_size[h] = 0;
    }
}

#ifdef X_DEBUG
namespace
{
// Development switch: every system and generator draws its debug view as
// if its menu entry were selected.
bool sDebugDrawAll = false;
} // namespace
#endif

void zParticleSetup()
{
    for (int i = 0; i < system_handler_set_size[2]; i++)
    {
        system_handler_set[2][i]->setup();
    }
#ifdef X_DEBUG
    if (systems == nullptr)
    {
        return;
    }
    static const tweak_callback kBranch =
        tweak_callback::create(nullptr, nullptr, nullptr, nullptr, nullptr, zParticleGenerator::addTweaksCB);
    xDebugAddTweak("FX|Particles|\x01"
                   "Debug|Draw All",
                   &sDebugDrawAll, nullptr, nullptr, 0);
    for (int i = 0; i < kMaxSystems; i++)
    {
        zParticleSystem* sys = systems[i];
        xASSERT(sys != 0);
        char path[127];
        std::snprintf(path, sizeof(path), "FX|Particles|%s|\x01Globals|", sys->name);
        sys->add_tweaks(path);
        for (int k = 0; k < sys->generators_size; k++)
        {
            zParticleGenerator* g = sys->generators[k];
            const char* name = xSTAssetName(g->id);
            char id[16];
            if (name == nullptr || name[0] == '\0')
            {
                // Unnamed assets still need a distinct menu path, so the id is used: 0x1a2b
                // becomes "ID:0x1a2b". Eight hex digits fit the buffer with room to spare.
                std::snprintf(id, sizeof(id), "ID:0x%x", g->id);
                name = id;
            }
            std::snprintf(path, sizeof(path), "FX|Particles|%s|%s", sys->name, name);
            // Filled before the branch is registered, because the branch callback and
            // zParticleRender both read it.
            std::snprintf(g->tweakPrefix, sizeof(g->tweakPrefix), "%s|", path);
            xDebugAddBranchTweak(path, &kBranch, g, DTF_BUFFER);
        }
    }
#endif
}

void zParticleReset()
{
    for (int i = 0; i < system_handler_set_size[3]; i++)
    {
        system_handler_set[3][i]->reset();
    }
}

void zParticleUpdate(f32 dt)
{
    // Systems run in table order, and only those whose need has bit 4 are called.
    for (int i = 0; i < system_handler_set_size[4]; i++)
    {
        system_handler_set[4][i]->update(dt);
    }
}

void zParticlePreRender()
{
    for (int i = 0; i < system_handler_set_size[5]; i++)
    {
        system_handler_set[5][i]->pre_render();
    }
}

#ifdef X_DEBUG
void zParticleSetDebugDrawAll(bool on)
{
    // Scene exit does not clear this, so the setting carries over into the next scene.
    sDebugDrawAll = on;
}

bool zParticleDebugDrawAll()
{
    return sDebugDrawAll;
}
#endif

void zParticleRender()
{
    for (int i = 0; i < system_handler_set_size[6]; i++)
    {
        system_handler_set[6][i]->render();
    }
#ifdef X_DEBUG
    if (systems == nullptr)
    {
        return;
    }
    for (int i = 0; i < kMaxSystems; i++)
    {
        zParticleSystem* sys = systems[i];
        if (sys == nullptr)
        {
            continue;
        }
        char path[160];
        std::snprintf(path, sizeof(path), "FX|Particles|%s", sys->name);
        // debug_render is called for every system in each frame, selected or not; the argument
        // tells it whether its view is wanted.
        sys->debug_render(sDebugDrawAll || xDebugTweakSelected(path));
        for (int k = 0; k < sys->generators_size; k++)
        {
            zParticleGenerator* g = sys->generators[k];
            bool selected = sDebugDrawAll;
            const size_t n = std::strlen(g->tweakPrefix);
            if (!selected && n > 1)
            {
                // Drops the trailing separator to get back the path the branch was registered
                // under: the 17 characters of "FX|Particles|A|B|" become 16. A prefix still empty,
                // as before setup, is skipped by the length test.
                std::snprintf(path, sizeof(path), "%.*s", int(n - 1), g->tweakPrefix);
                selected = xDebugTweakSelected(path);
            }
            g->debug_render(selected);
        }
    }
#endif
}

// ---- the scene's object slots ---------------------------------------------------

namespace
{
s32 InertEvent(xBase*, xBase*, u32, const f32*, xBase*, u32)
{
    return 0;
}
} // namespace

void zParticleGeneratorSlotLoad(void* record, xDynAsset* asset, u32 size)
{
    // The record is raw storage supplied by the caller, so the slot is constructed in place.
    zParticleGeneratorSlot* slot = new (record) zParticleGeneratorSlot{};
    slot->generator = nullptr;
    for (int i = 0; i < generators_used && asset != nullptr; i++)
    {
        // Matches by address, not id, so the scene must pass the same asset pointer that
        // zParticleSceneEnter saw, and must do so after that function has built the table.
        if (reinterpret_cast<xDynAsset*>(generators[i]->asset) == asset)
        {
            slot->generator = generators[i];
            break;
        }
    }
    if (asset != nullptr && size >= sizeof(xDynAsset))
    {
        xBaseInit(&slot->inert, &asset->base);
    }
    // Set after xBaseInit to override the asset's values. The object keeps its id and kind but has
    // no links and ignores events, so lookups still find something for an asset that produced no
    // generator.
    slot->inert.baseType = eBaseTypeParticleGenerator;
    slot->inert.baseFlags = 0;
    slot->inert.linkCount = 0;
    slot->inert.link = nullptr;
    slot->inert.eventFunc = InertEvent;
}

xBase* zParticleGeneratorSlotHead(void* record)
{
    zParticleGeneratorSlot* slot = static_cast<zParticleGeneratorSlot*>(record);
    // The scene gets the real generator where there is one, so events sent to the id reach
    // event_handler; otherwise they end in InertEvent.
    return slot->generator != nullptr ? static_cast<xBase*>(slot->generator) : &slot->inert;
}

void* zParticleGeneratorSlotOf(xBase*)
{
    // A live update of a generator asset rebuilds nothing: it lands in a
    // slot of its own that no scene object uses.
    static zParticleGeneratorSlot scratch;
    return &scratch;
}

// ---- inspection ---------------------------------------------------------------

zParticleSystem* const* zParticleSystems()
{
    return systems;
}

int zParticleGeneratorsUsed()
{
    return generators_used;
}

int zParticleGeneratorsMax()
{
    return max_generators;
}

zParticleGenerator* zParticleGeneratorAt(int i)
{
    // Out of range gives null, including every index when no scene is loaded.
    return (i >= 0 && i < generators_used) ? generators[i] : nullptr;
}

int zParticleMaxSystemAssetSize()
{
    // Keeps the last scene's value after exit and is recomputed at the next enter.
    return max_system_asset_size;
}
