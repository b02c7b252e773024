// The fields of every command type as the tweak menu shows them: entry
// name, limits, and the value a field gets when a slot is switched to its
// type.

#include "xDebug.h"
#include "xDebugTweak.h"
#include "xParCmdRecords.h"
#include "xParEmitter.h"
#include "xParSys.h"
#include "xString.h"
#include "zGameCalls.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Limit for float fields that have no natural bound, wide enough not to get in the way of editing.
constexpr f32 k_BIG = 1e9f;

// The initialisers below are positional, so a change to the members of xParCmdField must be
// carried into each of these macros. Limits and reset values are held as floats whatever the
// field's kind, and are converted when they are used.
#define XF(off, name, mn, mx, r)                                                                                       \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_F32, name, mn, mx, {r, 0, 0}, true, nullptr, 0, false                                     \
    }
// As XF, but with the last flag set: editing the field also recomputes the sheet's derived cell
// values through on_change_tex_command.
#define XFT(off, name, mn, mx, r)                                                                                      \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_F32, name, mn, mx, {r, 0, 0}, true, nullptr, 0, true                                      \
    }
// A vector field takes three reset values and has no limits; reset_command writes all 12 bytes.
#define XV(off, name, a, b, c)                                                                                         \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_VEC, name, 0, 0, {a, b, c}, true, nullptr, 0, false                                       \
    }
// For one-byte fields. Limits and reset value are cast to u8, so they must lie within 0 .. 255.
#define XU8(off, name, mn, mx, r)                                                                                      \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_U8, name, mn, mx, {r, 0, 0}, true, nullptr, 0, false                                      \
    }
#define XU8T(off, name, mn, mx, r)                                                                                     \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_U8, name, mn, mx, {r, 0, 0}, true, nullptr, 0, true                                       \
    }
// For unsigned four-byte fields. The limits pass through a float, which cannot hold every large
// integer; add_command_tweaks treats the top of the range specially for that reason.
#define XU32(off, name, mn, mx, r)                                                                                     \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_U32, name, mn, mx, {r, 0, 0}, true, nullptr, 0, false                                     \
    }
// For signed four-byte fields; reset_command handles them in its default branch.
#define XS32(off, name, mn, mx, r)                                                                                     \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_S32, name, mn, mx, {r, 0, 0}, true, nullptr, 0, false                                     \
    }
// A one-byte field chosen from a list of labels. The count comes from sizeof, so `labels` must be
// a real array; a pointer would give a wrong count.
#define XSEL8(off, name, labels, r)                                                                                    \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_SELECT_U8, name, 0, 0, {r, 0, 0}, true, labels, u8(sizeof(labels) / sizeof(labels[0])),   \
            false                                                                                                      \
    }
// The four-byte form of XSEL8. Both switches over the field kind handle it in their default
// branch, so a new kind needs its own case there.
#define XSEL32(off, name, labels, r)                                                                                   \
    {                                                                                                                  \
        off, k_XPARCMD_FIELD_SELECT_S32, name, 0, 0, {r, 0, 0}, true, labels, u8(sizeof(labels) / sizeof(labels[0])),  \
            false                                                                                                      \
    }

// The position of a label is the value stored in `birthMode`, so the order is part of the data
// format: "Random" must stay at 1.
const char* const birth_mode_labels[] = {"Default",
                                         "Random",
                                         "Previous Particle",
                                         "Previous Particle Left",
                                         "Previous Particle Right",
                                         "Previous Particle Up",
                                         "Previous Particle Down"};
// The order must match the cases in xParCmdTexAnim_Update: 0 random, 1 right, 2 left, 3 up, 4
// down.
const char* const mode_labels[] = {"Random", "Cycle Right", "Cycle Left", "Cycle Up", "Cycle Down", "Scroll UV Right"};
// The order must match WrapStep, where 1 is next and 2 is previous, and the hold test for 3 in
// xParCmdTexAnim_Update.
const char* const wrap_mode_labels[] = {"Same", "Next", "Previous", "Next Hold"};
const char* const smoke_labels[] = {"Pit", "Chimney"};
const char* const scale_labels[] = {"Smoke", "Fire"};

