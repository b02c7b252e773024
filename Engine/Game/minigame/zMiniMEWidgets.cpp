/*
 * Builds the analog-stick widgets and the pour widget from scene assets, then runs them frame by
 * frame. Constructors enter valid widgets in fixed tables, and the update and draw loops walk
 * those tables. Deflection and direction widgets turn first-pad stick readings into events for
 * their outputs. Twiddlers and pour widgets store the values those events bring and use them in
 * their own updates: a twiddler moves or turns its target, a pour widget fills a vessel and scores
 * the result. The scene-enter event must reach the stick widgets before their outputs are known,
 * and a pour widget needs a start event before it does anything.
 */
#include "zMiniMEWidgets.h"

#include "RwTexture.h"
#include "xColor.h"
#include "OSReport.h"
#include "xDebug.h"
#include "xDraw.h"
#include "xEvent.h"
#include "xPad.h"
#include "xSettings.h"
#include "xString.h"
#include "xpkrschema.h"
#include "xstransvc.h"
#include "zBase.h"
#include "zGameCalls.h"
#include "zPourStream.h"
#include "zMiniMECards.h"

#include <cmath>
#include <new>

namespace
{
// The word counts agree with the fields read below: stick, axis and two output ids make four here,
// and a direction record, which has no axis, has three. A change to an asset's fields needs the
// same change in its schema.
const xPKRSchemaStep s_deflectionSchema[] = {xPKRS_U32(4), xPKRS_Links(), xPKRS_End()};
const xPKRSchemaStep s_directionSchema[] = {xPKRS_U32(3), xPKRS_Links(), xPKRS_End()};
const xPKRSchemaStep s_twiddlerSchema[] = {xPKRS_U32(8), xPKRS_Links(), xPKRS_End()};
const xPKRSchemaStep s_pourSchema[] = {xPKRS_U32(16), xPKRS_Links(), xPKRS_End()};

constexpr u32 pourBarTexID = 0xD0E52711;
constexpr f32 k_TWO_PI = 6.2831855f;

// Appends a widget to one of the fixed tables. The bound is tested again after the assertion, so a
// full table refuses the widget rather than being written past its end. A refused widget exists
// but is not reached by the update or draw loops.
template <class T>
bool Register(T** table, s32& count, T* obj, const char* msg)
{
    xASSERTMSG(count < zAnalogInput::maxWidgets, "%s", msg);
    if (count >= zAnalogInput::maxWidgets)
    {
        return false;
    }
    table[count++] = obj;
    return true;
}

bool Enabled(const xBase* b)
{
    return (b->baseFlags & k_XBASE_ENABLED) != 0;
}

// Sends an event with two values, the other two parameters being zero. A null target is skipped,
// so callers can pass an output that was left unset or was not found without testing it first.
void Send(xBase* from, xBase* to, u32 event, f32 p0, f32 p1)
{
    if (to == nullptr)
    {
        return;
    }
    const f32 p[4] = {p0, p1, 0.0f, 0.0f};
    zEntEvent(from, to, event, p);
}

// Enable and disable, which every widget answers.
bool EnableEvent(xBase* b, u32 event)
{
    if (event == eEventEnable)
    {
        xBaseEnable(b);
        return true;
    }
    if (event == eEventDisable)
    {
        xBaseDisable(b);
        return true;
    }
    return false;
}

// An id of 0 stands for "no object" and gives null without a search.
xBase* Find(u32 id)
{
    return id != 0 ? zSceneFindObject(id) : nullptr;
}

// Builds the widget in `record` when the asset holds its whole record and
// links; otherwise (reported by the check) an inert widget that only
// answers to its id and is never updated.
template <class W, class A>
void Construct(void* record, xDynAsset* asset, u32 size)
{
    if (xDynAssetCheck<A>(asset, size))
    {
        // Placement new: the widget lives in memory supplied by the caller, so nothing here frees
        // it. The widget keeps a pointer to the asset, which must therefore stay loaded as long as
        // the widget is used.
        new (record) W(reinterpret_cast<A*>(asset));
        return;
    }
    W* w = new (record) W();
    // Cleared first because an asset too short for even the common header skips xBaseInit, and
    // would otherwise leave the id and flags unset.
    w->id = 0;
    w->baseFlags = 0;
    if (asset != nullptr && size >= sizeof(xDynAsset))
    {
        xBaseInit(w, &asset->base);
    }
    // Set after xBaseInit, which also fills in base fields from the asset. The link count has to
    // go back to zero because the links of a record that failed the check cannot be relied on, and
    // the null eventFunc leaves the widget without a handler.
    w->baseType = W::k_BASE_TYPE;
    w->linkCount = 0;
    w->link = nullptr;
    w->eventFunc = nullptr;
}
} // namespace

