#ifndef XRESPONSECURVE_H
#define XRESPONSECURVE_H

// Response curves: a table of nodes, each a parameter t followed by
// _values floats, evaluated by linear or smooth (Catmull-Rom)
// interpolation. Node parameters must not decrease.

#include "xTypes.h"

struct tweak_callback;

struct xResponseCurve
{
    struct debug_data; // tweak state of development builds

    u32 _values;             // values per node (at least 1)
    const f32* curve;        // node table, read only
    u32 _nodes;              // node count (at least 2)
    mutable u32 active_node; // segment used last (a search cache)
    debug_data* debug;       // null without tweaks

    void reset(u32 values, const f32* curve, u32 nodes);
    bool valid() const { return curve != 0 && _nodes > 1 && _values != 0; }
    u32 values() const { return _values; }
    const f32* get_node(u32 i) const { return curve + static_cast<size_t>(i) * (_values + 1); }
    f32 start_t() const;
    f32 end_t() const;

    // Moves active_node to the segment that holds t; stride is the node
    // size in bytes.
    void find_active_node(f32 t, u32 stride) const;
    void eval_linear(f32 t, f32* value) const;
    void eval_smooth(f32 t, f32* value) const;

    // Publishes the nodes as tweaks in development builds.
    void add_tweaks(const char* prefix, const char** names, const tweak_callback* cb, void* context);
};

#endif
