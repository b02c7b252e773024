/*
 * Passes the scene's HUD calls on to a linked list of elements and to the xhud widgets, through
 * one shared hud_system. init has to run first: it zeroes the hide counter and lists the level
 * element. update turns a change of the paused state into one hide or show, and elements hear of
 * those only as the counter reaches 1 or 0. destroy empties the list, and the next init fills it
 * again.
 */
#include "zHud.h"

#include "xHud.h"
#include "xHudMeter.h"
#include "xString.h"
#include "zGameCalls.h"
#include "zGlobals.h"
#include "zMiniGameManager.h"
#include "zPlayer.h"

namespace zHud
{
namespace
{
// The level HUD: the scene's widgets follow the hide counter, and the
// hit-point meter follows the player.
struct level_hud : hud_element
{
    void update(f32) override
    {
        xBase* b = zSceneFindObject(xStrHash(k_HIT_POINT_METER));
        xhud::widget* w = xhud::widget::of(b);
        // The type is checked before the downcast below; a scene without this meter is simply left
        // alone.
        if (w == nullptr || !w->is(xStrHash(xhud::unit_meter_widget::type_name())))
        {
            return;
        }
        zPlayer* p = globals.players.size() > 0 ? globals.players[0] : nullptr;
        if (p == nullptr)
        {
            return;
        }
        xhud::unit_meter_widget& m = static_cast<xhud::unit_meter_widget&>(*w);
        const f32 hp = (f32)p->GetCurrentHitPoints();
        if (hp != m.end_value)
        {
            m.set_target(hp);
        }
    }
    void show() override
    {
        xhud::widget::for_all([](xhud::widget& w) { w.show(xhud::LEFT, true, false); });
    }
    void hide() override
    {
        xhud::widget::for_all([](xhud::widget& w) { w.hide(xhud::LEFT, true, false); });
    }
};

level_hud sLevelHud{};
} // namespace

void Startup()
{
}

void Shutdown()
{
}

void show()
{
    hud_system::instance().show();
}

void hide()
{
    hud_system::instance().hide();
}

void destroy()
{
    hud_system::instance().destroy();
}

hud_system& hud_system::instance()
{
    static hud_system sys{};
    return sys;
}

void hud_system::add_element(hud_element& e)
{
    for (hud_element* x = elements; x != nullptr; x = x->next())
    {
        // Adding an element twice would link the list into a ring, and every loop over it would
        // run forever.
        if (x == &e)
        {
            return;
        }
    }
    e._next = elements;
    elements = &e;
}

void hud_system::init()
{
    last_paused = 0;
    hide_count = 0;
    xhud::init();
    add_element(sLevelHud);
    for (hud_element* e = elements; e != nullptr; e = e->next())
    {
        e->init();
    }
}

void hud_system::update(f32 dt)
{
    const bool paused = zGameIsPaused();
    // Only a change of state acts, so a long pause adds one to the counter, not one per frame.
    if (!last_paused && paused)
    {
        hide();
        last_paused = 1;
    }
    else if (last_paused && !paused)
    {
        show();
        last_paused = 0;
    }
    for (hud_element* e = elements; e != nullptr; e = e->next())
    {
        e->update(dt);
    }
    xhud::update(dt);
}

void hud_system::render()
{
    if (globals.cmgr != nullptr)
    {
        return;
    }
    xhud::render();
    // This switch covers the elements only; the widgets have been drawn by now.
    if (globals.enableHUD)
    {
        for (hud_element* e = elements; e != nullptr; e = e->next())
        {
            e->render();
        }
    }
}

void hud_system::show()
{
    // After two hides the first show brings the counter to 1 and does nothing; the second reaches
    // 0 and shows the elements. A show without a hide is held at 0 and shows them again.
    hide_count = (s8)(hide_count - 1);
    if (hide_count < 0)
    {
        hide_count = 0;
    }
    if (hide_count == 0)
    {
        for (hud_element* e = elements; e != nullptr; e = e->next())
        {
            e->show();
        }
    }
}

void hud_system::hide()
{
    // Stops at 127, the largest s8, because one more would wrap to -128 and read as shown too
    // early.
    if (hide_count < 127)
    {
        hide_count = (s8)(hide_count + 1);
    }
    if (hide_count == 1)
    {
        for (hud_element* e = elements; e != nullptr; e = e->next())
        {
            e->hide();
        }
    }
}

void hud_system::destroy()
{
    // Elements are ended while the widgets still exist.
    for (hud_element* e = elements; e != nullptr; e = e->next())
    {
        e->destroy();
    }
    elements = nullptr;
    xhud::destroy();
}

void hud_system::add_tweaks()
{
    for (hud_element* e = elements; e != nullptr; e = e->next())
    {
        e->add_tweaks();
    }
}
} // namespace zHud

bool zMiniGameIsParallelCam()
{
    return zMiniGameManager::IsParallelCam();
}
