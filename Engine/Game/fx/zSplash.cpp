// Water splashes: the type table read from "SPLASH.INI", the emitter pools
// of the scene, the particle systems they feed and the cones drawn here.

#include "zSplash.h"
#include "zSplashLocal.h"

#include "OSReport.h"
#include "RwCamera.h"
#include "RwFrame.h"
#include "RwIm3D.h"
#include "RwRenderState.h"
#include "RwTexture.h"
#include "iFile.h"
#include "iMemMgr.h"
#include "xCamScreen.h"
#include "xDebug.h"
#include "xDebugTweak.h"
#include "xGlobals.h"
#include "xIni.h"
#include "xMemMgr.h"
#include "xMemMgrUsageTracker.h"
#include "xParticleBatch.h"
#include "xRand.h"
#include "xRenderState.h"
#include "xSndGroup.h"
#include "xSndMgr.h"
#include "xString.h"
#include "xstransvc.h"
#include "zGameCalls.h"
#include "xModel.h"
#include "zGlobals.h"
#include "zPlayer.h"
#include "zRenderState.h"
#include "zSceneTweaks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace zSplashInternal
{
namespace
{
// One full turn in radians. It scales a unit random number to an angle, so a draw of 0.25 gives a
// quarter turn.
constexpr f32 kTwoPi = 6.2831853f;
constexpr int kTextureKinds = 8;
// The INI key for each slot of g_texture_ids, so the order here fixes the slot numbers. Slot 0 is
// the cone, read on its own in texture_refresh. The particle systems name their slots by literal
// number in the table there, so a key that moves here must move there too.
const char* const kTextureKeys[kTextureKinds] = {"cone", "mist", "ring", "streak", "plume", "bubble", "trail", "drips"};
// Indexes into g_system_ids and the rows of the table in texture_refresh. The three must keep one
// order, and g_system_ids needs one -1 initializer per entry.
enum
{
    SYS_MIST,
    SYS_RING,
    SYS_STREAK,
    SYS_PLUME,
    SYS_TRAIL,
    SYS_DRIPS,
    SYS_COUNT
};

// A name and the index of its planner. The array is kept sorted by name, so that the planners can
// stay in their own order and be addressed by type number.
struct type_mapping
{
    const char* name;
    s32 type;
};

// The table, for the whole run.
splash_planner* g_planners = nullptr;
// Each name points into the planner's own name buffer, so g_planners must stay where it is for as
// long as this table is searched.
type_mapping* g_mappings = nullptr;
s32 g_types_size = 0;
// Hashed texture names, 0 where the INI gives none. A 0 leads to a null texture and no asset
// lookup.
u32 g_texture_ids[kTextureKinds] = {};
// How often the texture runs round one cone. A whole number makes u at the closing edge differ
// from u at the opening edge by a whole count of repeats, so a wrapped texture meets itself.
s32 g_cone_texture_repeats = 4;

// The scene's pools.
splash_emitter* g_splash = nullptr;
plume_emitter* g_plume = nullptr;
bubble_emitter* g_bubble = nullptr;
chain_emitter* g_chain = nullptr;
// Live counts of the pools. Entries 0 to size - 1 are live and packed: the updates fill a hole
// with the last entry, so an emitter's index can change from frame to frame.
int g_splash_size = 0, g_plume_size = 0, g_bubble_size = 0, g_chain_size = 0;
// -1 means not registered. emit_part skips a negative id, and texture_refresh adds a system for -1
// and replaces the existing one otherwise.
int g_system_ids[SYS_COUNT] = {-1, -1, -1, -1, -1, -1};
RwTexture* g_cone_texture = nullptr;
// When set, it receives the sound group id and the position in place of the sound manager call in
// emit_splash_internal.
sound_hook g_sound_hook = nullptr;

// Tuning.
f32 emit_y_bias = 0.085f;
f32 zbias = 5.0f;
// Factors of age, age squared and age cubed in the plume's fade. They add up to 0, so the curve is
// 0 at age 1 as well as at age 0. At age 0.15 it gives 1.21 - 0.333 + 0.023 = 0.9.
f32 plume_alpha_coeff1 = 8.067227f;
f32 plume_alpha_coeff2 = -14.789916f;
f32 plume_alpha_coeff3 = 6.722689f;

f32 U()
{
    return xrand_RandomUnitFloatLessThan1();
}

// The one comparison behind the sorting and the searching of names and keys here. Sort and search
// must agree on order, so a change to case handling has to be made in this function and not in one
// caller.
int compare_names(const char* a, const char* b)
{
    return xStricmp(a, b);
}

int compare_sections(const void* a, const void* b)
{
    return compare_names(static_cast<const xIniSection*>(a)->sec, static_cast<const xIniSection*>(b)->sec);
}

int compare_mappings(const void* a, const void* b)
{
    return compare_names(static_cast<const type_mapping*>(a)->name, static_cast<const type_mapping*>(b)->name);
}

int compare_values(const void* a, const void* b)
{
    return compare_names(static_cast<const xIniValue*>(a)->tok, static_cast<const xIniValue*>(b)->tok);
}

// Orders by time and returns 0 for equal times, which refresh_chain relies on to leave such links
// in their given order.
int compare_links(const void* a, const void* b)
{
    const f32 ta = static_cast<const chain_link*>(a)->time;
    const f32 tb = static_cast<const chain_link*>(b)->time;
    return ta < tb ? -1 : (tb < ta ? 1 : 0);
}

// The value of a key among the section's sorted keys, or null.
const char* get_value(const xIniValue* keys, s32 count, const char* key)
{
    // Binary search, so the keys must already be sorted with compare_values. A count of 0 makes hi
    // -1 and skips the loop, which is why a null keys pointer is fine for an empty section.
    s32 lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        const s32 mid = (lo + hi) / 2;
        const int c = compare_names(keys[mid].tok, key);
        if (c == 0)
        {
            return keys[mid].val;
        }
        if (c < 0)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    return nullptr;
}

// A view of one section's sorted values. The readers leave `out` untouched when the key is absent
// or has no value, so whatever the caller stored there before acts as the default.
struct section_keys
{
    const xIniValue* keys;
    s32 count;

    void number(const char* key, f32& out) const
    {
        if (const char* v = get_value(keys, count, key))
        {
            out = f32(std::atof(v));
        }
    }
    void integer(const char* key, s32& out) const
    {
        if (const char* v = get_value(keys, count, key))
        {
            out = s32(std::atoi(v));
        }
    }
    void hashed(const char* key, u32& out) const
    {
        if (const char* v = get_value(keys, count, key))
        {
            out = xStrHash(v);
        }
    }
    // Reads up to four numbers split by spaces, tabs, commas, semicolons or braces. "{255, 128, 0,
    // 64}" gives 255, 128, 0, 64. Components not given stay 0, so a text with three numbers sets
    // the fourth to 0.
    void color(const char* key, xColor_tag& out) const
    {
        const char* v = get_value(keys, count, key);
        if (v == nullptr)
        {
            return;
        }
        u8 c[4] = {0, 0, 0, 0};
        int n = 0;
        const char* p = v;
        while (*p != '\0' && n < 4)
        {
            while (*p != '\0' && std::strchr(" \t,;{}", *p) != nullptr)
            {
                p++;
            }
            if (*p == '\0')
            {
                break;
            }
            // atoi stops at the first character that is not a digit, and the loop below then skips
            // the rest of the token. The cast keeps the low eight bits, so 256 reads as 0.
            c[n++] = u8(std::atoi(p));
            while (*p != '\0' && std::strchr(" \t,;{}", *p) == nullptr)
            {
                p++;
            }
        }
        out = xColor_tag{c[0], c[1], c[2], c[3]};
    }
};

// Fills the raw values in the units of the INI. refresh_splash must run afterwards, since emitters
// are copied from the derived `initial` and not from these fields. The end of the mist has no key
// of its own: it follows from cone.dy_airtime.
void load_splash(splash_config& c, const section_keys& k)
{
    k.number("cone.life", c.cone.life);
    k.number("cone.radius_birth", c.cone.radius_birth);
    k.number("cone.radius_death", c.cone.radius_death);
    k.number("cone.dxz_birth", c.cone.dxz_birth);
    k.number("cone.dxz_death", c.cone.dxz_death);
    k.number("cone.dy_birth", c.cone.dy_birth);
    k.number("cone.dy_max", c.cone.dy_max);
    k.number("cone.dy_airtime", c.cone.dy_airtime);
    k.integer("cone.alpha_birth", c.cone.alpha_birth);
    k.integer("cone.alpha_death", c.cone.alpha_death);
    k.hashed("cone.sound_group", c.cone.sound_group_id);
    k.number("mist.rate", c.mist.rate);
    k.number("mist.size_min", c.mist.size_min);
    k.number("mist.size_max", c.mist.size_max);
    k.number("mist.size_scale", c.mist.size_scale);
    k.number("mist.life", c.mist.life);
    k.number("mist.y_vel", c.mist.y_vel);
    k.number("mist.y_accel", c.mist.y_accel);
    k.color("mist.color", c.mist.color);
    k.number("ring.emit_begin", c.ring.emit_begin);
    k.number("ring.emit_end", c.ring.emit_end);
    k.number("ring.rate", c.ring.rate);
    k.number("ring.life_min", c.ring.life_min);
    k.number("ring.life_max", c.ring.life_max);
    k.number("ring.size_min", c.ring.size_min);
    k.number("ring.size_max", c.ring.size_max);
    k.color("ring.color", c.ring.color);
    k.number("streak.emit_end", c.streak.emit_end);
    k.number("streak.rate", c.streak.rate);
    k.number("streak.life_min", c.streak.life_min);
    k.number("streak.life_max", c.streak.life_max);
    k.number("streak.vel_min", c.streak.vel_min);
    k.number("streak.vel_max", c.streak.vel_max);
    k.number("streak.width", c.streak.width);
    k.number("streak.length", c.streak.length);
    k.number("streak.y_accel", c.streak.y_accel);
    k.color("streak.color", c.streak.color);
}

// The life values end up as divisors in refresh_plume, so a plume section needs nonzero life_min
// and life_max. An absent key leaves the zero that the planner was allocated with.
void load_plume(plume_config& c, const section_keys& k)
{
    k.number("emit_end", c.emit_end);
    k.number("rate", c.rate);
    k.number("radius", c.radius);
    k.number("life_min", c.life_min);
    k.number("life_max", c.life_max);
    k.number("vel_min", c.vel_min);
    k.number("vel_max", c.vel_max);
    k.number("vel_angle", c.vel_angle);
    k.number("size_min", c.size_min);
    k.number("size_max", c.size_max);
    k.number("size_scale", c.size_scale);
    k.number("y_accel", c.y_accel);
    k.color("color", c.color);
}

void load_bubble(bubble_config& c, const section_keys& k)
{
    k.number("rate", c.rate);
    k.number("life", c.life);
}

// Cuts trailing blanks by writing into the buffer and returns a pointer past the leading ones. It
// therefore needs writable text, and the result lives only as long as the buffer passed in.
char* trim(char* s)
{
    while (*s == ' ' || *s == '\t')
    {
        s++;
    }
    char* e = s + std::strlen(s);
    while (e > s && (e[-1] == ' ' || e[-1] == '\t'))
    {
        *--e = '\0';
    }
    return s;
}

// Reads the "start" values as time and type name pairs. It looks names up with zSplashFindType, so
// g_mappings must be complete and sorted before the first chain is loaded. A chain may name a type
// from any section, its own included.
void load_chain(splash_planner& plan, const xIniSection& sec, const xIniFile& ini)
{
    chain_config& chain = plan.chain;
    chain.links_size = 0;
    bool reported = false;
    for (s32 i = 0; i < sec.count; i++)
    {
        // A section owns a run of entries in the shared value array, starting at sec.first.
        // "start" may occur many times, so the run is scanned from end to end and not searched by
        // key.
        const xIniValue& v = ini.Values[sec.first + i];
        if (xStricmp(v.tok, "start") != 0)
        {
            continue;
        }
        char buf[256];
        // The split below writes terminators into the text, so it works on a copy. The copy holds
        // 255 characters plus the terminator that the next line makes certain.
        std::strncpy(buf, v.val != nullptr ? v.val : "", sizeof(buf) - 1);
        buf[sizeof(buf) - 1] = '\0';
        // Trace of "{0.5, big}": the brace at the front is stepped over, the comma ends "0.5", and
        // the name starts after it as " big}". The closing brace is cut next and trim leaves
        // "big", giving a link at time 0.5.
        char* sep = std::strpbrk(buf, ",;{}");
        // A leading separator (as in "{0.5, big}") opens the value.
        char* first = buf;
        while (sep == first)
        {
            first++;
            sep = std::strpbrk(first, ",;{}");
        }
        // With no separator left there is a time or a name but not both, so the value is skipped.
        if (sep == nullptr)
        {
            continue;
        }
        *sep = '\0';
        char* name = sep + 1;
        while (*name != '\0' && std::strchr(",;{}", *name) != nullptr)
        {
            name++;
        }
        if (char* end = std::strpbrk(name, ",;{}"))
        {
            *end = '\0';
        }
        const f32 time = xStrParseFloat(trim(first));
        const s32 type = zSplashFindType(trim(name));
        // An unknown name drops this link alone; the later ones are still read.
        if (type < 0)
        {
            continue;
        }
        if (chain.links_size >= MAX_CHAIN_LINKS)
        {
            // Reported once per chain, however many links are over the limit.
            if (!reported)
            {
                OSReport("SPLASH.INI: chain \"%s\" has more than %d links; the later ones are ignored\n", plan.name,
                         MAX_CHAIN_LINKS);
                reported = true;
            }
            continue;
        }
        chain.links[chain.links_size++] = chain_link{time, type};
    }
}

// Picks the type first, because the type decides how the other values are read. A type name that
// matches none of the four leaves the planner as load_ini_configs prepared it.
void load_planner(splash_planner& plan, const xIniSection& sec, xIniFile& ini)
{
    const char* type = nullptr;
    // A plain scan, since the keys are not sorted yet. The first "type" wins.
    for (s32 i = 0; i < sec.count && type == nullptr; i++)
    {
        const xIniValue& v = ini.Values[sec.first + i];
        if (xStricmp(v.tok, "type") == 0)
        {
            type = v.val != nullptr ? v.val : "";
        }
    }
    if (type == nullptr)
    {
        return;
    }
    // Chains leave before the sort below. Their values share the key "start", and qsort gives no
    // promise about the order of equal keys, so sorting could shuffle links that have the same
    // time.
    if (xStricmp(type, "chain") == 0)
    {
        plan.type = TYPE_CHAIN;
        load_chain(plan, sec, ini);
        return;
    }
    // Keys sorted in place: the values of one section lie together.
    xIniValue* keys = ini.Values + sec.first;
    if (sec.count > 1)
    {
        std::qsort(keys, std::size_t(sec.count), sizeof(xIniValue), compare_values);
    }
    const section_keys k{keys, sec.count};
    if (xStricmp(type, "splash") == 0)
    {
        plan.type = TYPE_SPLASH;
        load_splash(plan.splash, k);
    }
    else if (xStricmp(type, "plume") == 0)
    {
        plan.type = TYPE_PLUME;
        load_plume(plan.plume, k);
    }
    else if (xStricmp(type, "bubble") == 0)
    {
        plan.type = TYPE_BUBBLE;
        load_bubble(plan.bubble, k);
    }
}

// Reads the section of shared settings. An empty section gets a null key pointer with count 0,
// which the search never dereferences. Keys that are absent keep the values zSplashStartup set.
void load_globals(const xIniSection& sec, xIniFile& ini)
{
    xIniValue* keys = sec.count > 0 ? ini.Values + sec.first : nullptr;
    if (sec.count > 1)
    {
        std::qsort(keys, std::size_t(sec.count), sizeof(xIniValue), compare_values);
    }
    const section_keys k{keys, sec.count};
    for (int i = 0; i < kTextureKinds; i++)
    {
        k.hashed(kTextureKeys[i], g_texture_ids[i]);
    }
    k.integer("cone_texture_repeats", g_cone_texture_repeats);
}

// Zeroed memory from the active heap with 64-byte alignment. The zeroes matter: no constructor
// runs on the planners, so they are the defaults for keys that a section leaves out. Callers must
// cope with null.
void* alloc(u32 size, const char* func, int line)
{
    void* p = xMemAlloc(gActiveHeap, size, 64, eMemMgrTag_Splash, 0, "zSplash.cpp", func, line);
    if (p != nullptr)
    {
        std::memset(p, 0, size);
    }
    return p;
}

bool is_globals(const char* name)
{
    return xStricmp(name, "*Globals*") == 0;
}

// ---- emitters --------------------------------------------------------------------

const RwCamera* main_camera()
{
    const xGlobals& g = zGlobalsGet();
    return g.screen != nullptr ? g.screen->icam : nullptr;
}

// Sphere test against the main camera. Without a camera it answers true, so particles are still
// drawn.
bool in_view(const RwCamera* cam, const xVec3& c, f32 r)
{
    if (cam == nullptr)
    {
        return true;
    }
    const RwSphere s{RwV3d{c.x, c.y, c.z}, r};
    return RwCameraFrustumTestSphere(cam, &s) != rwSPHEREOUTSIDE;
}

// The emission count of one part this frame (see the batch layer's
// pattern), with the records filled by `fill(record)`.
template <class P, class Fill>
void emit_part(int system, f32 rate, f32& emitted, f32 dt, Fill fill)
{
    // The system has not been registered. Returning here also leaves the carried fraction alone.
    if (system < 0)
    {
        return;
    }
    // `emitted` carries the fraction between frames. If the batch layer grants the request in
    // full, a rate of 40 at 1/60 s adds 0.667 a frame: the first frame emits nothing, the second
    // reaches 1.333, emits one and keeps 0.333.
    emitted += xParticleBatchRequest(system, rate * dt, 0);
    // Written as a negated test so that a NaN also resets the carry to 0 and does not stay in it
    // for good.
    if (!(emitted > 0.0f))
    {
        emitted = 0.0f;
        return;
    }
    // The integer division counts whole records per block, so this is the number of records the
    // blocks can hold. Capping the carry here also stops a long frame from leaving a debt for
    // later ones.
    const f32 most = f32(k_XPARBATCH_BLOCKS * (k_XPARBATCH_BLOCK_BYTES / int(sizeof(P))));
    if (emitted > most)
    {
        emitted = most;
    }
    int n = int(emitted);
    if (n <= 0)
    {
        return;
    }
    // Taken off before the records are handed out. Records the batch layer then refuses are
    // dropped and not owed to the next frame.
    emitted -= f32(n);
    while (n > 0)
    {
        unsigned char* mem = nullptr;
        // May hand out fewer records than asked for, so the loop asks again for the remainder
        // until the count is met or nothing more is given.
        const int k = xParticleBatchEmit(system, n, &mem);
        if (k <= 0)
        {
            emitted -= f32(int(emitted));
            break;
        }
        P* p = reinterpret_cast<P*>(mem);
        for (int i = 0; i < k; i++)
        {
            fill(p[i]);
        }
        n -= k;
    }
}

// Scales 0..255 to just under 256 so that the truncation in alpha_byte gives the byte back: 255
// becomes 255.99 and ends as 255, 128 becomes 128.49 and ends as 128. The result for 0 is -0.01,
// which is clamped to 0.
f32 particle_alpha(u8 a)
{
    return 1.0039216f * f32(a) - 0.01f;
}

// Starts one emitter of the given type at a position whose height is final. A full or absent pool
// drops the request without a report. For a chain this can be reached from inside update_chains,
// so it may append to the chain pool while that pool is being walked.
void emit_splash_internal(s32 type, const xVec3& loc)
{
    if (type < 0 || type >= g_types_size)
    {
        OSReport("Splash: type %d is not in the table of %d types; nothing is emitted\n", type, g_types_size);
        return;
    }
    splash_planner& plan = g_planners[type];
    switch (plan.type)
    {
    case TYPE_SPLASH:
    {
        if (g_splash == nullptr || g_splash_size >= MAX_SPLASH_EMITTERS)
        {
            return;
        }
        splash_emitter& e = g_splash[g_splash_size++];
        // Copies the precomputed state from refresh_splash, so a live splash no longer depends on
        // the planner and later edits affect new splashes only.
        e = plan.splash.initial;
        e.center = loc;
        // A random texture offset per cone, so that cones next to each other do not show the same
        // pattern.
        e.u = U();
        if (plan.splash.cone.sound_group_id != 0)
        {
            if (g_sound_hook != nullptr)
            {
                g_sound_hook(plan.splash.cone.sound_group_id, loc);
            }
            else
            {
                xSndMgrPlay(xSndMgrGetSoundGroup(plan.splash.cone.sound_group_id), 0, &loc);
            }
        }
        break;
    }
    case TYPE_PLUME:
        if (g_plume != nullptr && g_plume_size < MAX_PLUME_EMITTERS)
        {
            plume_emitter& e = g_plume[g_plume_size++];
            e = plan.plume.initial;
            e.center = loc;
        }
        break;
    case TYPE_BUBBLE:
        if (g_bubble != nullptr && g_bubble_size < MAX_BUBBLE_EMITTERS)
        {
            bubble_emitter& e = g_bubble[g_bubble_size++];
            e = plan.bubble.initial;
            e.center = loc;
        }
        break;
    case TYPE_CHAIN:
        if (g_chain != nullptr && g_chain_size < MAX_CHAIN_EMITTERS)
        {
            // Holds a pointer to the planner's chain, unlike the other emitters, which copy their
            // state. Edits to the links therefore reach chains already running, and the planners
            // must outlive them.
            g_chain[g_chain_size++] = chain_emitter{&plan.chain, loc, 0.0f, 0};
        }
        break;
    default:
        break;
    }
}

// Steps of one chain pass: chains started by chains are played in the
// pass that starts them, so a chain that names itself at time 0 would
// otherwise replace itself for ever; what is left waits for the next frame.
constexpr int kChainPassSteps = 4 * MAX_CHAIN_EMITTERS * (MAX_CHAIN_LINKS + 1);

// Advances each chain's clock and emits the links whose time has come. A chain that finishes is
// replaced by the last one in the pool, which is then handled at the same index.
void update_chains(f32 dt)
{
    int i = 0;
    int steps = kChainPassSteps;
    while (i < g_chain_size && steps-- > 0)
    {
        chain_emitter& e = g_chain[i];
        e.time += dt;
        const chain_config& c = *e.chain;
        // Working copies for the link loop. next_link is written back once after the loop, through
        // the index.
        s32 next = e.next_link;
        const xVec3 loc = e.loc;
        const f32 time = e.time;
        // Links are sorted by time, so the first one still in the future ends the loop. A long
        // frame can emit several: with links at 0.1, 0.2 and 0.5 and the time going from 0 to 0.3,
        // the first two go out together.
        while (next < c.links_size && !(c.ordered_links[next].time > time))
        {
            s32 type = c.ordered_links[next].type;
            if (type == -1 && g_types_size > 0)
            {
                // "Randomize", which only the menu sets.
                type = s32(xrand_RandomInt32() % u32(g_types_size));
            }
            emit_splash_internal(type, loc);
            next++;
        }
        // A chain emitted above may have been appended: `e` stays in place.
        g_chain[i].next_link = next;
        // Covers a chain with no links too, which ends on its first update.
        if (next >= c.links_size)
        {
            g_chain[i] = g_chain[--g_chain_size];
            continue;
        }
        i++;
    }
}

// Rings start in the band between r0, the rim radius before this frame's move, and the rim radius
// after it. A fast cone therefore leaves no gap between the rings of two frames.
void emit_rings(splash_emitter& e, f32 r0, f32 dt)
{
    const f32 r1 = e.radius + e.dxz;
    emit_part<ring_particle>(g_system_ids[SYS_RING], e.ring.rate, e.ring.emitted, dt, [&](ring_particle& p) {
        const f32 ang = kTwoPi * U();
        const f32 r = r0 + (r1 - r0) * U();
        p = ring_particle{};
        p.loc = xVec3{e.center.x + r * std::cos(ang), e.center.y, e.center.z + r * std::sin(ang)};
        p.age_rate = e.ring.age_rate_min + e.ring.age_rate_delta * U();
        xASSERTMSG(p.age_rate > 0.0f, "p->age_rate > 0.0f");
        p.size = 0.0f;
        // Age runs from 0 to 1 at age_rate, so this speed brings the ring to its drawn size
        // exactly at the end of its life. For a life of 2 s and a size of 3, the rate is 0.5 and
        // the speed 1.5 per second.
        p.size_vel = p.age_rate * (e.ring.size_min + e.ring.size_delta * U());
        p.color = e.ring.color;
        p.alpha = particle_alpha(e.ring.color.a);
        const f32 spin = kTwoPi * U();
        // Cosine and sine of a fixed random turn, stored so that update_ring_particles can build
        // its matrix without trigonometry.
        p.rx = std::cos(spin);
        p.rz = std::sin(spin);
        p.fade_in = 0;
    });
}

// Streaks start on the cone's base circle and fly along its side: outward by dxz and up by dy.
void emit_streaks(splash_emitter& e, f32 dt)
{
    emit_part<streak_particle>(g_system_ids[SYS_STREAK], e.streak.rate, e.streak.emitted, dt, [&](streak_particle& p) {
        const f32 ang = kTwoPi * U();
        const f32 c = std::cos(ang), s = std::sin(ang);
        p = streak_particle{};
        p.loc = xVec3{e.center.x + e.radius * c, e.center.y, e.center.z + e.radius * s};
        const f32 speed = e.streak.vel_min + e.streak.vel_delta * U();
        // The slope vector is not normalized, so `speed` is a multiplier of the cone's current
        // size. With dxz 1, dy 2 and speed 3 the streak moves 3 outward and 6 up per second.
        p.vel = xVec3{speed * e.dxz * c, speed * e.dy, speed * e.dxz * s};
        p.width = e.streak.width;
        p.age_rate = e.streak.age_rate_min + e.streak.age_rate_delta * U();
        p.length_max = e.streak.length;
        p.length_vel = speed;
        p.y_accel = e.streak.y_accel;
        p.color = e.streak.color;
        p.alpha = particle_alpha(e.streak.color.a);
    });
}

// Ages and moves the cones and emits their particles. Age is normalized, 0 at birth and 1 at
// death, and the emission windows are compared in the same scale.
void update_splashes(f32 dt)
{
    int i = 0;
    while (i < g_splash_size)
    {
        splash_emitter& e = g_splash[i];
        e.age += e.age_rate * dt;
        // The last splash fills the hole and i stays put, so the splash moved here still gets its
        // update this frame.
        if (!(e.age < 1.0f))
        {
            g_splash[i] = g_splash[--g_splash_size];
            continue;
        }
        // Rim radius and height before the move. Mist and rings are spread between these and the
        // values after the move, so both must be taken before the lines below.
        const f32 r0 = e.radius + e.dxz;
        const f32 y0 = e.dy;
        e.radius += e.radius_vel * dt;
        e.dxz += e.dxz_vel * dt;
        // The velocity gained this frame. Half of it goes into the height, which makes the step
        // exact for constant acceleration: from rest at -2 over 1 s, the height changes by -1 and
        // the velocity by -2.
        const f32 a = e.dy_accel * dt;
        e.dy += e.dy_vel * dt + 0.5f * a * dt;
        e.dy_vel += a;
        // The cone's rim does not sink below its base, although dy_vel goes on falling.
        if (e.dy < 0.0f)
        {
            e.dy = 0.0f;
        }
        emit_part<mist_particle>(g_system_ids[SYS_MIST], e.mist.rate, e.mist.emitted, dt,
                                 [&](mist_particle& p) { make_mist_particle(p, e, r0, y0); });
        if (e.ring.emit_begin <= e.age && e.age <= e.ring.emit_end)
        {
            emit_rings(e, r0, dt);
        }
        if (e.age <= e.streak.emit_end)
        {
            emit_streaks(e, dt);
        }
        // Checked after the emission, so the frame that crosses the end still emits mist. A rate
        // of 0 then requests nothing for the rest of the cone's life.
        if (e.age >= e.mist.emit_end)
        {
            e.mist.rate = 0.0f;
        }
        i++;
    }
}

// Plumes run on seconds and stop at emit_end. Particles already emitted belong to the batch system
// and live on without their emitter.
void update_plumes(f32 dt)
{
    int i = 0;
    while (i < g_plume_size)
    {
        plume_emitter& e = g_plume[i];
        e.emit_time += dt;
        if (!(e.emit_time < e.emit_end))
        {
            g_plume[i] = g_plume[--g_plume_size];
            continue;
        }
        emit_part<plume_particle>(g_system_ids[SYS_PLUME], e.rate, e.emitted, dt, [&](plume_particle& p) {
            const f32 ang = kTwoPi * U();
            // The square root spreads the points evenly over the disc. A plain random radius would
            // crowd them at the centre, since an inner ring has less area than an outer one.
            const f32 rr = e.radius * std::sqrt(U());
            p = plume_particle{};
            p.loc = xVec3{e.center.x + rr * std::cos(ang), e.center.y, e.center.z + rr * std::sin(ang)};
            const f32 speed = e.vel_min + e.vel_delta * (U() - 0.5f);
            // vel_angle is the full opening, so a value of 30 degrees tilts by up to 15 either
            // way. The velocity below is built round the y axis: with both angles 0 it is (0,
            // speed, 0).
            const f32 pitch = e.vel_angle * (U() - 0.5f);
            const f32 roll = e.vel_angle * (U() - 0.5f);
            p.vel = xVec3{std::sin(roll) * speed * std::cos(pitch), std::cos(roll) * speed * std::cos(pitch),
                          -speed * std::sin(pitch)};
            p.age_rate = e.age_rate_min + e.age_rate_delta * U();
            p.y_accel = e.y_accel;
            p.color = e.color;
            p.size = e.size_min + e.size_delta * U();
            // Brings the size to size * size_scale at age 1. With size 1, scale 3 and a life of 2
            // s, the speed is 0.5 * (3 - 1) = 1 per second and the particle ends at 3.
            p.size_vel = p.age_rate * (p.size * e.size_scale - p.size);
        });
        i++;
    }
}

void update_bubbles(f32 dt)
{
    int i = 0;
    while (i < g_bubble_size)
    {
        bubble_emitter& e = g_bubble[i];
        e.age += e.age_rate * dt;
        if (!(e.age < 1.0f))
        {
            g_bubble[i] = g_bubble[--g_bubble_size];
            continue;
        }
        i++;
    }
}

// Converts to a byte by cutting the fraction. Values of 255 and up give 255, and negative values
// and NaN give 0, so the cast never sees a number out of range.
u8 alpha_byte(f32 v)
{
    if (!(v > 0.0f))
    {
        return 0;
    }
    return v >= 255.0f ? u8(255) : u8(v);
}

// Shared pass of the particle callbacks: `step` ages and moves a record and returns false when it
// is dead, `draw` writes it to the pool. The return value is the number of live records, packed at
// the front.
template <class P, class Step, class Draw>
int walk(unsigned char* records, int count, ptank_pool& pool, f32 dt, Step step, Draw draw)
{
    const RwCamera* cam = main_camera();
    P* p = reinterpret_cast<P*>(records);
    int i = 0;
    while (i < count)
    {
        P& r = p[i];
        f32 radius = 0.0f;
        if (!step(r, dt, radius))
        {
            // The last record takes the dead one's place and i does not advance, so the moved
            // record is stepped too. Record order is not kept.
            r = p[--count];
            continue;
        }
        // Culling skips the drawing alone. The record was already stepped, so particles off screen
        // go on ageing and dying.
        if (in_view(cam, r.loc, radius))
        {
            draw(r, pool);
            // `draw` advances this same pool through the caller's cursor, and an invalid pool has
            // no room left. Returning i counts just the records before this one.
            if (!pool.valid())
            {
                return i;
            }
        }
        i++;
    }
    return count;
}

// Looks up the textures and registers the particle systems, or replaces them when they exist.
// Scene enter uses the first path, and the texture tweaks use the second to apply a changed
// texture at once.
void texture_refresh()
{
    g_cone_texture = g_texture_ids[0] != 0
                         ? static_cast<RwTexture*>(xSTFindAssetOfType(g_texture_ids[0], xFourCC("RWTX")))
                         : nullptr;
    struct
    {
        ptank_group_type layout;
        int texture;
        int stride;
        xParticleBatchUpdate update;
    } const kinds[SYS_COUNT] = {
        {PGT_POS_COLOR_SIZE, 1, int(sizeof(mist_particle)), update_mist_particles},
        {PGT_COLOR_MAT, 2, int(sizeof(ring_particle)), update_ring_particles},
        {PGT_COLOR_MAT, 3, int(sizeof(streak_particle)), update_streak_particles},
        {PGT_POS_COLOR_SIZE, 4, int(sizeof(plume_particle)), update_plume_particles},
        {PGT_COLOR_MAT, 6, 48, update_ring_particles},
        {PGT_POS_COLOR_SIZE, 7, 48, update_plume_particles},
    };
    for (int s = 0; s < SYS_COUNT; s++)
    {
        xParticleBatchSystem d{};
        d.pool_type = kinds[s].layout;
        const u32 id = g_texture_ids[kinds[s].texture];
        // The lookup is skipped for id 0, leaving the texture null.
        d.rs.texture = id != 0 ? static_cast<RwTexture*>(xSTFindAssetOfType(id, xFourCC("RWTX"))) : nullptr;
        // Source alpha with a destination factor of one adds the particle's light to the picture,
        // so the result does not depend on draw order and fading alpha to 0 removes a particle
        // smoothly.
        d.rs.src_blend = rwBLENDSRCALPHA;
        d.rs.dst_blend = rwBLENDONE;
        d.rs.flags = 0;
        d.order_group = 0;
        d.order_index = 0;
        // Rounds up to a multiple of 4: 48 stays 48, 50 becomes 52.
        d.stride = (kinds[s].stride + 3) & ~3;
        d.update = kinds[s].update;
        d.context = nullptr;
        // Relies on zSplashSceneEnter having reset the ids to -1. An id kept from an earlier scene
        // would send this down the replace path.
        if (g_system_ids[s] == -1)
        {
            g_system_ids[s] = xParticleBatchAddSystem(d, "zSplash.cpp", __LINE__);
        }
        else
        {
            xParticleBatchReplaceSystem(g_system_ids[s], d);
        }
    }
}

// Room for 32 vertices per cone and 2 more to join it to the one before. The first cone needs no
// join, so a full pool leaves 2 unused.
RwIm3DVertex g_cone_verts[MAX_SPLASH_EMITTERS * 34];

// Writes the live cones into g_cone_verts as one triangle strip and returns the vertex count. Each
// cone is 16 pairs of a base and a rim vertex: 15 steps round the circle and a closing pair.
int build_cones()
{
    int n = 0;
    const f32 du = f32(g_cone_texture_repeats) / 15.0f;
    for (int i = 0; i < g_splash_size; i++)
    {
        const splash_emitter& e = g_splash[i];
        if (i > 0)
        {
            // Repeats the last vertex of the previous cone and then the first of this one. The
            // triangles formed across the gap have no area, so one strip can hold separate cones.
            // The position below must equal the first base vertex, the one at x 0 and z 1.
            g_cone_verts[n] = g_cone_verts[n - 1];
            n++;
            RwIm3DVertex& j = g_cone_verts[n++];
            j = RwIm3DVertex{};
            j.objVertex = RwV3d{e.center.x, e.center.y, e.center.z + e.radius};
        }
        const f32 alpha = e.alpha_start + e.alpha_delta * e.age;
        const RwRGBA color{255, 255, 255, alpha_byte(alpha)};
        f32 u = e.u;
        f32 sx = 0.0f, sz = 1.0f;
        auto pair = [&](f32 x, f32 z) {
            RwIm3DVertex& b = g_cone_verts[n++];
            b = RwIm3DVertex{};
            b.objVertex = RwV3d{e.center.x + e.radius * x, e.center.y, e.center.z + e.radius * z};
            b.color = color;
            b.u = u;
            b.v = 0.0f;
            RwIm3DVertex& t = g_cone_verts[n++];
            // The rim vertex starts as a copy of the base vertex, sharing colour and u, and is
            // then moved out by dxz and up by dy.
            t = b;
            t.objVertex.x += e.dxz * x;
            t.objVertex.y += e.dy;
            t.objVertex.z += e.dxz * z;
            t.v = 1.0f;
        };
        for (int s = 0; s < 15; s++)
        {
            pair(sx, sz);
            // Turns (sx, sz) by 24 degrees, whose cosine and sine are the two constants, and 15
            // such steps make 360. Both new values need both old ones, so they are computed before
            // either is stored.
            const f32 nz = 0.9135454f * sz - 0.4067366f * sx;
            const f32 nx = 0.9135454f * sx + 0.4067366f * sz;
            sx = nx;
            sz = nz;
            u += du;
        }
        // Closes the circle with the exact starting direction, not the turned one, so rounding
        // cannot open a seam. u has by now advanced by the full repeat count.
        pair(0.0f, 1.0f);
    }
    return n;
}
} // namespace

// Places one mist particle on the band the cone's rim swept this frame, from (r0, y0) to its
// present radius and height, and picks its life so that it ends about when it falls back to the
// starting height. Returns false after MAX_MIST_REDRAWS draws without a usable one.
bool make_mist_particle(mist_particle& p, const splash_emitter& e, f32 r0, f32 y0)
{
    const f32 r1 = e.radius + e.dxz;
    const f32 y1 = e.dy;
    const f32 cy = e.center.y + y0;
    const f32 A = e.mist.y_accel;
    // The cone's own upward speed, limited to the range from 0 to mist.y_vel. Mist from a falling
    // cone starts at rest and is not thrown downward.
    const f32 V0 = e.dy_vel > e.mist.y_vel ? e.mist.y_vel : (e.dy_vel <= 0.0f ? 0.0f : e.dy_vel);
    p = mist_particle{};
    for (int tries = 0; tries < MAX_MIST_REDRAWS; tries++)
    {
        const f32 ang = kTwoPi * U();
        const f32 t = U();
        // The same t drives radius and height, so the points lie on the line between the old and
        // the new rim and not anywhere in the box around it.
        const f32 r = r0 + (r1 - r0) * t;
        p.loc = xVec3{e.center.x + r * std::cos(ang), cy + (y1 - y0) * t, e.center.z + r * std::sin(ang)};
        p.size = e.mist.size_start + e.mist.size_delta * U();
        p.size_vel = e.mist.size_vel * p.size;
        const f32 Yc = p.loc.y + p.size * 0.5f - cy;
        const f32 Vc = V0 + p.size_vel * 0.5f;
        // The discriminant of Yc + Vc * t + A * t * t / 2 = 0, the moment the particle is back at
        // height cy. Yc and Vc include half the size and half its growth. A negative value means
        // that moment does not exist, so another position and size are drawn.
        const f32 det = Vc * Vc - 2.0f * A * Yc;
        if (!(det >= 0.0f))
        {
            continue;
        }
        // The later root for a downward A. With Yc 1, Vc 0 and A -8, det is 16 and the age is -4 /
        // -8 = 0.5 s, so age_rate becomes 2.
        const f32 max_age = (-Vc - std::sqrt(det)) / A;
        // Fall times of a millisecond or less and of a second or more use the configured life. The
        // lower bound also keeps the division away from zero.
        p.age_rate = (max_age > 0.001f && max_age < 1.0f) ? 1.0f / max_age : e.mist.age_rate;
        p.age = 0.0f;
        p.y_vel = V0;
        p.y_accel = A;
        p.color = e.mist.color;
        p.alpha = particle_alpha(e.mist.color.a);
        return true;
    }
    // Dropped: dead at the next pass, never drawn.
    p = mist_particle{};
    p.age = 1.0f;
    return false;
}

// Builds the type table from the INI text: sort the sections, split off the globals, name the
// planners, sort the names, then read the values. Names are copied into the planners and textures
// reduced to hashes, so the table keeps nothing of the parsed file. Empty or unreadable text
// leaves a table of no types.
void load_ini_configs(char* text, s32 length)
{
    g_planners = nullptr;
    g_mappings = nullptr;
    g_types_size = 0;
    if (text == nullptr || length <= 0)
    {
        return;
    }
    xIniFile* ini = xIniParse(text, length);
    if (ini == nullptr)
    {
        return;
    }
    const s32 count = ini->NumSections;
    // Sorts a copy and leaves the parsed file's section array alone. The entries still refer to
    // the shared value array by index, so they stay valid after being moved.
    xIniSection* sorted =
        count > 0 ? static_cast<xIniSection*>(iMemMgrMalloc(u32(count) * u32(sizeof(xIniSection)), 0)) : nullptr;
    if (sorted != nullptr)
    {
        std::memcpy(sorted, ini->Sections, std::size_t(count) * sizeof(xIniSection));
        std::qsort(sorted, std::size_t(count), sizeof(xIniSection), compare_sections);
        // Keep the first of equal names, read the globals at once.
        s32 kept = 0;
        for (s32 i = 0; i < count; i++)
        {
            // Equal names are neighbours after the sort. `kept` never passes i, so sorted[i - 1]
            // still holds its own section even though the kept ones are moved forward in the same
            // array.
            if (i > 0 && compare_names(sorted[i].sec, sorted[i - 1].sec) == 0)
            {
                continue;
            }
            if (is_globals(sorted[i].sec))
            {
                // The globals are not a type: they are read here and left out of the kept
                // sections, so they take no type number.
                load_globals(sorted[i], *ini);
                continue;
            }
            sorted[kept++] = sorted[i];
        }
        g_types_size = kept;
        if (kept > 0)
        {
            g_planners = static_cast<splash_planner*>(
                alloc(u32(kept) * u32(sizeof(splash_planner)), "load_ini_configs", __LINE__));
            g_mappings =
                static_cast<type_mapping*>(alloc(u32(kept) * u32(sizeof(type_mapping)), "load_ini_configs", __LINE__));
            // Without both arrays the table counts as empty, so the loops below and later lookups
            // do not touch a null pointer.
            if (g_planners == nullptr || g_mappings == nullptr)
            {
                g_types_size = 0;
            }
        }
        for (s32 i = 0; i < g_types_size; i++)
        {
            splash_planner& plan = g_planners[i];
            const std::size_t len = std::strlen(sorted[i].sec);
            if (len >= std::size_t(MAX_NAME))
            {
                OSReport("SPLASH.INI: section name \"%s\" is longer than %d characters and is cut\n", sorted[i].sec,
                         MAX_NAME - 1);
            }
            std::strncpy(plan.name, sorted[i].sec, MAX_NAME - 1);
            plan.name[MAX_NAME - 1] = '\0';
            plan.type = TYPE_SPLASH;
            // The mapping stores the pointer to the planner's cut name, so lookups match what was
            // stored and not the longer name in the file.
            g_mappings[i] = type_mapping{plan.name, i};
        }
        // Two names equal in their first 63 characters now match alike;
        // the lookup finds one of them.
        if (g_types_size > 1)
        {
            std::qsort(g_mappings, std::size_t(g_types_size), sizeof(type_mapping), compare_mappings);
        }
        // A separate pass because load_chain looks up types by name. With the values read in the
        // loop above, a chain could not find a type whose section comes later.
        for (s32 i = 0; i < g_types_size; i++)
        {
            load_planner(g_planners[i], sorted[i], *ini);
        }
        iMemMgrFree(sorted);
    }
    xIniDestroy(ini);
}

s32 types_size()
{
    return g_types_size;
}

splash_planner* planners()
{
    return g_planners;
}

// The index follows kTextureKeys. An index out of range gives 0, the same answer as a texture that
// is not set.
u32 texture_id(int kind)
{
    return kind >= 0 && kind < kTextureKinds ? g_texture_ids[kind] : 0;
}

s32 cone_texture_repeats()
{
    return g_cone_texture_repeats;
}

// Turns the raw values into the state a new splash starts with, so that emitting is a plain copy.
// Times in seconds become fractions of the cone's life. cone.life, cone.dy_airtime and the
// particle lives are divisors and must not be 0.
void refresh_splash(splash_config& cfg)
{
    splash_emitter& e = cfg.initial;
    const f32 ilife = 1.0f / cfg.cone.life;
    e = splash_emitter{};
    e.age = 0.0f;
    e.age_rate = ilife;
    e.radius = cfg.cone.radius_birth;
    // Age runs from 0 to 1 over the life, so dividing by the life makes radius and dxz arrive at
    // their death values as the cone dies.
    e.radius_vel = ilife * (cfg.cone.radius_death - cfg.cone.radius_birth);
    e.dxz = cfg.cone.dxz_birth;
    e.dxz_vel = ilife * (cfg.cone.dxz_death - cfg.cone.dxz_birth);
    // The half makes the truncation in alpha_byte round to the nearest value as the alpha moves
    // between its two ends.
    e.alpha_start = f32(cfg.cone.alpha_birth) + 0.5f;
    e.alpha_delta = f32(cfg.cone.alpha_death - cfg.cone.alpha_birth);
    e.u = 0.0f;
    const f32 B = cfg.cone.dy_birth, M = cfg.cone.dy_max, T = cfg.cone.dy_airtime;
    // Solves for a rim that starts at height B, peaks at M and is back at 0 after T seconds. With
    // B 0, M 1 and T 2, s is 1, the speed 2 and the acceleration -2: the height is 1 at 1 s and 0
    // at 2 s. The root needs a maximum no lower than the birth height.
    const f32 s = std::sqrt(M * (M - B));
    e.dy = B;
    e.dy_vel = 2.0f * (s + M - B) / T;
    e.dy_accel = -2.0f * (2.0f * s + 2.0f * M - B) / (T * T);
    // The mist stops when the rim is back at the base. An airtime of 1 s in a life of 2 s gives
    // age 0.5.
    e.mist.emit_end = cfg.cone.dy_airtime * ilife;
    e.mist.rate = cfg.mist.rate;
    e.mist.emitted = 0.0f;
    e.mist.age_rate = 1.0f / cfg.mist.life;
    e.mist.size_start = cfg.mist.size_min;
    e.mist.size_delta = cfg.mist.size_max - cfg.mist.size_min;
    e.mist.size_vel = cfg.mist.size_scale * cfg.mist.life;
    e.mist.color = cfg.mist.color;
    e.mist.y_vel = cfg.mist.y_vel;
    e.mist.y_accel = cfg.mist.y_accel;
    e.ring.emit_begin = cfg.ring.emit_begin * ilife;
    e.ring.emit_end = cfg.ring.emit_end * ilife;
    e.ring.rate = cfg.ring.rate;
    e.ring.emitted = 0.0f;
    // Random lives are drawn as rates: the longest life gives the lowest rate. Lives of 1 to 2 s
    // give rates from 0.5 up to 1, so shorter lives are less frequent than an even draw of seconds
    // would make them.
    e.ring.age_rate_min = 1.0f / cfg.ring.life_max;
    e.ring.age_rate_delta = 1.0f / cfg.ring.life_min - 1.0f / cfg.ring.life_max;
    e.ring.size_min = cfg.ring.size_min;
    e.ring.size_delta = cfg.ring.size_max - cfg.ring.size_min;
    e.ring.color = cfg.ring.color;
    e.streak.emit_end = cfg.streak.emit_end * ilife;
    e.streak.rate = cfg.streak.rate;
    e.streak.emitted = 0.0f;
    e.streak.age_rate_min = 1.0f / cfg.streak.life_max;
    e.streak.age_rate_delta = 1.0f / cfg.streak.life_min - 1.0f / cfg.streak.life_max;
    e.streak.vel_min = cfg.streak.vel_min;
    e.streak.vel_delta = cfg.streak.vel_max - cfg.streak.vel_min;
    e.streak.width = cfg.streak.width;
    e.streak.length = cfg.streak.length;
    e.streak.y_accel = cfg.streak.y_accel;
    e.streak.color = cfg.streak.color;
}

// The plume's counterpart of refresh_splash. emit_end stays in seconds, as update_plumes counts
// seconds, and life_min and life_max must not be 0.
void refresh_plume(plume_config& cfg)
{
    plume_emitter& e = cfg.initial;
    e = plume_emitter{};
    e.emit_end = cfg.emit_end;
    e.rate = cfg.rate;
    e.radius = cfg.radius;
    e.vel_min = cfg.vel_min;
    e.vel_delta = cfg.vel_max - cfg.vel_min;
    // Degrees to radians: 30 becomes about 0.524.
    e.vel_angle = cfg.vel_angle * 0.0174533f;
    e.size_min = cfg.size_min;
    e.size_delta = cfg.size_max - cfg.size_min;
    e.size_scale = cfg.size_scale;
    e.age_rate_min = 1.0f / cfg.life_max;
    e.age_rate_delta = 1.0f / cfg.life_min - 1.0f / cfg.life_max;
    e.y_accel = cfg.y_accel;
    e.color = cfg.color;
}

// Clamps the link count, writes it back, and rebuilds ordered_links from links. The unsorted array
// is the one that loading and the menu edit, the sorted one is what update_chains plays, so a
// change to the first has no effect until this runs.
void refresh_chain(chain_config& chain)
{
    const s32 n = chain.links_size < 0 ? 0 : (chain.links_size > MAX_CHAIN_LINKS ? MAX_CHAIN_LINKS : chain.links_size);
    chain.links_size = n;
    std::memcpy(chain.ordered_links, chain.links, std::size_t(n) * sizeof(chain_link));
    // Insertion sort: stable, so links of one time keep their file order.
    for (s32 i = 1; i < n; i++)
    {
        const chain_link l = chain.ordered_links[i];
        s32 j = i;
        // Moves a link back only past strictly later ones. Times 1, 0, 1 become 0, 1, 1 with the
        // two links of time 1 still in their first order.
        while (j > 0 && compare_links(&chain.ordered_links[j - 1], &l) > 0)
        {
            chain.ordered_links[j] = chain.ordered_links[j - 1];
            j--;
        }
        chain.ordered_links[j] = l;
    }
}

// Hands out the live pool itself, null outside a scene. The pointer and the size hold until the
// next emit or update, which may add, remove or move entries.
splash_emitter* splash_emitters(int& size)
{
    size = g_splash_size;
    return g_splash;
}

plume_emitter* plume_emitters(int& size)
{
    size = g_plume_size;
    return g_plume;
}

bubble_emitter* bubble_emitters(int& size)
{
    size = g_bubble_size;
    return g_bubble;
}

chain_emitter* chain_emitters(int& size)
{
    size = g_chain_size;
    return g_chain;
}

// The index follows the SYS_ order. An index out of range gives -1, the same answer as a system
// that is not registered.
int system_id(int kind)
{
    return kind >= 0 && kind < SYS_COUNT ? g_system_ids[kind] : -1;
}

// Batch callback for mist. The pool passed in must have the layout named for this callback in
// texture_refresh, since the cast to the cursor type is not checked.
int update_mist_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    return walk<mist_particle>(
        records, count, pool, dt,
        [](mist_particle& p, f32 t, f32& radius) {
            p.age += p.age_rate * t;
            if (!(p.age < 1.0f))
            {
                return false;
            }
            const f32 a = p.y_accel * t;
            // Moves by the speed at the middle of the step, the old speed plus half the gain,
            // which is exact for constant acceleration and matches the fall time worked out in
            // make_mist_particle.
            p.loc.y += t * (p.y_vel + a * 0.5f);
            p.y_vel += a;
            p.size += p.size_vel * t;
            radius = p.size;
            return true;
        },
        [&cursor](const mist_particle& p, ptank_pool&) {
            cursor.next();
            if (!cursor.valid())
            {
                return;
            }
            xColor_tag c = p.color;
            // Fades in a straight line from full alpha at birth to 0 at age 1, so a record is
            // invisible by the time it is removed.
            c.a = alpha_byte(p.alpha * (1.0f - p.age));
            *cursor.color = c;
            *cursor.pos = p.loc;
            *cursor.size = xVec2{p.size, p.size};
        });
}