// Offsets in these tables count from the start of the record, so the first parameter after the
// 8-byte head is at 8. This table serves every type whose only listed field is one vector; its
// empty name puts the entry directly under the prefix.
const xParCmdField sVec8[] = {XV(8, "", 0, 0, 0)};
// Offsets must follow the record's layout by hand: a vector takes 12 bytes, hence 8, 20, 32, and
// the floats after it 4 each.
const xParCmdField sJet[] = {XV(8, "Center ", 0, 0, 0), XV(20, "Acceleration ", 1, 1, 1),
                             XF(32, "Gravity", -k_BIG, k_BIG, 1), XF(36, "Epsilon", -k_BIG, k_BIG, 0.001f),
                             XF(40, "Radius Squared", 0, k_BIG, 4)};
const xParCmdField sKillOld[] = {XF(8, "Max Age", 0, k_BIG, 5)};
// The second field is a whole four-byte number used as a switch. Its reset value of 1 makes a
// freshly chosen command kill the slow particles, not the fast ones.
const xParCmdField sKillSlow[] = {XF(8, "Max Speed Squared", 0, k_BIG, 2), XU32(12, "Kill Below Max", 0, 1, 1)};
const xParCmdField sFollow[] = {XF(8, "Gravity", -k_BIG, k_BIG, 1), XF(12, "Epsilon", -k_BIG, k_BIG, 0.001f)};
const xParCmdField sOrbitPoint[] = {XV(8, "Center ", 0, 0, 0), XF(20, "Gravity", -k_BIG, k_BIG, 1),
                                    XF(24, "Epsilon", -k_BIG, k_BIG, 0.001f), XF(28, "Radius Squared", 0, k_BIG, 9)};
const xParCmdField sOrbitLine[] = {XV(8, "Location ", 0, 0, 0), XV(20, "Axis ", 0, 1, 0),
                                   XF(32, "Gravity", -k_BIG, k_BIG, 1), XF(36, "Epsilon", -k_BIG, k_BIG, 0.001f),
                                   XF(40, "Radius Squared", 0, k_BIG, 9)};
// Four coefficients, shared by types 11 and 19.
const xParCmdField sPoly[] = {XF(8, "Constant", -k_BIG, k_BIG, 0), XF(12, "a", -k_BIG, k_BIG, 0),
                              XF(16, "a2", -k_BIG, k_BIG, 0), XF(20, "a3", -k_BIG, k_BIG, 0)};
// The corners, rows and columns use the T forms because the cell size and count depend on them;
// those three derived fields get plain entries. With rows and columns limited to 15, the largest
// count is 225, which fits its byte. Names are split after an escape because a hex escape takes in
// every hex digit that follows: joined up, the C of "Columns" would become part of the character.
const xParCmdField sTex[] = {XFT(8,
                                 "\x01"
                                 "x1",
                                 0, 1, 0),
                             XFT(12,
                                 "\x01"
                                 "y1",
                                 0, 1, 0),
                             XFT(16,
                                 "\x02"
                                 "x2",
                                 0, 1, 1),
                             XFT(20,
                                 "\x02"
                                 "y2",
                                 0, 1, 1),
                             XSEL8(24,
                                   "\x03"
                                   "Birth Mode",
                                   birth_mode_labels, 0),
                             XU8T(25,
                                  "\x04"
                                  "Rows",
                                  1, 15, 1),
                             XU8T(26,
                                  "\x05"
                                  "Columns",
                                  1, 15, 1),
                             XU8(27,
                                 "\x06"
                                 "Unit Count",
                                 0, 0, 1),
                             XF(28,
                                "\x06"
                                "Unit "
                                "\x01"
                                "Width",
                                0, 0, 1),
                             XF(32,
                                "\x06"
                                "Unit "
                                "\x02"
                                "Height",
                                0, 0, 1)};
