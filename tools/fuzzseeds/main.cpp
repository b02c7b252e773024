// fuzzseeds: writes the fuzz targets' seed inputs, so that each run starts
// from real data rather than from nothing.
//
//   fuzzseeds <corpus-dir> <disc-dir>
//
// The demo disc's packages, ini files and movies are copied (a movie only
// when it is small); kit streams (a model, a texture dictionary, a world),
// scene inputs of the asset and interaction targets, the level cooker's
// sources, paths and host channel messages are generated with the writers
// the tools share. Each target gets
// the folder <corpus-dir>/<target>.

#include "xParCmd.h"
#include "CARDFolder.h"
#include "CardImages.h"
#include "CookAnim.h"
#include "CookCredits.h"
#include "CookCutscene.h"
#include "CookJsp.h"
#include "CookSubtitles.h"
#include "DemoDisc.h"
#include "LevelCooker.h"
#include "MovieWriter.h"
#include "PkgAssetWriter.h"
#include "PkgDictionary.h"
#include "PkgWriter.h"
#include "RpWorldStream.h"
#include "RwStreamWrite.h"
#include "SoundBankWriter.h"
#include "SoundInfoWriter.h"
#include "ToolArgs.h"
#include "xEvent.h"
#include "xString.h"
#include "zAssetTypes.h"
#include "zUICustom.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
fs::path g_out;
fs::path g_disc; // the demo disc the seeds are read from