// Batch callback for flat sprites that grow from their starting size. The trail entry in
// texture_refresh names it as well as the ring entry.
int update_ring_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__color_mat&>(pool);
    return walk<ring_particle>(
        records, count, pool, dt,
        [](ring_particle& p, f32 t, f32& radius) {
            p.age += p.age_rate * t;
            if (!(p.age < 1.0f))
            {
                return false;
            }
            p.size += p.size_vel * t;
            radius = p.size;
            return true;
        },
        [&cursor](const ring_particle& p, ptank_pool&) {
            cursor.next();
            if (!cursor.valid())
            {
                return;
            }
            xColor_tag c = p.color;
            // With fade_in set, alpha climbs over the first fifth of the life: age 0.1 gives half.
            // emit_rings sets it to 0, so its rings start at full alpha and fade evenly.
            c.a = (p.fade_in != 0 && p.age < 0.2f) ? alpha_byte(p.alpha * p.age / 0.2f)
                                                   : alpha_byte(p.alpha * (1.0f - p.age));
            *cursor.color = c;
            xMat4x3& m = *cursor.mat;
            // Both axes have no y part and stand at right angles to each other, so the sprite lies
            // flat, turned by the angle stored at birth and scaled by the present size.
            m.right = xVec3{p.rx * p.size, 0.0f, p.rz * p.size};
            m.up = xVec3{-p.rz * p.size, 0.0f, p.rx * p.size};
            m.pos = p.loc;
        });
}

