// The seeds of the asset and stream parsers: animations, kit streams, scene
// assets, effects, interactions, mini-games, particles, UI, world sections,
// sound banks, cutscenes, texture streams, subtitles and credits.

#include "FuzzSeeds.h"

#include "xParCmd.h"
#include "CookAnim.h"
#include "CookCredits.h"
#include "CookCutscene.h"
#include "CookSubtitles.h"
#include "LevelCooker.h"
#include "MovieWriter.h"
#include "PkgAssetWriter.h"
#include "RpWorldStream.h"
#include "SoundBankWriter.h"
#include "SoundInfoWriter.h"
#include "xEvent.h"
#include "zAssetTypes.h"
#include "zUICustom.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <utility>

namespace fuzzseeds
{
namespace
{
// A cooked cutscene as the stream loader target's input: the counts and
// sizes of its header, each item's kind, flags and size, the chunk offsets,
// then the stream after the header's sectors.
std::vector<u8> CsnStreamSeed(const pkgtool::CookedCutscene& c)
{
    const std::vector<u8>& s = c.stream;
    auto rd = [&](size_t at) { return u32(s[at]) << 24 | u32(s[at + 1]) << 16 | u32(s[at + 2]) << 8 | u32(s[at + 3]); };
    auto put16 = [](std::vector<u8>& out, u32 v) {
        out.push_back(u8(v >> 8));
        out.push_back(u8(v));
    };
    const u32 items = rd(8), chunks = rd(12), headerSize = rd(28);
    std::vector<u8> out{u8(items), u8(chunks - 1)};
    put16(out, rd(16));
    put16(out, rd(20));
    put16(out, rd(24));
    size_t at = 4144;
    for (u32 i = 0; i < items; i++, at += 16)
    {
        const u32 type = rd(at);
        const u32 kind = type & 0x0FFFFFFF;
        out.push_back(kind == 1 ? 0 : kind == 6 ? 1 : 2);
        out.push_back(u8((type >> 28) & 3));
        put16(out, rd(at + 8));
    }
    for (u32 i = 0; i <= chunks; i++, at += 4)
    {
        put16(out, rd(at));
    }
    const size_t body = (headerSize + 2047) / 2048 * 2048;
    out.insert(out.end(), s.begin() + long(body), s.end());
    return out;
}

} // namespace

// ---- animation data -------------------------------------------------------

// SKB animations (a second one from byte 0x400 on) and morph sequences with
// their targets for a quad of four vertices.
void AnimationInputs()
{
    pkgtool::SkbDesc swing;
    swing.bones.resize(3);
    for (u16 f = 0; f <= 12; f += 3)
    {
        pkgtool::SkbKeyDesc k;
        k.frame = f;
        k.tran[0] = 0.1f * f;
        k.tran[1] = 1.0f;
        k.quat[1] = f % 2 ? -0.6f : 0.6f;
        k.quat[3] = f % 2 ? -0.8f : 0.8f;
        swing.bones[1].push_back(k);
        swing.bones[2].push_back(k);
    }
    swing.bones[0] = {pkgtool::SkbKeyDesc{0}, pkgtool::SkbKeyDesc{12}};
    std::vector<u8> one = pkgtool::BuildSkb(swing);
    Write("skb", "swing", one);
    one.resize(0x400, 0);
    swing.bones[1][2].tran[0] = 5.0f;
    const std::vector<u8> next = pkgtool::BuildSkb(swing);
    one.insert(one.end(), next.begin(), next.end());
    Write("skb", "swing_and_next", one);
    pkgtool::SkbDesc still;
    still.bones = {{pkgtool::SkbKeyDesc{0}, pkgtool::SkbKeyDesc{0}}, {pkgtool::SkbKeyDesc{0}, pkgtool::SkbKeyDesc{0}}};
    Write("skb", "one_time", pkgtool::BuildSkb(still));

    pkgtool::MorphTargetDesc t;
    t.numVerts = 4;
    for (u32 k = 0; k < 4; k++)
    {
        t.positions.push_back({1.0f + k, 0, 0, 0, 1.0f + k, 0, -1.0f - k, 0, 0, 0, -1.0f - k, 0});
        t.normals.push_back({0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0, 0});
    }
    pkgtool::MorphSeqDesc s;
    s.times = {0.0f, 0.5f, 1.0f};
    s.models = {0x10, 0x20};
    for (u32 i = 0; i < 3; i++)
    {
        pkgtool::MorphFrameDesc f;
        f.recipTime = i < 2 ? 2.0f : 0.0f;
        f.scale = 1.0f / 1024.0f;
        for (u32 k = 0; k < 4; k++)
        {
            f.targets[k] = k <= i + 1 ? k : 0xFFFFFFFF;
            f.weightStart[k] = s16(256 * (k + 1));
            f.weightEnd[k] = s16(1024 - 256 * k);
        }
        s.frames.push_back(f);
    }
    for (bool names : {false, true})
    {
        s.names = names ? std::vector<std::string>{"quad", "quad targets"} : std::vector<std::string>{};
        const std::vector<u8> seq = pkgtool::BuildMorphSeq(s);
        std::vector<u8> in;
        U16(in, u16(seq.size()));
        in.insert(in.end(), seq.begin(), seq.end());
        const std::vector<u8> targets = pkgtool::BuildMorphTargets(t);
        in.insert(in.end(), targets.begin(), targets.end());
        Write("morph", names ? "three_frames_named" : "three_frames", in);
    }
}

// ---- kit streams ----------------------------------------------------------

namespace
{
std::vector<u8> Model(bool collTree)
{
    RwClumpBuilder cb;
    const RwUInt32 root = cb.AddFrame(-1);
    RwClumpBuilder::Material m;
    m.texture = "wall";
    RwClumpBuilder::Geometry g = RwClumpBuilder::TriangleSoup(
        {RwV3d{0, 0, 0}, RwV3d{1, 0, 0}, RwV3d{0, 1, 0}, RwV3d{1, 0, 0}, RwV3d{1, 1, 0}, RwV3d{0, 1, 0}}, m,
        {RwTexCoords{0, 0}, RwTexCoords{1, 0}, RwTexCoords{0, 1}, RwTexCoords{1, 0}, RwTexCoords{1, 1},
         RwTexCoords{0, 1}});
    g.userData.push_back({"surface", 1, {1, 2}});
    if (collTree)
    {
        g.AddCollTree();
    }
    cb.AddAtomic(root, cb.AddGeometry(g));
    return cb.Build();
}

std::vector<u8> Textures()
{
    RwTexDictBuilder tb;
    tb.Add(RwTexDictBuilder::Solid("wall", 4, 4, RwRGBA{200, 40, 40, 255}))
        .Add(RwTexDictBuilder::Checker("floor", 8, 8, RwRGBA{0, 0, 0, 255}, RwRGBA{255, 255, 255, 255}, 2));
    return tb.Build();
}

std::vector<u8> World()
{
    RwWorldBuilder wb;
    wb.box = RwBBox{RwV3d{10, 10, 10}, RwV3d{-10, -10, -10}};
    RwWorldBuilder::Sector s;
    s.box = wb.box;
    RwClumpBuilder::Material m;
    s.geometry = RwClumpBuilder::TriangleSoup({RwV3d{-5, 0, -5}, RwV3d{5, 0, -5}, RwV3d{0, 0, 5}}, m);
    wb.sectors.push_back(s);
    return wb.Build();
}

} // namespace

// ---- asset target inputs ---------------------------------------------------

namespace
{
s32 TypeIndex(const char (&tag)[5])
{
    const u32 t = xFourCC(tag);
    for (s32 i = 0; i < ZASSET_TYPE_COUNT; i++)
    {
        if (assetTypeHandlers[i].typetag == t)
        {
            return i;
        }
    }
    return 0;
}

// One asset record: type index, flags (layer, transform, id from the data),
// big-endian length, data.
void Record(std::vector<u8>& in, const char (&tag)[5], u8 layer, bool transform, const std::vector<u8>& data)
{
    in.push_back(u8(TypeIndex(tag)));
    in.push_back(u8(layer | (transform ? 0x08 : 0) | 0x10));
    U16(in, u16(data.size()));
    in.insert(in.end(), data.begin(), data.end());
}

std::vector<u8> IdFirst(u32 id, const std::vector<u8>& data)
{
    std::vector<u8> out;
    U32(out, id);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<u8> Text(const std::string& s)
{
    std::vector<u8> out;
    U32(out, u32(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    while (out.size() % 4)
    {
        out.push_back(0);
    }
    return out;
}

std::vector<u8> ModelInfo(u32 model)
{
    std::vector<u8> out;
    U32(out, 0x464E494D);
    U32(out, 1);
    U32(out, 0);
    U32(out, 0);
    U32(out, 0);
    U32(out, model);
    U16(out, 0);
    U8(out, 0);
    U8(out, 0);
    for (int i = 0; i < 12; i++)
    {
        F32(out, i == 0 || i == 4 || i == 8 ? 1.0f : 0.0f);
    }
    const struct
    {
        const char* name;
        const char* text;
    } params[] = {{"Radius", "2.5"}, {"Flags", "TRUE"}};
    for (const auto& p : params)
    {
        const u32 len = u32(std::string(p.text).size()) + 1;
        const u8 words = u8(len > 3 ? (len - 3 + 3) / 4 : 0);
        U32(out, xStrHash(p.name));
        U8(out, words);
        for (u32 i = 0; i < 4u * words + 3; i++)
        {
            U8(out, i < len ? u8(p.text[i]) : 0);
        }
    }
    return out;
}

std::vector<u8> Timer(u32 id)
{
    std::vector<u8> out;
    U32(out, id);
    U8(out, 14); // timer
    U8(out, 0);
    U16(out, 1); // enabled
    F32(out, 1.0f);
    F32(out, 0.0f);
    return out;
}

} // namespace

void AssetInputs()
{
    constexpr u8 kDefault = 0, kTexture = 1, kBsp = 2, kModel = 3;
    const u32 modelId = 0xA0000001;
    {
        std::vector<u8> in;
        // Models and textures are kit streams; their id does not lead them.
        in.push_back(u8(TypeIndex("MODL")));
        in.push_back(kModel | 0x08);
        const std::vector<u8> model = Model(true);
        U16(in, u16(model.size()));
        in.insert(in.end(), model.begin(), model.end());
        Record(in, "MINF", kDefault, true, ModelInfo(modelId));
        Record(in, "TEXT", kDefault, false, Text("Hello from the seed"));
        Record(in, "TIMR", kDefault, false, Timer(0xD0000001));
        const std::vector<u8> tex = Textures();
        in.push_back(u8(TypeIndex("RWTX")));
        in.push_back(kTexture | 0x08);
        U16(in, u16(tex.size()));
        in.insert(in.end(), tex.begin(), tex.end());
        Write("assets", "model_info_text_timer_texture", in);

        // The same scene, then new bytes for its timer (asset 3): from the
        // host debug link, and from the editor's files.
        std::vector<u8> link;
        U16(link, u16(in.size()));
        link.insert(link.end(), in.begin(), in.end());
        std::vector<u8> host = link;
        host.push_back(3);
        const std::vector<u8> timer = Timer(0xD0000001);
        std::vector<u8> slower = timer;
        slower[8] = 0x40; // 2 s
        host.insert(host.end(), slower.begin(), slower.end());
        Write("debuglink", "timer", host);
        std::vector<u8> editor = link;
        const std::string name = "a3";
        editor.push_back(u8(name.size()));
        editor.insert(editor.end(), name.begin(), name.end());
        editor.insert(editor.end(), slower.begin(), slower.end());
        Write("editorlink", "timer", editor);

        // The debug link's mailbox: a scene of one timer, then connect, the
        // timer's new bytes, an event to it, an unknown value, an update of
        // an asset the scene lacks and one too short for an asset head.
        std::vector<u8> mail;
        std::vector<u8> scene;
        Record(scene, "TIMR", kDefault, false, timer);
        U16(mail, u16(scene.size()));
        mail.insert(mail.end(), scene.begin(), scene.end());
        auto step = [&](u8 op, const std::vector<u8>& record, const std::vector<u8>& payload) {
            U8(mail, op);
            std::vector<u8> r = record;
            r.resize(32, 0);
            mail.insert(mail.end(), r.begin(), r.end());
            U16(mail, u16(payload.size()));
            mail.insert(mail.end(), payload.begin(), payload.end());
        };
        std::vector<u8> head;
        U32(head, 0xD0000001);
        U32(head, u32(slower.size()));
        std::vector<u8> event;
        U32(event, 0xD0000001);
        U32(event, eEventRun);
        for (f32 f : {1.0f, 2.0f, 3.0f, 4.0f})
        {
            F32(event, f);
        }
        U32(event, 0);
        std::vector<u8> missing;
        U32(missing, 0x12345678);
        U32(missing, 16);
        std::vector<u8> tiny;
        U32(tiny, 0xD0000001);
        U32(tiny, 2);
        step(0, {}, {});
        step(1, head, slower);
        step(2, event, {});
        step(0x42, {}, {});
        step(1, missing, slower);
        step(1, tiny, {1, 2});
        Write("debugmail", "connect_update_event_unknown", mail);
    }
    {
        std::vector<u8> in;
        const std::vector<u8> world = World();
        in.push_back(u8(TypeIndex("BSP ")));
        in.push_back(kBsp | 0x08);
        U16(in, u16(world.size()));
        in.insert(in.end(), world.begin(), world.end());
        const std::vector<u8> part = Model(false);
        in.push_back(u8(TypeIndex("JSP ")));
        in.push_back(4 | 0x08); // the JSP layer
        U16(in, u16(part.size()));
        in.insert(in.end(), part.begin(), part.end());
        Write("assets", "world_and_jsp_part", in);
    }
    {
        // The HUD kinds and a text box, each a whole record: the widgets at
        // (10, 10), 32 pixels square; the text widget names the text box, the
        // model widget a model that is not there; the box has a nine-piece
        // backdrop without its texture. One more text widget is too short for
        // the link it names.
        std::vector<u8> in;
        const u32 box = 0xC0000006;
        auto dyn = [&](u32 id, const char* type, u16 version, u32 size, u8 links,
                       const std::vector<std::pair<u32, u32>>& words) {
            std::vector<u8> a;
            logicpkg::DynHead(a, id, type, version, links);
            while (a.size() < size)
            {
                U32(a, 0);
            }
            for (const auto& w : words)
            {
                for (int k = 0; k < 4; k++)
                {
                    a[w.first + k] = u8(w.second >> (24 - 8 * k));
                }
            }
            Record(in, "DYNA", kDefault, false, a);
        };
        const u32 ten = std::bit_cast<u32>(10.0f), side = std::bit_cast<u32>(32.0f);
        const std::vector<std::pair<u32, u32>> head = {{16, ten}, {20, ten}, {28, side}, {32, side}};
        auto with = [&](std::vector<std::pair<u32, u32>> more) {
            more.insert(more.begin(), head.begin(), head.end());
            return more;
        };
        dyn(box, "game_object:text_box", 4, 136, 0,
            {{20, std::bit_cast<u32>(0.1f)},
             {24, std::bit_cast<u32>(0.1f)},
             {28, std::bit_cast<u32>(0.5f)},
             {32, std::bit_cast<u32>(0.2f)},
             {44, std::bit_cast<u32>(0.02f)},
             {48, std::bit_cast<u32>(0.03f)},
             {88, 1},
             {92, std::bit_cast<u32>(0.5f)},
             {96, 3},
             {104, 0x12345678}});
        dyn(0xC0000001, "hud:image", 1, 44, 0, with({{40, 0x12345678}}));
        dyn(0xC0000002, "hud:model", 1, 44, 0, with({{40, 0x12345678}}));
        dyn(0xC0000003, "hud:meter:unit", 3, 148, 0,
            with({{40, std::bit_cast<u32>(2.0f)}, {48, std::bit_cast<u32>(3.0f)}, {76, modelId}, {104, modelId}}));
        dyn(0xC0000004, "hud:meter:font", 2, 112, 0, with({{40, std::bit_cast<u32>(2.5f)}, {104, 0xFFFFFFFF}}));
        dyn(0xC0000005, "hud:text", 1, 48, 0, with({{40, box}}));
        dyn(0xC0000007, "hud:text", 1, 48, 1, with({{40, box}}));
        Write("assets", "hud_widgets_and_text_box", in);

        // A world icon, the compass and a layered image: a system whose
        // texture is missing, a bead that tracks the system (no entity) and
        // one of a fixed place with a link, one a word short and one of
        // another version.
        in.clear();
        const u32 compass = 0xC0000011;
        const u32 f = std::bit_cast<u32>(0.1f), far = std::bit_cast<u32>(30.0f);
        dyn(0xC0000010, "Quorvalians:Icon", 1, 48, 0, {{28, std::bit_cast<u32>(90.0f)}, {40, far}, {44, 1}});
        dyn(compass, "HUD_Compass_System", 3, 52, 0,
            {{16, f},
             {20, std::bit_cast<u32>(0.8f)},
             {24, std::bit_cast<u32>(0.85f)},
             {28, 0x12345678},
             {32, far},
             {36, std::bit_cast<u32>(0.02f)},
             {40, std::bit_cast<u32>(0.05f)},
             {44, 255},
             {48, 255}});
        dyn(0xC0000012, "HUD_Compass_Object", 1, 40, 0, {{16, compass}, {32, 0x12345678}, {36, compass}});
        dyn(0xC0000013, "HUD_Compass_Object", 1, 72, 1, {{28, f}, {32, 0x12345678}, {36, compass}, {40, 20}});
        dyn(0xC0000014, "HUD_Compass_Object", 1, 36, 0, {{32, compass}});
        dyn(0xC0000015, "HUD_Compass_System", 2, 52, 0, {{28, 0x12345678}});
        // An image with one layer behind its (no) links: a pie at 0.375.
        const u32 one = std::bit_cast<u32>(1.0f);
        dyn(0xC0000016, "hud:image", 1, 44 + 76, 0,
            with({{40, 0x12345678},
                  {44, 11},
                  {48, 1},
                  {60, one},
                  {64, one},
                  {68, std::bit_cast<u32>(0.375f)},
                  {76, one},
                  {80, one},
                  {92, one},
                  {96, one},
                  {100, one},
                  {108, one}}));
        Write("assets", "hud_icon_and_compass", in);
    }
    // Every type once, with a leading id and a little data, so that each
    // type's layout and reader is reached from the start.
    for (s32 i = 0; i < ZASSET_TYPE_COUNT; i++)
    {
        std::vector<u8> data = IdFirst(0xB0000000u + u32(i), std::vector<u8>(44, 0));
        data[4] = u8(i);
        std::vector<u8> in;
        in.push_back(u8(i));
        in.push_back(0x18); // transform, id from the data
        U16(in, u16(data.size()));
        in.insert(in.end(), data.begin(), data.end());
        char name[16];
        std::snprintf(name, sizeof(name), "type%02d", (int)i);
        Write("assets", name, in);
    }
}

// ---- heist target inputs ---------------------------------------------------

namespace
{
// The heist target's records: version, link count, data length, kind (0
// lookout, 1 path, 2 gang member, 3 guard, 4 distraction, 5 blocker, 6
// move point), then the data after the head, big-endian. Ids 0x100 on.
void HeistRecord(std::vector<u8>& in, u8 version, u8 kind, const std::vector<u8>& data)
{
    U8(in, version);
    U8(in, 0);
    U8(in, u8(data.size()));
    U8(in, kind);
    in.insert(in.end(), data.begin(), data.end());
}

// A move point at (x, 0, z) linked to `next` (0 for none).
std::vector<u8> HeistPoint(f32 x, f32 z, u32 next)
{
    std::vector<u8> d;
    F32(d, x), F32(d, 0.0f), F32(d, z);
    U16(d, 1), U8(d, 1), U8(d, 0), U8(d, 0), U8(d, 0);
    U16(d, next != 0 ? 1 : 0);
    F32(d, 0.0f), F32(d, 0.0f), F32(d, 0.0f);
    if (next != 0)
    {
        U32(d, next);
    }
    return d;
}

} // namespace

void HeistInputs()
{
    for (bool loop : {false, true})
    {
        // Points 0x100 -> 0x101 -> 0x102 (-> 0x101 when looping), a path
        // from the first to the last, a gang member on it (entity: the
        // first point, the wrong kind), a guard patrolling the points and
        // a blocker and a distraction naming what they find.
        std::vector<u8> in;
        HeistRecord(in, 0, 6, HeistPoint(0, 0, 0x101));
        HeistRecord(in, 0, 6, HeistPoint(1, 0, 0x102));
        HeistRecord(in, 0, 6, HeistPoint(2, 0, loop ? 0x101 : 0));
        std::vector<u8> path;
        U32(path, 0x100), U32(path, 0x102);
        for (int i = 0; i < 6; i++)
        {
            U32(path, i == 0 ? 0x103 : 0);
        }
        U32(path, 0x101), U32(path, 0x101);
        HeistRecord(in, 2, 1, path);
        std::vector<u8> gang;
        U32(gang, 0x100), U32(gang, 0x103), F32(gang, 2.0f);
        HeistRecord(in, 1, 2, gang);
        std::vector<u8> guard;
        U32(guard, 0x100), U32(guard, 0x100);
        for (f32 f : {5.0f, 45.0f, 10.0f, 90.0f, 2.0f, 1.0f, 2.0f})
        {
            F32(guard, f);
        }
        U32(guard, 1);
        HeistRecord(in, 6, 3, guard);
        std::vector<u8> blocker;
        U32(blocker, 0x102), F32(blocker, 1.0f), F32(blocker, 2.0f), F32(blocker, 2.0f);
        HeistRecord(in, 2, 5, blocker);
        std::vector<u8> distraction;
        U8(distraction, 1), U8(distraction, 1), U16(distraction, 0);
        U32(distraction, 0x100), U32(distraction, 0x105), U32(distraction, 0x101);
        F32(distraction, 1.0f), F32(distraction, 0.5f);
        HeistRecord(in, 2, 4, distraction);
        Write("heist", loop ? "looping_chain" : "chain_and_guard", in);
    }
}

// ---- effect asset target inputs --------------------------------------------

namespace
{
// The effect asset target's records: version, link count, data length,
// kind (0 lightning widget, 1 smoke emitter), then the data after the
// head, big-endian.
// Ids 0x100 on.
void EffectRecord(std::vector<u8>& in, u8 version, u8 links, u8 kind, const std::vector<u8>& data)
{
    U8(in, version);
    U8(in, links);
    U8(in, u8(data.size()));
    U8(in, kind);
    in.insert(in.end(), data.begin(), data.end());
}

// A lightning widget's fields after the head.
std::vector<u8> LightningFields(f32 length, u32 follow, u32 collision)
{
    std::vector<u8> d;
    F32(d, 0.0f), F32(d, 1.0f), F32(d, 0.0f);
    F32(d, length), F32(d, 1.0f), F32(d, 0.0f);
    U8(d, 200), U8(d, 200), U8(d, 255), U8(d, 200);
    F32(d, 0.25f), F32(d, 0.0f);
    U32(d, 0x101), U32(d, 0x101); // textures: another record
    U32(d, 2), F32(d, 3.0f);
    U32(d, 0), U32(d, 0x100), U32(d, 0);
    U32(d, follow), U32(d, follow);
    U32(d, collision);
    return d;
}

} // namespace

void EffectAssetInputs()
{
    {
        // Two widgets, a short and an over-long bolt, one following the
        // other widget (no entity).
        std::vector<u8> in;
        EffectRecord(in, 2, 0, 0, LightningFields(3.0f, 0, 1));
        EffectRecord(in, 2, 0, 0, LightningFields(200.0f, 0x100, 2));
        Write("effectassets", "lightning_pair", in);
    }
    {
        // The wrong version, a link count the data does not hold, and a
        // record cut short.
        std::vector<u8> in;
        EffectRecord(in, 1, 0, 0, LightningFields(1.0f, 0, 0));
        EffectRecord(in, 2, 2, 0, LightningFields(1.0f, 0, 0));
        std::vector<u8> cut = LightningFields(1.0f, 0, 0);
        cut.resize(30);
        EffectRecord(in, 2, 0, 0, cut);
        Write("effectassets", "lightning_damaged", in);
    }
    {
        // A smoke emitter on from the start with an atlas of no rows, and
        // one of a huge rate.
        auto smoke = [](u32 flags, u16 rows, f32 rate) {
            std::vector<u8> d;
            U32(d, flags), U32(d, 0);
            F32(d, 0.0f), F32(d, 1.0f), F32(d, 0.0f);
            F32(d, 0.0f), F32(d, 0.0f), F32(d, 0.0f);
            F32(d, 1.0f), F32(d, 1.0f), F32(d, 1.0f);
            U32(d, 0x100);
            U16(d, rows), U16(d, 2);
            for (f32 f : {rate, 1.0f, 2.0f, 0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, -1.5708f, 0.0f, 0.2f, 1.0f})
            {
                F32(d, f);
            }
            U8(d, 150), U8(d, 150), U8(d, 150), U8(d, 255), U8(d, 50), U8(d, 50), U8(d, 50), U8(d, 0);
            return d;
        };
        std::vector<u8> in;
        EffectRecord(in, 1, 0, 1, smoke(1, 0, 10.0f));
        EffectRecord(in, 1, 0, 1, smoke(3, 4, 1.0e9f));
        Write("effectassets", "smoke_emitters", in);
    }
    {
        // Spark emitters: one attached to the other record (no entity),
        // with a light and a sound id that names no sound; one of zero
        // periods and lives, a huge spark count and a NaN spread.
        auto spark = [](u32 flags, u32 attach, s32 sparks, f32 period, f32 vary) {
            std::vector<u8> d;
            F32(d, 0.0f), U32(d, 0), U32(d, flags), U32(d, attach);
            F32(d, 0.0f), F32(d, 1.0f), F32(d, 2.0f);
            U32(d, u32(sparks));
            for (f32 f : {period, 0.0f, period, 0.0f, 45.0f, 30.0f, vary, 5.0f, 2.0f, 20.0f, 0.1f, 0.05f})
            {
                F32(d, f);
            }
            U32(d, 0), F32(d, 0.3f), F32(d, 0.15f), F32(d, 0.5f);
            for (f32 f : {1.0f, 0.8f, 0.4f, 1.0f, 10.0f, 0.1f, 0.2f, 0.5f})
            {
                F32(d, f);
            }
            U32(d, 0x100);
            return d;
        };
        std::vector<u8> in;
        EffectRecord(in, 6, 0, 2, spark(3, 0x101, 20, 0.5f, 90.0f));
        EffectRecord(in, 6, 0, 2, spark(1, 0, 0x7FFFFFFF, 0.0f, std::numeric_limits<f32>::quiet_NaN()));
        Write("effectassets", "spark_emitters", in);
    }
}

// ---- effect starter inputs ----------------------------------------------------

// A shockwave starter naming record 0x101 as its model, and a screen decal
// starter; then a decal of NaN times and a rectangle past the screen, a
// shockwave of infinite scale, and a record cut short.
void FXStarterInputs()
{
    auto shockwave = [](u32 model, f32 maxTime, f32 scale) {
        std::vector<u8> d;
        U32(d, model), U32(d, 1);
        F32(d, 0.0f), F32(d, 0.05f), F32(d, 0.5f);
        F32(d, maxTime);
        F32(d, 3.0f), F32(d, 1.0f), F32(d, 3.0f);
        F32(d, scale);
        return d;
    };
    auto decal = [](f32 life, f32 fade, f32 w) {
        std::vector<u8> d;
        U32(d, 0x100);
        F32(d, fade), F32(d, fade), F32(d, life);
        F32(d, 0.04f), F32(d, 0.05f), F32(d, w), F32(d, 0.12f);
        U8(d, 200), U8(d, 0), U8(d, 0), U8(d, 0);
        return d;
    };
    {
        std::vector<u8> in;
        EffectRecord(in, 1, 0, 0, shockwave(0x101, 1.5f, 1.0f));
        EffectRecord(in, 1, 0, 1, decal(4.0f, 0.25f, 0.16f));
        Write("fxstarters", "room", in);
    }
    {
        std::vector<u8> in;
        EffectRecord(in, 1, 0, 1, decal(std::numeric_limits<f32>::quiet_NaN(), -1.0f, 50.0f));
        EffectRecord(in, 1, 0, 0, shockwave(0x100, 0.0f, std::numeric_limits<f32>::infinity()));
        std::vector<u8> cut = shockwave(0, 1.0f, 1.0f);
        cut.resize(10);
        EffectRecord(in, 1, 2, 0, cut);
        Write("fxstarters", "damaged", in);
    }
}

// ---- interaction target inputs ---------------------------------------------

namespace
{
// The interaction target's records: version, link count, data length, kind
// (even a switch lever, odd a launch), then the data after the dynamic
// head, big-endian as the package holds it. The target gives the records
// the ids 0x100 on, in order.
void InteractionRecord(std::vector<u8>& in, u8 version, u8 links, bool lever, const std::vector<u8>& data)
{
    U8(in, version);
    U8(in, links);
    U8(in, u8(data.size()));
    U8(in, lever ? 0 : 1);
    in.insert(in.end(), data.begin(), data.end());
}

// DE01's lever: its volume, model and light named by `trigger`, `model`
// and `light` (ids of the input, 0 for none), DE01's animation names, and
// one link per entry of `links` (the event it sends to record 0x101).
std::vector<u8> LeverData(u32 trigger, u32 model, u32 light, bool on, const std::vector<u16>& links)
{
    std::vector<u8> d;
    U8(d, 1); // initially active
    U8(d, 1); // initially available
    U16(d, 0);
    U32(d, trigger);
    F32(d, 0.0f), F32(d, 0.0f), F32(d, -2.5f); // location
    F32(d, 0.0f);                              // yaw
    U32(d, model);
    for (const char* anim : {"DE01 LEVER OFF", "DE01 LEVER ON", "DE01 LEVER SWITCH OFF", "DE01 LEVER SWITCH ON"})
    {
        U32(d, xStrHash(anim));
    }
    U32(d, light);
    U32(d, 0); // no sparks
    U32(d, 0);
    U8(d, on ? 1 : 0);
    U8(d, 0), U16(d, 0);
    for (u16 event : links)
    {
        logicpkg::LinkBE(d, eEventLeverSwitchTurnedOn, event, 0x101);
    }
    return d;
}

// DE01's launch: a pull from `object` to `target`, DE01's flight.
std::vector<u8> LaunchData(u32 object, u32 target, f32 gravity, f32 height)
{
    std::vector<u8> d;
    U8(d, 1);
    U8(d, 1);
    U16(d, 0);
    U32(d, xStrHash("pull"));
    U32(d, object);
    U32(d, target);
    F32(d, gravity);
    F32(d, height);
    return d;
}

} // namespace

void InteractionInputs()
{
    {
        // A lever whose volume names the launch, and a launch from the
        // lever to itself: each finds the other, of the wrong kind. (No
        // seed names an interaction as the lever's model: the model loader
        // takes any asset that is not a model info for a model.)
        std::vector<u8> in;
        InteractionRecord(in, 3, 1, true, LeverData(0x101, 0, 0, false, {eEventOn}));
        InteractionRecord(in, 3, 0, false, LaunchData(0x100, 0x101, 20.0f, 2.0f));
        Write("interaction", "lever_and_launch", in);
    }
    {
        // A lever that starts on, names no volume and links to nothing; a
        // bounce launch whose ids find nothing, of no height.
        std::vector<u8> in;
        InteractionRecord(in, 3, 2, true, LeverData(0, 0, 0, true, {eEventOff, eEventToggle}));
        std::vector<u8> bounce = LaunchData(0x1234, 0x5678, 0.5f, 0.0f);
        std::fill(bounce.begin() + 4, bounce.begin() + 8, u8(0)); // launch type: none
        InteractionRecord(in, 3, 0, false, bounce);
        Write("interaction", "lever_on_launch_bounce", in);
    }
    {
        // Older versions, and records cut short.
        std::vector<u8> in;
        InteractionRecord(in, 2, 0, true, LeverData(0x101, 0, 0, false, {}));
        std::vector<u8> shortLaunch = LaunchData(0x100, 0x100, 20.0f, 2.0f);
        shortLaunch.resize(12);
        InteractionRecord(in, 3, 0, false, shortLaunch);
        std::vector<u8> shortLever = LeverData(0x101, 0, 0, false, {});
        shortLever.resize(30);
        InteractionRecord(in, 3, 0, true, shortLever);
        Write("interaction", "old_and_short", in);
    }
}

// ---- mini-game asset target inputs ------------------------------------------

namespace
{
// The mini-game asset target's records: version, link count, data length,
// kind (0 the test game, 1 the conga line, 2 a button masher), then the
// data after the dynamic head, big-endian. The target gives the records
// the ids 0x100 on, in order.
void MiniGameRecord(std::vector<u8>& in, u8 version, u8 links, u8 kind, const std::vector<u8>& data)
{
    U8(in, version);
    U8(in, links);
    U8(in, u8(data.size()));
    U8(in, kind);
    in.insert(in.end(), data.begin(), data.end());
}

// A game naming `dispatcher`, with its own word and one link per entry of
// `links` (the event it sends to record 0x101).
std::vector<u8> MiniGameData(u32 dispatcher, u32 word, const std::vector<u16>& links)
{
    std::vector<u8> d;
    U32(d, dispatcher);
    U32(d, word);
    for (u16 event : links)
    {
        logicpkg::LinkBE(d, eEventSceneBegin, event, 0x101);
    }
    return d;
}

// DE01's masher: its player, button and thresholds, one link per entry of
// `links` (the event it passes on to record 0x100 on a low rate).
std::vector<u8> MasherData(u32 player, u32 button, f32 decayRate, const std::vector<u16>& links)
{
    std::vector<u8> d;
    U32(d, player);
    U32(d, button);
    F32(d, 2.0f), F32(d, 4.0f), F32(d, 6.0f);
    F32(d, 1.0f);
    F32(d, decayRate);
    for (u16 event : links)
    {
        logicpkg::LinkBE(d, eEventLowRateThreshold, event, 0x100);
    }
    return d;
}

} // namespace

void MiniGameInputs()
{
    {
        // MG01's test game, a second game the scene refuses, and a masher
        // whose player is the first game.
        std::vector<u8> in;
        MiniGameRecord(in, 1, 0, 0, MiniGameData(0, 100, {}));
        MiniGameRecord(in, 1, 1, 1, MiniGameData(0x100, 0, {eEventRun}));
        MiniGameRecord(in, 1, 1, 2, MasherData(0x100, 16, 0.0f, {eEventStart}));
        Write("minigameassets", "game_second_game_masher", in);
    }
    {
        // A conga line first; a masher with no player and a button past the
        // mask; a decaying masher naming nothing.
        std::vector<u8> in;
        MiniGameRecord(in, 1, 0, 1, MiniGameData(0x1234, 0x101, {}));
        MiniGameRecord(in, 1, 0, 2, MasherData(0, 40, 0.0f, {}));
        MiniGameRecord(in, 1, 2, 2, MasherData(0x5678, 16, 2.5f, {eEventStop, eEventStart}));
        Write("minigameassets", "conga_and_mashers", in);
    }
    {
        // Other versions, and records cut short or whose links run past
        // their end.
        std::vector<u8> in;
        MiniGameRecord(in, 2, 0, 0, MiniGameData(0, 5, {}));
        std::vector<u8> shortGame = MiniGameData(0, 5, {});
        shortGame.resize(6);
        MiniGameRecord(in, 1, 0, 0, shortGame);
        MiniGameRecord(in, 1, 3, 2, MasherData(0x100, 16, 0.0f, {eEventOn}));
        std::vector<u8> shortMasher = MasherData(0x100, 16, 0.0f, {});
        shortMasher.resize(20);
        MiniGameRecord(in, 1, 0, 2, shortMasher);
        Write("minigameassets", "old_and_short", in);
    }
}

// ---- particle inputs -----------------------------------------------------------

// The particle asset target's inputs: a first byte 0 (a system), 1 (an
// emitter) or 2 (emitter properties), then the asset as the cooker writes
// it; and a system whose command size runs past its end.
void ParticleInputs()
{
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(
            R"({"assets": [)"
            R"({"type": "PARS", "name": "sys", "priority": 3, "maxPar": 40, "parFlags": 385,)"
            R"( "commands": [{"type": 0, "f": [0, 1, 0]}, {"type": 12, "f": [0, 0, 1, 1], "rows": 2, "cols": 4,)"
            R"( "birthMode": 1}, {"type": 13, "f": [1, 0, 0, 0.1]}, {"type": 30, "f": [1, 0.5, 0.2, 0]}],)"
            R"( "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "sys"}]},)"
            R"({"type": "PARP", "name": "props", "parSysID": "sys", "rate": {"val": [10, 40], "interp": 2, "freq": 1},)"
            R"( "life": {"val": [0.5, 2], "interp": 3, "freq": 2}, "size_birth": {"val": [0.2, 0.2]},)"
            R"( "size_death": {"val": [1, 1]}, "color_birth": {"r": {"val": [255, 255]}, "a": {"val": [0, 255],)"
            R"( "interp": 4, "oofreq": 1}}},)"
            R"({"type": "PARE", "name": "emit", "emit_flags": 11, "emit_type": 13, "propID": "props",)"
            R"( "region": [1, 0.5, 0, 0, 1], "pos": [1, 2, 3], "vel": [0, 1, 0], "cull_mode": 3, "cull_dist_sqr": 100}]})",
            "particles.json", {}, level, errors))
    {
        std::fprintf(stderr, "fuzzseeds: particles: %s\n", errors.empty() ? "?" : errors[0].c_str());
        return;
    }
    // A system holding a record of every command type, and an emitter of
    // every shape (the volume shape on a box volume).
    std::string every = R"({"assets": [{"type": "PARS", "name": "every", "commands": [)";
    for (int t = 0; t < 35; t++)
    {
        const u32 room = (xParCmdAssetSize(u32(t)) - 8) / 4;
        const char* f =
            room == 0 ? "}"
                      : (room == 1 ? R"(, "f": [1]})" : (room == 2 ? R"(, "f": [1, 0.5]})" : R"(, "f": [1, 0.5, 2]})"));
        every += (t ? ", " : "") + std::string(R"({"type": )") + std::to_string(t) +
                 (t == 12 ? R"(, "f": [0, 0, 1, 1], "rows": 2, "cols": 2})" : f);
    }
    every += R"(]}, {"type": "PARP", "name": "everyprops", "parSysID": "every", "rate": {"val": [30, 30]},)"
             R"( "life": {"val": [1, 1]}}, {"type": "VOLU", "name": "everyvol",)"
             R"( "bound": {"type": 2, "center": [0, 1, 0], "shape": [1, 2, 1, -1, 0, -1]}},)"
             // The fuzz target registers an entity with bones under this
             // name; a bone emitter on the volume names an object of the
             // wrong kind.
             R"( {"type": "VOLU", "name": "everyent", "bound": {"type": 1, "shape": [1]}},)"
             R"( {"type": "PARE", "name": "shape15_on_volume", "emit_type": 15, "propID": "everyprops",)"
             R"( "attachToID": "everyvol", "bone": {"bone": 64}})";
    for (int shape = 0; shape < 17; shape++)
    {
        every += R"(, {"type": "PARE", "name": "shape)" + std::to_string(shape) + R"(", "emit_type": )" +
                 std::to_string(shape) + R"(, "propID": "everyprops", "vel": [1, 2, 0],)" +
                 R"( "vel_angle_variation": 0.5)";
        if (shape == 6)
        {
            every += R"(, "volume": {"emit_volumeID": "everyvol"})";
        }
        else if (shape == 15)
        {
            every +=
                R"(, "attachToID": "everyent", "emit_flags": 9,)"
                R"( "bone": {"flags": 7, "type": 7, "bone": 1, "offset": [0, 1, 0], "radius": 2, "deflection": 1})";
        }
        else if (shape == 16)
        {
            every += R"(, "attachToID": "everyent", "bound": {"flags": 1, "type": 1, "expand": 0.5, "deflection": 1})";
        }
        else if (shape == 9)
        {
            every += R"(, "attachToID": "everyent", "region": [0, 1, 0])";
        }
        else
        {
            every += R"(, "region": [1, 0.5, 0, 1, 0, 2, 1])";
        }
        every += "}";
    }
    every += "]}";
    pkgtool::CookedLevel everyLevel;
    if (!pkgtool::CookLevel(every, "particles_every.json", {}, everyLevel, errors))
    {
        std::fprintf(stderr, "fuzzseeds: particles: %s\n", errors.empty() ? "?" : errors[0].c_str());
        return;
    }
    for (const pkgtool::PkgAsset& a : everyLevel.pkgDesc.assets)
    {
        if (a.type == xFourCC("PARS") || a.type == xFourCC("PARE"))
        {
            // (the two volumes are the fuzz target's own objects)
            std::vector<u8> in(1, a.type == xFourCC("PARS") ? 0 : 1);
            in.insert(in.end(), a.data.begin(), a.data.end());
            Write("particleassets", a.name, in);
        }
    }
    for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
    {
        const u8 kind = a.type == xFourCC("PARS") ? 0 : a.type == xFourCC("PARE") ? 1 : 2;
        std::vector<u8> in(1, kind);
        in.insert(in.end(), a.data.begin(), a.data.end());
        Write("particleassets", a.name, in);
        if (kind == 0 && in.size() > 33)
        {
            in[29] = 0x7F; // the command size past the asset's end
            Write("particleassets", "sys_commands_past_end", in);
        }
    }
}