// Byte 10 has no entry, so a type change leaves it as it was. The two selections are single bytes
// at 8 and 9.
const xParCmdField sTexAnim[] = {XSEL8(8, "Animation Mode", mode_labels, 0), XSEL8(9, "Wrap Mode", wrap_mode_labels, 0),
                                 XU8(11, "Stop Below Max Speed", 0, 1, 1), XF(12, "Max Speed Squared", 0, k_BIG, 0),
                                 XF(16, "Delay", 0, k_BIG, 0.5f)};
const xParCmdField sPlayerCollision[] = {XF(8, "Min Time", 0, k_BIG, 0), XF(12, "Max Time", 0, k_BIG, 100)};
// The limit of the first field is written as a float and rounds up to 4294967296, one more than a
// u32 can hold; add_command_tweaks allows for this.
const xParCmdField sCustom[] = {XU32(8, "ID", 0, 4294967295.0f, 0), XF(12, "Value 0", -k_BIG, k_BIG, 0),
                                XF(16, "Value 1", -k_BIG, k_BIG, 0), XF(20, "Value 2", -k_BIG, k_BIG, 0),
                                XF(24, "Value 3", -k_BIG, k_BIG, 0)};
const xParCmdField sKillDistance[] = {XF(8, "Max Distance Squared", 0, k_BIG, 100),
                                      XU32(12, "Kill Beyond Max", 0, 1, 1)};
const xParCmdField sAge[] = {XF(8, "Age Rate", 0, k_BIG, 1)};
const xParCmdField sWind[] = {XF(8, "Strength", -k_BIG, k_BIG, 0)};
const xParCmdField sRotPar[] = {XV(8, "Min ", 0, 0, 0), XV(20, "Max ", 0, 0, 0)};
// The vector ends at byte 20 but the next entry starts at 24. The four bytes between have no entry
// and are not touched by a reset.
const xParCmdField sRotateAround[] = {XV(8, "Center ", 0, 0, 0), XF(24, "Radius Growth", -k_BIG, k_BIG, 0),
                                      XF(28, "Yaw", -k_BIG, k_BIG, 0)};
const xParCmdField sSmoke[] = {XSEL32(8, "Type", smoke_labels, 0)};
const xParCmdField sScale[] = {XSEL32(8, "Type", scale_labels, 0)};
const xParCmdField sMagnet[] = {XF(8, "Magnetism", -k_BIG, k_BIG, 1)};
// `damage` has no entry but is cleared on a type change.
const xParCmdField sDamage[] = {XS32(8, nullptr, 0, 0, 0), XS32(12, "Granularity ", 1, 1000, 10)};
const xParCmdField sCollideFall[] = {XF(8, "Y", -k_BIG, k_BIG, 0), XF(12, "Bounce", 0, 1000, 1)};
// Begins with the same two fields as the plain floor command, because CollideFall reads both
// records through the same type. "Sticky" resets to 0, which keeps the sideways speed.
const xParCmdField sCollideSticky[] = {XF(8, "Y", -k_BIG, k_BIG, 0), XF(12, "Bounce", 0, 1000, 1),
                                       XF(16, "Sticky", 0, 1, 0)};
// Expands to four table entries, the keys of one alpha curve from byte o on. The reset values 0,
// 255, 255, 0 fade in, hold and fade out. The lower limit of -1 lets the shaper's alpha be
// switched off through its first key.
#define XALPHA(o)                                                                                                      \
    XF(o,                                                                                                              \
       "Alpha "                                                                                                        \
       "\x01"                                                                                                          \
       "Birth",                                                                                                        \
       -1, 255, 0),                                                                                                    \
        XF(o + 4,                                                                                                      \
           "Alpha "                                                                                                    \
           "\x01"                                                                                                      \
           "life=1/3",                                                                                                 \
           -1, 255, 255),                                                                                              \
        XF(o + 8,                                                                                                      \
           "Alpha "                                                                                                    \
           "\x01"                                                                                                      \
           "life=2/3",                                                                                                 \
           -1, 255, 255),                                                                                              \
        XF(o + 12, "Alpha Death", -1, 255, 0)