int update_streak_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__color_mat&>(pool);
    // The camera's view direction, read once for the whole batch. Without a camera or its frame,
    // the world z axis stands in.
    xVec3 at{0.0f, 0.0f, 1.0f};
    if (const RwCamera* cam = main_camera())
    {
        if (RwFrame* f = RwCameraGetFrame(cam))
        {
            const RwMatrix* m = RwFrameGetMatrix(f);
            at = xVec3{m->at.x, m->at.y, m->at.z};
        }
    }
    return walk<streak_particle>(
        records, count, pool, dt,
        [](streak_particle& p, f32 t, f32& radius) {
            p.age += p.age_rate * t;
            if (!(p.age < 1.0f))
            {
                return false;
            }
            p.vel.y += p.y_accel * t;
            p.loc.x += p.vel.x * t;
            p.loc.y += p.vel.y * t;
            p.loc.z += p.vel.z * t;
            p.length += p.length_vel * t;
            radius = p.width;
            return true;
        },
        [&cursor, at](streak_particle& p, ptank_pool&) {
            cursor.next();
            if (!cursor.valid())
            {
                return;
            }
            // The length is limited when drawn and written back to the record. A streak out of
            // view keeps growing and is cut to the limit when it is next drawn.
            if (p.length > p.length_max)
            {
                p.length = p.length_max;
            }
            xColor_tag c = p.color;
            c.a = alpha_byte(p.alpha * (1.0f - p.age));
            *cursor.color = c;
            const xVec3& v = p.vel;
            // The cross product of velocity and view direction is square to both, so the quad
            // keeps its length along the flight and turns its flat side to the camera as far as
            // that allows.
            xVec3 right{v.y * at.z - v.z * at.y, v.z * at.x - v.x * at.z, v.x * at.y - v.y * at.x};
            const f32 rl = std::sqrt(right.x * right.x + right.y * right.y + right.z * right.z);
            // A streak flying straight along the view has no cross product. The guard gives it
            // zero width where the division would give NaN; the velocity below is guarded the same
            // way.
            const f32 rs = rl > 0.0f ? p.width / rl : 0.0f;
            const f32 vl = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
            const f32 us = vl > 0.0f ? p.length / vl : 0.0f;
            xMat4x3& m = *cursor.mat;
            m.right = xVec3{right.x * rs, right.y * rs, right.z * rs};
            m.up = xVec3{v.x * us, v.y * us, v.z * us};
            // Puts the centre half a length behind the particle, so the streak trails from loc and
            // does not stick out ahead of it.
            m.pos = xVec3{p.loc.x - m.up.x * 0.5f, p.loc.y - m.up.y * 0.5f, p.loc.z - m.up.z * 0.5f};
        });
}

