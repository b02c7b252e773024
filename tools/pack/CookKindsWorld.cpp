#include "CookKinds.h"

#include "zBase.h"

namespace pkgtool
{
// Surfaces ('SURF', 440 bytes then links): the physics flags (0x08 cannot
// be stood on, 0x10 out of bounds, 0x40 climbable wall, 0x80 grabbable),
// friction, two texture-animation slots cycling a group of textures (mode
// 0 forward, 1 backward, 2 random; flags 0x1 and 0x2 switch them on) and
// two UV effects (mode 0 scroll, 1 wobble, 2 ping-pong; flags 0x1, 0x2).
// Material maps ('MAPR'): the surface of each world material. A world
// section's material is named by the section's name followed by the
// material number of its faces ("DE01 CLIMB WALL5": boxes and ramps are 5;
// a room's floor 1, ceiling 2, z walls 3, x walls 4), as world contacts
// report it.
void AddSurfaceKinds(std::vector<Kind>& v)
{
    Field matfx = Of("matfx", K::Struct);
    matfx.sub = {Num("flags", K::U32, 0),       Of("bumpmapID", K::Ref),       Of("envmapID", K::Ref),
                 Num("shininess", K::F32, 0.0), Num("bumpiness", K::F32, 0.0), Of("dualmapID", K::Ref)};
    Field colorfx = Of("colorfx", K::Struct);
    colorfx.sub = {Num("flags", K::U16, 0), Num("mode", K::U16, 0), Num("speed", K::F32, 0.0)};
    auto texAnim = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Pad(2), Num("mode", K::U16, 0, 0, 2), Of("group", K::Ref), Num("speed", K::F32, 0.0)};
        return f;
    };
    auto uvfx = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Num("mode", K::S32, 0, 0, 2),
                 Num("rot", K::F32, 0.0, 0.0, 360.0),
                 Num("rot_spd", K::F32, 0.0),
                 V3("trans"),
                 V3("trans_spd"),
                 V3("scale", 1.0f, 1.0f, 1.0f),
                 V3("scale_spd"),
                 V3("min"),
                 V3("max"),
                 V3("minmax_spd")};
        return f;
    };
    auto footsteps = [](const char* name) {
        Field f = Of(name, K::Struct);
        f.sub = {Of("particle_emitter", K::Ref), Of("sound", K::Ref), Of("texture", K::Ref),
                 Num("duration", K::F32, 0.0)};
        return f;
    };
    Field decal = Of("hit_decal_data", K::Struct);
    for (const char* d : {"decal0", "decal1", "decal2"})
    {
        Field one = Of(d, K::Struct);
        one.sub = {Of("texture", K::Ref), Num("x_size", K::F32, 0.0), Num("y_size", K::F32, 0.0)};
        decal.sub.push_back(one);
    }
    v.push_back(Plain("SURF", Head::Base, eBaseTypeSurface, true,
                      {Num("game_damage_type", K::U8, 0),
                       Num("game_sticky", K::U8, 0),
                       Num("game_damage_flags", K::U8, 0),
                       Num("surf_type", K::U8, 0),
                       Pad(1),
                       Num("sld_start", K::U8, 20),
                       Num("sld_stop", K::U8, 10),
                       Num("phys_flags", K::U8, 0),
                       Num("friction", K::F32, 1.0),
                       matfx,
                       colorfx,
                       Num("texture_anim_flags", K::U32, 0, 0, 3),
                       texAnim("texture_anim0"),
                       texAnim("texture_anim1"),
                       Num("uvfx_flags", K::U32, 0, 0, 3),
                       uvfx("uvfx0"),
                       uvfx("uvfx1"),
                       Num("on", K::Bool, 1),
                       Pad(3),
                       Num("oob_delay", K::F32, -1.0),
                       Num("walljump_scale_xz", K::F32, 0.0),
                       Num("walljump_scale_y", K::F32, 0.0),
                       Num("damage_timer", K::F32, 0.0),
                       Num("damage_bounce", K::F32, 0.0),
                       Of("impact_sound", K::Ref),
                       Num("dash_impact_type", K::U8, 0),
                       Pad(3),
                       Num("dash_impact_throw_back", K::F32, 0.0),
                       Num("dash_spray_magnitude", K::F32, 0.0),
                       Num("dash_cool_rate", K::F32, 0.0),
                       Num("dash_cool_amount", K::F32, 0.0),
                       Num("dash_pass", K::F32, 0.0),
                       Num("dash_ramp_max_distance", K::F32, 0.0),
                       Num("dash_ramp_min_distance", K::F32, 0.0),
                       Num("dash_ramp_key_speed", K::F32, 0.0),
                       Num("dash_ramp_height", K::F32, 0.0),
                       Of("dash_ramp_target_movepoint_id", K::Ref),
                       Num("damage_amount", K::S32, 0),
                       Num("damage_type", K::S32, 0),
                       footsteps("off_surface"),
                       footsteps("on_surface"),
                       decal,
                       Num("off_surface_time", K::F32, 0.0),
                       Num("swimmable_surface", K::Bool, 0),
                       Num("dash_fall", K::U8, 0),
                       Num("need_button_press", K::U8, 0),
                       Num("dash_attach", K::U8, 0),
                       Num("footstep_decals", K::U8, 0),
                       Pad(4),
                       Num("driving_surface_type", K::U8, 0),
                       Pad(2)}));
    Kind mapr =
        Plain("MAPR", Head::None, 0, false,
              {Fixed(0), CountOf(K::Count32, "", "entries"),
               RecordsOf("entries", {Req(Of("surfaceAssetID", K::Ref)), Req(Of("materialIndex", K::Hash))}, 4096)});
    mapr.align = 4;
    v.push_back(mapr);
}