void Write(const std::string& target, const std::string& name, const std::vector<u8>& bytes)
{
    const fs::path dir = g_out / target;
    fs::create_directories(dir);
    std::ofstream f(dir / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteText(const std::string& target, const std::string& name, const std::string& text)
{
    Write(target, name, std::vector<u8>(text.begin(), text.end()));
}

// A cooked cutscene as the stream loader target's input: the counts and
// sizes of its header, each item's kind, flags and size, the chunk offsets,
// then the stream after the header's sectors.
std::vector<u8> CsnStreamSeed(const pkgtool::CookedCutscene& c)
{
    const std::vector<u8>& s = c.stream;
    auto rd = [&](size_t at) {
        return u32(s[at]) << 24 | u32(s[at + 1]) << 16 | u32(s[at + 2]) << 8 | u32(s[at + 3]);
    };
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

std::vector<u8> ReadFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void U8(std::vector<u8>& out, u8 v)
{
    out.push_back(v);
}
void U16(std::vector<u8>& out, u16 v)
{
    out.push_back(u8(v >> 8));
    out.push_back(u8(v));
}
void U32(std::vector<u8>& out, u32 v)
{
    pkgtool::PkgPutU32(out, v);
}
void F32(std::vector<u8>& out, f32 v)
{
    U32(out, std::bit_cast<u32>(v));
}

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

// ---- asset target inputs ---------------------------------------------------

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
            {{20, std::bit_cast<u32>(0.1f)}, {24, std::bit_cast<u32>(0.1f)}, {28, std::bit_cast<u32>(0.5f)},
             {32, std::bit_cast<u32>(0.2f)}, {44, std::bit_cast<u32>(0.02f)}, {48, std::bit_cast<u32>(0.03f)},
             {88, 1}, {92, std::bit_cast<u32>(0.5f)}, {96, 3}, {104, 0x12345678}});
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
            {{16, f}, {20, std::bit_cast<u32>(0.8f)}, {24, std::bit_cast<u32>(0.85f)}, {28, 0x12345678}, {32, far},
             {36, std::bit_cast<u32>(0.02f)}, {40, std::bit_cast<u32>(0.05f)}, {44, 255}, {48, 255}});
        dyn(0xC0000012, "HUD_Compass_Object", 1, 40, 0, {{16, compass}, {32, 0x12345678}, {36, compass}});
        dyn(0xC0000013, "HUD_Compass_Object", 1, 72, 1, {{28, f}, {32, 0x12345678}, {36, compass}, {40, 20}});
        dyn(0xC0000014, "HUD_Compass_Object", 1, 36, 0, {{32, compass}});
        dyn(0xC0000015, "HUD_Compass_System", 2, 52, 0, {{28, 0x12345678}});
        // An image with one layer behind its (no) links: a pie at 0.375.
        const u32 one = std::bit_cast<u32>(1.0f);
        dyn(0xC0000016, "hud:image", 1, 44 + 76, 0,
            with({{40, 0x12345678}, {44, 11}, {48, 1}, {60, one}, {64, one}, {68, std::bit_cast<u32>(0.375f)},
                  {76, one}, {80, one}, {92, one}, {96, one}, {100, one}, {108, one}}));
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

// ---- level cooker and path inputs -------------------------------------------

// The level cooker target's inputs: an even first byte mutates the demo
// scene's source by the bytes after it (0xFF leaves a field as it is), an
// odd one cooks the bytes after it as a source. The path target's: curve
// and move point assets as the cooker writes them.
void CookerInputs()
{
    std::vector<u8> same(1, 0);
    same.resize(1 << 14, 0xFF);
    Write("levelcook", "de01_as_it_is", same);
    std::vector<u8> some = same;
    for (size_t i = 1; i < some.size(); i += 97)
    {
        some[i] = u8(i); // now and then a field replaced
    }
    Write("levelcook", "de01_some_fields", some);
    const std::string source =
        R"({"assets": [{"type": "TIMR", "name": "T", "seconds": 1.0, "links": [)"
        R"({"srcEvent": "Scene Prepare", "dstEvent": "Run", "dstAssetID": "T"},)"
        R"({"srcEvent": "Expired", "dstEvent": "Increment", "dstAssetID": "C"}]},)"
        R"({"type": "CNTR", "name": "C", "count": 0},)"
        R"({"type": "MRKR", "name": "K", "pos": [3.5, 0, 8]},)"
        R"({"type": "Property:Scene", "name": "P", "extraIdleDelay": 5}]})";
    std::vector<u8> text(1, 1);
    text.insert(text.end(), source.begin(), source.end());
    Write("levelcook", "timer_counter_marker_scene", text);
    std::vector<u8> player = same;
    player[0] = 2;
    Write("levelcook", "player_as_it_is", player);
    for (size_t i = 1; i < player.size(); i += 61)
    {
        player[i] = u8(i * 7);
    }
    Write("levelcook", "player_some_fields", player);
    // An animation table of two raws: a file of both side by side, states
    // with sub-states and effects of every type.
    const std::string table =
        R"({"assets": [{"type": "ANIM", "name": "A", "bones": 3, "frames": 5, "bone": 1, "axis": [0, 0, 1], "angle": 30},)"
        R"({"type": "ANIM", "name": "B", "bones": 3, "frames": 9, "bone": 2, "axis": [1, 0, 0], "angle": 10, "swing": 1},)"
        R"({"type": "ATBL", "name": "T", "construct": "NPC_TYPE_THIEF", "raws": ["A", "B"],)"
        R"( "files": [{"raws": ["A"]}, {"raws": ["A", "B"], "width": 2, "height": 1, "flags": 1441792,)"
        R"( "duration": 2.5, "timeOffset": 0.25}],)"
        R"( "states": [{"state": "Idle01", "file": 0, "subState": "normal", "subStateCount": 2},)"
        R"({"state": "Idle01", "file": 1, "subState": "hurt", "subStateCount": 2, "speed": 1.5},)"
        R"({"state": "Walk01", "file": 1, "subStateCode": "DFLT", "subStateNumber": 90, "subStateCount": 1,)"
        R"( "effects": [{"start": 0.5, "end": 0.5, "type": 1, "probability": 100, "sound": "Step"},)"
        R"({"start": 0, "end": 1, "type": 0, "flags": 3}, {"start": 1, "end": 0.5, "type": 2, "probability": 0}]}]}]})";
    std::vector<u8> atbl(1, 1);
    atbl.insert(atbl.end(), table.begin(), table.end());
    Write("levelcook", "animation_table", atbl);

    pkgtool::CookedLevel level;
    std::vector<std::string> errors;
    if (!pkgtool::CookLevel(
            R"({"assets": [)"
            R"({"type": "SPLN", "name": "line", "degree": 1, "control": [[0, 0, 0], [4, 0, 0]], "knots": [0, 0, 1, 1]},)"
            R"({"type": "SPLN", "name": "cubic", "degree": 3, "control": [[0, 0, 0], [1, 1, 0], [3, 1, 2], [4, 0, 4]],)"
            R"( "knots": [0, 0, 0, 0, 1, 1, 1, 1]},)"
            R"({"type": "MVPT", "name": "point_a", "pos": [0, 0, 0], "delay": 0.5, "points": ["point_b"]},)"
            R"({"type": "MVPT", "name": "point_b", "pos": [4, 0, 0], "delay": 0.5, "points": ["point_a"],)"
            R"( "links": [{"srcEvent": "On", "dstEvent": "Off", "dstAssetID": "point_a"}]}]})",
            "paths.json", {}, level, errors))
    {
        std::fprintf(stderr, "fuzzseeds: paths: %s\n", errors.empty() ? "?" : errors[0].c_str());
        return;
    }
    for (const pkgtool::PkgAsset& a : level.pkgDesc.assets)
    {
        Write("paths", a.name, a.data);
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
        const char* f = room == 0 ? "}" : (room == 1 ? R"(, "f": [1]})" : (room == 2 ? R"(, "f": [1, 0.5]})" : R"(, "f": [1, 0.5, 2]})"));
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
        every += R"(, {"type": "PARE", "name": "shape)" + std::to_string(shape) +
                 R"(", "emit_type": )" + std::to_string(shape) + R"(, "propID": "everyprops", "vel": [1, 2, 0],)" +
                 R"( "vel_angle_variation": 0.5)";
        if (shape == 6)
        {
            every += R"(, "volume": {"emit_volumeID": "everyvol"})";
        }
        else if (shape == 15)
        {
            every += R"(, "attachToID": "everyent", "emit_flags": 9,)"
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
        json += R"(,{"type": "ui:text", "name": "e)" + std::to_string(i) + R"(", "textID": "txt", "flags": 3, "custom": )" +
                std::to_string(k_ZUICUSTOM_TYPES[i]) + R"(, "customWidget": "txt"})";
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

// ---- host channel inputs ---------------------------------------------------

// The host link target's input: a byte choosing the side (bit 0: the tool's
// side, parsing what the console sends) and the size of the pieces the
// stream is fed in, then framed messages (kind, argument, length,
// big-endian, and a write's or a read reply's payload).
void Frame(std::vector<u8>& out, const char (&kind)[5], u32 arg, u32 length, const std::string& payload = "")
{
    U32(out, xFourCC(kind));
    U32(out, arg);
    U32(out, length);
    out.insert(out.end(), payload.begin(), payload.end());
}

void HostLinkInputs()
{
    std::vector<u8> tool{u8(7 << 1)}; // the console's side, pieces of 8 bytes
    Frame(tool, "WRIT", 0x100, 8, "seedseed");
    Frame(tool, "READ", 0x40, 16);
    Frame(tool, "MAIL", 0x12345678, 0);
    Write("hostlink", "tool_write_read_mail", tool);
    std::vector<u8> console{1}; // the tool's side, one byte at a time
    Frame(console, "READ", 0x40, 4, "abcd");
    Frame(console, "NOTE", 7, 0);
    Frame(console, "BUSY", 0, 0);
    Write("hostlink", "console_reply_note_busy", console);
    std::vector<u8> past{u8(3 << 1)};
    Frame(past, "WRIT", 0xFFFF0, 0x20, std::string(0x20, 'x')); // past the shared memory's end
    Write("hostlink", "write_past_end", past);
    // More requests than the inbox holds, big reads that fill the reply
    // queue, and mailbox values; the tail's bytes drive the queues.
    std::vector<u8> queue{u8(63 << 1)};
    for (u32 i = 0; i < 80; i++)
    {
        if (i % 4 == 3)
        {
            Frame(queue, "MAIL", 20 + i, 0);
        }
        else
        {
            Frame(queue, "READ", 0x1000 * i, 0x40000 + i);
        }
    }
    for (u32 i = 0; i < 64; i++)
    {
        queue.push_back(u8(i * 37)); // every queue operation, in a mixed order
    }
    Write("hostlink", "queue_bounds", queue);
}

// ---- disc readers no other target reaches ------------------------------------

// The host-link tool's target: the conversation (0 screenshot, 1 asset
// update, 2 event, 3 memory read, 4 mailbox wait), then the console's parts,
// each its length in two big-endian bytes.
void HostLinkToolInputs()
{
    auto part = [](std::vector<u8>& in, const std::vector<u8>& bytes) {
        U16(in, u16(bytes.size()));
        in.insert(in.end(), bytes.begin(), bytes.end());
    };
    std::vector<u8> read{3};
    part(read, {});
    std::vector<u8> reply;
    Frame(reply, "READ", 0x100, 256, std::string(256, 'r'));
    part(read, reply);
    Write("hostlinktool", "read_reply", read);
    std::vector<u8> mail{4};
    part(mail, {});
    std::vector<u8> note;
    Frame(note, "NOTE", 7, 0);
    Frame(note, "NOTE", 0x1234, 0);
    part(mail, note);
    Write("hostlinktool", "mail_after_another", mail);
    std::vector<u8> busy{1};
    std::vector<u8> refusal;
    Frame(refusal, "BUSY", 0, 0);
    part(busy, refusal);
    Write("hostlinktool", "busy", busy);
    std::vector<u8> shot{0};
    part(shot, {});
    for (u32 i = 0; i < 4; i++)
    {
        std::vector<u8> chunk;
        Frame(chunk, "NOTE", i + 1, 0);
        Frame(chunk, "READ", 0x1000 * i, 64, std::string(64, char('a' + i)));
        part(shot, chunk);
    }
    Write("hostlinktool", "screenshot_chunks", shot);
}

// The assets of the disc's packages of `type`, at most `most` of them, each
// at most `limit` bytes, by name.
std::vector<std::pair<std::string, std::vector<u8>>> DiscAssets(const fs::path& disc, u32 type, size_t most,
                                                                 size_t limit)
{
    std::vector<std::pair<std::string, std::vector<u8>>> found;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(disc))
    {
        const std::string ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".VEP" || ext == ".HOP"))
        {
            files.push_back(e.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files)
    {
        const std::vector<u8> bytes = ReadFile(f);
        pkgtool::PkgDict dict;
        std::string error;
        if (!pkgtool::PkgReadDictionary(bytes.data(), bytes.size(), dict, error))
        {
            continue;
        }
        for (const pkgtool::PkgDictAsset& a : dict.assets)
        {
            if (a.type != type || a.size <= 0 || size_t(a.size) > limit || a.offset < 0 ||
                size_t(a.offset) + size_t(a.size) > bytes.size() || found.size() >= most)
            {
                continue;
            }
            found.emplace_back(a.name, std::vector<u8>(bytes.begin() + a.offset, bytes.begin() + a.offset + a.size));
        }
    }
    return found;
}

// The card images' load (ICON.TPL's length in two bytes, ICON.TPL, then
// BANNER.TPL), the cooking scripts, the sound assets' read steps (a kind
// byte, then the asset) and the font textures, all from the disc.
void DiscReaderInputs(const fs::path& disc)
{
    const std::vector<u8> icon = ReadFile(disc / "ICON.TPL");
    const std::vector<u8> banner = ReadFile(disc / "BANNER.TPL");
    if (!icon.empty() && icon.size() < 65536)
    {
        std::vector<u8> in;
        U16(in, u16(icon.size()));
        in.insert(in.end(), icon.begin(), icon.end());
        in.insert(in.end(), banner.begin(), banner.end());
        Write("icondata", "disc", in);
        std::vector<u8> swapped;
        U16(swapped, u16(banner.size()));
        swapped.insert(swapped.end(), banner.begin(), banner.end());
        swapped.insert(swapped.end(), icon.begin(), icon.end());
        Write("icondata", "disc_swapped", swapped);
    }
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(disc))
    {
        if (e.is_regular_file() && e.path().extension() == ".mgd")
        {
            Write("minimescript", e.path().filename().string(), ReadFile(e.path()));
        }
    }
    const struct
    {
        u8 kind;
        u32 type;
        const char* tag;
    } sounds[] = {{0, xFourCC("SGRP"), "SGRP"}, {1, xFourCC("SNDI"), "SNDI"}};
    for (const auto& k : sounds)
    {
        for (const auto& [name, bytes] : DiscAssets(disc, k.type, 12, 1u << 20))
        {
            std::vector<u8> in{k.kind};
            in.insert(in.end(), bytes.begin(), bytes.end());
            Write("soundassets", std::string(k.tag) + "_" + std::to_string(xStrHash(name.c_str())), in);
        }
    }
    // The fonts' textures as the disc has them, in the target's order.
    const auto textures = DiscAssets(disc, xFourCC("RWTX"), 100000, 1u << 20);
    std::vector<u8> fonts;
    for (const char* name : {"font_qv", "Font_QV_Futura", "lfont_0"})
    {
        std::vector<u8> bytes;
        for (const auto& t : textures)
        {
            if (t.first == name)
            {
                bytes = t.second;
            }
        }
        U32(fonts, u32(bytes.size()));
        fonts.insert(fonts.end(), bytes.begin(), bytes.end());
    }
    Write("fontmetrics", "disc", fonts);
}