int update_plume_particles(unsigned char* records, int count, ptank_pool& pool, float dt, void*)
{
    auto& cursor = static_cast<ptank_pool__pos_color_size&>(pool);
    // Read once per batch, so the particles of one pass share one curve even though the menu can
    // change the factors.
    const f32 c1 = plume_alpha_coeff1, c2 = plume_alpha_coeff2, c3 = plume_alpha_coeff3;
    return walk<plume_particle>(
        records, count, pool, dt,
        [](plume_particle& p, f32 t, f32& radius) {
            p.age += p.age_rate * t;
            if (!(p.age < 1.0f))
            {
                return false;
            }
            p.vel.y += p.y_accel * t;
            p.loc.x += p.vel.x * t;
            p.loc.y += p.vel.y * t;
            p.loc.z += p.vel.z * t;
            p.size += p.size_vel * t;
            radius = p.size;
            return true;
        },
        [&cursor, c1, c2, c3](const plume_particle& p, ptank_pool&) {
            cursor.next();
            if (!cursor.valid())
            {
                return;
            }
            xColor_tag c = p.color;
            const f32 a = p.age;
            // The curve can exceed 1 in the middle of the life: at age 0.5 the starting factors
            // give 4.03 - 3.70 + 0.84 = 1.18. From 1 upward the alpha keeps the configured value,
            // which makes a plateau between fade-in and fade-out.
            const f32 f = c1 * a + c2 * a * a + c3 * a * a * a;
            if (f < 1.0f)
            {
                c.a = alpha_byte(f * f32(p.color.a) + 0.5f);
            }
            *cursor.color = c;
            *cursor.pos = p.loc;
            *cursor.size = xVec2{p.size, p.size};
        });
}