namespace zAnalogInput
{
zAnalogInputDeflection* deflectors[maxWidgets] = {};
zAnalogInputDirection* directors[maxWidgets] = {};
zAnalogInputTwiddler* twiddlers[maxWidgets] = {};
zCMGPourWidget* pours[maxWidgets] = {};
s32 numDeflectors = 0, numDirectors = 0, numTwiddlers = 0, numPours = 0;

// A version check that changes no widget. It looks at the deflection and direction assets and
// reports those whose version is not 1.
void SceneEnter(zScene*)
{
    const u32 dyna = xFourCC("DYNA");
    const u32 deflection = xStrHash(zAnalogInputDeflectionAsset::type_name());
    const u32 direction = xStrHash(zAnalogInputDirectionAsset::type_name());
    const s32 n = xSTAssetCountByType(dyna);
    for (s32 i = 0; i < n; i++)
    {
        u32 size = 0;
        const xDynAsset* a = static_cast<const xDynAsset*>(xSTFindAssetByType(dyna, i, &size));
        // The null and size tests must come before the type is read, since a shorter asset has no
        // complete header.
        if (a == nullptr || size < sizeof(xDynAsset) || (a->type != deflection && a->type != direction))
        {
            continue;
        }
        xASSERTMSG(a->version == 1,
                   "WARNING:  skipping incompatible analog input widget %s\n(version %d, current is %d)\n",
                   xSTAssetNameOrID(a->base.id), (s32)a->version, 1);
    }
}

// The stick widgets run before the twiddlers and pour widgets that take their values, so keep this
// order. Disabling a widget stops its update here but leaves its stored state as it was.
void Update(f32 dt)
{
    for (s32 i = 0; i < numDeflectors; i++)
    {
        if (Enabled(deflectors[i]))
        {
            deflectors[i]->Update(dt);
        }
    }
    for (s32 i = 0; i < numDirectors; i++)
    {
        if (Enabled(directors[i]))
        {
            directors[i]->Update(dt);
        }
    }
    for (s32 i = 0; i < numTwiddlers; i++)
    {
        if (Enabled(twiddlers[i]))
        {
            twiddlers[i]->Update(dt);
        }
    }
    for (s32 i = 0; i < numPours; i++)
    {
        if (Enabled(pours[i]))
        {
            pours[i]->Update(dt);
        }
    }
}

// Resetting the counts is enough to retire the widgets, because the loops stop at the count and
// never read the old pointers behind it. This must happen before the next scene's widgets are
// constructed, or the loops would go on visiting the old ones.
void SceneExit()
{
    numDeflectors = numDirectors = numTwiddlers = numPours = 0;
}
} // namespace zAnalogInput

void zMiniMERegisterSchemas()
{
    xPKRSchemaRegisterDyn(xStrHash(zAnalogInputDeflectionAsset::type_name()), s_deflectionSchema);
    xPKRSchemaRegisterDyn(xStrHash(zAnalogInputDirectionAsset::type_name()), s_directionSchema);
    xPKRSchemaRegisterDyn(xStrHash(zAnalogInputTwiddlerAsset::type_name()), s_twiddlerSchema);
    xPKRSchemaRegisterDyn(xStrHash(zCMGPourWidgetAsset::type_name()), s_pourSchema);
}

// Deflection -------------------------------------------------------------

void zAnalogInputDeflection::Init(void* record, xDynAsset* asset, u32 size)
{
    Construct<zAnalogInputDeflection, zAnalogInputDeflectionAsset>(record, asset, size);
}

void zAnalogInputDeflection::Init(xBase& memory, xDynAsset& asset, unsigned long size)
{
    // The cast down to the widget type gives the address of the whole object, which is what
    // placement new needs; the cast to void* then selects the overload above.
    Init(static_cast<void*>(static_cast<zAnalogInputDeflection*>(&memory)), &asset, (u32)size);
}