// ---- UI inputs ----------------------------------------------------------------

// The motion target's inputs (a switch byte, eight frame times, the motion
// as the cooker writes it) and a scene of a text element running a motion
// for the asset-table target.
void UIInputs()
{
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(
            R"({"assets": [)"
            R"({"type": "TEXT", "name": "txt", "text": "PRESS START"},)"
            R"({"type": "UIM ", "name": "slide", "in": 1, "totalTime": 0.6, "commands": [)"
            R"({"type": "move", "endTime": 0.6, "decelTime": 0.3, "distX": 400},)"
            R"({"type": "scale", "endTime": 0.5, "amountX": 2, "centerPivot": 1, "centerOffsetX": 4},)"
            R"({"type": "rotate", "endTime": 0.5, "rotation": 400, "centerOffsetY": 3}]},)"
            R"({"type": "UIM ", "name": "pulse", "in": 0, "totalTime": 1.0, "loopTime": 0.25, "commands": [)"
            R"({"type": "opacity", "endTime": 1.0, "startOpacity": 255, "endOpacity": 30},)"
            R"({"type": "color", "endTime": 0.5, "startRed": 97, "startGreen": 197, "startBlue": 255},)"
            R"({"type": "absoluteScale", "startTime": 0.2, "endTime": 0.4, "endX": 2, "textScale": 1},)"
            R"({"type": "brightness", "endTime": 1.0, "endBrightness": 255},)"
            R"({"type": "uvScroll", "endTime": 1.0, "amountU": 1}]},)"
            R"({"type": "ui:text", "name": "title", "textID": "txt", "flags": 1, "links": [)"
            R"({"srcEvent": "Scene Prepare", "dstEvent": "UISetMotion", "dstAssetID": "title",)"
            R"( "paramWidgetAssetID": "pulse", "param": [1, 0]}]},)"
            R"({"type": "ui:text:user string", "name": "code", "textID": "txt", "hardMaxChars": 4}]})",
            "ui.json", {}, level, errors))
    {
        std::fprintf(stderr, "fuzzseeds: ui: %s\n", errors.empty() ? "?" : errors[0].c_str());
        return;
    }
    std::vector<u8> scene;
    for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
    {
        const bool motion = a.type == xFourCC("UIM ");
        if (motion)
        {
            for (u8 mode : {0, 1, 7})
            {
                std::vector<u8> in = {mode, 10, 20, 30, 40, 50, 60, 70, 200};
                in.insert(in.end(), a.data.begin(), a.data.end());
                Write("uimotion", a.name + "_" + std::to_string(mode), in);
            }
        }
        const char tag[5] = {char(a.type >> 24), char(a.type >> 16), char(a.type >> 8), char(a.type), 0};
        scene.push_back(u8(TypeIndex(tag)));
        // Objects and motions lead with their id; the text is asset "a0".
        scene.push_back(u8((motion ? 0x08 : 0) | (a.type == xFourCC("TEXT") ? 0 : 0x10)));
        U16(scene, u16(a.data.size()));
        scene.insert(scene.end(), a.data.begin(), a.data.end());
    }
    Write("assets", "ui_text_and_motions", scene);
}