void set_sound_hook(sound_hook hook)
{
    g_sound_hook = hook;
}

// Rebuilds g_cone_verts as a side effect, the same array that zSplashRender fills and draws.
int cone_vertex_count()
{
    return build_cones();
}

#ifdef X_DEBUG
namespace
{
const char* const kKindNames[MAX_TYPE] = {"splash", "plume", "bubble", "chain"};

// Settings of the test entries in the menu. They are file-level state, so they survive a scene
// change.
struct test_state
{
    bool track_player = false;
    f32 emit_rate = 0.0f;
    f32 emit_random_radius = 3.0f;
    xVec3 emit_loc{26.0f, -1.6f, 17.0f};
    int type = 3; // entry of the choice: 0 "Randomize", then the types
    // Splashes due but not yet emitted, with the fraction that carries over between frames.
    f32 owed = 0.0f;
    u32 live = 0; // shown in Stats
};
test_state g_test;

// The choice lists "Randomize" and the type names; the chain links take
// -1 for "Randomize".
std::vector<const char*> g_type_labels;
std::vector<int> g_type_values;

f32 plume_fade_in_time = 0.1f;
f32 plume_fade_out_time = 0.1f;

splash_planner* planner_of(const tweak_info& ti)
{
    return static_cast<splash_planner*>(ti.context);
}

void on_splash(const tweak_info& ti)
{
    if (splash_planner* p = planner_of(ti))
    {
        refresh_splash(p->splash);
    }
}
void on_plume(const tweak_info& ti)
{
    if (splash_planner* p = planner_of(ti))
    {
        refresh_plume(p->plume);
    }
}
void on_bubble(const tweak_info&)
{
    // A bubble derives nothing from its values.
}
void on_chain(const tweak_info& ti)
{
    if (splash_planner* p = planner_of(ti))
    {
        refresh_chain(p->chain);
    }
}
void add_chain_links(splash_planner& p, const char* prefix);
// The number of link entries depends on the chain's size, so the old ones are removed up to the
// maximum, whatever the size was before, and then added anew for the present size.
void on_chain_size(const tweak_info& ti)
{
    splash_planner* p = planner_of(ti);
    if (p == nullptr)
    {
        return;
    }
    char prefix[160];
    std::snprintf(prefix, sizeof(prefix), "FX|Splash|%s|", p->name);
    for (int i = 0; i < MAX_CHAIN_LINKS; i++)
    {
        char name[192];
        // The name must match the group that add_chain_links builds, including the space after the
        // number.
        std::snprintf(name, sizeof(name), "%s%d ", prefix, i);
        xDebugRemoveTweak(name);
    }
    add_chain_links(*p, prefix);
    refresh_chain(p->chain);
}
void on_textures(const tweak_info&)
{
    texture_refresh();
}
void on_go(const tweak_info&)
{
    test_emit();
}

// The plume's alpha curve: 0 at ages 0 and 1, exactly 1 at the fade-in
// time and at 1 minus the fade-out time.
void compute_cubic_coeff(f32& c1, f32& c2, f32& c3, f32 S, f32 T)
{
    const f32 D = S * (S - 1.0f) * T * (T - 1.0f);
    c3 = -(S + T - 1.0f) / D;
    c2 = -(1.0f - S * T - S * S - T * T) / D;
    c1 = -(c2 + c3);
}
void on_plume_fade(const tweak_info& ti)
{
    // The two fades together may not exceed the life. The value being edited gives way: with a
    // fade-out of 0.3, a fade-in set to 0.9 becomes 0.7.
    if (plume_fade_in_time + plume_fade_out_time > 1.0f)
    {
        if (ti.value == &plume_fade_in_time)
        {
            plume_fade_in_time = 1.0f - plume_fade_out_time;
        }
        else
        {
            plume_fade_out_time = 1.0f - plume_fade_in_time;
        }
    }
    compute_cubic_coeff(plume_alpha_coeff1, plume_alpha_coeff2, plume_alpha_coeff3, plume_fade_in_time,
                        1.0f - plume_fade_out_time);
}

// The menu entries receive the addresses of these objects, which is why they are constants at file
// level and not locals of the functions that add the entries.
const tweak_callback kSplash = tweak_callback::create(on_splash);
const tweak_callback kPlume = tweak_callback::create(on_plume);
const tweak_callback kBubble = tweak_callback::create(on_bubble);
const tweak_callback kChain = tweak_callback::create(on_chain);
const tweak_callback kChainSize = tweak_callback::create(on_chain_size);
const tweak_callback kTextures = tweak_callback::create(on_textures);
const tweak_callback kGo = tweak_callback::create(on_go);
const tweak_callback kFade = tweak_callback::create(on_plume_fade);

// Joins prefix and name in one buffer. The result is valid until the next call on the same object,
// so two names from one namer cannot be used in the same call.
struct namer
{
    char text[224];
    const char* operator()(const char* prefix, const char* name)
    {
        std::snprintf(text, sizeof(text), "%s%s", prefix, name);
        return text;
    }
};

// Adds a time and a type choice for each link in use. The choice writes the type number from
// g_type_values into the link, with -1 for the random entry, which update_chains resolves when the
// link is played.
void add_chain_links(splash_planner& p, const char* prefix)
{
    namer n;
    chain_config& c = p.chain;
    const int size = c.links_size < 0 ? 0 : (c.links_size > MAX_CHAIN_LINKS ? MAX_CHAIN_LINKS : c.links_size);
    for (int i = 0; i < size; i++)
    {
        char link[192];
        std::snprintf(link, sizeof(link), "%s%d |", prefix, i);
        xDebugAddTweak(n(link, "time"), &c.links[i].time, 0.0f, 100000.0f, &kChain, &p, DTF_BUFFER);
        xDebugAddSelectTweak(n(link, "type"), &c.links[i].type, g_type_labels.data(), g_type_values.data(),
                             unsigned(g_type_labels.size()), &kChain, &p, DTF_BUFFER);
    }
}

void add_splash(splash_planner& p, const char* prefix)
{
    namer n;
    splash_config& c = p.splash;
    const tweak_callback* cb = &kSplash;
    const f32 big = 1e9f;
    xDebugAddTweak(n(prefix, "cone|life"), &c.cone.life, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|radius_birth"), &c.cone.radius_birth, 0.0f, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|radius_death"), &c.cone.radius_death, 0.0f, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|dxz_birth"), &c.cone.dxz_birth, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|dxz_death"), &c.cone.dxz_death, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|dy_birth"), &c.cone.dy_birth, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|dy_max"), &c.cone.dy_max, 0.0f, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|dy_airtime"), &c.cone.dy_airtime, 0.0f, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|alpha_birth"), &c.cone.alpha_birth, 0, 255, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "cone|alpha_death"), &c.cone.alpha_death, 0, 255, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|rate"), &c.mist.rate, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|size_min"), &c.mist.size_min, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|size_max"), &c.mist.size_max, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|size_scale"), &c.mist.size_scale, -100000.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|life"), &c.mist.life, 0.01f, 10.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|y_vel"), &c.mist.y_vel, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|y_accel"), &c.mist.y_accel, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "mist|color|"), &c.mist.color, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|emit_begin"), &c.ring.emit_begin, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|emit_end"), &c.ring.emit_end, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|life_min"), &c.ring.life_min, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|life_max"), &c.ring.life_max, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|rate"), &c.ring.rate, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|size_min"), &c.ring.size_min, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|size_max"), &c.ring.size_max, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "ring|color|"), &c.ring.color, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|emit_end"), &c.streak.emit_end, 0.01f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|rate"), &c.streak.rate, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|life_min"), &c.streak.life_min, 0.01f, 10.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|life_max"), &c.streak.life_max, 0.01f, 10.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|vel_min"), &c.streak.vel_min, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|vel_max"), &c.streak.vel_max, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|width"), &c.streak.width, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|length"), &c.streak.length, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|y_accel"), &c.streak.y_accel, -big, big, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "streak|color|"), &c.streak.color, cb, &p, DTF_BUFFER);
}