// Card folders and game files: the card-node target's file kinds (0 plain,
// 1 FIFO, 2 a link to /dev/urandom, 4 a folder, 7 missing) and card.ini;
// the game-file target's header and data; the load screen's damage and
// answers (a card: 0x07 + 16 x card, a slot: 0x08 + 16 x slot; 0 back).
void CardInputs()
{
    card_folder::Config cfg;
    cfg.sectors = 8;
    const std::string ini = card_folder::ConfigText(cfg);
    const struct
    {
        const char* name;
        u8 kinds[3];
    } nodes[] = {{"plain", {0, 0, 0}},     {"ini_fifo", {1, 0, 0}},    {"ini_urandom", {2, 0, 0}},
                 {"dir_fifo", {0, 1, 0}},  {"blocks_folder", {0, 0, 4}}, {"dir_missing", {0, 7, 0}}};
    for (const auto& n : nodes)
    {
        std::vector<u8> in(n.kinds, n.kinds + 3);
        in.insert(in.end(), ini.begin(), ini.end());
        Write("cardnodes", n.name, in);
    }
    // A game file: the proper icon block and an empty save ('GDAT',
    // version 1, 16 bytes, the checksum of nothing), with the game's entry
    // fields or given ones; a whole file of zeros.
    std::vector<u8> data = {'G', 'D', 'A', 'T'};
    U32(data, 1);
    U32(data, 16);
    U32(data, 0xFFFFFFFFu);
    std::vector<u8> proper{0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    proper.insert(proper.end(), data.begin(), data.end());
    Write("cardgame", "proper", proper);
    std::vector<u8> fields{2, 6, 2, 0, 0xAA, 0xAA, 0, 0, 0, 64, 0, 0, 0, 0};
    fields.insert(fields.end(), data.begin(), data.end());
    Write("cardgame", "given_fields", fields);
    std::vector<u8> raw{3, 2, 2, 0, 0xAA, 0xAA, 0, 0, 0, 64, 0, 0, 0, 0};
    raw.resize(raw.size() + 3 * 8192, 0);
    Write("cardgame", "raw_zeros", raw);
    const struct
    {
        const char* name;
        std::vector<u8> in;
    } loads[] = {{"load_slot1", {3, 0, 0x07, 0x18}},
                 {"load_card_b", {3, 0, 0x17, 0x08}},
                 {"ini_fifo", {0x04, 0, 0x07, 0x18, 0x02, 0x00}},
                 {"dir_patched", {1, 2, 0, 0, 0, 20, 0x5A, 0, 0, 0x1F, 0xC0, 0x01, 0x07, 0x18, 0x00}},
                 {"blocks_patched", {2, 1, 0, 0, 0x60, 0x20, 0xFF, 0x07, 0x18, 0x02, 0x00}},
                 {"pulled", {0x23, 0, 0x07, 0x18, 0x02, 0x07, 0x18}}};
    for (const auto& l : loads)
    {
        Write("loadscreen", l.name, l.in);
    }
}

// ---- tweak file inputs -------------------------------------------------------

// Tweak files as the game saves them, naming the entries the tweakini
// target registers (its names with the colour codes stripped): every kind
// of value, a branch that registers its children when opened, a hook that
// adds an entry, and values each reader must refuse. The same bytes are also
// loaded as "automenu.ini", whose keys are the menu's own.
void TweakInputs()
{
    const std::string header = "# tweaks0.ini\r\n# In-game tweak variables.\r\n";
    WriteText("tweakini", "every_kind",
              header +
                  "\r\n# Group \"Fz\"\r\nFz|int     = 12\r\nFz|short   = -3\r\nFz|uchar   = 200\r\n"
                  "Fz|float   = 45.5\r\nFz|bool    = TRUE\r\nFz|select  = Blue\r\nFz|map     = Green\r\n"
                  "Fz|flag    = true\r\nFz|message = text\r\nFz|noload  = 7\r\nFz|vec    = 1 2 3\r\n"
                  "\r\n# Group \"Fz|mode\"\r\nFz|mode|select = Fancy\r\nFz|mode|extra  = 42\r\n"
                  "\r\n# Group \"Fz|lazy\"\r\nFz|lazy|value = -4\r\n");
    WriteText("tweakini", "out_of_range_and_refused",
              header + "Fz|int = 99999999999\r\nFz|short = 40000\r\nFz|uchar = -1\r\nFz|float = nan\r\n"
                       "Fz|bool = yes\r\nFz|select = Purple\r\nFz|map = \r\nFz|flag = 1\r\n"
                       "FZ|INT = 0x7fffffff\r\nFz|int\r\n= 3\r\nFz|mode|extra = 5\r\nFz|mode|select = Plain\r\n");
    WriteText("tweakini", "automenu",
              "opened=Fz|mode\r\nopened=Fz|lazy\r\nopened=Fz\r\nselected=Fz|int\r\n"
              "first_visible=Fz|float\r\nopened=Fz\\x7Cmode\r\nopened=\\x7\r\n");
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

void CopyDisc(const fs::path& disc)
{
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(disc))
    {
        if (!e.is_regular_file())
        {
            continue;
        }
        const std::string name = e.path().filename().string();
        const std::string ext = e.path().extension().string();
        if (ext == ".VEP" || ext == ".HOP")
        {
            const std::vector<u8> bytes = ReadFile(e.path());
            Write("pkrdict", name, bytes);
            Write("pkgdict", name, bytes);
            // Damaged copies of the small ones: the first layer's type out
            // of range, and two single bit flips of it.
            const u8 tag[4] = {'L', 'H', 'D', 'R'};
            const auto at = std::search(bytes.begin(), bytes.end(), tag, tag + 4);
            if (bytes.size() <= 8192 && at != bytes.end() && size_t(at - bytes.begin()) + 12 <= bytes.size())
            {
                const size_t type = size_t(at - bytes.begin()) + 8;
                const struct
                {
                    const char* what;
                    u32 mask;
                    bool set;
                } damage[] = {{"layer99", 99, true}, {"layerflip5", 0x20, false}, {"layerflip31", 0x80000000u, false}};
                for (const auto& d : damage)
                {
                    std::vector<u8> bad = bytes;
                    u32 v = u32(bad[type]) << 24 | u32(bad[type + 1]) << 16 | u32(bad[type + 2]) << 8 | bad[type + 3];
                    v = d.set ? d.mask : v ^ d.mask;
                    for (int k = 0; k < 4; k++)
                    {
                        bad[type + size_t(k)] = u8(v >> (24 - 8 * k));
                    }
                    Write("pkrdict", e.path().stem().string() + "_" + d.what + ext, bad);
                }
            }
        }
        else if (ext == ".INI")
        {
            const std::vector<u8> bytes = ReadFile(e.path());
            Write("ini", name, bytes);
            Write("mibsini", name, bytes);
            Write("explodeini", name, bytes);
            Write("splashini", name, bytes);
            Write("tweakini", name, bytes);
            Write("strparse", name, bytes);
        }
    }
}
} // namespace

// ---- platforms and destructibles ----------------------------------------

