// The seeds of the scene objects' targets: platforms, props, pickups,
// shrapnel, HUD widgets, context objects, NPCs, surfaces, collision, light
// kits, pipe tables and lens flares.

#include "FuzzSeeds.h"

#include "CookJsp.h"
#include "PkgAssetWriter.h"
#include "xEvent.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fuzzseeds
{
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
    U32(b, 0); // no pressed model
    U32(b, 1); // hold
    U32(b, 0);
    U32(b, 1); // resets itself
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

namespace
{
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

} // namespace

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
    auto record = [](std::vector<u8>& in, bool object, u8 version, u8 links, const std::vector<u8>& body, size_t cut) {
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
        F32(d, 1.0f), F32(d, 0.0f), F32(d, freq), F32(d, 16.0f); // alpha, strobe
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
    be32(pointer, 8, 0x40A00000);  // z 5
    be32(pointer, 12, 0x42B40000); // yaw 90
    rec(0, 0, 1, pointer);
    std::vector<u8> cover(28, 0);
    be32(cover, 24, 0x100);
    rec(1, 0, 1, cover);
    std::vector<u8> move(44 + 32, 0);
    be32(move, 0, 0x1234);      // animID
    be32(move, 8, 0x5678);      // soundGroupID
    move[16] = 1;               // waitOnSound
    be32(move, 20, 0x3F800000); // loopTime 1
    be32(move, 24, 0x101);      // faceTargetID
    be32(move, 32, 0x40000000); // speedMin 2
    be32(move, 36, 0x3F800000); // speedMax 1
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
        for (f32 v : {0.1f, 0.0f, 0.0f, -0.25f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f, 3.0f, 0.0f,
                      0.0f, 0.2f, 0.0f, 0.0f,   0.6f, 1.0f, 0.0f, 1.0f, 0.5f, 0.0f})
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
            const f32 m[16] = {1, 0, 0, 0, 0, 1, 0, 0, l.at[0], l.at[1], l.at[2], 0, l.pos[0], l.pos[1], l.pos[2], 1};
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
    Write(
        "lightkit", "ambient_directional",
        kit({{1, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 1}, {0, 0, 0}, 0}, {2, {0.8f, 0.8f, 0.7f, 1}, {0, -1, 1}, {0, 0, 0}, 0}},
            2));
    Write("lightkit", "point_spot_bogus",
          kit({{3, {2, 1, 0.5f, 1}, {0, 0, 1}, {1, 2, 3}, 5},
               {4, {1, 1, 1, 1}, {0, 0, 1}, {0, 0, 0}, 4},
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

} // namespace fuzzseeds