// Animation lists (an ordinary list: ten animation slots, the first the
// idle), reactive prop genres and jaw tables (CookJaw.h).
void AddAnimListKinds(std::vector<Kind>& v)
{
    // A list of custom animations gives its entries' custom ids in
    // "stateHashes" (any non-zero numbers, the first not the ordinary mark).
    Kind alst = Plain("ALST", Head::None, 0, false,
                      {Slots("ids", 10), Num("stateHash0", K::U32, 0xA0F81E55), Num("stateHash1", K::U32, 0),
                       Num("stateHash2", K::U32, 0), Num("stateHash3", K::U32, 0), Num("stateHash4", K::U32, 0),
                       Num("stateHash5", K::U32, 0), Num("stateHash6", K::U32, 0), Num("stateHash7", K::U32, 0),
                       Num("stateHash8", K::U32, 0), Num("stateHash9", K::U32, 0), Pad(12)});
    alst.align = 4;
    v.push_back(alst);
    Kind ranm = Plain(
        "RANM", Head::Base, 0, false,
        {Fixed(5), CountOf(K::Count32, "", "rows"),
         RecordsOf("rows",
                   {Req(Of("model_static", K::Ref)), Req(Of("model_bound", K::Ref)), Num("lod_dist", K::F32, 10.0, 0.0),
                    Of("anim_idle", K::Hash), Of("anim_move_through", K::Hash), Of("anim_hit", K::Hash),
                    Of("sound_idle", K::Hash), Of("sound_move_through", K::Hash), Of("sound_hit", K::Hash),
                    Of("model_burnt", K::Ref), Of("anim_burn", K::Hash), Num("burn_fuel", K::F32, 1.0, 0.001),
                    Num("burn_flame_size", K::F32, 0.0, 0.0), Num("burn_emit_scale", K::F32, 0.0, 0.0),
                    Num("move_through_radius", K::F32, 1.0, 0.0)},
                   1024)});
    ranm.align = 4;
    v.push_back(ranm);
    v.push_back(RegisteredKind("JAW "));
}

// Sound groups and sound-info tables (CookSound.h).
void SoundKinds(std::vector<Kind>& v)
{
    v.push_back(RegisteredKind("SGRP"));
    v.push_back(RegisteredKind("SNDI"));
    // A sound-effect object: plays its group on events, at `pos` or, with
    // flags 4, following the entity `attach`.
    v.push_back(Plain("SDFX", Head::Base, eBaseTypeSoundFX, true,
                      {Req(Of("soundGroup", K::Ref)), Of("attach", K::Ref), V3("pos"), Num("flags", K::U32, 0, 0, 4)}));
    v.push_back(RegisteredKind("SUBT"));
    // A conversation: plays its dialogue group on Play (the link's widget
    // speaks for the third speaker), ends on Stop.
    v.push_back(Dynamic("audio:conversation", 1, {Req(Of("soundGroupID", K::Ref))}));
    // The players' one-liners: per remark type (0 to 27) the dialogue group
    // said, its wait after being said and its flags (xOneLiner.h).
    Kind onel = Plain("ONEL", Head::None, 0, false,
                      {CountOf(K::Count32, "", "lines"),
                       Req(RecordsOf("lines",
                                     {Req(Num("type", K::U32, 0, 0, 27)), Req(Of("soundGroup", K::Ref)),
                                      Num("cycleTime", K::F32, 0.0, 0.0, 3600.0), Num("flags", K::U32, 0, 0, 0x3FFF)},
                                     28))});
    onel.align = 4;
    v.push_back(onel);
}