// The size counterpart of XALPHA. The reset value of -1 in the first key means that a new shaper
// leaves sizes alone until someone enters a curve.
#define XSIZE(o)                                                                                                       \
    XF(o,                                                                                                              \
       "Size "                                                                                                         \
       "\x01"                                                                                                          \
       "Birth",                                                                                                        \
       -k_BIG, k_BIG, -1),                                                                                             \
        XF(o + 4,                                                                                                      \
           "Size "                                                                                                     \
           "\x01"                                                                                                      \
           "life=1/3",                                                                                                 \
           -k_BIG, k_BIG, -1),                                                                                         \
        XF(o + 8,                                                                                                      \
           "Size "                                                                                                     \
           "\x01"                                                                                                      \
           "life=2/3",                                                                                                 \
           -k_BIG, k_BIG, -1),                                                                                         \
        XF(o + 12, "Size Death", -k_BIG, k_BIG, -1)
// Alpha keys fill bytes 8 to 23, size keys 24 to 39, then two floats. The record ends at 48,
// exactly `k_XPARCMD_ANY_SIZE`, so another field would not fit without enlarging the slots.
const xParCmdField sShaper[] = {XALPHA(8), XSIZE(24), XF(40, "Scale Speed", -k_BIG, k_BIG, 0),
                                XF(44, "Gravity", -k_BIG, k_BIG, 0)};
const xParCmdField sAlphaInOut[] = {XALPHA(8)};
const xParCmdField sSizeInOut[] = {XSIZE(8)};
const xParCmdField sDampen[] = {XF(8, "Scale Speed", -k_BIG, k_BIG, 0)};

// A field table with its length, so that tables of different sizes can share one array.
struct Fields
{
    const xParCmdField* f;
    u32 n;
};
// Takes the length from the array itself, so adding a field to a table needs no change here.
#define XN(a)                                                                                                          \
    {                                                                                                                  \
        a, u32(sizeof(a) / sizeof(a[0]))                                                                               \
    }
// Indexed by command type, five to a line, so the third line starts at type 10 and `sTex` sits at
// 12. The order must not shift: a misplaced table would make reset_command write at another type's
// offsets. Types 3 and 26 have no fields. Entries left off the end would compile and become null
// tables.
const Fields sByType[eParCmdCount] = {
    XN(sVec8),    XN(sVec8),       XN(sVec8),         {nullptr, 0},      XN(sJet),
    XN(sKillOld), XN(sKillSlow),   XN(sFollow),       XN(sOrbitPoint),   XN(sOrbitLine),
    XN(sVec8),    XN(sPoly),       XN(sTex),          XN(sTexAnim),      XN(sPlayerCollision),
    XN(sVec8),    XN(sCustom),     XN(sKillDistance), XN(sAge),          XN(sPoly),
    XN(sWind),    XN(sRotPar),     XN(sVec8),         XN(sRotateAround), XN(sSmoke),
    XN(sScale),   {nullptr, 0},    XN(sMagnet),       XN(sDamage),       XN(sCollideFall),
    XN(sShaper),  XN(sAlphaInOut), XN(sSizeInOut),    XN(sDampen),       XN(sCollideSticky)};
#undef XN

#ifdef X_DEBUG
// Runs after a corner, row or column of a sheet was edited. The context is the record itself, as
// passed by add_command_tweaks, and the derived cell values are brought up to date in place.
void on_change_tex_command(const tweak_info& info)
{
    xASSERTMSG(info.context != 0, "info.context != 0");
    if (info.context)
    {
        xParCmdTexDerive(static_cast<xParCmdTex*>(info.context));
    }
}
#endif
} // namespace