// The platform target's inputs: a kind byte (0 'PLAT', 1 'DSTR', 2 'ZLIN',
// 3 a connector, 4 'PEND'), then the
// asset. A platform of every type, its motion the one of its type (none
// past 5); a destructible of three states, one with an animation.
void PlatformInputs()
{
    for (u8 type = 0; type <= 13; type++)
    {
        std::vector<u8> in{0};
        U32(in, 0x504C0000u + type);
        U8(in, 6); // platform
        U8(in, 1); // one link
        U16(in, 1);
        U8(in, 1);
        U8(in, type);
        U8(in, 0);
        U8(in, 0);
        U32(in, 0);
        for (f32 v : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
        {
            F32(in, v);
        }
        U32(in, 0);
        U32(in, 0);
        U8(in, type);
        U8(in, 0);
        U16(in, 0x0005);
        for (u32 i = 0; i < 14; i++)
        {
            F32(in, i == 0 ? 2.0f : (i == 1 ? 0.3f : (i == 2 ? 20.0f : 0.0f)));
        }
        const u8 motion = type <= 5 ? type : 6;
        U8(in, motion);
        U8(in, 0);
        U16(in, 0);
        for (u32 i = 0; i < 14; i++)
        {
            F32(in, i < 6 ? 1.0f : 0.5f);
        }
        U16(in, eEventStartMoving);
        U16(in, eEventRun);
        U32(in, 0x504C0000u + type);
        for (int i = 0; i < 6; i++)
        {
            U32(in, 0);
        }
        Write("platform", "plat_type" + std::to_string(type), in);
    }
    std::vector<u8> d{1};
    U32(d, 0x44535452);
    U32(d, 3);
    U32(d, 10);
    for (u32 v : {2u, 8u, 0u, 0u, 0u, 0u, 1u, 1u, 2u, 0u})
    {
        U32(d, v);
    }
    F32(d, 1.0f);
    U32(d, 0);
    for (u32 st = 0; st < 3; st++)
    {
        U32(d, 34 * (st + 1));
        U32(d, 0x4D000000 + st);
        for (int i = 0; i < 10; i++)
        {
            U32(d, 0);
        }
        U32(d, st == 0 ? 0x3 : 0);
        U32(d, st == 1 ? 1 : 0);
        if (st == 1)
        {
            U32(d, 0x414E494D);
        }
    }
    Write("platform", "dstr_three_states", d);

    // A zip line (kind 2) with one link, a connector (kind 3) and a
    // pendulum (kind 4) swinging with its swoosh link.
    std::vector<u8> z{2};
    U32(z, 0x5A4C0001);
    U8(z, 64);
    U8(z, 1);
    U16(z, 1);
    U8(z, 1);
    U8(z, 0);
    U16(z, 0);
    for (f32 v : {1.0f, 2.0f, 3.0f, 1.5f})
    {
        F32(z, v);
    }
    U32(z, 0x53504C4E);
    U32(z, 0x504C0000);
    F32(z, 8.0f);
    U32(z, 0);
    U16(z, eEventOn);
    U16(z, eEventRun);
    U32(z, 0x5A4C0001);
    for (int i = 0; i < 6; i++)
    {
        U32(z, 0);
    }
    Write("platform", "zlin_bound", z);
    std::vector<u8> c{3};
    U32(c, 0x504C4301);
    U8(c, 177);
    U8(c, 0);
    U16(c, 1);
    U32(c, xStrHash("logic:Player Location Platform Connector"));
    U16(c, 1);
    U16(c, 0);
    U32(c, 0x504C0000);
    U32(c, 0x504C5952);
    Write("platform", "connector", c);
    std::vector<u8> pe{4};
    U32(pe, 0x50454E01);
    U8(pe, 18);
    U8(pe, 1);
    U16(pe, 1);
    U8(pe, 1);
    U8(pe, 0);
    U8(pe, 1);
    U8(pe, 0);
    U32(pe, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(pe, v);
    }
    U32(pe, 0);
    U32(pe, 0);
    U8(pe, 5);
    U8(pe, 0);
    U16(pe, 0);
    U8(pe, 0);
    U8(pe, 0);
    U16(pe, 0);
    for (f32 v : {2.0f, 0.7f, 2.0f, 0.0f})
    {
        F32(pe, v);
    }
    for (int i = 0; i < 9; i++)
    {
        U32(pe, 0);
    }
    U16(pe, eEventSwoosh);
    U16(pe, eEventRun);
    U32(pe, 0x50454E01);
    for (int i = 0; i < 6; i++)
    {
        U32(pe, 0);
    }
    Write("platform", "pend_swoosh", pe);
}

// The props target's inputs: a 'BUTN' asset, a hold button on a returning
// slide, its press told to itself.
void PropsInputs()
{
    std::vector<u8> b;
    U32(b, 0x42544E01);
    U8(b, u8(eBaseTypeButton));
    U8(b, 1);
    U16(b, 1);
    U8(b, 1);
    U8(b, 0);
    U8(b, 1);
    U8(b, 0);
    U32(b, 0);
    for (f32 v : {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f})
    {
        F32(b, v);
    }
    U32(b, 0);
    U32(b, 0);
    U32(b, 0);      // no pressed model
    U32(b, 1);      // hold
    U32(b, 0);
    U32(b, 1);      // resets itself
    F32(b, 0.5f);
    U32(b, 0x403);
    U8(b, 4); // a mechanism
    U8(b, 0);
    U16(b, 0);
    U8(b, 0); // slide
    U8(b, 1); // returns
    U8(b, 1);
    U8(b, 0);
    U32(b, 0);
    for (f32 v : {-0.2f, 0.3f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f, 0.0f})
    {
        F32(b, v);
    }
    U16(b, eEventPress);
    U16(b, eEventRun);
    U32(b, 0x42544E01);
    for (int i = 0; i < 6; i++)
    {
        U32(b, 0);
    }
    Write("props", "butn_hold", b);

    // A throwable table of two rows (a medium crate, a large one with
    // shrapnel) and one link.
    std::vector<u8> t;
    U32(t, 0x54525701);
    U8(t, 0);
    U8(t, 1);
    U16(t, 1);
    U32(t, 3);
    U32(t, 2);
    for (u32 r = 0; r < 2; r++)
    {
        U32(t, 0x43524101 + r);
        U32(t, 1 + r);
        U32(t, r == 0 ? 0 : 0x53485201);
        U32(t, 5);
        F32(t, 1.5f);
    }
    U16(t, eEventOn);
    U16(t, eEventOff);
    U32(t, 0x54525701);
    for (int i = 0; i < 6; i++)
    {
        U32(t, 0);
    }
    Write("props", "trwt_table", t);
}

// The pickup target's inputs: a pickup table of two rows (one with a
// pulse model) and one link, and a pickup with one link, each after its
// form byte.
void PickupInputs()
{
    std::vector<u8> t;
    U8(t, 0);
    U32(t, 0x5450494B);
    U8(t, 0);
    U8(t, 1);
    U16(t, 1);
    U32(t, 3);
    U32(t, 2);
    for (u32 r = 0; r < 2; r++)
    {
        U32(t, r == 0 ? 0x11223344 : 0x3A73C72E);
        U32(t, 0x4D4F4401);
        U32(t, r == 0 ? 0x4D4F4402 : 0);
        for (f32 v : {1.0f, 0.5f, 0.1f, 1.0f, 1.0f, 1.0f})
        {
            F32(t, v);
        }
        for (int i = 0; i < 4; i++)
        {
            U32(t, 0);
        }
        U8(t, 1);
        U8(t, 2);
        U8(t, 0);
        U8(t, 0);
    }
    U16(t, eEventOn);
    U16(t, eEventOff);
    U32(t, 0x5450494B);
    for (int i = 0; i < 6; i++)
    {
        U32(t, 0);
    }
    Write("pickup", "tpik_table", t);

    std::vector<u8> p;
    U8(p, 1);
    U32(p, 0x50494B01);
    U8(p, 0);
    U8(p, 1);
    U16(p, 1);
    U32(p, xStrHash("game_object:QV_Pickup"));
    U16(p, 1);
    U16(p, 0);
    U32(p, 0x3A73C72E);
    for (f32 v : {0.0f, 0.8f, 3.0f})
    {
        F32(p, v);
    }
    U16(p, eEventPickup);
    U16(p, eEventInvisible);
    U32(p, 0x50494B01);
    for (int i = 0; i < 6; i++)
    {
        U32(p, 0);
    }
    Write("pickup", "qv_pickup", p);
}

// Shrapnel inputs: assets each after a 16-bit big-endian length; words of
// the form 0x5A5Axxxx name asset xxxx.
void ShrapnelPiece(std::vector<u8>& a, u32 id, u32 parent, u32 child)
{
    U32(a, 4);
    U32(a, id);
    U32(a, parent);
    U32(a, 0);
    F32(a, 1.0f);
    F32(a, 0.0f);
    U32(a, 0x5A5A0000); // model: the asset itself, no model
    U32(a, 0);
    for (int l = 0; l < 6; l++)
    {
        U32(a, u32(l % 6));
        for (int i = 0; i < 9; i++)
        {
            U32(a, 0);
        }
    }
    F32(a, 0.5f);
    U32(a, u32(-1));
    U32(a, 0x4409);
    U32(a, child);
    U32(a, 0);
    F32(a, 1.0f);
    F32(a, 2.0f);
    U32(a, 0);
    U32(a, 0);
    F32(a, 10.0f);
    for (int i = 0; i < 8; i++)
    {
        F32(a, 0.5f);
    }
}

void ShrapnelInputs()
{
    auto put = [](std::vector<u8>& in, const std::vector<u8>& a) {
        U16(in, u16(a.size()));
        in.insert(in.end(), a.begin(), a.end());
    };
    std::vector<u8> in;
    std::vector<u8> a0;
    U32(a0, 2);
    U32(a0, 0);
    U32(a0, 0);
    ShrapnelPiece(a0, 1, 0, 0);
    ShrapnelPiece(a0, 2, 1, 0x5A5A0001);
    std::vector<u8> a1;
    U32(a1, 1);
    U32(a1, 0);
    U32(a1, 0);
    ShrapnelPiece(a1, 1, 0, 0x5A5A0000); // a cycle back to the first
    put(in, a0);
    put(in, a1);
    Write("shrapnel", "child_cycle", in);
    std::vector<u8> mixed;
    U32(mixed, 3);
    U32(mixed, 0);
    U32(mixed, 0);
    U32(mixed, 3);
    mixed.resize(12 + 500, 0);
    ShrapnelPiece(mixed, 2, 0, 0);
    U32(mixed, 2); // a nested burst naming itself
    U32(mixed, 3);
    U32(mixed, 0);
    U32(mixed, 0);
    F32(mixed, 1.0f);
    F32(mixed, 0.0f);
    U32(mixed, 0x5A5A0000);
    U32(mixed, 0);
    in.clear();
    put(in, mixed);
    Write("shrapnel", "particle_piece_nested", in);
}

// ---- world icon target inputs ----------------------------------------------

// The world icon target's records: version, link count, data length,
// unused, then the 32 bytes after the dynamic head, big-endian.
void HudWorldInputs()
{
    auto icon = [](std::vector<u8>& in, u8 version, u8 links, f32 radius, u32 flags, size_t cut) {
        std::vector<u8> d;
        F32(d, 0.0f), F32(d, 2.6f), F32(d, -2.5f); // position
        F32(d, 0.0f), F32(d, 90.0f), F32(d, 0.0f); // yaw, pitch, roll
        F32(d, radius);
        U32(d, flags);
        for (u8 i = 0; i < links; i++)
        {
            logicpkg::LinkBE(d, eEventOn, eEventOff, 0x100);
        }
        d.resize(d.size() > cut ? d.size() - cut : 0);
        U8(in, version);
        U8(in, links);
        U8(in, u8(d.size()));
        U8(in, 0);
        in.insert(in.end(), d.begin(), d.end());
    };
    std::vector<u8> in;
    // DE01's lever icon, one with a link to the first, one of radius 1
    // (nothing to fade across), one a byte short and one of version 2.
    icon(in, 1, 0, 4.0f, 1, 0);
    icon(in, 1, 1, 10.0f, 0, 0);
    icon(in, 1, 0, 1.0f, 1, 0);
    icon(in, 1, 0, 4.0f, 1, 1);
    icon(in, 2, 0, 4.0f, 1, 0);
    Write("hudworld", "icons", in);
}

// ---- compass target inputs -------------------------------------------------

// The compass target's records: version, link count, data length, kind
// (1 an object, 0 a system), then the data after the dynamic head,
// big-endian. Ids run from 0x100 in order.
void CompassInputs()
{
    auto record = [](std::vector<u8>& in, bool object, u8 version, u8 links, const std::vector<u8>& body,
                     size_t cut) {
        std::vector<u8> d = body;
        for (u8 i = 0; i < links; i++)
        {
            logicpkg::LinkBE(d, eEventExpired, eEventOn, 0x100);
        }
        d.resize(d.size() > cut ? d.size() - cut : 0);
        U8(in, version);
        U8(in, links);
        U8(in, u8(d.size()));
        U8(in, object ? 1 : 0);
        in.insert(in.end(), d.begin(), d.end());
    };
    std::vector<u8> system;
    F32(system, 0.1f), F32(system, 0.8f), F32(system, 0.85f); // radius, centre y, x
    U32(system, 0x12345678);                                  // a texture not there
    F32(system, 30.0f), F32(system, 0.02f), F32(system, 0.05f);
    U32(system, 255), U32(system, 255);
    auto object = [](u32 tracked, f32 z, u32 sys) {
        std::vector<u8> d;
        U32(d, tracked);
        F32(d, 0.0f), F32(d, 0.0f), F32(d, z);
        U32(d, 0x12345678);
        U32(d, sys);
        return d;
    };
    std::vector<u8> in;
    // HW01's kinds: a system, a bead tracking the system (no entity), one
    // of a fixed place with an expiry link, one naming no system, one a
    // byte short and a system of version 2.
    record(in, false, 3, 0, system, 0);
    record(in, true, 1, 0, object(0x100, 0.0f, 0x100), 0);
    record(in, true, 1, 1, object(0, 10.0f, 0x100), 0);
    record(in, true, 1, 0, object(0, 40.0f, 0), 0);
    record(in, true, 1, 0, object(0, 5.0f, 0x100), 1);
    record(in, false, 2, 0, system, 0);
    Write("compass", "systems_and_beads", in);
}

// ---- image layer target inputs ---------------------------------------------

// The image target's records: version, link count, data length, unused,
// then the widget's rectangle (pixels), its texture id, the links and the
// layer list, big-endian.
void HudImageInputs()
{
    auto layer = [](std::vector<u8>& d, u32 type, u32 blend, f32 percent, f32 freq, s32 count) {
        U32(d, type), U32(d, blend);
        F32(d, 0.0f), F32(d, 0.0f), F32(d, 1.0f), F32(d, 1.0f); // the whole texture
        F32(d, percent), F32(d, 0.0f), F32(d, 1.0f), F32(d, 0.5f);
        F32(d, 4.0f), F32(d, -4.0f), F32(d, 1.0f), F32(d, 1.0f); // offsets, scales
        F32(d, 1.0f), F32(d, 0.0f), F32(d, freq), F32(d, 16.0f);   // alpha, strobe
        U32(d, u32(count));
    };
    auto widget = [](std::vector<u8>& in, u8 links, const std::vector<u8>& layers, size_t cut) {
        std::vector<u8> d;
        F32(d, 40.0f), F32(d, 300.0f), F32(d, 0.0f); // loc
        F32(d, 96.0f), F32(d, 96.0f), F32(d, 0.0f);  // size
        U32(d, 0x12345678);                          // a texture not there
        for (u8 i = 0; i < links; i++)
        {
            logicpkg::LinkBE(d, eEventSceneEnter, eEventEnable, 0x100);
        }
        d.insert(d.end(), layers.begin(), layers.end());
        d.resize(d.size() > cut ? d.size() - cut : 0);
        U8(in, 1);
        U8(in, links);
        U8(in, u8(std::min<size_t>(d.size(), 255)));
        U8(in, 0);
        in.insert(in.end(), d.begin(), d.begin() + std::min<size_t>(d.size(), 255));
    };
    std::vector<u8> in;
    // HW01's pie and strobe; a half wipe past 1 writing alpha only and an
    // offset pie past 1; a rotation and a special strobe; a strobe of
    // frequency 0; and a list a byte short.
    std::vector<u8> pie, strobe, wild, turn, still;
    layer(pie, 11, 1, 0.375f, 1.0f, 0);
    layer(strobe, 6, 1, 1.0f, 1.5f, -1);
    layer(wild, 12, 4, 2.0f, 1.0f, 0);
    layer(wild, 5, 8, 1.5f, 1.0f, 0);
    layer(turn, 8, 2, 0.3f, 1.0f, 0);
    layer(turn, 14, 1, 0.5f, 1.0f, 0);
    layer(still, 6, 1, 1.0f, 0.0f, 3);
    widget(in, 0, pie, 0);
    widget(in, 1, strobe, 0);
    widget(in, 0, wild, 0);
    widget(in, 0, turn, 0);
    widget(in, 0, still, 0);
    widget(in, 0, pie, 1);
    Write("hudimage", "layers", in);
}

namespace
{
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

// Context objects: a tightrope naming the pole swing's id as its
// curve (the wrong kind), a pole swing naming the springboard (an
// entity, no bar) with a length, and a trampoline on the harness's
// board model (kind 0x82: the harness puts that model's id in),
// raised one unit, of size 1 and adjustment 0.5. Each record:
// version, link count, data length, kind, then the data.
void ContextObjectInputs()
{
    std::vector<u8> in;
    auto rec = [&](u8 version, u8 kind, const std::vector<u8>& d) {
        in.push_back(version);
        in.push_back(0);
        in.push_back(u8(d.size()));
        in.push_back(kind);
        in.insert(in.end(), d.begin(), d.end());
    };
    std::vector<u8> rope, pole, board;
    U32(rope, 0x101);
    U32(rope, 0);
    U32(rope, 0x00010000);
    U32(pole, 0x102);
    F32(pole, 4.0f);
    for (f32 f : {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f})
    {
        F32(board, f);
    }
    U32(board, 0);
    F32(board, 0.5f);
    for (u8 b : {0, 1, 1, 0})
    {
        board.push_back(b);
    }
    rec(3, 0, rope);
    rec(1, 1, pole);
    rec(4, 0x82, board);
    Write("contextobject", "rope_pole_board", in);
    // Climbable ropes: one hanging from the tightrope (not an entity),
    // both of no texture length, the other
    // hanging from nothing.
    std::vector<u8> climb;
    U32(climb, 0x100);
    F32(climb, 4.0f);
    F32(climb, 90.0f);
    U32(climb, 0);
    F32(climb, 0.0f);
    rec(1, 3, climb);
    std::fill(climb.begin(), climb.begin() + 4, u8(0xEE)); // an id nothing has
    rec(1, 3, climb);
    Write("contextobject", "rope_pole_board_climbrope", in);
    // Pushable blocks: one whose model is the tightrope (the wrong
    // kind), one a word short of its record.
    std::vector<u8> block;
    U32(block, 0x100);
    U32(block, 2);
    F32(block, 0.5f);
    U32(block, 0xFFFFFFFDu);
    rec(1, 4, block);
    block.resize(block.size() - 4);
    rec(1, 4, block);
    Write("contextobject", "rope_pole_board_climbrope_blocks", in);
    // Grapples: one naming the first block (inert: no point), one
    // naming the tightrope (not an entity), one naming nothing.
    for (u32 object : {0x104u, 0x100u, 0xABCDu})
    {
        std::vector<u8> grapple;
        U32(grapple, object);
        for (f32 f : {0.0f, 1.0f, 0.0f})
        {
            F32(grapple, f);
        }
        U32(grapple, 1);
        rec(1, 5, grapple);
    }
    Write("contextobject", "rope_pole_board_climbrope_blocks_grapples", in);
    // Hangables: one naming the first grapple (no simple object), one
    // naming itself (neither), one with its handle on its pivot.
    for (u32 object : {0x106u, 0x10Au, 0xABCDu})
    {
        std::vector<u8> hang;
        U32(hang, object);
        for (f32 f : {0.0f, 1.0f, 0.0f, 0.0f, object == 0xABCDu ? 1.0f : 0.0f, 0.0f, 0.0f, 20.0f, 360.0f, 5.0f})
        {
            F32(hang, f);
        }
        U32(hang, 7);
        rec(1, 6, hang);
    }
    Write("contextobject", "rope_pole_board_climbrope_blocks_grapples_hangables", in);
}

// Component NPC assets (npcasset): records of kind, link count,
// version and data length in halves, then the data after the
// dynamic head. An alarmer with a model and one link, an owl swarm
// of 12 and a thief one version old.
void NPCAssetInputs()
{
    std::vector<u8> in;
    auto npc = [&in](u8 kind, u8 links, u8 version, const std::vector<u8>& body) {
        in.insert(in.end(), {kind, links, version, u8(body.size() / 2)});
        in.insert(in.end(), body.begin(), body.end());
    };
    auto head = [](u32 extra, u32 links) {
        std::vector<u8> b(100 + extra + 32 * links, 0);
        const u8 model[4] = {0x12, 0x34, 0x56, 0x4D};
        std::copy(model, model + 4, b.begin() + 72);
        const u8 scale[4] = {0x3F, 0x80, 0, 0};
        for (u32 k = 0; k < 3; k++)
        {
            std::copy(scale, scale + 4, b.begin() + 40 + 4 * k);
        }
        const u8 distance[4] = {0x41, 0x20, 0, 0};
        std::copy(distance, distance + 4, b.begin() + 92);
        b[99] = 1;
        return b;
    };
    npc(4, 1, 2, head(4, 1));
    std::vector<u8> owl = head(36, 0);
    owl[103] = 12;
    npc(0, 0, 1, owl);
    npc(2, 0, 3, head(12, 0));
    Write("npcasset", "alarmer_owl_thief", in);
    // NPC walls (id 0x100) whose group is the simpleton after it, and
    // the simpleton bounded by those walls.
    in.clear();
    npc(15, 0, 1, {0, 0, 1, 1, 0, 0, 0, 1});
    std::vector<u8> simpleton = head(0, 0);
    simpleton[86] = 1;
    npc(3, 0, 1, simpleton);
    Write("npcasset", "walls_simpleton", in);
}

// Behaviour NPC assets (qv2npc): records of kind (0 old thief, 1
// chef, 2 group, 3 settings), link count, version and data length
// in halves, then the data after the dynamic head (a settings
// record is the whole asset), and last the brain and the events'
// parameter. Settings with "Scale" 2 and an empty "NPCGroup", a
// group, a chef with those settings and one link, and an old thief
// two bytes short.
void BehaviourNPCInputs()
{
    std::vector<u8> in;
    auto rec = [&in](u8 kind, u8 links, u8 version, const std::vector<u8>& body) {
        in.insert(in.end(), {kind, links, version, u8(body.size() / 2)});
        in.insert(in.end(), body.begin(), body.end());
    };
    auto be32 = [](std::vector<u8>& b, size_t at, u32 v) {
        for (int k = 0; k < 4; k++)
        {
            b[at + size_t(k)] = u8(v >> (24 - 8 * k));
        }
    };
    auto param = [&be32](std::vector<u8>& b, const char* name, const char* text) {
        std::vector<u8> r(12, 0);
        be32(r, 0, xStrHash(name));
        r[4] = 1;
        std::memcpy(r.data() + 5, text, std::strlen(text) < 6 ? std::strlen(text) : 6);
        b.insert(b.end(), r.begin(), r.end());
    };
    std::vector<u8> settings(4, 0);
    param(settings, "Scale", "2");
    param(settings, "NPCGroup", "");
    rec(3, 0, 1, settings);
    rec(2, 0, 1, {0, 0, 0, 3});
    auto body = [&be32](u32 settingsID, u32 links) {
        std::vector<u8> b(104 + 32 * links, 0);
        b[7] = 1; // enabled
        be32(b, 40, 0x3F800000);
        be32(b, 44, 0x3F800000);
        be32(b, 48, 0x3F800000);
        be32(b, 72, 0x1234564D);
        be32(b, 92, settingsID);
        return b;
    };
    rec(1, 1, 1, body(0x200, 1));
    std::vector<u8> thief = body(0, 0);
    thief.pop_back();
    thief.pop_back();
    rec(0, 0, 1, thief);
    const u8 tail[8] = {2, 0, 0, 0, 0, 0, 0x80, 0x40};
    in.insert(in.end(), tail, tail + 8);
    Write("qv2npc", "settings_group_chef_thief", in);
}

// Behaviour NPC widgets (npcwidgets): records of kind (0 interest
// pointer, 1 cover point, 2 custom move), link count, version and
// data length in halves, then the data after the dynamic head. A
// pointer, a cover point covered by that pointer (not an entity), a
// custom move facing the cover point (not a move point) with an
// upside-down speed range, and a cover point two bytes short.
void NPCWidgetInputs()
{
    std::vector<u8> in;
    auto rec = [&in](u8 kind, u8 links, u8 version, const std::vector<u8>& body) {
        in.insert(in.end(), {kind, links, version, u8(body.size() / 2)});
        in.insert(in.end(), body.begin(), body.end());
    };
    auto be32 = [](std::vector<u8>& b, size_t at, u32 v) {
        for (int k = 0; k < 4; k++)
        {
            b[at + size_t(k)] = u8(v >> (24 - 8 * k));
        }
    };
    std::vector<u8> pointer(28, 0);
    be32(pointer, 8, 0x40A00000); // z 5
    be32(pointer, 12, 0x42B40000); // yaw 90
    rec(0, 0, 1, pointer);
    std::vector<u8> cover(28, 0);
    be32(cover, 24, 0x100);
    rec(1, 0, 1, cover);
    std::vector<u8> move(44 + 32, 0);
    be32(move, 0, 0x1234);       // animID
    be32(move, 8, 0x5678);       // soundGroupID
    move[16] = 1;                // waitOnSound
    be32(move, 20, 0x3F800000);  // loopTime 1
    be32(move, 24, 0x101);       // faceTargetID
    be32(move, 32, 0x40000000);  // speedMin 2
    be32(move, 36, 0x3F800000);  // speedMax 1
    rec(2, 1, 4, move);
    std::vector<u8> shortCover(26, 0);
    rec(1, 0, 1, shortCover);
    Write("npcwidgets", "pointer_cover_move_short", in);
}

// Surfaces (a first byte even) and material maps (odd): a surface
// that scrolls its UVs and cycles the target's group, one that
// ping-pongs, and a map of two entries, the first naming the
// target's surface.
void SurfaceInputs()
{
    auto surface = [](u32 uvMode) {
        std::vector<u8> d{0};
        U32(d, 0x5E2);
        d.insert(d.end(), {26, 0, 0, 0});
        d.insert(d.end(), {0, 0, 0, 0, 0, 20, 10, 0x40});
        F32(d, 1.0f);
        d.resize(d.size() + 32, 0); // matfx, colorfx
        U32(d, 1);                  // texture slot 0 on
        U32(d, 0);
        U32(d, 0x6E0);
        F32(d, 2.0f);
        d.resize(d.size() + 12, 0);
        U32(d, 1); // UV slot 0 on
        U32(d, uvMode);
        F32(d, 0.0f);
        F32(d, 10.0f);
        for (f32 v : {0.1f, 0.0f, 0.0f, -0.25f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 3.0f, 0.0f, 0.0f, 0.2f, 0.0f, 0.0f,
                      0.6f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f})
        {
            F32(d, v);
        }
        d.resize(d.size() + 96, 0);
        d.push_back(1); // on
        d.resize(441, 0);
        return d;
    };
    Write("surface", "scroll", surface(0));
    Write("surface", "pingpong", surface(2));
    std::vector<u8> map{1};
    for (u32 w : {0x4D01u, 2u, 0x5E1u, 3u, 0x5E9u, 4u})
    {
        U32(map, w);
    }
    Write("surface", "map", map);
}

// A collision block: one branch node split on x with a leaf of two
// triangles on each side.
void ClumpCollisionInputs()
{
    std::vector<u8> b;
    U32(b, 0x43434F4C); // 'CCOL'
    U32(b, 1);
    U32(b, 4);
    U32(b, 1u | (0u << 2) | (0u << 12)); // leaf at triangle 0, axis x
    U32(b, 1u | (2u << 12));             // leaf at triangle 2
    F32(b, 0.5f);
    F32(b, -0.5f);
    const u8 flags[4] = {0x05, 0x04, 0x0D, 0x44};
    for (u32 i = 0; i < 4; i++)
    {
        U32(b, i * 3);
        U8(b, flags[i]);
        U8(b, 0);
        U16(b, u16(i));
    }
    Write("clumpcoll", "two_leaves", b);
}

// World section info streams after the fuzz target's fixed clump of
// three nodes: every version.
void JspInfoInputs()
{
    std::vector<pkgtool::JspNode> nodes(3);
    for (size_t k = 0; k < nodes.size(); k++)
    {
        const f32 x = f32(k) * 4.0f;
        nodes[k].corners = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 0, 1}, {x, 0, 0}, {x + 1, 0, 1}, {x, 0, 1}};
    }
    Write("jspinfo", "version3", pkgtool::BuildJsp(nodes).info);
    Write("jspinfo", "version4_strips_extra", pkgtool::BuildJsp(nodes, {4, true, true}).info);
    Write("jspinfo", "version5", pkgtool::BuildJsp(nodes, {5, false, true}).info);
}