// A scene for the asset-table target of text elements that carry each of
// the 28 behaviour type ids, a message box among them, over one text and
// a texture-less custom widget.
void UICustomInputs()
{
    std::string json = R"({"assets": [{"type": "TEXT", "name": "txt", "text": "{scenename:current} {tls}"})";
    for (u32 i = 0; i < 28; i++)
    {
        json += R"(,{"type": "ui:text", "name": "e)" + std::to_string(i) +
                R"(", "textID": "txt", "flags": 3, "custom": )" + std::to_string(k_ZUICUSTOM_TYPES[i]) +
                R"(, "customWidget": "txt"})";
    }
    json += "]}";
    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(json, "uicustom.json", {}, level, errors))
    {
        std::fprintf(stderr, "fuzzseeds: uicustom: %s\n", errors.empty() ? "?" : errors[0].c_str());
        return;
    }
    std::vector<u8> scene;
    for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
    {
        const char tag[5] = {char(a.type >> 24), char(a.type >> 16), char(a.type >> 8), char(a.type), 0};
        scene.push_back(u8(TypeIndex(tag)));
        scene.push_back(u8(a.type == xFourCC("TEXT") ? 0 : 0x10));
        U16(scene, u16(a.data.size()));
        scene.insert(scene.end(), a.data.begin(), a.data.end());
    }
    Write("assets", "ui_elements_of_every_behaviour", scene);
}