void add_plume(splash_planner& p, const char* prefix)
{
    namer n;
    plume_config& c = p.plume;
    const tweak_callback* cb = &kPlume;
    xDebugAddTweak(n(prefix, "emit_end"), &c.emit_end, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "rate"), &c.rate, 0.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "radius"), &c.radius, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "life_min"), &c.life_min, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "life_max"), &c.life_max, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "vel_min"), &c.vel_min, -100000.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "vel_max"), &c.vel_max, -100000.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "vel_angle"), &c.vel_angle, 0.0f, 360.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "size_min"), &c.size_min, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "size_max"), &c.size_max, 0.0f, 100.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "size_scale"), &c.size_scale, -100000.0f, 100000.0f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "y_accel"), &c.y_accel, -1e9f, 1e9f, cb, &p, DTF_BUFFER);
    xDebugAddTweak(n(prefix, "color|"), &c.color, cb, &p, DTF_BUFFER);
}
} // namespace

void test_emit()
{
    if (g_types_size <= 0)
    {
        return;
    }
    // The choice counts from 1 because entry 0 is the random one. That entry gives -1 and so falls
    // into the random pick below, as does a choice beyond the table.
    s32 type = g_test.type - 1;
    if (type < 0 || type >= g_types_size)
    {
        type = s32(xrand_RandomInt32() % u32(g_types_size));
    }
    const f32 ang = kTwoPi * U();
    // Square root for an even spread over the disc, as in update_plumes.
    const f32 rr = g_test.emit_random_radius * std::sqrt(U());
    const xVec3 at{g_test.emit_loc.x + rr * std::sin(ang), g_test.emit_loc.y, g_test.emit_loc.z + rr * std::cos(ang)};
    zSplashEmit(type, at);
}

