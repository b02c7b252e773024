/*
 * Evaluates a table of nodes at a parameter t and, in X_DEBUG builds, lets the tweak menu edit a
 * private copy of that table. Both evaluators call find_active_node, which walks from the segment
 * used last, and then blend the nodes around it; they are const but still update active_node.
 * add_tweaks points the curve at the copy in debug_data. From then on the change handlers restore
 * the node count limits and the order of the parameters before they pass a change to the caller's
 * handler.
 */
#include "xResponseCurve.h"

#include "xDebug.h"
#include "xDebugTweak.h"

#include <cstdio>
#include <cstring>

void xResponseCurve::reset(u32 values, const f32* c, u32 nodes)
{
    _values = values;
    // Only the pointer is kept, so the caller's table must outlive its use by the curve.
    curve = c;
    _nodes = nodes;
    active_node = 0;
    xASSERT(valid());
}

f32 xResponseCurve::start_t() const
{
    xASSERT(valid());
    return get_node(0)[0];
}

f32 xResponseCurve::end_t() const
{
    xASSERT(valid());
    return get_node(_nodes - 1)[0];
}

// Node i at a byte stride.
static inline const f32* node_at(const f32* table, u32 i, u32 stride)
{
    return reinterpret_cast<const f32*>(reinterpret_cast<const u8*>(table) + static_cast<size_t>(i) * stride);
}

void xResponseCurve::find_active_node(f32 t, u32 stride) const
{
    // The cached segment may lie beyond a table that has since become shorter. This needs at least
    // 2 nodes, or the unsigned subtraction wraps.
    if (active_node > _nodes - 2)
    {
        active_node = _nodes - 2;
    }
    for (;;)
    {
        // With nodes at 0, 1, 2, 3 and t = 2.5 the walk from segment 0 goes to 1 and then 2. A t
        // outside the table stops at the first or last segment. Because parameters do not
        // decrease, the walk never turns back and so ends.
        if (t < node_at(curve, active_node, stride)[0])
        {
            if (active_node == 0)
            {
                return;
            }
            active_node--;
        }
        else if (t > node_at(curve, active_node + 1, stride)[0] && active_node < _nodes - 2)
        {
            active_node++;
        }
        else
        {
            return;
        }
    }
}

void xResponseCurve::eval_linear(f32 t, f32* value) const
{
    xASSERT(value != 0);
    xASSERT(valid());
    xASSERT((t >= start_t()) && (t <= end_t()));
    // A null output or an invalid curve returns with value unwritten.
    if (!value || !valid())
    {
        return;
    }
    const u32 stride = 4 * (_values + 1);
    find_active_node(t, stride);
    const f32* a = node_at(curve, active_node, stride);
    const f32* b = node_at(curve, active_node + 1, stride);
    const f32 span = b[0] - a[0];
    // Two nodes at nearly the same t form a step; the first node's values are taken instead of
    // dividing by almost zero.
    if (span >= -0.00001f && span <= 0.00001f)
    {
        for (u32 k = 0; k < _values; k++)
        {
            value[k] = a[k + 1];
        }
        return;
    }
    // Nodes at t = 2 and 6 with values 10 and 30: t = 3 gives f = 0.25 and the value 15.
    const f32 f = (t - a[0]) / span;
    for (u32 k = 0; k < _values; k++)
    {
        value[k] = a[k + 1] + f * (b[k + 1] - a[k + 1]);
    }
}

