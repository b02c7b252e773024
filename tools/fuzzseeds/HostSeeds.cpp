// The seeds of the tools' and the host's inputs: the level cooker's sources,
// host channel messages, the disc's readers, memory cards, tweak files,
// pad playback, command lines and text files, and the demo disc's copies.

#include "FuzzSeeds.h"

#include "CARDFolder.h"
#include "CardImages.h"
#include "LevelCooker.h"
#include "PkgDictionary.h"
#include "xString.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace fuzzseeds
{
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
    const std::string source = R"({"assets": [{"type": "TIMR", "name": "T", "seconds": 1.0, "links": [)"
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

// ---- host channel inputs ---------------------------------------------------

namespace
{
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

} // namespace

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

namespace
{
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

} // namespace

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
    } nodes[] = {{"plain", {0, 0, 0}},    {"ini_fifo", {1, 0, 0}},      {"ini_urandom", {2, 0, 0}},
                 {"dir_fifo", {0, 1, 0}}, {"blocks_folder", {0, 0, 4}}, {"dir_missing", {0, 7, 0}}};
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
              header + "\r\n# Group \"Fz\"\r\nFz|int     = 12\r\nFz|short   = -3\r\nFz|uchar   = 200\r\n"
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

} // namespace fuzzseeds