// Light kits (big-endian): ambient and directional; point, soft spot,
// a colour above 1 and an unknown type; a count past the records.
void LightKitInputs()
{
    struct L
    {
        u32 type;
        f32 col[4];
        f32 at[3];
        f32 pos[3];
        f32 radius;
    };
    auto kit = [](const std::vector<L>& lights, u32 count) {
        std::vector<u8> b;
        for (u32 w : {0x4C4B4954u, 0u, count, 0u, 0u})
        {
            U32(b, w);
        }
        for (const L& l : lights)
        {
            U32(b, l.type);
            for (f32 c : l.col)
            {
                F32(b, c);
            }
            const f32 m[16] = {1,       0,       0,       0, 0,        1,        0,        0,
                               l.at[0], l.at[1], l.at[2], 0, l.pos[0], l.pos[1], l.pos[2], 1};
            for (f32 v : m)
            {
                F32(b, v);
            }
            F32(b, l.radius);
            F32(b, 0.5f);
            U32(b, 0);
        }
        return b;
    };
    Write("lightkit", "ambient_directional",
          kit({{1, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 1}, {0, 0, 0}, 0},
               {2, {0.8f, 0.8f, 0.7f, 1}, {0, -1, 1}, {0, 0, 0}, 0}},
              2));
    Write("lightkit", "point_spot_bogus",
          kit({{3, {2, 1, 0.5f, 1}, {0, 0, 1}, {1, 2, 3}, 5}, {4, {1, 1, 1, 1}, {0, 0, 1}, {0, 0, 0}, 4},
               {9, {1, 1, 1, 1}, {0, 0, 1}, {0, 0, 0}, 1}},
              3));
    Write("lightkit", "count_past_end", kit({{1, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 1}, {0, 0, 0}, 0}}, 1000));
}