// ---- JSP extra data inputs ---------------------------------------------------

// The jspextra target's records: version, link count, data length, kind
// (even JSP extra data, odd a group), then the data after the head (ids
// 0x100 on, in order). Extra data holds a jsp id and a group id.
void JspExtraInputs()
{
    auto record = [](std::vector<u8>& in, bool extra, const std::vector<u8>& d, u8 links = 0) {
        U8(in, 1);
        U8(in, links);
        U8(in, u8(d.size()));
        U8(in, extra ? 0 : 1);
        in.insert(in.end(), d.begin(), d.end());
    };
    auto extraData = [](u32 jsp, u32 group) {
        std::vector<u8> d;
        U32(d, jsp);
        U32(d, group);
        return d;
    };
    auto group = [](const std::vector<u32>& items) {
        std::vector<u8> d;
        U16(d, u16(items.size()));
        U16(d, 0);
        for (u32 i : items)
        {
            U32(d, i);
        }
        return d;
    };
    {
        // Two jsps sharing a group of the other extra data and itself, one
        // naming itself as its group (not a group), one naming nothing.
        std::vector<u8> in;
        record(in, true, extraData(0xAA000001, 0x102));
        record(in, true, extraData(0xAA000001, 0x100));
        record(in, false, group({0x100, 0x101, 0x102}));
        record(in, true, extraData(0xAA000002, 0x777));
        Write("jspextra", "shared_group_self_and_none", in);
    }
    {
        // More pairs than the table holds, each with a link to the group.
        std::vector<u8> in;
        record(in, false, group({0x101}));
        for (u32 i = 0; i < 12; i++)
        {
            std::vector<u8> d = extraData(0xBB000000 + i, 0x100);
            logicpkg::LinkBE(d, eEventOn, eEventToggle, 0x100);
            record(in, true, d, 1);
        }
        Write("jspextra", "more_pairs_than_room", in);
    }
    {
        // Short records: an extra data of one word, a group that claims
        // more items than it has.
        std::vector<u8> in;
        record(in, true, std::vector<u8>{0, 0, 1, 0});
        std::vector<u8> g = group({0x100});
        g[1] = 40;
        record(in, false, g);
        record(in, true, extraData(0x100, 0x101));
        Write("jspextra", "short_records", in);
    }
}