zAnalogInputDeflection::zAnalogInputDeflection(zAnalogInputDeflectionAsset* a)
{
    xBaseInit(this, &a->head.base);
    asset = a;
    // The links lie directly behind the asset record. linkCount is valid only once xBaseInit has
    // run.
    link = linkCount != 0 ? xBaseAssetLinks(a, sizeof(*a)) : nullptr;
    eventFunc = EventCB;
    Register(zAnalogInput::deflectors, zAnalogInput::numDeflectors, this, "numDeflectors < maxWidgets");
}

s32 zAnalogInputDeflection::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(to && to->baseType == eBaseTypeAnalogInputDeflection,
               "input->baseType == eBaseTypeAnalogInputDeflection");
    // The type is tested before the downcast, so an event delivered to another kind of object is
    // dropped even when execution continues past the assertion.
    if (to == nullptr || to->baseType != eBaseTypeAnalogInputDeflection)
    {
        return 1;
    }
    return static_cast<zAnalogInputDeflection*>(to)->EventCB(from, event, params, widget, widgetID);
}

s32 zAnalogInputDeflection::EventCB(xBase*, u32 event, const f32*, xBase*, u32)
{
    // EnableEvent returns true when it has used up the event. The outputs are looked up at scene
    // enter, not in the constructor, so they can be objects constructed after this widget.
    if (!EnableEvent(this, event) && event == eEventSceneEnter)
    {
        output[0] = Find(asset->outputID[0]);
        output[1] = Find(asset->outputID[1]);
    }
    return 1;
}

void zAnalogInputDeflection::Update(f32)
{
    const u32 s = asset->stick != 0 ? 1 : 0;
    const xVec2& o = mPad[0].analog[s].offset;
    const f32 v = asset->axis != 0 ? o.y : o.x;
    // Maps the axis from -1..1 to 0..1: a centred stick gives 0.5, and -0.5 gives 0.25.
    const f32 value = 0.5f * (1.0f + v);
    const f32 deflected = std::fabs(v) > 0.0f ? 1.0f : 0.0f;
    Send(this, output[0], eEventAnalogDeflection, value, deflected);
    Send(this, output[1], eEventAnalogDeflection, value, deflected);
}

// Direction ----------------------------------------------------------------

void zAnalogInputDirection::Init(void* record, xDynAsset* asset, u32 size)
{
    Construct<zAnalogInputDirection, zAnalogInputDirectionAsset>(record, asset, size);
}

void zAnalogInputDirection::Init(xBase& memory, xDynAsset& asset, unsigned long size)
{
    Init(static_cast<void*>(static_cast<zAnalogInputDirection*>(&memory)), &asset, (u32)size);
}

zAnalogInputDirection::zAnalogInputDirection(zAnalogInputDirectionAsset* a)
{
    xBaseInit(this, &a->head.base);
    asset = a;
    link = linkCount != 0 ? xBaseAssetLinks(a, sizeof(*a)) : nullptr;
    eventFunc = EventCB;
    Register(zAnalogInput::directors, zAnalogInput::numDirectors, this, "numDirectors < maxWidgets");
}

s32 zAnalogInputDirection::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(to && to->baseType == eBaseTypeAnalogInputDirection, "input->baseType == eBaseTypeAnalogInputDirection");
    if (to == nullptr || to->baseType != eBaseTypeAnalogInputDirection)
    {
        return 1;
    }
    return static_cast<zAnalogInputDirection*>(to)->EventCB(from, event, params, widget, widgetID);
}

s32 zAnalogInputDirection::EventCB(xBase*, u32 event, const f32*, xBase*, u32)
{
    if (!EnableEvent(this, event) && event == eEventSceneEnter)
    {
        output[0] = Find(asset->outputID[0]);
        output[1] = Find(asset->outputID[1]);
    }
    return 1;
}

