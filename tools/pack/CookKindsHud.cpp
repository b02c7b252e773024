#include "CookKinds.h"

#include "zBase.h"

namespace pkgtool
{
namespace
{
// UI elements: the element head every "ui:*" kind starts with (geometry
// in UI units of a 640 x 480 screen, flags, colour, the selected and
// unselected motions, glow brightness, auto-menu neighbours and the
// custom behaviour), the text and user-string kinds, and UI motions
// (CookUIMotion.h).
std::vector<Field> UIElementFields()
{
    return {Num("x", K::F32, 0.0, -2048.0, 2048.0),
            Num("y", K::F32, 0.0, -2048.0, 2048.0),
            Num("z", K::F32, 0.0, -100000.0, 100000.0),
            Num("width", K::F32, 100.0, 0.0, 4096.0),
            Num("height", K::F32, 20.0, 0.0, 4096.0),
            Num("flags", K::S32, 1, 0, 0x7FFF),
            Of("color", K::Rgba),
            Of("selectedMotion", K::Ref),
            Of("unselectedMotion", K::Ref),
            Num("brightness", K::U8, 0),
            Pad(3),
            Of("autoMenuUp", K::Ref),
            Of("autoMenuDown", K::Ref),
            Of("autoMenuLeft", K::Ref),
            Of("autoMenuRight", K::Ref),
            Num("custom", K::U32, 0),
            Of("customWidget", K::Ref)};
}

std::vector<Field> UITextFields()
{
    std::vector<Field> f = UIElementFields();
    const std::vector<Field> text = {
        Req(Of("textID", K::Ref)),           Num("font", K::U8, 0, 0, 3),       Num("fontSizeW", K::U8, 16),
        Num("fontSizeH", K::U8, 16),         Num("fontSpacingX", K::U8, 16),    Num("fontSpacingY", K::U8, 16),
        Num("textBoxInsetTop", K::U8, 0),    Num("textBoxInsetLeft", K::U8, 0), Num("textBoxInsetRight", K::U8, 0),
        Num("textBoxInsetBottom", K::U8, 0), Num("justifyX", K::U8, 1, 0, 2),   Num("justifyY", K::U8, 1, 0, 2),
        Num("textFlags", K::U8, 0, 0, 3),    Of("shadowColor", K::Rgba),        Num("shadowOffsetX", K::F32, 0.0),
        Num("shadowOffsetY", K::F32, 0.0),   Num("textScaleX", K::F32, 1.0),    Num("textScaleY", K::F32, 1.0)};
    f.insert(f.end(), text.begin(), text.end());
    return f;
}
} // namespace

void UIKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("ui:text", 1, UITextFields()));
    std::vector<Field> user = UITextFields();
    user.push_back(Num("hardMaxChars", K::U8, 16, 0, 255));
    user.push_back(Num("softMaxChars", K::U8, 16, 0, 255));
    user.push_back(Pad(2));
    v.push_back(Dynamic("ui:text:user string", 1, user));

    // Image, box, model and controller elements.
    std::vector<Field> image = UIElementFields();
    const std::vector<Field> imageFields = {Of("image", K::Ref),
                                            Num("u1", K::F32, 0.0),
                                            Num("v1", K::F32, 0.0),
                                            Num("u2", K::F32, 1.0),
                                            Num("v2", K::F32, 0.0),
                                            Num("u3", K::F32, 0.0),
                                            Num("v3", K::F32, 1.0),
                                            Num("u4", K::F32, 1.0),
                                            Num("v4", K::F32, 1.0),
                                            Num("rotation", K::F32, 0.0, -36000.0, 36000.0),
                                            Num("iflags", K::U16, 2, 0, 3),
                                            Num("addressModeU", K::U8, 0, 0, 2),
                                            Num("addressModeV", K::U8, 0, 0, 2),
                                            Of("color1", K::Rgba),
                                            Of("color2", K::Rgba),
                                            Of("color3", K::Rgba),
                                            Of("color4", K::Rgba),
                                            Num("forceAlphaWrite", K::U8, 0, 0, 1),
                                            Pad(3)};
    image.insert(image.end(), imageFields.begin(), imageFields.end());
    v.push_back(Dynamic("ui:image", 1, image));

    std::vector<Field> box = UIElementFields();
    for (const char* name : {"upperLeft", "upperRight", "lowerLeft", "lowerRight", "leftSide", "rightSide", "topSide",
                             "bottomSide", "center"})
    {
        Field part = Of(name, K::Struct);
        part.sub = {Of("image", K::Ref),
                    Of("color", K::Rgba),
                    Num("u1", K::F32, 0.0),
                    Num("v1", K::F32, 0.0),
                    Num("u2", K::F32, 1.0),
                    Num("v2", K::F32, 0.0),
                    Num("u3", K::F32, 0.0),
                    Num("v3", K::F32, 1.0),
                    Num("u4", K::F32, 1.0),
                    Num("v4", K::F32, 1.0),
                    Num("rotation", K::S32, 0, 0, 270),
                    Num("enabled", K::U8, 1, 0, 1),
                    Pad(3)};
        box.push_back(part);
    }
    const std::vector<Field> boxFields = {Num("borderWidth", K::F32, 8.0, 0.0, 2048.0),
                                          Num("borderHeight", K::F32, 8.0, 0.0, 2048.0),
                                          Num("widthPerUV", K::F32, 32.0, 0.001),
                                          Num("heightPerUV", K::F32, 32.0, 0.001),
                                          Num("centerWidthPerUV", K::F32, 32.0, 0.001),
                                          Num("centerHeightPerUV", K::F32, 32.0, 0.001),
                                          Num("scaleHSide", K::U8, 0, 0, 1),
                                          Num("scaleVSide", K::U8, 0, 0, 1),
                                          Num("scaleCenter", K::U8, 0, 0, 1),
                                          Num("stretchUVsOnMotionScale", K::U8, 0, 0, 1),
                                          Num("forceAlphaWrite", K::U8, 0, 0, 1),
                                          Pad(3)};
    box.insert(box.end(), boxFields.begin(), boxFields.end());
    v.push_back(Dynamic("ui:box", 1, box));

    std::vector<Field> model = UIElementFields();
    model.push_back(Of("model", K::Ref));
    model.push_back(Of("animationList", K::Ref));
    model.push_back(Of("surface", K::Ref));
    v.push_back(Dynamic("ui:model", 1, model));

    v.push_back(Dynamic("ui:controller", 1, UIElementFields()));

    v.push_back(RegisteredKind("WIRE"));

    v.push_back(RegisteredKind("CRDT"));

    v.push_back(RegisteredKind("UIM "));
}

