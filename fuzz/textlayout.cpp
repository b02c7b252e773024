// Random bytes and markup through the text layout: the input's first byte
// picks the box's wrap, justification and merge flags, the second its
// width, the third the font; the rest is the text. It is laid out (cached
// and not), paged with yextent to its end, and drawn with the fonts over
// the generated glyph textures, into a camera. A text asset "FZINS" that
// inserts itself is there for {i:FZINS}, and {ih:...} finds it by id.
// When the first byte's bit 6 is set the text is also a conversation of a
// talk box (its tags, pages and waits), stepped with pad presses taken
// from the input.

#include "CookGlyphs.h"
#include "FuzzGlyphs.h"
#include "FuzzScene.h"
#include "RwCamera.h"
#include "iCamera.h"
#include "xFont.h"
#include "xEvent.h"
#include "xPad.h"
#include "xTextBox.h"
#include "zGameCalls.h"
#include "zScene.h"
#include "zTalkBox.h"
#include "zTextBox.h"

#include <cstdint>
#include <vector>

namespace
{
fuzzscene::Scene* sScene = nullptr;
RwCamera* sCamera = nullptr;

std::vector<u8> TextAsset(const std::string& s)
{
    std::vector<u8> out = {u8(s.size() >> 24), u8(s.size() >> 16), u8(s.size() >> 8), u8(s.size())};
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
    while (out.size() % 4)
    {
        out.push_back(0);
    }
    return out;
}

// The fonts' package, loaded once for the whole run.
bool StartOnce()
{
    if (sScene)
    {
        return sCamera != nullptr;
    }
    pkgtool::PkgDesc pkg;
    const char* names[] = {"Font_QV_Futura", "font_qv", "lfont_0"};
    const char* kinds[] = {"futura", "qv", "codepage"};
    pkgtool::PkgLayer textures, texts;
    textures.type = PKR_LTYPE_TEXTURE;
    texts.type = PKR_LTYPE_DEFAULT;
    AddGlyphTextures(pkg, textures, names, kinds, 3);
    pkgtool::PkgAsset t;
    t.id = xStrHash("FZINS");
    t.type = xFourCC("TEXT");
    t.name = "FZINS";
    t.source = "src/FZINS";
    t.infoflags = SOURCE_FILE;
    t.data = TextAsset("in{i:FZINS}{timer:FZINS}{counter:FZINS}");
    texts.assets.push_back(pkg.assets.size());
    pkg.assets.push_back(t);
    pkg.layers.push_back(textures);
    pkg.layers.push_back(texts);
    pkg.cltver = VEP_ASSET_VERSION;
    std::vector<u8> bytes;
    std::string error;
    if (!pkgtool::PkgWrite(pkg, bytes, error))
    {
        std::abort();
    }
    sScene = new fuzzscene::Scene;
    if (!sScene->Start(bytes))
    {
        return false;
    }
    xfont::init();
    sCamera = iCameraCreate(640, 480, 0);
    return sCamera != nullptr && xfont_active_count() == 4;
}
// The text as the conversation of an active talk box, paged with the pad.
void Talk(const std::string& text, const uint8_t* data, size_t size)
{
    static ztextbox::asset_type boxAsset{};
    static ztalkbox::asset_type talkAsset{};
    static ztextbox box;
    static ztalkbox talk;
    boxAsset = ztextbox::asset_type{};
    boxAsset.head.base.id = 0xF2001;
    boxAsset.head.base.baseFlags = k_XBASE_ENABLED;
    boxAsset.head.type = xStrHash("game_object:text_box");
    boxAsset.head.version = 4;
    boxAsset.bounds = {0.1f, 0.1f, 0.8f, 0.02f + (f32)(data[1] % 64) / 100.0f};
    boxAsset.font = data[2] % 4;
    boxAsset.size = {0.03f, 0.05f};
    boxAsset.expand = ztextbox::MAX_EX;
    ztextbox::load(&box, &boxAsset.head, sizeof(boxAsset));
    static bool added = false;
    if (!added)
    {
        // The records stay where they are; the scene's id table finds them.
        zSceneObjHashtableAdd(boxAsset.head.base.id, &box);
        zSceneObjHashtableAdd(0xF2002, &talk);
        added = true;
    }
    talkAsset = ztalkbox::asset_type{};
    talkAsset.head.base.id = 0xF2002;
    talkAsset.head.base.baseFlags = k_XBASE_ENABLED;
    talkAsset.head.type = xStrHash("game_object:talk_box");
    talkAsset.head.version = 11;
    talkAsset.dialog_box = boxAsset.head.base.id;
    talkAsset.allow_quit = data[0] & 1;
    talkAsset.auto_wait.type.time = 1;
    talkAsset.auto_wait.delay = 0.1f;
    talkAsset.teleport = xStrHash("FZINS");
    ztalkbox::load(&talk, &talkAsset.head, sizeof(talkAsset));
    talk.start_talk(text.c_str(), nullptr, nullptr);
    static const u32 kButtons[] = {0, 0x10000, 0x40000, 0x80000};
    for (size_t i = 0; i < 48 && ztalkbox::get_active() == &talk; i++)
    {
        mPad[0].state = ePad_Enabled;
        // An input of three bytes presses nothing.
        mPad[0].pressed = size > 3 ? kButtons[data[3 + i % (size - 3)] % 4] : 0;
        if (i % 7 == 3)
        {
            const f32 p[4] = {(f32)(data[i % size] % 40), 0.0f, 0.0f, 0.0f};
            zEntEvent(&talk, eEventTalkBox_StopWait, p);
        }
        ztalkbox::update_all(*globals.sceneCur, 1.0f / 30.0f);
        ztalkbox::render_all();
    }
    mPad[0].pressed = 0;
    talk.stop_talk();
    ztalkbox::reset_all();
    box.deactivate();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096 || !StartOnce())
    {
        return 0;
    }
    static const u32 kFlags[] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x80, 0x16, 0x29};
    const u32 flags = kFlags[data[0] % 10];
    const f32 width = 0.02f + (f32)data[1] / 128.0f;
    const u32 font = data[2] % 4;
    const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
    xtextbox::set_japanese_word_breaking((data[0] & 0x80) != 0);

    xtextbox tb = xtextbox::create(xfont::create(font, 0.03f, 0.05f, 0.0f, xColor_tag{255, 255, 255, 255},
                                                 screen_bounds, xColor_tag{0, 0, 0, 255}, 2.0f, 2.0f),
                                   basic_rect<f32>{0.05f, 0.05f, width, 0.9f}, flags, 0.01f, 0.0f, 0.0f, 0.0f);
    const char* texts[] = {text.c_str(), "{f=1}tail{n}{pb}"};
    const u32 sizes[] = {(u32)text.size(), 0x40000000};
    tb.set_text(texts, sizes, 2);
    if (RwCameraBeginUpdate(sCamera))
    {
        for (int pass = 0; pass < 2; pass++)
        {
            xtextbox::layout& l = tb.temp_layout(pass == 0);
            // Page through to the end, as the talk boxes do.
            s32 first = 0;
            for (int page = 0; page < 64 && first < (s32)l._jots_size; page++)
            {
                s32 count = 0;
                tb.yextent(0.2f, count, l, first, -1);
                if (count <= 0)
                {
                    break;
                }
                tb.render(l, first, first + count);
                first += count;
            }
            tb.render(l, 0, -1);
            f32 w, h;
            l.get_max_bounds(w, h);
        }
        tb.font.render(text.c_str(), 0.1f, 0.5f);
        u32 used = 0;
        tb.font.bounds(text.c_str(), (u32)text.size(), width, used);
        if (used > text.size() + 1)
        {
            std::abort();
        }
        if (data[0] & 0x40)
        {
            Talk(text, data, size);
        }
        RwCameraEndUpdate(sCamera);
    }
    return 0;
}