void zAnalogInputDirection::Update(f32)
{
    const analog_data& d = mPad[0].analog[asset->stick != 0 ? 1 : 0];
    f32 value = 0.0f;
    f32 centred = 1.0f;
    // Below a magnitude of 0.1 the stick counts as centred and its angle is ignored. The second
    // parameter is then 1, which lets a receiver tell a resting stick from a real direction of 0.
    if (d.mag >= 0.1f)
    {
        centred = 0.0f;
        // Turns the angle into a fraction of a full turn, shifted by a quarter. An angle of 0
        // gives 0.25, half a turn gives 0.75, and three quarters of a turn gives 1.0, which wraps
        // to 0.
        value = d.ang / k_TWO_PI + 0.25f;
        if (value >= 1.0f)
        {
            value -= 1.0f;
        }
        value = value < 0.0f ? 0.0f : value > 0.999f ? 0.999f : value;
        // The last fifth of the turn is reported as 0, so the values sent run from 0 to 0.8. For
        // example, an angle of 0.6 turns becomes 0.85 and is sent as 0.
        if (value > 0.8f)
        {
            value = 0.0f;
        }
    }
    Send(this, output[0], eEventAnalogDirection, value, centred);
    Send(this, output[1], eEventAnalogDirection, value, centred);
}

// Twiddler -----------------------------------------------------------------

void zAnalogInputTwiddler::Init(void* record, xDynAsset* asset, u32 size)
{
    Construct<zAnalogInputTwiddler, zAnalogInputTwiddlerAsset>(record, asset, size);
}

void zAnalogInputTwiddler::Init(xBase& memory, xDynAsset& asset, unsigned long size)
{
    Init(static_cast<void*>(static_cast<zAnalogInputTwiddler*>(&memory)), &asset, (u32)size);
}

zAnalogInputTwiddler::zAnalogInputTwiddler(zAnalogInputTwiddlerAsset* a)
{
    xBaseInit(this, &a->head.base);
    asset = a;
    link = linkCount != 0 ? xBaseAssetLinks(a, sizeof(*a)) : nullptr;
    eventFunc = EventCB;
    // The target is looked up once, here, so it must already be findable when the twiddler is
    // constructed. With a null target Update does nothing.
    twiddlee = Find(a->twiddleeID);
    xASSERTMSG(twiddlee != nullptr, "twiddlee != NULL");
    inputMax = a->inputMax;
    // Keeps the divisor below positive for an empty or reversed input range. With both limits at
    // 0.5 the upper one becomes 0.51 and inputNorm about 100. Update must clamp with this adjusted
    // inputMax, not with the asset's.
    if (inputMax - a->inputMin < 1e-5f)
    {
        inputMax = a->inputMin + 0.01f;
    }
    inputNorm = 1.0f / (inputMax - a->inputMin);
    Register(zAnalogInput::twiddlers, zAnalogInput::numTwiddlers, this, "numTwiddlers < maxWidgets");
}

s32 zAnalogInputTwiddler::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(to && to->baseType == eBaseTypeAnalogInputTwiddler, "input->baseType == eBaseTypeAnalogInputTwiddler");
    if (to == nullptr || to->baseType != eBaseTypeAnalogInputTwiddler)
    {
        return 1;
    }
    return static_cast<zAnalogInputTwiddler*>(to)->EventCB(from, event, params, widget, widgetID);
}

s32 zAnalogInputTwiddler::EventCB(xBase*, u32 event, const f32* params, xBase*, u32)
{
    if (EnableEvent(this, event))
    {
        return 1;
    }
    if ((event == eEventAnalogDeflection || event == eEventAnalogDirection || event == eEventAnalogValue) &&
        params != nullptr)
    {
        // Only stores the input; Update converts and sends it. A second parameter of 0 accepts the
        // first as the value, and anything else selects the asset's default, as when a direction
        // widget reports a centred stick.
        value = params[1] == 0.0f ? params[0] : asset->defaultValue;
    }
    return 1;
}