// World icons ("Quorvalians:Icon", exactly 48 bytes plus links): the
// swirl marker at a place, turned by yaw, pitch and roll in degrees, fading
// out by `radius` from the camera; flags bit 0 shows it.
void WorldIconKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("Quorvalians:Icon", 1,
                        {V3("position"), Num("yaw", K::F32, 0.0, -360.0, 360.0),
                         Num("pitch", K::F32, 0.0, -360.0, 360.0), Num("roll", K::F32, 0.0, -360.0, 360.0),
                         Num("radius", K::F32, 10.0, 0.0, 100000.0), Num("flags", K::U32, 1, 0, 1)}));
}

// The HUD compass: a system ("HUD_Compass_System", exactly 52 bytes plus
// links) places the disc (radius and centre in screen fractions, its
// texture, the farthest distance shown, bead sizes at that distance and at
// 0, disc and bead alpha); an object ("HUD_Compass_Object", exactly 40
// bytes plus links) puts a bead of an entity, or of a fixed location when
// `objectID` is not given, on a system.
void CompassKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("HUD_Compass_System", 3,
                        {Num("radius", K::F32, 0.1, 0.0, 1.0), Num("centerY", K::F32, 0.8, -1.0, 2.0),
                         Num("centerX", K::F32, 0.85, -1.0, 2.0), Req(Of("textureID", K::Ref)),
                         Num("maxDistance", K::F32, 30.0, 0.0, 100000.0), Num("minBeadSize", K::F32, 0.02, 0.0, 1.0),
                         Num("maxBeadSize", K::F32, 0.05, 0.0, 1.0), Num("systemOpacity", K::U32, 255, 0, 255),
                         Num("beadOpacity", K::U32, 255, 0, 255)}));
    v.push_back(Dynamic(
        "HUD_Compass_Object", 1,
        {Of("objectID", K::Ref), V3("location"), Req(Of("textureID", K::Ref)), Req(Of("compassSystemID", K::Ref))}));
}