// Gives a type's field table and its length. For an unknown type, or one without fields, the count
// is 0 and the pointer null, so callers can loop over the result without a separate check.
const xParCmdField* xParCmdFields(u32 type, u32& count)
{
    if (type >= eParCmdCount)
    {
        count = 0;
        return nullptr;
    }
    count = sByType[type].n;
    return sByType[type].f;
}

// Recomputes the cell count and size from the corners, rows and columns, and must run after any of
// them changes. A sheet from 0 to 1 with 4 columns and 2 rows gives 8 cells of 0.25 by 0.5. Zero
// rows or columns give a size of 0 instead of a division by zero.
void xParCmdTexDerive(xParCmdTex* t)
{
    t->unit_count = u8(t->rows * t->cols);
    t->unit_width = t->cols ? (t->x2 - t->x1) / f32(t->cols) : 0.0f;
    t->unit_height = t->rows ? (t->y2 - t->y1) / f32(t->rows) : 0.0f;
}

// Fills the parameters with the reset values of the record's type, so `type` must already hold the
// new type. The record must have room for that type's fields, whatever type it held before. Only
// bytes listed in the table are written: `enabled`, `mode` and unlisted parameters keep their old
// contents.
void reset_command(xParCmdAsset* record)
{
    u32 n = 0;
    const xParCmdField* f = xParCmdFields(record->type, n);
    u8* b = reinterpret_cast<u8*>(record);
    for (u32 i = 0; i < n; i++)
    {
        u8* at = b + f[i].offset;
        switch (f[i].kind)
        {
        case k_XPARCMD_FIELD_F32:
            // The reset value is already a float, so its bytes are copied as they are.
            std::memcpy(at, &f[i].reset[0], 4);
            break;
        case k_XPARCMD_FIELD_VEC:
            std::memcpy(at, f[i].reset, 12);
            break;
        case k_XPARCMD_FIELD_U8:
        case k_XPARCMD_FIELD_SELECT_U8:
            *at = u8(f[i].reset[0]);
            break;
        case k_XPARCMD_FIELD_U32:
        {
            // Converts the number before copying. Copying the float's bytes would turn a reset
            // value of 1 into 1065353216.
            const u32 v = u32(f[i].reset[0]);
            std::memcpy(at, &v, 4);
            break;
        }
        // Signed numbers and four-byte selections.
        default:
        {
            const s32 v = s32(f[i].reset[0]);
            std::memcpy(at, &v, 4);
            break;
        }
        }
    }
}

#ifdef X_DEBUG
// Adds a menu entry for each named field, pointing straight into the record: an edit changes the
// running command at once. The record must therefore stay where it is as long as the entries
// exist. `prefix` is put before each name unchanged, so it must bring its own separator.
void add_command_tweaks(const char* prefix, xParCmdAsset* record)
{
    // Static because the entries are given its address, which has to outlive this call.
    static const tweak_callback kTex = tweak_callback::create_change(on_change_tex_command);
    constexpr u32 kFlags = 2;
    u32 n = 0;
    const xParCmdField* f = xParCmdFields(record->type, n);
    u8* b = reinterpret_cast<u8*>(record);
    char name[256];
    for (u32 i = 0; i < n; i++)
    {
        // A field without a name takes part in resets but is not shown.
        if (!f[i].name)
        {
            continue;
        }
        std::snprintf(name, sizeof(name), "%s%s", prefix, f[i].name);
        // Only the fields the sheet's cells depend on get the callback, and with it the record
        // that on_change_tex_command expects as its context.
        const tweak_callback* cb = f[i].tex_callback ? &kTex : nullptr;
        void* ctx = f[i].tex_callback ? record : nullptr;
        u8* at = b + f[i].offset;
        switch (f[i].kind)
        {
        case k_XPARCMD_FIELD_F32:
            xDebugAddTweak(name, reinterpret_cast<f32*>(at), f[i].vmin, f[i].vmax, cb, ctx, kFlags);
            break;
        case k_XPARCMD_FIELD_VEC:
            xDebugAddTweak(name, reinterpret_cast<xVec3*>(at), cb, ctx, kFlags);
            break;
        case k_XPARCMD_FIELD_U8:
            xDebugAddTweak(name, at, u8(f[i].vmin), u8(f[i].vmax), cb, ctx, kFlags);
            break;
        case k_XPARCMD_FIELD_U32:
            // A limit of 4294967295 becomes 4294967296 as a float. Converting that to u32 is
            // undefined, so the largest u32 is given directly.
            xDebugAddTweak(name, reinterpret_cast<unsigned int*>(at), u32(f[i].vmin),
                           f[i].vmax >= 4294967295.0f ? 0xFFFFFFFFu : u32(f[i].vmax), cb, ctx, kFlags);
            break;
        case k_XPARCMD_FIELD_S32:
            xDebugAddTweak(name, reinterpret_cast<int*>(at), s32(f[i].vmin), s32(f[i].vmax), cb, ctx, kFlags);
            break;
        case k_XPARCMD_FIELD_SELECT_U8:
            xDebugAddSelectTweak(name, at, const_cast<const char**>(f[i].labels), static_cast<const u8*>(nullptr),
                                 f[i].label_count, cb, ctx, kFlags);
            break;
        default:
            xDebugAddSelectTweak(name, reinterpret_cast<int*>(at), const_cast<const char**>(f[i].labels),
                                 static_cast<const int*>(nullptr), f[i].label_count, cb, ctx, kFlags);
            break;
        }
    }
}
#endif