void test_update(f32 dt)
{
    // Taken before this frame's test splashes and expiries, so the menu shows the count as the
    // last update left it.
    g_test.live = u32(g_splash_size);
    if (g_test.track_player && globals.players.size() > 0 && globals.players[0] != nullptr)
    {
        const xEnt* p = globals.players[0];
        if (p->model != nullptr && p->model->Mat != nullptr)
        {
            g_test.emit_loc = p->model->Mat->pos;
        }
    }
    if (!(g_test.emit_rate > 0.0f))
    {
        return;
    }
    g_test.owed += g_test.emit_rate * dt;
    int n = int(g_test.owed);
    const int free_slots = MAX_SPLASH_EMITTERS - g_splash_size;
    // Emits no more than the splash pool has free. What does not fit stays in `owed` and is tried
    // again in the next frame.
    n = n < free_slots ? n : free_slots;
    if (n <= 0)
    {
        return;
    }
    g_test.owed -= f32(n);
    for (int i = 0; i < n; i++)
    {
        test_emit();
    }
}

void add_tweaks()
{
    // Rebuilt from scratch at scene enter. This has to come before the entries are added, since
    // those take the vectors' data pointers.
    g_type_labels.assign(1, "Randomize");
    g_type_values.assign(1, -1);
    for (s32 i = 0; i < g_types_size; i++)
    {
        g_type_labels.push_back(g_planners[i].name);
        g_type_values.push_back(i);
    }
    namer n;
    for (s32 i = 0; i < g_types_size; i++)
    {
        splash_planner& p = g_planners[i];
        char prefix[160];
        std::snprintf(prefix, sizeof(prefix), "FX|Splash|%s|", p.name);
        const int kind = p.type >= 0 && p.type < MAX_TYPE ? p.type : 0;
        xDebugAddTweak(n(prefix, "\x01type"), kKindNames[kind], nullptr, nullptr, DTF_BUFFER | DTF_READ_ONLY);
        switch (p.type)
        {
        case TYPE_SPLASH:
            add_splash(p, prefix);
            break;
        case TYPE_PLUME:
            add_plume(p, prefix);
            break;
        case TYPE_BUBBLE:
            xDebugAddTweak(n(prefix, "rate"), &p.bubble.rate, 0.0f, 100000.0f, &kBubble, &p, DTF_BUFFER);
            xDebugAddTweak(n(prefix, "life"), &p.bubble.life, 0.01f, 10.0f, &kBubble, &p, DTF_BUFFER);
            break;
        case TYPE_CHAIN:
            xDebugAddTweak(n(prefix, "\x02Size"), &p.chain.links_size, 0, MAX_CHAIN_LINKS, &kChainSize, &p, DTF_BUFFER);
            add_chain_links(p, prefix);
            break;
        default:
            break;
        }
    }
    const char** tex_labels = nullptr;
    u32* tex_ids = nullptr;
    const int tex_count = zSceneGetTextureTweakMap(tex_labels, tex_ids);
    for (int k = 0; k < kTextureKinds; k++)
    {
        const char* name = n("FX|Splash|\x01Globals|Textures|", kTextureKeys[k]);
        // With a list of the scene's textures each slot becomes a choice by name; without one it
        // is edited as a raw hash. Both routes call on_textures, which registers the systems again
        // with the new texture.
        if (tex_count > 0 && tex_labels != nullptr && tex_ids != nullptr)
        {
            xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(&g_texture_ids[k]), tex_labels, tex_ids,
                                 unsigned(tex_count), &kTextures, nullptr, DTF_BUFFER);
        }
        else
        {
            xDebugAddTweak(name, reinterpret_cast<unsigned int*>(&g_texture_ids[k]), 0u, 0xFFFFFFFFu, &kTextures,
                           nullptr, DTF_BUFFER);
        }
    }
    const char* g = "FX|Splash|\x01Globals|";
    xDebugAddTweak(n(g, "Textures|cone_texture_repeats"), &g_cone_texture_repeats, 1, 1000, &kTextures, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(n(g, "emit_y_bias"), &emit_y_bias, -1.0f, 1.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "zbias"), &zbias, 0.0f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "plume::alpha_coeff1"), &plume_alpha_coeff1, -1e38f, 1e38f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "plume::alpha_coeff2"), &plume_alpha_coeff2, -1e38f, 1e38f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "plume::alpha_coeff3"), &plume_alpha_coeff3, -1e38f, 1e38f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "plume::fade_in_time"), &plume_fade_in_time, 0.001f, 0.999f, &kFade, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "plume::fade_out_time"), &plume_fade_out_time, 0.001f, 0.999f, &kFade, nullptr, DTF_BUFFER);
    // The literal is split because a hex escape takes as many hex digits as follow, and E is one.
    // Written in one piece, the escape would swallow the first letter of the name.
    xDebugAddTweak(n(g, "test|\x01"
                        "Emit"),
                   "Go!", &kGo, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::track_player"), &g_test.track_player, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::emit_rate"), &g_test.emit_rate, 0.0f, 100000.0f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::emit_random_radius"), &g_test.emit_random_radius, 0.0f, 100000.0f, nullptr, nullptr,
                   DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::emit_loc_x"), &g_test.emit_loc.x, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::emit_loc_y"), &g_test.emit_loc.y, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n(g, "test|test::emit_loc_z"), &g_test.emit_loc.z, -1e9f, 1e9f, nullptr, nullptr, DTF_BUFFER);
    // No value list is given here, unlike for the chain links, so g_test.type holds the position
    // in the list, which test_emit turns into a type number.
    xDebugAddSelectTweak(n(g, "test|type"), &g_test.type, g_type_labels.data(), static_cast<const int*>(nullptr),
                         unsigned(g_type_labels.size()), nullptr, nullptr, DTF_BUFFER);
    xDebugAddTweak(n("FX|Splash|", "\x01Stats|Active Splashes"), &g_test.live, 0u, 64u, nullptr, nullptr,
                   DTF_BUFFER | DTF_READ_ONLY);
}
#endif

} // namespace zSplashInternal