// HUD widgets: every one starts with its top-left corner and size in
// pixels of a 640 x 480 screen (loc.z: a model's depth). Meters hold a
// value between their start, minimum and maximum (a unit meter shows
// max_value units, at most six) and ping sound groups as the value crosses
// whole numbers; the font meter prints the value in a font (its glyph size
// is the widget's size); the unit meter draws an empty and a full icon
// model per unit, stepping by `offset` pixels. A text widget copies the
// layout of a text box of the scene. Level text boxes ("game_object:
// text_box"): bounds and margins in screen fractions, justification (0
// left or top, 1 centre, 2 right or bottom), growth (0 up, 1 centred, 2
// down, 3 none) up to max_height, backdrop 0 fill, 1 stretched texture,
// 2 wrapped (draws nothing), 3 nine pieces with border sizes in texture
// and screen fractions.
void HudKinds(std::vector<Kind>& v)
{
    const std::vector<Field> head = {V3("loc"), V3("size", 32.0f, 32.0f, 0.0f)};
    auto with = [&head](std::vector<Field> rest) {
        std::vector<Field> all = head;
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    {
        // An image's layers follow its links (none: the widget draws only
        // its development rectangle): per layer the mode (0 to 14), the
        // blend (1 normal, 2 additive, 4 alpha only, 8 weighted by the
        // frame buffer's alpha), the texture rectangle, the fractions,
        // offsets in pixels, scales, opacity and the strobe's phase, time
        // scale, band height and sweeps (negative: for ever).
        Kind image = Dynamic("hud:image", 1, with({Of("image", K::Ref)}));
        image.afterLinks = {RecordsOf(
            "layers",
            {Num("type", K::U32, 0, 0, 14), Num("blend", K::U32, 1, 1, 8), Num("u0", K::F32, 0.0),
             Num("v0", K::F32, 0.0), Num("u1", K::F32, 1.0), Num("v1", K::F32, 1.0), Num("percent", K::F32, 0.0),
             Num("minPercent", K::F32, 0.0), Num("maxPercent", K::F32, 1.0), Num("clampTopPercent", K::F32, 1.0),
             Num("offsetX", K::F32, 0.0), Num("offsetY", K::F32, 0.0), Num("scaleX", K::F32, 1.0),
             Num("scaleY", K::F32, 1.0), Num("alpha", K::F32, 1.0, 0.0, 1.0), Num("strobe", K::F32, 0.0, 0.0, 1.0),
             Num("strobeFreq", K::F32, 1.0), Num("strobeHeight", K::F32, 0.0), Num("strobeCount", K::S32, 0)},
            8)};
        v.push_back(image);
    }
    v.push_back(Dynamic("hud:model", 1, with({Req(Of("model", K::Ref))})));
    const std::vector<Field> meter = {Num("start_value", K::F32, 0.0),
                                      Num("min_value", K::F32, 0.0),
                                      Num("max_value", K::F32, 1.0),
                                      Num("increment_time", K::F32, 0.0, 0.0),
                                      Num("decrement_time", K::F32, 0.0, 0.0),
                                      Of("sound_start_increment", K::Ref),
                                      Of("sound_increment", K::Ref),
                                      Of("sound_start_decrement", K::Ref),
                                      Of("sound_decrement", K::Ref)};
    auto meterWith = [&](std::vector<Field> rest) {
        std::vector<Field> all = with(meter);
        all.insert(all.end(), rest.begin(), rest.end());
        return all;
    };
    Field font = Of("font", K::Struct);
    font.sub = {Num("id", K::U32, 0, 0, 3), Num("justify", K::S32, 0), Num("w", K::F32, 0.0),
                Num("h", K::F32, 0.0),      Num("space", K::F32, 0.0), Num("drop_x", K::F32, 0.0),
                Num("drop_y", K::F32, 0.0), Of("c", K::Rgba),          Of("drop_c", K::Rgba)};
    v.push_back(Dynamic("hud:meter:font", 2, meterWith({font})));
    auto modelInfo = [](const char* name) {
        Field m = Of(name, K::Struct);
        m.sub = {Of("id", K::Ref), V3("loc"), V3("size", 1.0f, 1.0f, 1.0f)};
        return m;
    };
    v.push_back(Dynamic(
        "hud:meter:unit", 3,
        meterWith({modelInfo("empty"), modelInfo("full"), V3("offset"), Num("fill_forward", K::U32, 1, 0, 1)})));
    v.push_back(Dynamic("hud:text", 1, with({Req(Of("text_box", K::Ref)), Of("text", K::Ref)})));
    Field bounds = Of("bounds", K::Struct);
    bounds.sub = {Num("x", K::F32, 0.0), Num("y", K::F32, 0.0), Num("w", K::F32, 0.5), Num("h", K::F32, 0.1)};
    Field inset = Of("inset", K::Struct);
    inset.sub = {Num("left", K::F32, 0.0), Num("top", K::F32, 0.0), Num("right", K::F32, 0.0),
                 Num("bottom", K::F32, 0.0)};
    Field backdrop = Of("backdrop", K::Struct);
    backdrop.sub = {Num("type", K::U32, 0, 0, 255),
                    Of("color", K::Rgba),
                    Of("texture", K::Ref),
                    Num("borderU", K::F32, 0.0, 0.0, 0.5),
                    Num("borderV", K::F32, 0.0, 0.0, 0.5),
                    Num("borderWidth", K::F32, 0.0, 0.0, 1.0),
                    Num("borderHeight", K::F32, 0.0, 0.0, 1.0)};
    v.push_back(Dynamic("game_object:text_box", 4,
                        {Of("text", K::Ref),
                         bounds,
                         Num("yAsBottom", K::Bool, 0),
                         Num("autoCenterOnScreen", K::Bool, 0),
                         Pad(2),
                         Num("font", K::U32, 0, 0, 3),
                         Num("width", K::F32, 0.02, 0.0),
                         Num("height", K::F32, 0.03, 0.0),
                         Num("space_x", K::F32, 0.0),
                         Num("space_y", K::F32, 0.0),
                         Of("color", K::Rgba),
                         inset,
                         Num("xjustify", K::U32, 0, 0, 2),
                         Num("yjustify", K::U32, 0, 0, 2),
                         Num("expand", K::U32, 3, 0, 3),
                         Num("max_height", K::F32, 0.0, 0.0),
                         backdrop,
                         Of("shadowColor", K::Rgba),
                         Num("shadowOffsetX", K::F32, 0.0),
                         Num("shadowOffsetY", K::F32, 0.0)}));
    // Talk boxes ("game_object:talk_box"): the dialog, prompt and skip-hint
    // text boxes, the automatic page-end wait (time in seconds, the
    // continue button, the end of the voice sound, a stop-wait number 1..31
    // or any) and the five prompt texts. Task boxes ("game_object:
    // task_box"): the talk box that speaks, the next task of the chain and
    // one text (or group of texts) per stage.
    Field autoWait = Of("auto_wait", K::Struct);
    autoWait.sub = {Num("time", K::Bool, 0),
                    Num("prompt", K::Bool, 0),
                    Num("sound", K::Bool, 0),
                    Num("event", K::Bool, 0),
                    Num("delay", K::F32, 0.0, 0.0, 3600.0),
                    Num("which_event", K::S32, 0, 0, 31)};
    Field prompts = Of("prompt", K::Struct);
    prompts.sub = {Of("skip", K::Ref), Of("noskip", K::Ref), Of("quit", K::Ref), Of("noquit", K::Ref),
                   Of("yesno", K::Ref)};
    v.push_back(Dynamic("game_object:talk_box", 11,
                        {Req(Of("dialog_box", K::Ref)), Of("prompt_box", K::Ref), Of("quit_box", K::Ref),
                         Num("trap", K::Bool, 0), Num("pause", K::U8, 0), Num("allow_quit", K::Bool, 0),
                         Num("trigger_pads", K::U8, 0, 0, 3), Num("page", K::U8, 0), Num("show", K::U8, 0),
                         Num("hide", K::U8, 0), Num("audio_effect", K::U8, 0, 0, 1), Of("teleport", K::Ref), autoWait,
                         prompts}));
    v.push_back(Dynamic("game_object:task_box", 2,
                        {Num("persistent", K::Bool, 0), Num("loop", K::Bool, 0), Num("enable", K::Bool, 1),
                         Num("retry", K::Bool, 0), Req(Of("talk_box", K::Ref)), Of("next_task", K::Ref),
                         Of("begin", K::Ref), Of("description", K::Ref), Of("reminder", K::Ref), Of("success", K::Ref),
                         Of("failure", K::Ref), Of("end", K::Ref)}));
}

} // namespace pkgtool