void zAnalogInputTwiddler::Update(f32)
{
    if (twiddlee == nullptr)
    {
        return;
    }
    const f32 lo = asset->inputMin;
    const f32 x = value < lo ? lo : value > inputMax ? inputMax : value;
    // Linear map from the clamped input to the output range. With input 0..1 and output 10..30, a
    // value of 0.25 sends 15. An outputMax below outputMin simply reverses the movement.
    const f32 out = asset->outputMin + inputNorm * (x - lo) * (asset->outputMax - asset->outputMin);
    static const u32 k_ROT[3] = {eEventRotToAbsoluteX, eEventRotToAbsoluteY, eEventRotToAbsoluteZ};
    static const u32 k_TRANS[3] = {eEventTransToAbsoluteX, eEventTransToAbsoluteY, eEventTransToAbsoluteZ};
    // Keeps the table lookup below in range: axis 0 to 2 picks X, Y or Z, and type 0 turns the
    // target while type 1 moves it. Other values send nothing.
    if (asset->axis > 2 || asset->type > 1)
    {
        return;
    }
    const f32 p[4] = {out, 0.015f, 0.0f, 0.0f};
    zEntEvent(this, twiddlee, (asset->type == 0 ? k_ROT : k_TRANS)[asset->axis], p);
}

// Pour widget --------------------------------------------------------------

void zCMGPourWidget::Init(void* record, xDynAsset* asset, u32 size)
{
    Construct<zCMGPourWidget, zCMGPourWidgetAsset>(record, asset, size);
}

void zCMGPourWidget::Init(xBase& memory, xDynAsset& asset, unsigned long size)
{
    Init(static_cast<void*>(static_cast<zCMGPourWidget*>(&memory)), &asset, (u32)size);
}

zCMGPourWidget::zCMGPourWidget(zCMGPourWidgetAsset* a)
{
    xBaseInit(this, &a->head.base);
    asset = a;
    link = linkCount != 0 ? xBaseAssetLinks(a, sizeof(*a)) : nullptr;
    eventFunc = EventCB;
    fill = spill = foam = 0.0f;
    currentVolume = a->volume;
    // The fill fraction divides by the volume: a vessel without one is
    // never updated or drawn.
    xASSERTMSG(a->volume > 0.0f, "The pour widget \"%s\" has no volume", xSTAssetNameOrID(id));
    // Written as a negated comparison so that a NaN volume is refused as well as zero and negative
    // ones.
    if (!(a->volume > 0.0f))
    {
        return;
    }
    Register(zAnalogInput::pours, zAnalogInput::numPours, this, "numPours < maxWidgets");
}

s32 zCMGPourWidget::EventCB(xBase* from, xBase* to, u32 event, const f32* params, xBase* widget, u32 widgetID)
{
    xASSERTMSG(to && to->baseType == eBaseTypeCMGPourWidget, "pour->baseType == eBaseTypeCMGPourWidget");
    if (to == nullptr || to->baseType != eBaseTypeCMGPourWidget)
    {
        return 1;
    }
    return static_cast<zCMGPourWidget*>(to)->EventCB(from, event, params, widget, widgetID);
}