#ifdef X_DEBUG
namespace
{
// The removal filter of a type change: every entry but the changed one.
bool omit_one_tweak(const tweak_info& ti, void* context)
{
    const substr& keep = *static_cast<const substr*>(context);
    // The compare gives 0 for the changed entry itself, so the filter returns false for it and it
    // stays.
    return icompare(ti.name, keep) != 0;
}

// Runs when a slot's "Type" entry is changed, with the new type already in the record. It finds
// the emitter from the entry's name, removes the old type's entries, resets the parameters, points
// the group at its texture command again and adds the new type's entries. The context is the slot
// that xParCmdAddTweaks registered.
void on_change_type(const tweak_info& info)
{
    xASSERTMSG(info.context != 0, "info.context != 0");
    xParCmd* slot = static_cast<xParCmd*>(info.context);
    if (!slot || !slot->tasset)
    {
        return;
    }
    const tweak_info* parent = xDebugGetParentTweak(info);
    if (!parent)
    {
        return;
    }
    // The store may move its entries while removing and adding: keep both
    // names here.
    char changed[128];
    char branch[128];
    // The name comes with a length, so it is cut to 127 characters to leave room for the
    // terminator added below.
    const u32 cn = info.name.size < sizeof(changed) - 1 ? info.name.size : u32(sizeof(changed) - 1);
    std::memcpy(changed, info.name.text, cn);
    changed[cn] = '\0';
    // The parent's name plus the separator. It selects the entries to remove and later serves as
    // the prefix for the new ones, so they appear in the same place.
    std::snprintf(branch, sizeof(branch), "%.*s|", int(parent->name.size), parent->name.text);
    const substr emitter = xParCmdEmitterName(substr::create(changed, cn));
    char ename[128];
    // The emitter name is a piece of a longer text, while the number parser and the hash below
    // need a terminated string.
    std::snprintf(ename, sizeof(ename), "%.*s", int(emitter.size), emitter.text);
    // An emitter without a name is listed by its id.
    char* end = nullptr;
    const unsigned long id = std::strtoul(ename, &end, 16);
    // An id is "0x" and exactly eight hex digits, 10 characters in all, with nothing left over
    // after parsing: "0x0000002A" is looked up as 42. Anything else, such as "0x2A", is taken as a
    // name and hashed.
    const bool by_id =
        emitter.size == 10 && ename[0] == '0' && (ename[1] == 'x' || ename[1] == 'X') && end && *end == '\0';
    xParEmitter* pe = zParEmitterFind(by_id ? u32(id) : xStrHash(ename));
    // Without an emitter the function ends before any entry is removed or any parameter reset.
    if (!pe)
    {
        return;
    }
    const substr keep = substr::create(changed, cn);
    // The "Type" entry has to survive, as it is the one whose change is being handled and it
    // serves the next change too. The cast only fits the untyped context; the filter does not
    // modify the name.
    xDebugRemoveTweaks(substr::create(branch, u32(std::strlen(branch))), omit_one_tweak, const_cast<substr*>(&keep));
    xParCmdAsset* record = slot->tasset;
    // The type is used as a table index from here on, so an out-of-range value becomes 0 first.
    if (record->type >= eParCmdCount)
    {
        record->type = 0;
    }
    // The reset comes before the new entries are added, since both work from the new type's table
    // and the entries should start from its reset values.
    reset_command(record);
    xParSys* sys = pe->parSys;
    if (sys && sys->group && sys->cmd)
    {
        // The changed slot may have been the group's sheet or may just have become it. Clearing
        // the pointer first keeps the group from reading a record that now holds another type, and
        // the search then takes the first type 12 in slot order. If there is none, the pointer
        // stays null and xParCmdTexAnim_Update does nothing.
        sys->group->m_cmdTex = nullptr;
        for (u32 i = 0; i < sys->cmdCount; i++)
        {
            xParCmdAsset* r = sys->cmd[i].tasset;
            if (r && r->type == 12)
            {
                sys->group->m_cmdTex = reinterpret_cast<xParCmdTex*>(r);
                xParCmdTexInit(sys->group->m_cmdTex);
                break;
            }
        }
    }
    // Comes last: `branch` is a local copy, so it is still valid after the removals.
    add_command_tweaks(branch, record);
}
} // namespace