using namespace zSplashInternal;

// Loads the table once for the run. The globals are reset first because keys absent from the file
// leave them as they are. If the file cannot be loaded, the table has no types and lookups give
// -1.
void zSplashStartup()
{
    g_cone_texture_repeats = 4;
    std::memset(g_texture_ids, 0, sizeof(g_texture_ids));
    u32 size = 0;
    char* text = static_cast<char*>(iFileLoad("SPLASH.INI", nullptr, &size, IFILE_READ));
    load_ini_configs(text, text != nullptr ? s32(size) : 0);
    if (text != nullptr)
    {
        iFileFree(text);
    }
}

// Binary search by name, ignoring case. Returns the type number for zSplashEmit, or -1 for null,
// an unknown name or an empty table. It is also used during loading, once the names are sorted.
s32 zSplashFindType(const char* name)
{
    if (name == nullptr)
    {
        xASSERTMSG(name != nullptr, "You must have a valid string for the splash name");
        return -1;
    }
    s32 lo = 0, hi = g_types_size - 1;
    while (lo <= hi)
    {
        const s32 mid = (lo + hi) / 2;
        const int c = compare_names(g_mappings[mid].name, name);
        if (c == 0)
        {
            return g_mappings[mid].type;
        }
        if (c < 0)
        {
            lo = mid + 1;
        }
        else
        {
            hi = mid - 1;
        }
    }
    return -1;
}

// Ignores -1 quietly, so the result of a failed zSplashFindType can be passed straight in. Other
// numbers outside the table are reported by emit_splash_internal.
void zSplashEmit(s32 type, const xVec3& loc)
{
    if (type == -1)
    {
        return;
    }
    // Raised here and not in emit_splash_internal, because chains call that with a position
    // already raised. Adding it there would lift the splashes of a chain a second time.
    const xVec3 raised{loc.x, loc.y + emit_y_bias, loc.z};
    emit_splash_internal(type, raised);
}

void zSplashSceneEnter()
{
    g_splash_size = g_plume_size = g_bubble_size = g_chain_size = 0;
    // Must come before texture_refresh, which adds a system only where the id is -1.
    for (int& id : g_system_ids)
    {
        id = -1;
    }
    texture_refresh();
    // The pools are fixed in size and come from the active heap. One that cannot be allocated
    // stays null, and emit_splash_internal then drops requests of that type.
    g_splash = static_cast<splash_emitter*>(
        alloc(u32(MAX_SPLASH_EMITTERS * sizeof(splash_emitter)), "zSplashSceneEnter", __LINE__));
    g_plume = static_cast<plume_emitter*>(
        alloc(u32(MAX_PLUME_EMITTERS * sizeof(plume_emitter)), "zSplashSceneEnter", __LINE__));
    g_bubble = static_cast<bubble_emitter*>(
        alloc(u32(MAX_BUBBLE_EMITTERS * sizeof(bubble_emitter)), "zSplashSceneEnter", __LINE__));
    g_chain = static_cast<chain_emitter*>(
        alloc(u32(MAX_CHAIN_EMITTERS * sizeof(chain_emitter)), "zSplashSceneEnter", __LINE__));
    // Emitters are copied from `initial` and chains play ordered_links, so the derived data has to
    // be ready before the first emit of the scene.
    for (s32 i = 0; i < g_types_size; i++)
    {
        splash_planner& p = g_planners[i];
        switch (p.type)
        {
        case TYPE_SPLASH:
            refresh_splash(p.splash);
            break;
        case TYPE_PLUME:
            refresh_plume(p.plume);
            break;
        case TYPE_CHAIN:
            refresh_chain(p.chain);
            break;
        default:
            break;
        }
    }
#ifdef X_DEBUG
    add_tweaks();
#endif
}

void zSplashSceneExit()
{
#ifdef X_DEBUG
    // The texture choices list the scene's textures; scene enter adds the
    // menus again.
    xDebugRemoveTweak("FX|Splash");
#endif
    // The pools go with the scene's heap level, the systems with the
    // batches' scene exit.
    g_splash = nullptr;
    g_plume = nullptr;
    g_bubble = nullptr;
    g_chain = nullptr;
    // With the pools null and the counts 0, an emit, update or render after this point does
    // nothing until the next scene enter.
    g_splash_size = g_plume_size = g_bubble_size = g_chain_size = 0;
    for (int& id : g_system_ids)
    {
        id = -1;
    }
    g_cone_texture = nullptr;
}

// Advances the emitters by dt seconds. A null splash pool stands for no scene, and then chains,
// plumes and bubbles are skipped as well.
void zSplashUpdate(f32 dt)
{
    if (g_splash == nullptr)
    {
        return;
    }
#ifdef X_DEBUG
    zSplashInternal::test_update(dt);
#endif
    // Chains go first, so what they start is already moved and emits particles in the same frame.
    update_chains(dt);
    update_splashes(dt);
    update_plumes(dt);
    update_bubbles(dt);
}

void zSplashRender()
{
    if (g_splash == nullptr || g_splash_size <= 0)
    {
        return;
    }
    const int n = build_cones();
    // 32 vertices per cone and 2 for each join: 3 splashes give 96 + 4 = 100.
    xASSERTMSG(n == 32 * g_splash_size + 2 * (g_splash_size - 1), "(pos - lock.pos) == verts_size");
    zRenderState(eRenderStateSplashCones);
    // Set after zRenderState, so that the cone texture is the last one chosen before the draw.
    RwRenderStateSet(rwRENDERSTATETEXTURERASTER, g_cone_texture != nullptr ? g_cone_texture->raster : nullptr);
    xRenderStateSetZBias(zbias);
    // A null result means the vertices were not accepted, and then neither the draw nor the
    // matching end call may be made.
    if (RwIm3DTransform(g_cone_verts, RwUInt32(n), nullptr, rwIM3D_VERTEXUV | rwIM3D_VERTEXRGBA) != nullptr)
    {
        RwIm3DRenderPrimitive(rwPRIMTYPETRISTRIP);
        RwIm3DEnd();
    }
    // Outside the test above, so the bias is taken back even when nothing was drawn and does not
    // leak into later drawing.
    xRenderStateResetZBias();
}
