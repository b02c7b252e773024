#ifndef ZHUD_H
#define ZHUD_H

// The HUD system: starts and ends the scene's HUD widgets, runs and draws
// them, and keeps the HUD's hide counter (nested hides need as many shows;
// a pause raises it until the game runs again). The counter reaches the HUD
// elements of its list; the game's one element, the level HUD, slides the
// scene's widgets out when the HUD becomes hidden and back when it is
// shown, and keeps the hit-point meter (the unit meter named
// "HUD HIT POINTS") at the player's hit points.

#include "xBase.h"
#include "xTypes.h"

namespace zHud
{
void Startup();
void Shutdown();
void show();
void hide();
void destroy();

// One HUD element: a level object with the system's hooks.
struct hud_element
{
    xBase base;
    hud_element* _next;

    virtual ~hud_element() = default;
    virtual void init() {}
    virtual void update(f32) {}
    virtual void show() {}
    virtual void hide() {}
    virtual void destroy() {}
    virtual void add_tweaks() {}
    virtual void render() {}
    hud_element* next() const { return _next; }
};

struct hud_system
{
    hud_element* elements;
    s8 hide_count;
    u8 last_paused;

    static hud_system& instance();

    void init();
    void update(f32 dt);
    void render();
    void show();
    void hide();
    void destroy();
    bool is_shown() const { return hide_count == 0; }
    virtual void add_tweaks();
    virtual ~hud_system() = default;

    // Adds an element at the front of the list (its init runs at the
    // next scene initialisation).
    void add_element(hud_element& e);
};

// The hit-point meter's asset name.
constexpr const char* k_HIT_POINT_METER = "HUD HIT POINTS";
} // namespace zHud

#endif