s32 zCMGPourWidget::EventCB(xBase* from, u32 event, const f32* params, xBase*, u32)
{
    if (EnableEvent(this, event))
    {
        return 1;
    }
    switch (event)
    {
    case eEventStart:
        // A repeated start during a pour keeps the amounts reached so far, but still looks up the
        // outputs again and sends them zero.
        if (!started)
        {
            started = 1;
            pouring = 0;
            fill = spill = foam = 0.0f;
            // Said once as the wait begins: the wait lasts as long as the
            // player holds off.
            OSReport("Start pouring!\n");
        }
        flowOutput = Find(asset->flowOutputID);
        fillOutput = Find(asset->fillOutputID);
        Send(this, flowOutput, eEventAnalogValue, 0.0f, 0.0f);
        Send(this, fillOutput, eEventAnalogValue, 0.0f, 0.0f);
        break;
    case eEventStop:
        started = pouring = 0;
        fill = spill = foam = 0.0f;
        break;
    case eEventAnalogDeflection:
    case eEventAnalogDirection:
        // Input is ignored outside a started pour. The sender's id decides which input a value
        // belongs to, and the two tests are independent, so one widget may supply both.
        if (started && from != nullptr && params != nullptr)
        {
            if (from->id == asset->fillInputID)
            {
                fillInput = params[0];
            }
            if (from->id == asset->tiltInputID)
            {
                tiltInput = params[0];
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

// Runs a started pour through three stages: waiting for the input to reach its minimum, filling
// while it stays there, and scoring once it drops below.
void zCMGPourWidget::Update(f32 dt)
{
    if (!started)
    {
        return;
    }
    const zCMGPourWidgetAsset& a = *asset;
    if (!pouring)
    {
        // Once set, pouring stays set until the pour ends. This separates an input that is still
        // low before the pour, which means wait, from one that falls low afterwards, which means
        // finished.
        pouring = fillInput >= a.fillInputMin;
        if (!pouring)
        {
            return;
        }
    }
    OSReport("fill  = %6.3f\n", fill);
    OSReport("spill = %6.3f\n", spill);
    OSReport("foam  = %6.3f\n", foam);
    if (fillInput < a.fillInputMin)
    {
        // Clearing both flags makes the score go out once per pour. The amounts are kept, so the
        // bar goes on showing the final level until the next start or stop.
        pouring = started = 0;
        score = fill * a.fillWeight + spill * a.spillWeight + foam * a.foamWeight;
        // Adding 0.5 before the cast rounds to the nearest whole number, and the clamp keeps it
        // within 0 to 10. A score of 7.6 becomes 8.1 and counts as 8, 12 counts as 10, and -3
        // counts as 0.
        f32 r = 0.5f + score;
        r = r < 0.0f ? 0.0f : r > 10.0f ? 10.0f : r;
        const s32 n = static_cast<s32>(r);
        xBase* counter = Find(a.scoreCounterID);
        if (counter != nullptr)
        {
            const f32 p[4] = {static_cast<f32>(n), 0.0f, 0.0f, 0.0f};
            zEntEvent(this, counter, eEventSetCount, p);
        }
        OSReport("Pour widget score:  %6.3f  (%d)\n", score, n);
        return;
    }
    f32 rate = 1.0f;
    // An input range without width pours at the full rate.
    if (a.fillInputType == 1 && a.fillInputMax > a.fillInputMin)
    {
        const f32 x = fillInput < a.fillInputMin   ? a.fillInputMin
                      : fillInput > a.fillInputMax ? a.fillInputMax
                                                   : fillInput;
        // The flow grows with the input across its range: with limits 0.2 and 0.8, an input of 0.5
        // pours at half rate. Exactly at the minimum the rate is 0, yet the pour has not ended.
        rate = (x - a.fillInputMin) / (a.fillInputMax - a.fillInputMin);
    }
    fill += a.fillFlowRate * rate * dt;
    Send(this, flowOutput, eEventAnalogValue, rate, 0.0f);
    currentVolume = a.volume;
    // What does not fit is moved to spill, so fill never exceeds the volume. With a volume of 10,
    // a fill that reaches 10.3 adds 0.3 to spill and stays at 10.
    if (fill >= currentVolume)
    {
        spill += fill - currentVolume;
        fill = currentVolume;
    }
    // The division relies on the constructor, which registers only widgets with a positive volume.
    Send(this, fillOutput, eEventAnalogValue, fill / currentVolume, 0.0f);
}

void zCMGPourWidget::Render()
{
    // Without the texture nothing is drawn, not even the two guide lines.
    RwTexture* bar = static_cast<RwTexture*>(xSTFindAsset(pourBarTexID));
    if (bar == nullptr)
    {
        return;
    }
    const f32 W = static_cast<f32>(FB_XRES);
    const f32 H = static_cast<f32>(FB_YRES);
    // The negative height makes the bar grow upwards from 0.75 of the screen height. A half-full
    // vessel reaches 0.625 and a full one 0.5, so the lines drawn below mark empty and full.
    // Changing the bar's scale means moving the upper line too.
    zMiniMERenderCard(bar, 0.1f * W, 0.75f * H, 0.03f * W, -0.25f * H * (fill / currentVolume), 255);
    xDrawSetColor(255, 255, 255, 255);
    xDrawLine2D(0.05f * W, 0.75f * H, 0.25f * W, 0.75f * H);
    xDrawLine2D(0.05f * W, 0.5f * H, 0.25f * W, 0.5f * H);
}

// Draws enabled pour widgets whether or not a pour is running.
void zCMGPourWidget::RenderAll()
{
    for (s32 i = 0; i < zAnalogInput::numPours; i++)
    {
        if (Enabled(zAnalogInput::pours[i]))
        {
            zAnalogInput::pours[i]->Render();
        }
    }
}