// Kit streams: a model, a texture dictionary, a world and a small movie.
void KitStreamInputs()
{
    Write("rwstream", "model", Model(true));
    Write("rwstream", "textures", Textures());
    Write("rwstream", "world", World());
    Write("movie", "bars", MakeColourBarsMovie(16, 16, 3, {1}));
    Write("fmvplay", "bars", MakeColourBarsMovie(16, 16, 3, {1}));
}

// Sound banks: a tone, a looping tone, a stereo pair and the ADPCM tune.
void SoundBankInputs()
{
    SoundBankWriter w;
    SoundBankWriter::Sample tone;
    tone.channels.push_back(MakeTone(440, 320));
    w.Add(tone);
    tone.loops = true;
    w.Add(tone);
    SoundBankWriter::Sample pair;
    pair.channels.push_back(MakeTone(300, 160));
    pair.channels.push_back(MakeTone(600, 160));
    w.Add(pair);
    SoundBankWriter::Sample tune;
    tune.format = sound_bank::kAdpcm;
    tune.channels.push_back(MakeTune(8000));
    w.Add(tune);
    Write("sndbank", "tones", w.Finish());
    // Sound-info tables over the same bank: a one-shot, a loop, a
    // streamed entry and a sample the bank does not hold.
    std::vector<SoundInfoEntry> e(4);
    e[0].id = 0x10;
    e[1].id = 0x20;
    e[1].loops = true;
    e[1].sample = 1;
    e[2].id = 0x30;
    e[2].streamed = true;
    e[3].id = 0x40;
    e[3].sample = 9;
    Write("sndinfo", "bank_and_four_sounds", WriteSoundInfoTable(0x51, {w.Finish()}, e));
    Write("sndinfo", "no_bank", WriteSoundInfoTable(0x52, {}, {}));
    // A streamed sound in a bank of its own and two cutscene headers
    // (one at a rate of 0).
    std::vector<SoundInfoEntry> st(2);
    st[0].id = 0x60;
    st[1].id = 0x70;
    st[1].streamed = true;
    st[1].bank = 1;
    std::vector<CutsceneAudioHeader> cs(2);
    cs[0].id = 0x80;
    cs[0].numSamples = 28;
    cs[1].id = 0x90;
    cs[1].rate = 0;
    Write("sndinfo", "streamed_and_cutscene", WriteSoundInfoTable(0x53, {w.Finish(), w.Finish()}, st, cs));
}