void xResponseCurve::eval_smooth(f32 t, f32* value) const
{
    xASSERT(value != 0);
    xASSERT(valid());
    xASSERT((t >= start_t()) && (t <= end_t()));
    if (!value || !valid())
    {
        return;
    }
    // With two nodes both outer neighbours are missing, and folding their weights inward would
    // give an ease (0.203 instead of 0.25 at f = 0.25) rather than a straight line.
    if (_nodes == 2)
    {
        eval_linear(t, value);
        return;
    }
    const u32 stride = 4 * (_values + 1);
    find_active_node(t, stride);
    const u32 i = active_node;
    const f32* p1 = node_at(curve, i, stride);
    const f32* p2 = node_at(curve, i + 1, stride);
    const f32 span = p2[0] - p1[0];
    if (span >= -0.00001f && span <= 0.00001f)
    {
        for (u32 k = 0; k < _values; k++)
        {
            value[k] = p1[k + 1];
        }
        return;
    }
    const f32 f = (t - p1[0]) / span;
    const f32 f2 = f * f;
    const f32 f3 = f2 * f;
    // The weights sum to 1. At f = 0 only w1 is left and at f = 1 only w2, so the curve passes
    // through its nodes; at f = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625, and the negative
    // ones let it overshoot. The spacing of the neighbouring nodes in t plays no part.
    f32 w0 = -0.5f * f + f2 - 0.5f * f3;
    f32 w1 = 1.0f - 2.5f * f2 + 1.5f * f3;
    f32 w2 = 0.5f * f + 2.0f * f2 - 1.5f * f3;
    f32 w3 = -0.5f * f2 + 0.5f * f3;

    // Missing neighbours at the ends give their weight to the end node.
    const f32* p0 = p1;
    // p0 and p3 start on existing nodes so that the blend can read them at the table's ends, where
    // their weight is 0.
    const f32* p3 = p2;
    if (i == 0)
    {
        w1 += w0;
        w0 = 0.0f;
    }
    else
    {
        p0 = node_at(curve, i - 1, stride);
    }
    if (i == _nodes - 2)
    {
        w2 += w3;
        w3 = 0.0f;
    }
    else
    {
        p3 = node_at(curve, i + 2, stride);
    }
    for (u32 k = 0; k < _values; k++)
    {
        value[k] = w0 * p0[k + 1] + w1 * p1[k + 1] + w2 * p2[k + 1] + w3 * p3[k + 1];
    }
}

#ifdef X_DEBUG

// Tweak state of a curve: the node table copy that the curve evaluates and
// the menu edits, and the records that route the menu's changes.
struct xResponseCurve::debug_data
{
    char tweak_prefix[128];
    char value_names[8][32];
    const tweak_callback* cb;
    void* cb_context;
    f32 buffer[128]; // 512 bytes
    tweak_callback nodes_cb;
    tweak_callback t_cb;
};

namespace
{
// These limits must agree with the arrays of debug_data: 8 value names, and 128 floats of 4 bytes.
constexpr u32 CURVE_TWEAK_MAX_NODES = 16;
constexpr u32 CURVE_TWEAK_MAX_VALUES = 8;
constexpr u32 CURVE_TWEAK_BUFFER = 512;

// The most nodes whose table still fits the copy (at most 16): the node
// count tweak never lets the curve read or edit past its buffer.
u32 max_tweak_nodes(const xResponseCurve& c)
{
    // One value per node takes 8 bytes, so 64 would fit and the limit is 16; eight values take 36
    // bytes and the limit is 14.
    u32 fit = CURVE_TWEAK_BUFFER / (4 * (c._values + 1));
    return fit < CURVE_TWEAK_MAX_NODES ? fit : CURVE_TWEAK_MAX_NODES;
}

// Restores the rule that parameters do not decrease, by raising each one to at least its
// predecessor: 0, 5, 3, 4 becomes 0, 5, 5, 5. The stride here counts floats, not bytes.
void format_curve(xResponseCurve& c)
{
    f32* table = c.debug->buffer;
    u32 stride = c._values + 1;
    for (u32 i = 1; i < c._nodes; i++)
    {
        if (table[i * stride] < table[(i - 1) * stride])
        {
            table[i * stride] = table[(i - 1) * stride];
        }
    }
}

void node_prefix(char* out, size_t size, const xResponseCurve& c, u32 i)
{
    // The space ends the number, so the prefix of node 1 is not also the beginning of node 10's.
    snprintf(out, size, "%s%d ", c.debug->tweak_prefix, (int)i);
}

void on_change_t(const tweak_info& info);

// Brings the menu in line with _nodes: adds entries for nodes that have none and removes those
// past the count. It runs at set-up and again whenever the count changes.
void update_node_tweaks(xResponseCurve& c)
{
    xResponseCurve::debug_data* d = c.debug;
    u32 stride = c._values + 1;
    for (u32 i = 0; i < c._nodes; i++)
    {
        char prefix[160];
        node_prefix(prefix, sizeof(prefix), c, i);
        char probe[192];
        snprintf(probe, sizeof(probe), "%s\x01t", prefix);
        // The t entry stands for the whole node; if it exists, the node's values were registered
        // with it.
        if (xDebugGetTweak(probe) != 0)
        {
            continue;
        }
        f32* node = d->buffer + i * stride;
        // A change of t goes through on_change_t with the curve as context, because it can break
        // the node order. The values below cannot, so they use the caller's callback and context
        // directly.
        _auto_tweak(prefix, "\x01t", &node[0], -1e9f, 1e9f, &d->t_cb, &c, 0, false);
        char value_prefix[192];
        snprintf(value_prefix, sizeof(value_prefix), "%s\x02", prefix);
        for (u32 k = 0; k < c._values; k++)
        {
            _auto_tweak(value_prefix, d->value_names[k], &node[k + 1], -1e9f, 1e9f, d->cb, d->cb_context, 0, false);
        }
    }
    for (u32 i = c._nodes; i < CURVE_TWEAK_MAX_NODES; i++)
    {
        char prefix[160];
        node_prefix(prefix, sizeof(prefix), c, i);
        xDebugRemoveTweaks(substr::create(prefix, (u32)strlen(prefix)), 0, 0);
    }
}

// Passes the change on to the caller's own handler, with its context.
void forward_change(const tweak_info& info, xResponseCurve& c)
{
    const tweak_callback* cb = c.debug->cb;
    if (cb != 0 && cb->on_change != 0)
    {
        // info carries the curve as its context; the caller's handler must get its own, so a copy
        // is altered.
        tweak_info copy = info;
        copy.context = c.debug->cb_context;
        cb->on_change(copy);
    }
}

void on_change_nodes(const tweak_info& info)
{
    xResponseCurve* c = static_cast<xResponseCurve*>(info.context);
    if (c == 0 || c->debug == 0)
    {
        return;
    }
    u32 max_nodes = max_tweak_nodes(*c);
    // The menu has already written _nodes. It is limited before anything walks the table, since
    // format_curve and update_node_tweaks index the buffer by it.
    if (c->_nodes > max_nodes)
    {
        c->_nodes = max_nodes;
    }
    if (c->_nodes < 2)
    {
        c->_nodes = 2;
    }
    c->active_node = 0;
    update_node_tweaks(*c);
    // A larger count can bring in nodes whose t is below that of the node before them.
    format_curve(*c);
    forward_change(info, *c);
}

void on_change_t(const tweak_info& info)
{
    xResponseCurve* c = static_cast<xResponseCurve*>(info.context);
    if (c == 0 || c->debug == 0)
    {
        return;
    }
    format_curve(*c);
    forward_change(info, *c);
}
} // namespace