// Pipe tables (big-endian): two entries, and a count that claims
// more entries than the asset holds.
void PipeTableInputs()
{
    std::vector<u8> t;
    U32(t, 2);
    for (u32 i = 0; i < 2; i++)
    {
        U32(t, 0x4D4F4400u + i); // model
        U32(t, 0x3u);            // sub-objects
        U32(t, 0x00006500u | i); // pipe flags
        U8(t, u8(5 * i));        // layer
        U8(t, 0);                // alpha discard
        U16(t, 0);
    }
    Write("pipetable", "two_entries", t);
    t[3] = 9;
    Write("pipetable", "count_past_end", t);
}

// Lens flares (records: kind, version, link count, length, data; ids
// 0x100 on): a location, two elements, a source on a group of the
// location and of the group itself, and the distances.
void LensFlareInputs()
{
    std::vector<u8> f;
    auto record = [&](u8 kind, u8 version, const std::vector<u8>& d) {
        U8(f, kind);
        U8(f, version);
        U8(f, 0);
        U8(f, u8(d.size()));
        f.insert(f.end(), d.begin(), d.end());
    };
    std::vector<u8> d;
    F32(d, 2.0f), F32(d, 1.0f), F32(d, 10.0f);
    record(3, 1, d); // 0x100 location
    for (u32 i = 0; i < 2; i++)
    {
        d.clear();
        U32(d, 0); // no texture
        U32(d, 0);
        F32(d, 1.0f - float(i)), F32(d, 0.1f), F32(d, 0.1f);
        F32(d, 0.0f), F32(d, 0.0f), F32(d, 1.0f), F32(d, 1.0f);
        U32(d, 0xFFFFFF), U32(d, i);
        record(1, 1, d); // 0x101, 0x102 elements
    }
    d.clear();
    U32(d, 0x100), U32(d, 0x103);
    record(4, 0, d); // 0x103 group of the location and itself
    d.clear();
    U32(d, 0x103), U32(d, 0x101), U32(d, 0), U32(d, 0);
    F32(d, 1.0f), F32(d, 1.0f), F32(d, 20.0f), U32(d, 1);
    record(0, 3, d); // 0x104 source
    d.clear();
    F32(d, 40.0f), F32(d, 80.0f), F32(d, 0.0f), F32(d, 0.0f);
    record(2, 1, d); // 0x105 distances
    Write("lensflare", "group_source", f);
    f[1] = 2; // the location as an old version
    Write("lensflare", "old_location", f);
}