// The cooker's cutscene (a box model item and two chunks), and one
// of a single chunk.
void CutsceneStreamInputs()
{
    const f32 size[3] = {0.5f, 0.5f, 0.5f}, pos[3] = {0, 0, 0}, cam[3] = {0, 1, -6};
    const u8 color[3] = {200, 40, 40};
    for (f32 seconds : {2.0f, 0.5f})
    {
        pkgtool::CookedCutscene c;
        std::string error;
        if (pkgtool::CookCutsceneSource("SEED CSN", seconds, size, pos, color, cam, 60.0f, c, error))
        {
            Write("csnstream", seconds > 1.0f ? "box_two_chunks" : "box_short", CsnStreamSeed(c));
        }
    }
}

// Two streamed textures (one a checker) and a small movie.
void TextureStreamInputs()
{
    auto part = [](std::vector<u8>& out, const std::vector<u8>& bytes) {
        out.push_back(u8(bytes.size() >> 8));
        out.push_back(u8(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    RwTexDictBuilder ta, tb;
    ta.Add(RwTexDictBuilder::Solid("t1", 32, 32, RwRGBA{10, 20, 30, 255}));
    tb.Add(RwTexDictBuilder::Checker("t2", 16, 16, RwRGBA{0, 0, 0, 255}, RwRGBA{255, 255, 255, 255}, 4));
    std::vector<u8> in;
    part(in, ta.Build());
    part(in, tb.Build());
    const std::vector<u8> movie = MakeColourBarsMovie(16, 16, 3);
    in.insert(in.end(), movie.begin(), movie.end());
    Write("texstream", "two_textures_and_movie", in);
}

// Subtitles: lines with a gap and lines meeting, markup, no lines.
void SubtitleInputs()
{
    const std::vector<u8> head = {0x00, 0x00, 0x05, 0xB6, 0, 0, 0, 0};
    const std::vector<std::vector<pkgtool::SubtitleLine>> sets = {
        {{0.0f, 1.0f, "first"}, {1.0f, 2.0f, "{color=FF0000FF}second{n}line"}, {3.0f, 4.5f, "after a gap"}},
        {},
        {{0.5f, 0.6f, ""}}};
    const char* names[] = {"three_lines", "no_lines", "empty_text"};
    for (size_t i = 0; i < sets.size(); i++)
    {
        std::vector<u8> in = {u8(8 * i + 1)};
        const std::vector<u8> a = pkgtool::BuildSubtitles(head, sets[i]);
        in.insert(in.end(), a.begin(), a.end());
        Write("subtitles", names[i], in);
    }
}

// Credits rolls, plain and scrambled: text columns of every
// alignment and a picture with its caption (the fuzz target's
// texture "CRLOGO").
void CreditsInputs()
{
    const nlohmann::json src = nlohmann::json::parse(R"({"totalTime": 8, "textures": ["CRLOGO"],
        "sections": [{"in": [0.5, 1.0], "out": [0.5, 0.0], "fin": [0, 0.2], "fout": [0.8, 1.0],
          "presets": [{"align": 0, "boxes": [{"font": 0, "charSize": [24, 32], "box": [0.8, 0.1]}]},
                      {"align": 1, "innerspace": 0.05, "boxes": [{"font": 1, "box": [0.3, 0.1]}, {"font": 2, "box": [0.3, 0.1]}]},
                      {"align": 3, "boxes": [{"font": 3}, {}]},
                      {"align": 4, "texture": "CRLOGO", "boxes": [{}, {"box": [0.5, 0.1]}]}],
          "hunks": [{"preset": 0, "t0": 0, "t1": 4, "text1": "CREDITS {f=1}ROLL"},
                    {"preset": 1, "t0": 1, "t1": 5, "text1": "LEFT", "text2": "RIGHT"},
                    {"preset": 2, "t0": 2, "t1": 6, "text1": "INNER", "text2": "PAIR"},
                    {"preset": 3, "t0": 3, "t1": 7, "caption": "PICTURE"}]}]})");
    for (const bool scrambled : {false, true})
    {
        nlohmann::json j = src;
        j["scrambled"] = scrambled;
        std::vector<u8> ids;
        U32(ids, xStrHash("CRLOGO"));
        std::string field, error;
        const std::vector<u8> roll = pkgtool::CookCredits(j, ids, field, error);
        if (error.empty())
        {
            Write("credits", scrambled ? "scrambled" : "plain", roll);
        }
    }
}

} // namespace fuzzseeds