// The screen effects' kinds: screen fade objects and lens flares (a flare
// source on an object, its elements, the level's distances) and the bare
// location they may sit on.
void AddScreenFxKinds(std::vector<Kind>& v)
{
    Field dest = Of("dest", K::Struct);
    dest.sub = {Num("r", K::U8, 0), Num("g", K::U8, 0), Num("b", K::U8, 0), Num("a", K::U8, 255)};
    v.push_back(Dynamic("effect:ScreenFade", 1,
                        {dest, Num("fadeDownTime", K::F32, 1.0, -1.0, 3600.0),
                         Num("waitTime", K::F32, 0.0, -1.0, 3600.0), Num("fadeUpTime", K::F32, 1.0, -1.0, 3600.0)}));
    v.push_back(Dynamic("effect:Lens Flare Source", 3,
                        {Req(Of("object", K::Ref)), Req(Of("elementID", K::Ref)), Pad(8), Num("size", K::F32, 1.0, 0.0),
                         Num("intensity", K::F32, 1.0, 0.0, 1.0), Num("coneAngle", K::F32, 20.0, 0.0, 180.0),
                         Num("distanceAttenuationMode", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("effect:Lens Flare Element", 1,
                        {Req(Of("textureID", K::Ref)), Pad(4), Num("position", K::F32, 1.0, -10.0, 10.0),
                         Num("width", K::F32, 0.1, 0.0, 10.0), Num("height", K::F32, 0.1, 0.0, 10.0),
                         Of("uv", K::Param4), Num("color", K::U32, 0xFFFFFF), Num("mode", K::U32, 0, 0, 255)}));
    v.push_back(Dynamic("effect:Lens Flare Params", 1,
                        {Num("near_dist", K::F32, 40.0, 0.0), Num("far_dist", K::F32, 80.0, 0.0), Pad(8)}));
    v.push_back(Dynamic("Effect:Screen Warp", 1,
                        {Num("effectType", K::U32, 3, 0, 5), Num("flags", K::U32, 1, 0, 1), V3("pos"),
                         Num("radius", K::F32, 1.0, 0.0), Num("duration", K::F32, 1.0, 0.001, 3600.0),
                         Num("repeatDelay", K::F32, 1.0, 0.0, 3600.0), Num("intensity", K::F32, 1.0),
                         Num("frequency", K::F32, 1.0), Num("triggerDistance", K::F32, 100.0, 0.0)}));
    // Effect starters: a shockwave of a model at the Run event's widget
    // entity (or at "pos"), growing to "maxScale" x "scale" over "maxTime"
    // and fading; a screen decal of a texture over the rectangle "rect"
    // (x, y, width, height in fractions of the picture) for "lifetime".
    v.push_back(Dynamic("Effect:Shockwave", 1,
                        {Req(Of("modelID", K::Ref)), Num("flags", K::U32, 0, 0, 1), V3("pos"),
                         Num("maxTime", K::F32, 0.5, 0.001, 3600.0), V3("maxScale", 1.0f, 1.0f, 1.0f),
                         Num("scale", K::F32, 1.0, 0.0, 1000.0)}));
    v.push_back(Dynamic("Effect:Screen Decal", 1,
                        {Req(Of("textureID", K::Ref)), Num("fadeInTime", K::F32, 0.0, 0.0, 3600.0),
                         Num("fadeOutTime", K::F32, 0.0, 0.0, 3600.0), Num("lifetime", K::F32, 1.0, 0.0, 3600.0),
                         Of("rect", K::Param4), Num("alpha", K::U8, 255, 0, 255), Pad(3)}));
    v.push_back(Dynamic("location", 1, {V3("loc")}));
    // A water body names the entity whose model is the water.
    v.push_back(
        Dynamic("Effect:water_body", 1, {Num("flags", K::U32, 1, 0, 3), Pad(4), Req(Of("body_id", K::Ref)), Pad(12)}));
}

// Level cameras: tweak widgets (pitch and field of view in degrees),
// static cameras (end_fov a factor of 75 degrees) and binary points of
// interest (angles in degrees, scales as factors).
void CameraKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("game_object:Camera_Tweak", 2,
                        {Num("priority", K::S32, 0), Num("time", K::F32, 0.5, 0.0, 3600.0),
                         Num("pitch_adjust", K::F32, 0.0, -89.0, 89.0), Num("dist_adjust", K::F32, 0.0, 0.0, 1000.0),
                         Num("pivot_height_adjust", K::F32, 0.0), Num("fov_adjust", K::F32, 0.0, -170.0, 170.0)}));
    v.push_back(Dynamic("game_object:camera_param_asset", 1,
                        {Num("x", K::F32, 0.0), Num("y", K::F32, 0.0), Num("z", K::F32, 0.0),
                         Num("blend_time", K::F32, 1.0, 0.0, 3600.0), Num("fovfilter_period", K::F32, 0.0),
                         Num("start_fov", K::F32, 1.0, 0.0, 2.0), Num("end_fov", K::F32, 1.0, 0.01, 2.0)}));
    v.push_back(
        Dynamic("camera:binary_poi", 1,
                {Num("mVersion", K::U16, 0, 0, 0), Num("mFlags", K::U16, 0), Req(Of("mTargetID", K::Ref)),
                 Num("mTargetMarginAngle", K::F32, 5.0, -45.0, 45.0),
                 Num("mTargetRadiusScale", K::F32, 1.0, 0.0, 200.0), Num("mDistanceScale", K::F32, 1.0, 0.0, 5.0),
                 Num("mPhiOffset", K::F32, 0.0, -15.0, 15.0), Num("mYawOffset", K::F32, 0.0, -50.0, 50.0),
                 Num("mNearWallScale", K::F32, 1.0, 0.0, 5.0), Num("mFarWallScale", K::F32, 1.0, 0.0, 5.0)}));
}

// Level lights, light kits and fog. A kit light's rows are those of the
// record: the light shines against "at", and right and at are turned round
// when the kit light is made.
void LightKinds(std::vector<Kind>& v)
{
    v.push_back(Dynamic("effect:light", 2,
                        {Num("lightType", K::U32, 3, 0, 3), Of("lightEffectID", K::Ref),
                         Num("lightEffectSpeed", K::F32, 1.0), Num("lightFlags", K::U32, 0x1F, 0, 31),
                         Of("lightColor", K::Colour4), V3("center"), Num("radius", K::F32, 5.0, 0.0),
                         Of("attachID", K::Ref), Of("lightCardID", K::Ref), Num("lightCardScale", K::F32, 1.0, 0.0)}));
    // Light effects a level light names in lightEffectID: times in seconds.
    v.push_back(Dynamic("effect:Light Effect Flicker", 1,
                        {Of("maxColorVariation", K::Colour4), Num("flickerRate", K::F32, 0.1, 0.0, 3600.0),
                         Num("randomFlickerRate", K::F32, 0.1, 0.0, 3600.0),
                         Num("blendTime", K::F32, 0.05, 0.0, 3600.0), Num("flags", K::U32, 0, 0, 1)}));
    v.push_back(Dynamic("effect:Light Effect Strobe", 1,
                        {Of("minColor", K::Colour4), Num("fadeUpTime", K::F32, 0.1, 0.0, 3600.0),
                         Num("fadeDownTime", K::F32, 0.1, 0.0, 3600.0), Num("timeMax", K::F32, 0.5, 0.0, 3600.0),
                         Num("timeMin", K::F32, 0.5, 0.0, 3600.0), Num("randomTimeMax", K::F32, 0.0, 0.0, 3600.0),
                         Num("randomTimeMin", K::F32, 0.0, 0.0, 3600.0)}));
    {
        Kind k = Plain("LKIT", Head::None, 0, false,
                       {Num("tagID", K::U32, 0), Of("groupID", K::Ref), CountOf(K::Count32, "", "lights"), Fixed(0),
                        Fixed(0),
                        RecordsOf("lights",
                                  {Req(Num("type", K::U32, 1, 1, 4)), Of("color", K::Colour4), V3("right", 1, 0, 0),
                                   Pad(4), V3("up", 0, 1, 0), Pad(4), V3("at", 0, 0, 1), Pad(4), V3("pos"), Pad(4),
                                   Num("radius", K::F32, 0.0, 0.0), Num("angle", K::F32, 0.0, 0.0), Fixed(0)},
                                  256)});
        k.align = 4;
        v.push_back(k);
    }
    v.push_back(Plain("FOG ", Head::Base, eBaseTypeFog, true,
                      {Of("bkgndColor", K::Rgba), Of("fogColor", K::Rgba), Num("fogDensity", K::F32, 1.0, 0.0),
                       Req(Num("fogStart", K::F32, 0.0, 0.0)), Req(Num("fogStop", K::F32, 0.0, 0.0)),
                       Num("transitionTime", K::F32, 0.0, 0.0), Num("fogType", K::U8, 1), Pad(3)}));
}

} // namespace pkgtool
