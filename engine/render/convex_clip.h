#pragma once

// One Sutherland-Hodgman step over a convex polygon, for any vertex type: the canvas cuts repeated
// textures into cells in UV space with it, and the renderer cuts big triangles into screen cells.

namespace engine {

// Keeps the part of the convex polygon `in` where sign * (coordinate(v) - bound) >= 0 and writes it to `out`
// (room for count + 1 vertices); returns its vertex count. `cut(inside, outside, t, bound)` makes the vertex
// where an edge crosses the line, t along the way from its inside end.
template <typename Vertex, typename Coordinate, typename Cut>
int clip_convex_polygon(const Vertex* in, int count, Vertex* out, double bound, double sign, Coordinate coordinate,
                        Cut cut) {
    int written = 0;
    for (int k = 0; k < count; ++k) {
        const Vertex& cur = in[k];
        const Vertex& nxt = in[(k + 1) % count];
        const double dc = sign * (coordinate(cur) - bound);
        const double dn = sign * (coordinate(nxt) - bound);
        if (dc >= 0.0) out[written++] = cur;
        // Only an edge that truly crosses the line gets a new vertex: a corner lying on the line is kept as it
        // is, where an inclusive test would add a copy of it and a needless sliver triangle. The crossing is
        // always measured from the inside end, so two polygons sharing the edge (walked in opposite
        // directions) get the very same vertex and meet without a hairline.
        if (dc > 0.0 && dn < 0.0) {
            out[written++] = cut(cur, nxt, dc / (dc - dn), bound);
        } else if (dc < 0.0 && dn > 0.0) {
            out[written++] = cut(nxt, cur, dn / (dn - dc), bound);
        }
    }
    return written;
}

} // namespace engine