void xResponseCurve::add_tweaks(const char* prefix, const char** names, const tweak_callback* cb, void* context)
{
    xASSERT(valid());
    // A table that would not fit the arrays of debug_data gets no tweaks, and the curve goes on
    // using the caller's table.
    if (!valid() || _nodes > CURVE_TWEAK_MAX_NODES || _values > CURVE_TWEAK_MAX_VALUES ||
        _nodes * 4 * (_values + 1) > CURVE_TWEAK_BUFFER)
    {
        return;
    }
    debug_data* d = static_cast<debug_data*>(xDebugTweak_StaticAlloc(sizeof(debug_data)));
    if (d == 0)
    {
        return;
    }
    debug = d;
    snprintf(d->tweak_prefix, sizeof(d->tweak_prefix), "%.127s", prefix ? prefix : "");
    for (u32 i = 0; i < _values; i++)
    {
        if (names != 0)
        {
            snprintf(d->value_names[i], sizeof(d->value_names[i]), "%.31s", names[i] ? names[i] : "");
        }
        else
        {
            snprintf(d->value_names[i], sizeof(d->value_names[i]), "%d", (int)i);
        }
    }
    d->cb = cb;
    d->cb_context = context;
    // The copy must be made before curve is redirected. Afterwards menu edits leave the caller's
    // table alone, and later changes to that table no longer reach the curve.
    memcpy(d->buffer, curve, _nodes * 4 * (_values + 1));
    curve = d->buffer;
    if (cb != 0)
    {
        // Copying the caller's callback keeps its other settings; only on_change is replaced, and
        // forward_change calls the original through d->cb. That pointer is stored, so cb must live
        // as long as the tweaks.
        d->nodes_cb = *cb;
        d->nodes_cb.on_change = on_change_nodes;
        d->t_cb = *cb;
        d->t_cb.on_change = on_change_t;
    }
    else
    {
        d->nodes_cb = tweak_callback::create_change(on_change_nodes);
        d->t_cb = tweak_callback::create_change(on_change_t);
    }
    // The menu receives the addresses of _nodes and of the curve itself, so the curve must stay in
    // place while its tweaks exist.
    _auto_tweak(d->tweak_prefix,
                "\x01"
                "Curve Nodes",
                &_nodes, 2u, max_tweak_nodes(*this), &d->nodes_cb, this, 0, false);
    update_node_tweaks(*this);
}

#else

void xResponseCurve::add_tweaks(const char*, const char**, const tweak_callback*, void*)
{
}

#endif