// Volumes and collision tables, behind the target's selector byte
// (even: a volume, odd: a table): a box volume with one link, and a
// table of two entries whose count is then made too large.
void CollisionGeometryInputs()
{
    std::vector<u8> v;
    U8(v, 0);
    U32(v, 0x564F4C30u); // id
    U8(v, 29);           // base type
    U8(v, 1);            // links
    U16(v, 1);           // flags
    U32(v, 0);           // volume flags
    for (u32 i = 0; i < 8; i++)
    {
        U8(v, 0);
    }
    for (u32 i = 0; i < 6; i++)
    {
        U32(v, 0);
    }
    U8(v, 2); // a box
    U8(v, 0);
    U16(v, 0);
    for (u32 i = 0; i < 10 + 3; i++)
    {
        U32(v, std::bit_cast<u32>(f32(i)));
    }
    for (u32 i = 0; i < 8; i++)
    {
        U32(v, i);
    }
    Write("collgeom", "box_volume", v);
    std::vector<u8> c;
    U8(c, 1);
    U32(c, 2);
    for (u32 i = 0; i < 6; i++)
    {
        U32(c, 0x4D4F4400u + i);
    }
    Write("collgeom", "two_entries", c);
    c[4] = 40;
    Write("collgeom", "count_past_end", c);
}