// Takes the emitter's part out of a full entry name: "Particle Emitters|Spark|Cmd|Type" gives
// "Spark". The result points into the text passed in and is not terminated, so it lasts only as
// long as that text. A name with another head, or without a second separator, gives an empty
// result.
substr xParCmdEmitterName(const substr& name)
{
    static const char kHead[] = "Particle Emitters|";
    // Length without the terminator, 18 characters with the separator included.
    const u32 head = u32(sizeof(kHead) - 1);
    // The length is tested first so that the compare cannot run past the end of a short name.
    if (name.size <= head || imemcmp(name.text, kHead, head) != 0)
    {
        return substr::create("", 0);
    }
    for (u32 i = head; i < name.size; i++)
    {
        if (name.text[i] == '|')
        {
            return substr::create(name.text + head, i - head);
        }
    }
    return substr::create("", 0);
}

// Adds the entries of one command slot: the type selection first, then the fields of its present
// type. The address of `slot` is stored as the callback's context, so the slot itself must stay in
// place while the entries exist, not only its record.
void xParCmdAddTweaks(const char* prefix, xParCmd& slot)
{
    static bool checked = false;
    // The label check covers the whole table, so doing it on the first call is enough.
    if (!checked)
    {
        checked = true;
        for (u32 i = 0; i < eParCmdCount; i++)
        {
            xASSERTMSG(command_labels[i] != 0,
                       "You added a particle command - you must also add it to xParCmd/command_labels");
        }
    }
    static const tweak_callback kType = tweak_callback::create_change(on_change_type);
    xParCmdAsset* record = slot.tasset;
    if (!prefix || !record)
    {
        return;
    }
    char name[256];
    std::snprintf(name, sizeof(name), "%s\x01\x01Type", prefix);
    // The selection edits `type` in the record directly, using the label's index as the type
    // number. The context is the slot and not the record, because on_change_type starts from an
    // xParCmd.
    xDebugAddSelectTweak(name, reinterpret_cast<unsigned int*>(&record->type), const_cast<const char**>(command_labels),
                         static_cast<const unsigned int*>(nullptr), eParCmdCount, &kType, &slot, DTF_BUFFER);
    add_command_tweaks(prefix, record);
}
#endif
