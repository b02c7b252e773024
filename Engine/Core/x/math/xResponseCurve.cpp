#include "xResponseCurve.h"

#include "xDebug.h"

void xResponseCurve::reset(u32 values, const f32* c, u32 nodes)
{
    _values = values;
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
    if (active_node > _nodes - 2)
    {
        active_node = _nodes - 2;
    }
    for (;;)
    {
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
    if (!value || !valid())
    {
        return;
    }
    const u32 stride = 4 * (_values + 1);
    find_active_node(t, stride);
    const f32* a = node_at(curve, active_node, stride);
    const f32* b = node_at(curve, active_node + 1, stride);
    const f32 span = b[0] - a[0];
    if (span >= -0.00001f && span <= 0.00001f)
    {
        for (u32 k = 0; k < _values; k++)
        {
            value[k] = a[k + 1];
        }
        return;
    }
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
    f32 w0 = -0.5f * f + f2 - 0.5f * f3;
    f32 w1 = 1.0f - 2.5f * f2 + 1.5f * f3;
    f32 w2 = 0.5f * f + 2.0f * f2 - 1.5f * f3;
    f32 w3 = -0.5f * f2 + 0.5f * f3;

    // Missing neighbours at the ends give their weight to the end node.
    const f32* p0 = p1;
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

// NOT YET WIRED: publishing the nodes as tweaks needs the tweak
// registration service, which is not built yet. Until it is, curves get no
// tweaks and keep evaluating the caller's table.
void xResponseCurve::add_tweaks(const char* prefix, const char** names, const tweak_callback* cb, void* context)
{
    (void)prefix;
    (void)names;
    (void)cb;
    (void)context;
#ifdef X_DEBUG
    xASSERT(valid());
#endif
}