// Four frames of one slot: buttons, sticks and the two random words.
void PlaybackInputs()
{
    std::vector<u8> rec;
    for (u32 frame = 0; frame < 4; frame++)
    {
        U32(rec, frame == 1 ? 0x0100u : 0u);
        U8(rec, u8(frame * 20));
        U8(rec, u8(-10));
        U8(rec, 0);
        U8(rec, 127);
        U32(rec, 0x12345678u + frame);
        U32(rec, 0x9ABCDEF0u - frame);
    }
    Write("playback", "four_frames.pbk", rec);
    rec.resize(rec.size() + 7, 0xEE);
    Write("playback", "part_of_a_record.pbk", rec);
    Write("playback", "empty.pbk", {});
}

// Command lines: arguments apart by NUL bytes.
void CommandLineInputs()
{
    const std::string lines[] = {
        std::string("game-dev\0-ini=FRONTEND.INI", 26),
        std::string("game-dev\0-launcher=tester\0-INI=MIBS.INI\0-ini=\0-Launcher=", 56),
        "game-dev\0-ini=" + std::string(300, 'x') + "\0-launcher=" + std::string(300, 'y'),
    };
    for (size_t i = 0; i < std::size(lines); i++)
    {
        WriteText("cmdline", "line" + std::to_string(i), lines[i]);
    }
}

// Text inputs: a platform ini, a package manifest and an input script.
void TextFileInputs()
{
    WriteText("platformini", "platform.ini",
              "; host settings\n"
              "disc.root=disc\nhost.root=host\nclock=fixed\nbackend=headless\nvideo=pal\n"
              "os.arena_mb=96\nos.language=german\nos.font_encoding=ansi\nos.sound_mode=mono\n"
              "run.frames=600\ninput.script=run.txt\ncapture.dir=shots\ncapture.every=0\nhostlink.port=0\n");
    WriteText("manifest", "demo.txt",
              "# a demo package\nsubversion 3\nclient 2\ncreated 1000 Mon Jan 1\nplatform GC\nvideo NTSC\n"
              "layer DEFAULT\nasset TEXT b.txt id=0x10 name=hello\nlayer MODEL\nasset MODL a.bin align=32 transform\n");
    WriteText("inputscript", "run.txt",
              "# frame device fields\n0 pad0 err=0 btn= stick=0,0 sub=0,0 trig=0,0 ab=0,0\n10 pad0 btn=A|START\n"
              "12 pad0 btn=\n20 pad0 stick=rot:100,90\n60 pad1 err=-1\n90 reset down\n91 reset up\n"
              "120 disc state=5\n121 disc state=0\n200 cardA remove\n900 capture name=end\n901 quit\n");
}

// The card files' palette files, and folder cards (card.ini's length in
// two big-endian bytes, card.ini, then dir.bin).
void CardFileInputs()
{
    Write("tpl", "icon.tpl", cardimg::WriteTpl(cardimg::DemoIcons()));
    Write("tpl", "banner.tpl", cardimg::WriteTpl({cardimg::DemoBanner()}));
    {
        card_folder::Config cfg;
        cfg.sectors = 8;
        const std::string ini = card_folder::ConfigText(cfg);
        card_folder::Directory dir{};
        std::snprintf(dir.entries[0].name, 32, "QuorvaliansDoT01");
        dir.entries[0].length = 4 * 8192;
        dir.entries[0].blocks = 4;
        dir.entries[0].iconAddr = 64;
        dir.entries[0].commentAddr = 0;
        std::snprintf(dir.entries[5].name, 32, "other");
        dir.entries[5].length = 8192;
        dir.entries[5].firstBlock = 6;
        dir.entries[5].blocks = 1;
        for (int k = 0; k < 2; k++)
        {
            std::vector<u8> seed{u8(ini.size() >> 8), u8(ini.size())};
            seed.insert(seed.end(), ini.begin(), ini.end());
            const std::vector<u8> d = card_folder::DirectoryBytes(k == 0 ? card_folder::Directory{} : dir);
            seed.insert(seed.end(), d.begin(), d.end());
            Write("cardfolder", k == 0 ? "empty" : "two", seed);
        }
    }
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

// The seed writers in the order they run: a later writer may overwrite a
// seed of an earlier one.
struct SeedWriter
{
    const char* what; // what it seeds
    void (*write)();
};

const SeedWriter kSeedWriters[] = {
    {"the demo disc's files", [] { CopyDisc(g_disc); }},
    {"kit streams", KitStreamInputs},
    {"sound banks", SoundBankInputs},
    {"animations", AnimationInputs},
    {"scene assets", AssetInputs},
    {"interactions", InteractionInputs},
    {"HUD world widgets", HudWorldInputs},
    {"the HUD compass", CompassInputs},
    {"HUD images", HudImageInputs},
    {"heist planning", HeistInputs},
    {"effect assets", EffectAssetInputs},
    {"effect starters", FXStarterInputs},
    {"mini-games", MiniGameInputs},
    {"the level cooker's sources", CookerInputs},
    {"particles", ParticleInputs},
    {"UI elements", UIInputs},
    {"custom UI", UICustomInputs},
    {"shrapnel", ShrapnelInputs},
    {"host channel messages", HostLinkInputs},
    {"the host link tool", HostLinkToolInputs},
    {"the disc's readers", [] { DiscReaderInputs(g_disc); }},
    {"memory cards", CardInputs},
    {"tweak files", TweakInputs},
    {"world sections", JspExtraInputs},
    {"platforms and destructibles", PlatformInputs},
    {"props", PropsInputs},
    {"pickups", PickupInputs},
    {"context objects", ContextObjectInputs},
    {"component NPCs", NPCAssetInputs},
    {"behaviour NPCs", BehaviourNPCInputs},
    {"NPC widgets", NPCWidgetInputs},
    {"surfaces", SurfaceInputs},
    {"collision blocks", ClumpCollisionInputs},
    {"world section info", JspInfoInputs},
    {"light kits", LightKitInputs},
    {"pipe tables", PipeTableInputs},
    {"lens flares", LensFlareInputs},
    {"collision geometry", CollisionGeometryInputs},
    {"pad playback", PlaybackInputs},
    {"command lines", CommandLineInputs},
    {"text files", TextFileInputs},
    {"card files", CardFileInputs},
    {"cutscene streams", CutsceneStreamInputs},
    {"texture streams", TextureStreamInputs},
    {"subtitles", SubtitleInputs},
    {"credits rolls", CreditsInputs},
};

} // namespace

int main(int argc, char** argv)
{
    static const char kUsage[] = "usage: fuzzseeds <corpus-dir> <disc-dir>\n"
                                 "  writes seed inputs for every fuzz target into <corpus-dir>, from the\n"
                                 "  files of the demo disc in <disc-dir>.\n";
    const int checked = toolargs::Check(argc, argv, "fuzzseeds", kUsage, {});
    if (checked >= 0)
    {
        return checked;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(argv[2], ec))
    {
        std::fprintf(stderr, "fuzzseeds: the disc folder %s is not there (cook one with demodisc first)\n", argv[2]);
        return 1;
    }
    g_out = argv[1];
    g_disc = argv[2];
    for (const SeedWriter& s : kSeedWriters)
    {
        s.write();
    }
    std::printf("fuzzseeds: seeds written to %s\n", argv[1]);
    return 0;
}
