// Sections, in this order here and in the header:
//   Tessellation helpers  (file-internal) the emitter that fills a list's vertex cache, ear clipping, the
//                         clipping of repeated textures into cells, a mesh's texel size
//   Recording             the canvas's life and working buffers, the draw transform, commands
//   Strokes               lines, polylines and arcs: mitred or bevelled joins, optional feather
//   Shapes                discs, rects, filled polygons, triangles coloured per vertex
//   Textures              textured polygons (repeat cut into cells), texture rects and regions, meshes
//   Text                  strings and their outlines as quads from the font's glyph atlases
//   Style boxes           a command marking the box, then the box's own drawing

#include "engine/render/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/convex_clip.h"
#include "engine/render/style_box.h"

namespace engine {

// --- Tessellation helpers ------------------------------------------------------------------------------------

namespace {

// Past this ratio of miter length to half width (a turn sharper than about 120 degrees) a join is bevelled,
// so a hairpin does not throw a spike far beyond the line.
constexpr double MITER_LIMIT = 2.0;
// Arc length of one circle segment on screen, in pixels.
constexpr double CIRCLE_SEGMENT_PX = 5.0;
constexpr int CIRCLE_MIN_SEGMENTS = 8;
constexpr int CIRCLE_MAX_SEGMENTS = 256;
// A repeating polygon is cut into at most this many texture cells; beyond it (UVs in the millions, a
// corrupt input) it is drawn clamped instead of stalling the frame.
constexpr long MAX_REPEAT_CELLS = 16384;

Color transparent_of(Color c) { return c.with_alpha(0.0f); }

// Both blend modes weigh the source by its alpha (mix: src * a + dst * (1 - a); add: src * a + dst), and every
// vertex of a call carries its colour's alpha at most, so a call of alpha 0 leaves no trace on any target:
// it is kept as a command and builds no geometry.
bool shows(Color c) { return c.a > 0.0f; }

double triangle_area2(Vector2 a, Vector2 b, Vector2 c) { return (b - a).cross(c - a); }

// Appends vertices and triangles to a list's cache, picking or extending the batch for the texture.
class Emitter {
public:
    Emitter(std::vector<DrawVertex>& vertices, std::vector<std::uint32_t>& indices, std::vector<DrawBatch>& batches,
            const Transform2D& transform)
        : vertices_(vertices), indices_(indices), batches_(batches), transform_(transform) {}

    void use(const TextureRef& texture, TextureFilter filter = TextureFilter::Inherit, float texel_size = 0.0f,
             UvUnits uv_units = UvUnits::Normalized) {
        if (!batches_.empty()) {
            DrawBatch& last = batches_.back();
            bool same_scale =
                    last.texel_size == texel_size || (last.texel_size > 0.0f && texel_size > 0.0f &&
                                                      std::fabs(std::log2(double(last.texel_size) / texel_size)) < 0.5);
            if (!last.mesh && last.texture == texture && last.filter == filter && last.uv_units == uv_units &&
                (!texture || same_scale)) {
                return;
            }
        }
        DrawBatch batch;
        batch.texture = texture;
        batch.filter = filter;
        batch.texel_size = texel_size;
        batch.uv_units = uv_units;
        batch.first_index = std::uint32_t(indices_.size());
        batch.first_vertex = std::uint32_t(vertices_.size());
        batches_.push_back(std::move(batch));
    }

    // Position in the draw transform's space.
    std::uint32_t vertex(Vector2 p, Color color, Vector2 uv = {}) {
        return vertex_transformed(transform_.xform(p), color, uv);
    }
    std::uint32_t vertex_transformed(Vector2 p, Color color, Vector2 uv) {
        vertices_.push_back(DrawVertex{float(p.x), float(p.y), float(uv.x), float(uv.y), color});
        ++batches_.back().vertex_count;
        return std::uint32_t(vertices_.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
        batches_.back().index_count += 3;
    }
    void quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color ca, Color cb, Color cc, Color cd) {
        std::uint32_t ia = vertex(a, ca), ib = vertex(b, cb), ic = vertex(c, cc), id = vertex(d, cd);
        triangle(ia, ib, ic);
        triangle(ia, ic, id);
    }

    const Transform2D& transform() const { return transform_; }

private:
    std::vector<DrawVertex>& vertices_;
    std::vector<std::uint32_t>& indices_;
    std::vector<DrawBatch>& batches_;
    const Transform2D& transform_;
};

// Ear clipping of a simple polygon into triangles (indices into points). Collinear and repeated points are
// dropped as they come up; a polygon that cannot be clipped further (self-intersecting input) gets a fan of
// what is left rather than an endless loop.
void ear_clip(std::span<const Vector2> points, std::vector<std::uint32_t>& remaining, std::vector<std::uint32_t>& out) {
    std::size_t n = points.size();
    out.clear();
    if (n < 3) return;
    double area = 0.0;
    for (std::size_t i = 0; i < n; ++i) area += points[i].cross(points[(i + 1) % n]);
    remaining.clear();
    for (std::size_t i = 0; i < n; ++i) remaining.push_back(std::uint32_t(area >= 0.0 ? i : n - 1 - i));
    double scale = 0.0;
    for (Vector2 p : points) scale = std::max({scale, std::fabs(p.x), std::fabs(p.y)});
    const double eps = 1e-12 * std::max(1.0, scale * scale);

    std::size_t guard = 0;
    std::size_t i = 0;
    while (remaining.size() > 3) {
        std::size_t m = remaining.size();
        if (guard > m) {
            for (std::size_t k = 1; k + 1 < m; ++k) {
                out.push_back(remaining[0]);
                out.push_back(remaining[k]);
                out.push_back(remaining[k + 1]);
            }
            return;
        }
        std::size_t ip = (i + m - 1) % m, in = (i + 1) % m;
        Vector2 a = points[remaining[ip]], b = points[remaining[i]], c = points[remaining[in]];
        double turn = triangle_area2(a, b, c);
        if (std::fabs(turn) <= eps) {
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            guard = 0;
            if (i >= remaining.size()) i = 0;
            continue;
        }
        bool ear = turn > 0.0;
        for (std::size_t k = 0; ear && k < m; ++k) {
            if (k == ip || k == i || k == in) continue;
            Vector2 p = points[remaining[k]];
            if (p == a || p == b || p == c) continue;
            if (triangle_area2(a, b, p) >= 0.0 && triangle_area2(b, c, p) >= 0.0 && triangle_area2(c, a, p) >= 0.0) {
                ear = false;
            }
        }
        if (ear) {
            out.push_back(remaining[ip]);
            out.push_back(remaining[i]);
            out.push_back(remaining[in]);
            remaining.erase(remaining.begin() + std::ptrdiff_t(i));
            guard = 0;
            if (i >= remaining.size()) i = 0;
        } else {
            ++guard;
            i = (i + 1) % m;
        }
    }
    if (remaining.size() == 3 &&
        std::fabs(triangle_area2(points[remaining[0]], points[remaining[1]], points[remaining[2]])) > eps) {
        out.insert(out.end(), remaining.begin(), remaining.end());
    }
}

struct ClipVertex {
    Vector2 position;
    Vector2 uv;
};

// Keeps the part of a convex polygon where sign * (uv[axis] - bound) >= 0.
int clip_polygon(const ClipVertex* in, int count, ClipVertex* out, int axis, double bound, double sign) {
    return clip_convex_polygon(
            in, count, out, bound, sign, [axis](const ClipVertex& v) { return axis == 0 ? v.uv.x : v.uv.y; },
            [axis](const ClipVertex& inside, const ClipVertex& outside, double t, double at) {
                ClipVertex v{inside.position.lerp(outside.position, t), inside.uv.lerp(outside.uv, t)};
                // The crossing lies on the cell edge exactly, so neighbouring cells meet without a hairline.
                (axis == 0 ? v.uv.x : v.uv.y) = at;
                return v;
            });
}

// Mesh units per texel over the whole of a textured mesh (0 when it has no area or no UVs), so replay can
// pick the mip level nearest the drawn scale. Summed over every triangle rather than taken from the first,
// so one sliver at a ribbon's end does not decide for the whole band.
float mesh_texel_size(const Mesh& mesh, const Texture& texture) {
    const std::size_t count = std::min(mesh.positions.size(), mesh.uvs.size());
    const std::size_t corners =
            mesh.indices.empty() ? count - count % 3 : mesh.indices.size() - mesh.indices.size() % 3;
    double area = 0.0, uv_area = 0.0;
    for (std::size_t k = 0; k < corners; k += 3) {
        std::size_t a = k, b = k + 1, c = k + 2;
        if (!mesh.indices.empty()) {
            a = mesh.indices[k];
            b = mesh.indices[k + 1];
            c = mesh.indices[k + 2];
            if (a >= count || b >= count || c >= count) continue;
        }
        area += std::fabs(triangle_area2(mesh.positions[a], mesh.positions[b], mesh.positions[c]));
        uv_area += std::fabs(triangle_area2(mesh.uvs[a], mesh.uvs[b], mesh.uvs[c]));
    }
    uv_area *= double(std::max(1, texture.get_width())) * double(std::max(1, texture.get_height()));
    if (!(area > 0.0) || !(uv_area > 0.0) || !std::isfinite(area / uv_area)) return 0.0f;
    return float(std::sqrt(area / uv_area));
}

} // namespace

// --- Recording -----------------------------------------------------------------------------------------------

// Where one segment of a stroke ends and the next begins, for one half width. Mitred joins share one edge;
// a bevelled join keeps the inner corner shared and has two outer corners with a wedge between them.
struct StrokeJoint {
    Vector2 end_left, end_right;     // of the segment arriving
    Vector2 start_left, start_right; // of the segment leaving
    bool bevel = false;
    bool outer_left = false;
};

struct CanvasScratch {
    std::vector<GlyphPlacement> glyphs;
    std::vector<Vector2> points;
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> triangles;
    std::vector<Vector2> arc;
    std::vector<Vector2> dirs;
    std::vector<double> lengths;
    std::vector<StrokeJoint> joints;
    std::vector<std::uint32_t> stroke_indices;
};

namespace {

// A canvas lives for one recording, and a world paint is recorded every frame on phones: the buffers it
// works in are handed from one canvas to the next instead of being grown afresh each time. Recording runs on
// the main thread; a canvas made while another records (rare) gets a set of its own.
std::vector<std::unique_ptr<CanvasScratch>>& spare_scratch() {
    thread_local std::vector<std::unique_ptr<CanvasScratch>> spare;
    return spare;
}

} // namespace

Canvas::Canvas(DrawList& list, const RecordContext& context) : list_(list), context_(context) {
    auto& spare = spare_scratch();
    if (spare.empty()) {
        scratch_ = std::make_unique<CanvasScratch>();
    } else {
        scratch_ = std::move(spare.back());
        spare.pop_back();
    }
}

Canvas::~Canvas() { spare_scratch().push_back(std::move(scratch_)); }

void Canvas::draw_set_transform(Vector2 origin, double rotation, Vector2 scale) {
    transform_ = Transform2D::from_parts(origin, rotation, scale);
}

void Canvas::draw_set_transform_matrix(const Transform2D& matrix) { transform_ = matrix; }

DrawCommand& Canvas::begin_command(DrawCommandKind kind, Color color) {
    ++list_.version_;
    // At the first call, not when the canvas is made: an item that records nothing keeps no storage.
    if (list_.commands_.empty()) list_.adopt_spare_storage();
    DrawCommand& command = list_.commands_.emplace_back();
    command.kind = kind;
    command.transform = transform_;
    command.color = color;
    command.first_index = std::uint32_t(list_.indices_.size());
    return command;
}

void Canvas::end_command() {
    DrawCommand& command = list_.commands_.back();
    command.index_count = std::uint32_t(list_.indices_.size()) - command.first_index;
}

std::uint32_t Canvas::store_points(std::span<const Vector2> points) {
    auto first = std::uint32_t(list_.point_pool_.size());
    list_.point_pool_.insert(list_.point_pool_.end(), points.begin(), points.end());
    return first;
}

double Canvas::screen_scale() const {
    double axes = 0.5 * (transform_.x.length() + transform_.y.length());
    double s = context_.pixel_scale * axes;
    return s > 1e-9 ? s : 1e-9;
}

// --- Strokes -------------------------------------------------------------------------------------------------

void Canvas::stroke(std::span<const Vector2> input, Color color, double width, bool antialiased) {
    std::vector<Vector2>& pts = scratch_->points;
    pts.clear();
    for (Vector2 p : input) {
        if (!p.is_finite()) continue;
        if (pts.empty() || p.distance_squared_to(pts.back()) > 1e-18) pts.push_back(p);
    }
    bool closed = pts.size() > 2 && pts.front().distance_squared_to(pts.back()) < 1e-12;
    if (closed) pts.pop_back();
    if (pts.size() < 2) return;

    const double px = 1.0 / screen_scale();
    // A zero or negative width is a hairline of one screen pixel.
    const double half = (width > 0.0 ? width : px) * 0.5;
    const double feather = antialiased ? px : 0.0;
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;

    // Segment s runs from point s to point s + 1 (wrapping when closed).
    std::vector<Vector2>& dirs = scratch_->dirs;
    std::vector<double>& lengths = scratch_->lengths;
    dirs.resize(n);
    lengths.resize(n);
    for (std::size_t s = 0; s < n; ++s) {
        Vector2 d = pts[(s + 1) % n] - pts[s];
        lengths[s] = d.length();
        dirs[s] = lengths[s] > 0.0 ? d / lengths[s] : Vector2{};
    }
    if (!closed) {
        dirs[n - 1] = dirs[n - 2];
        lengths[n - 1] = lengths[n - 2];
    }

    auto joint = [&](std::size_t i, double h) {
        StrokeJoint j;
        Vector2 p = pts[i];
        if (!closed && (i == 0 || i + 1 == n)) {
            Vector2 d = dirs[i == 0 ? 0 : n - 2];
            Vector2 nrm{-d.y, d.x};
            j.end_left = j.start_left = p + nrm * h;
            j.end_right = j.start_right = p - nrm * h;
            return j;
        }
        std::size_t sa = (i + n - 1) % n, sb = i;
        Vector2 da = dirs[sa], db = dirs[sb];
        Vector2 na{-da.y, da.x}, nb{-db.y, db.x};
        Vector2 m = na + nb;
        double ml = 0.0;
        bool miter = false;
        if (m.length_squared() > 1e-12) {
            m = m.normalized();
            double c = m.dot(na);
            if (c > 1e-9) {
                ml = h / c;
                miter = 1.0 / c <= MITER_LIMIT;
            }
        }
        if (miter) {
            j.end_left = j.start_left = p + m * ml;
            j.end_right = j.start_right = p - m * ml;
            return j;
        }
        j.bevel = true;
        // Turning towards +normal puts the inner corner on the left.
        bool inner_left = da.cross(db) > 0.0;
        j.outer_left = !inner_left;
        // Short segments at a hairpin would push the inner corner past their far ends; keep it near.
        double inner_len = std::min(ml > 0.0 ? ml : h, h + std::min(lengths[sa], lengths[sb]));
        Vector2 inner = m.length_squared() > 0.0 ? p + m * (inner_left ? inner_len : -inner_len) : p;
        if (inner_left) {
            j.end_left = j.start_left = inner;
            j.end_right = p - na * h;
            j.start_right = p - nb * h;
        } else {
            j.end_right = j.start_right = inner;
            j.end_left = p + na * h;
            j.start_left = p + nb * h;
        }
        return j;
    };

    Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
    e.use(nullptr);
    const Color clear = transparent_of(color);
    const int rings = feather > 0.0 ? 2 : 1;
    std::vector<StrokeJoint>& joints = scratch_->joints;
    joints.resize(n * std::size_t(rings));
    // Per joint and ring: the vertices of start left, start right, end left, end right.
    std::vector<std::uint32_t>& ids = scratch_->stroke_indices;
    ids.resize(n * std::size_t(rings) * 4);
    for (int ring = 0; ring < rings; ++ring) {
        double h = ring == 0 ? half : half + feather;
        Color c = ring == 0 ? color : clear;
        for (std::size_t i = 0; i < n; ++i) {
            StrokeJoint& j = joints[std::size_t(ring) * n + i];
            j = joint(i, h);
            std::uint32_t* v = &ids[(std::size_t(ring) * n + i) * 4];
            v[0] = e.vertex(j.start_left, c);
            v[1] = e.vertex(j.start_right, c);
            v[2] = j.bevel && j.outer_left ? e.vertex(j.end_left, c) : v[0];
            v[3] = j.bevel && !j.outer_left ? e.vertex(j.end_right, c) : v[1];
        }
    }
    auto id = [&](int ring, std::size_t i, int corner) { return ids[(std::size_t(ring) * n + i) * 4 + corner]; };
    for (std::size_t s = 0; s < segments; ++s) {
        std::size_t i0 = s, i1 = (s + 1) % n;
        e.triangle(id(0, i0, 0), id(0, i1, 2), id(0, i1, 3));
        e.triangle(id(0, i0, 0), id(0, i1, 3), id(0, i0, 1));
        if (rings == 2) {
            e.triangle(id(0, i0, 0), id(0, i1, 2), id(1, i1, 2));
            e.triangle(id(0, i0, 0), id(1, i1, 2), id(1, i0, 0));
            e.triangle(id(0, i0, 1), id(0, i1, 3), id(1, i1, 3));
            e.triangle(id(0, i0, 1), id(1, i1, 3), id(1, i0, 1));
        }
    }
    // The open ends fade out too, or an antialiased line would end in a hard edge.
    if (rings == 2 && !closed) {
        for (std::size_t i : {std::size_t(0), n - 1}) {
            Vector2 out = (i == 0 ? -dirs[0] : dirs[n - 2]) * feather;
            const StrokeJoint& f = joints[n + i];
            std::uint32_t el = e.vertex(f.start_left + out, clear), er = e.vertex(f.start_right + out, clear);
            std::uint32_t cl = id(0, i, 0), cr = id(0, i, 1);
            e.triangle(cl, cr, er);
            e.triangle(cl, er, el);
            e.triangle(cl, el, id(1, i, 0));
            e.triangle(cr, er, id(1, i, 1));
        }
    }
    // Bevel wedges fill the outer side of sharp joins, so thick lines show no notch.
    for (std::size_t i = 0; i < n; ++i) {
        if (!joints[i].bevel) continue;
        bool left = joints[i].outer_left;
        std::uint32_t inner = left ? id(0, i, 1) : id(0, i, 0);
        std::uint32_t o0 = left ? id(0, i, 2) : id(0, i, 3), o1 = left ? id(0, i, 0) : id(0, i, 1);
        e.triangle(inner, o0, o1);
        if (rings == 2) {
            std::uint32_t f0 = left ? id(1, i, 2) : id(1, i, 3), f1 = left ? id(1, i, 0) : id(1, i, 1);
            e.triangle(o0, o1, f1);
            e.triangle(o0, f1, f0);
        }
    }
}

void Canvas::draw_line(Vector2 from, Vector2 to, Color color, double width, bool antialiased) {
    Vector2 pts[2] = {from, to};
    DrawCommand& command = begin_command(DrawCommandKind::Line, color);
    command.first_point = store_points(pts);
    command.point_count = 2;
    command.width = width;
    command.antialiased = antialiased;
    if (shows(color)) stroke(pts, color, width, antialiased);
    end_command();
}

void Canvas::draw_polyline(std::span<const Vector2> points, Color color, double width, bool antialiased) {
    DrawCommand& command = begin_command(DrawCommandKind::Polyline, color);
    command.first_point = store_points(points);
    command.point_count = std::uint32_t(points.size());
    command.width = width;
    command.antialiased = antialiased;
    if (shows(color)) stroke(points, color, width, antialiased);
    end_command();
}

void Canvas::draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count, Color color,
                      double width, bool antialiased) {
    DrawCommand& command = begin_command(DrawCommandKind::Arc, color);
    command.rect = Rect2{center, {radius, radius}};
    command.start_angle = start_angle;
    command.end_angle = end_angle;
    command.segments = point_count;
    command.width = width;
    command.antialiased = antialiased;
    if (shows(color) && point_count >= 2 && radius > 0.0 && std::isfinite(radius)) {
        std::vector<Vector2>& arc = scratch_->arc;
        arc.clear();
        double span = end_angle - start_angle;
        bool full = std::fabs(span) >= TAU - 1e-9;
        // Stepping by a fixed rotation instead of a sine and cosine per point: rings are the bulk of a paint.
        Vector2 step = Vector2::from_angle(span / double(point_count - 1));
        Vector2 u = Vector2::from_angle(start_angle);
        for (int k = 0; k < point_count; ++k) {
            arc.push_back(center + u * radius);
            u = Vector2{u.x * step.x - u.y * step.y, u.x * step.y + u.y * step.x};
        }
        // A full turn ends where it began; closing it exactly joins the ring without a notch.
        if (full) arc.back() = arc.front();
        stroke(arc, color, width, antialiased);
    }
    end_command();
}

// --- Shapes --------------------------------------------------------------------------------------------------

void Canvas::draw_circle(Vector2 center, double radius, Color color, bool antialiased) {
    DrawCommand& command = begin_command(DrawCommandKind::Circle, color);
    command.rect = Rect2{center, {radius, radius}};
    command.antialiased = antialiased;
    if (radius > 0.0 && std::isfinite(radius)) {
        double axes = std::max(transform_.x.length(), transform_.y.length());
        double radius_px = radius * context_.pixel_scale * axes;
        int segments = int(std::ceil(TAU * radius_px / CIRCLE_SEGMENT_PX));
        segments = std::clamp(segments, CIRCLE_MIN_SEGMENTS, CIRCLE_MAX_SEGMENTS);
        command.segments = segments;
        if (!shows(color)) {
            end_command();
            return;
        }
        Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
        e.use(nullptr);
        std::uint32_t c = e.vertex(center, color);
        const Vector2 step = Vector2::from_angle(TAU / segments);
        std::uint32_t first = 0;
        Vector2 u{1.0, 0.0};
        for (int k = 0; k < segments; ++k) {
            std::uint32_t v = e.vertex(center + u * radius, color);
            if (k == 0) first = v;
            u = Vector2{u.x * step.x - u.y * step.y, u.x * step.y + u.y * step.x};
        }
        for (int k = 0; k < segments; ++k) {
            std::uint32_t a = first + std::uint32_t(k);
            std::uint32_t b = first + std::uint32_t((k + 1) % segments);
            e.triangle(c, a, b);
        }
        if (antialiased) {
            double outer = radius + 1.0 / screen_scale();
            Color clear = transparent_of(color);
            std::uint32_t ring = 0;
            u = Vector2{1.0, 0.0};
            for (int k = 0; k < segments; ++k) {
                std::uint32_t v = e.vertex(center + u * outer, clear);
                if (k == 0) ring = v;
                u = Vector2{u.x * step.x - u.y * step.y, u.x * step.y + u.y * step.x};
            }
            for (int k = 0; k < segments; ++k) {
                std::uint32_t i0 = first + std::uint32_t(k), i1 = first + std::uint32_t((k + 1) % segments);
                std::uint32_t o0 = ring + std::uint32_t(k), o1 = ring + std::uint32_t((k + 1) % segments);
                e.triangle(i0, o0, o1);
                e.triangle(i0, o1, i1);
            }
        }
    }
    end_command();
}

void Canvas::draw_rect(const Rect2& rect, Color color, bool filled, double width) {
    DrawCommand& command = begin_command(DrawCommandKind::Rect, color);
    command.rect = rect;
    command.filled = filled;
    command.width = width;
    Vector2 p0 = rect.position, p2 = rect.end();
    Vector2 p1{p2.x, p0.y}, p3{p0.x, p2.y};
    if (!shows(color)) {
        // Recorded for what it says, drawn as nothing.
    } else if (filled) {
        Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
        e.use(nullptr);
        e.quad(p0, p1, p2, p3, color, color, color, color);
    } else {
        Vector2 ring[5] = {p0, p1, p2, p3, p0};
        stroke(ring, color, width, false);
    }
    end_command();
}

void Canvas::draw_colored_polygon(std::span<const Vector2> points, Color color) {
    DrawCommand& command = begin_command(DrawCommandKind::ColoredPolygon, color);
    command.first_point = store_points(points);
    command.point_count = std::uint32_t(points.size());
    std::vector<std::uint32_t>& triangles = scratch_->triangles;
    triangles.clear();
    if (shows(color)) ear_clip(points, scratch_->indices, triangles);
    if (!triangles.empty()) {
        Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
        e.use(nullptr);
        auto base = std::uint32_t(list_.vertices_.size());
        for (Vector2 p : points) e.vertex(p, color);
        for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
            e.triangle(base + triangles[k], base + triangles[k + 1], base + triangles[k + 2]);
        }
    }
    end_command();
}

void Canvas::draw_colored_triangles(std::span<const Vector2> points, std::span<const Color> colors,
                                    std::span<const std::uint32_t> indices) {
    DrawCommand& command = begin_command(DrawCommandKind::ColoredTriangles, colors.empty() ? colors::WHITE : colors[0]);
    command.first_point = store_points(points);
    command.point_count = std::uint32_t(points.size());
    if (std::none_of(colors.begin(), colors.end(), shows) && !colors.empty()) {
        end_command();
        return;
    }
    Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
    e.use(nullptr);
    auto base = std::uint32_t(list_.vertices_.size());
    for (std::size_t k = 0; k < points.size(); ++k) e.vertex(points[k], k < colors.size() ? colors[k] : colors::WHITE);
    if (indices.empty()) {
        for (std::size_t k = 0; k + 2 < points.size(); k += 3) {
            e.triangle(base + std::uint32_t(k), base + std::uint32_t(k + 1), base + std::uint32_t(k + 2));
        }
    } else {
        for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
            // An index past the points would read another call's vertices; such a triangle is skipped.
            if (indices[k] >= points.size() || indices[k + 1] >= points.size() || indices[k + 2] >= points.size()) {
                continue;
            }
            e.triangle(base + indices[k], base + indices[k + 1], base + indices[k + 2]);
        }
    }
    end_command();
}

// --- Textures ------------------------------------------------------------------------------------------------

void Canvas::textured_polygon(std::span<const Vector2> points, std::span<const Vector2> uvs, const TextureRef& texture,
                              Color modulate, bool repeat) {
    if (points.size() < 3 || uvs.size() < points.size()) return;
    std::vector<std::uint32_t>& triangles = scratch_->triangles;
    ear_clip(points, scratch_->indices, triangles);
    if (triangles.empty()) return;

    const double tw = std::max(1, texture->get_width()), th = std::max(1, texture->get_height());
    // Local units per texel, measured on the transformed first triangle: replay picks mip levels by it.
    float texel = 0.0f;
    for (std::size_t k = 0; k + 2 < triangles.size() && texel == 0.0f; k += 3) {
        Vector2 a = transform_.xform(points[triangles[k]]), b = transform_.xform(points[triangles[k + 1]]),
                c = transform_.xform(points[triangles[k + 2]]);
        double area = std::fabs(triangle_area2(a, b, c));
        double uv_area =
                std::fabs(triangle_area2(uvs[triangles[k]], uvs[triangles[k + 1]], uvs[triangles[k + 2]])) * tw * th;
        if (area > 0.0 && uv_area > 0.0) texel = float(std::sqrt(area / uv_area));
    }

    Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);
    e.use(texture, TextureFilter::Inherit, texel);

    Vector2 lo = uvs[0], hi = uvs[0];
    for (std::size_t k = 0; k < points.size(); ++k) {
        lo = {std::min(lo.x, uvs[k].x), std::min(lo.y, uvs[k].y)};
        hi = {std::max(hi.x, uvs[k].x), std::max(hi.y, uvs[k].y)};
    }
    constexpr double EDGE = 1e-9;
    bool inside_one_cell = std::floor(lo.x + EDGE) >= std::ceil(hi.x - EDGE) - 1.0 &&
                           std::floor(lo.y + EDGE) >= std::ceil(hi.y - EDGE) - 1.0;
    double cells = (std::ceil(hi.x) - std::floor(lo.x)) * (std::ceil(hi.y) - std::floor(lo.y));
    if (!repeat || !std::isfinite(cells) || cells > double(MAX_REPEAT_CELLS) ||
        (inside_one_cell && lo.x >= -EDGE && lo.y >= -EDGE && hi.x <= 1.0 + EDGE && hi.y <= 1.0 + EDGE)) {
        auto base = std::uint32_t(list_.vertices_.size());
        for (std::size_t k = 0; k < points.size(); ++k) e.vertex(points[k], modulate, uvs[k]);
        for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
            e.triangle(base + triangles[k], base + triangles[k + 1], base + triangles[k + 2]);
        }
        return;
    }

    // SDL textures clamp, so repeat is geometry: every triangle is cut along integer UV lines and each piece
    // samples its cell shifted back into 0..1, inset by half a texel so nearest sampling shows no seams.
    const double inset_u = 0.5 / tw, inset_v = 0.5 / th;
    // A small convex polygon (the water's quads) is cut whole, which gives far fewer pieces than cutting
    // each of its triangles.
    bool convex = points.size() <= 8;
    double winding = 0.0;
    for (std::size_t k = 0; convex && k < points.size(); ++k) {
        double turn = triangle_area2(points[k], points[(k + 1) % points.size()], points[(k + 2) % points.size()]);
        if (turn * winding < 0.0) convex = false;
        if (winding == 0.0) winding = turn;
    }
    if (convex) {
        triangles.clear();
        for (std::size_t k = 0; k < points.size(); ++k) triangles.push_back(std::uint32_t(k));
    }
    const std::size_t piece_size = convex ? points.size() : 3;
    ClipVertex strip[24], cell[24], tmp[24];
    for (std::size_t k = 0; k + piece_size - 1 < triangles.size(); k += piece_size) {
        ClipVertex tri[8];
        Vector2 tlo{1e300, 1e300}, thi{-1e300, -1e300};
        for (std::size_t c = 0; c < piece_size; ++c) {
            std::uint32_t idx = triangles[k + c];
            tri[c] = {transform_.xform(points[idx]), uvs[idx]};
            tlo = {std::min(tlo.x, uvs[idx].x), std::min(tlo.y, uvs[idx].y)};
            thi = {std::max(thi.x, uvs[idx].x), std::max(thi.y, uvs[idx].y)};
        }
        // UVs that miss an integer by rounding noise would otherwise open a cell for a sliver nobody sees.
        long i0 = long(std::floor(tlo.x + EDGE)), i1 = std::max(i0 + 1, long(std::ceil(thi.x - EDGE)));
        for (long i = i0; i < i1; ++i) {
            int n = clip_polygon(tri, int(piece_size), tmp, 0, double(i), 1.0);
            n = clip_polygon(tmp, n, strip, 0, double(i + 1), -1.0);
            if (n < 3) continue;
            // Only the rows this column's strip reaches: a long quad turned off the axes crosses few of them.
            double vlo = strip[0].uv.y, vhi = strip[0].uv.y;
            for (int q = 1; q < n; ++q) {
                vlo = std::min(vlo, strip[q].uv.y);
                vhi = std::max(vhi, strip[q].uv.y);
            }
            long j0 = long(std::floor(vlo + EDGE)), j1 = std::max(j0 + 1, long(std::ceil(vhi - EDGE)));
            for (long j = j0; j < j1; ++j) {
                int m = clip_polygon(strip, n, tmp, 1, double(j), 1.0);
                m = clip_polygon(tmp, m, cell, 1, double(j + 1), -1.0);
                if (m < 3) continue;
                double area = 0.0;
                for (int q = 0; q < m; ++q) area += cell[q].position.cross(cell[(q + 1) % m].position);
                if (std::fabs(area) <= 1e-12) continue;
                auto base = std::uint32_t(list_.vertices_.size());
                for (int q = 0; q < m; ++q) {
                    Vector2 uv{cell[q].uv.x - double(i), cell[q].uv.y - double(j)};
                    uv = {inset_u + uv.x * (1.0 - 2.0 * inset_u), inset_v + uv.y * (1.0 - 2.0 * inset_v)};
                    e.vertex_transformed(cell[q].position, modulate, uv);
                }
                for (int q = 1; q + 1 < m; ++q) e.triangle(base, base + std::uint32_t(q), base + std::uint32_t(q + 1));
            }
        }
    }
}

void Canvas::draw_polygon(std::span<const Vector2> points, std::span<const Vector2> uvs, const TextureRef& texture,
                          Color modulate) {
    if (!texture) return;
    DrawCommand& command = begin_command(DrawCommandKind::Polygon, modulate);
    command.texture = texture;
    std::size_t count = std::min(points.size(), uvs.size());
    command.first_point = store_points(points.first(count));
    store_points(uvs.first(count));
    command.point_count = std::uint32_t(count);
    if (shows(modulate)) textured_polygon(points.first(count), uvs.first(count), texture, modulate, context_.repeat);
    end_command();
}

void Canvas::draw_texture(const TextureRef& texture, Vector2 position, Color modulate) {
    if (!texture) return;
    draw_texture_rect(texture, Rect2{position, texture->size()}, false, modulate);
}

void Canvas::draw_texture_rect(const TextureRef& texture, const Rect2& rect, bool tile, Color modulate) {
    if (!texture) return;
    DrawCommand& command = begin_command(DrawCommandKind::TextureRect, modulate);
    command.texture = texture;
    command.rect = rect;
    command.tile = tile;
    Vector2 p0 = rect.position, p2 = rect.end();
    Vector2 quad[4] = {p0, {p2.x, p0.y}, p2, {p0.x, p2.y}};
    Vector2 uv[4];
    if (tile) {
        // Tiles keep the picture's pixel size from the rect's top-left; the far edges show partial tiles.
        Vector2 ts = texture->size();
        for (int k = 0; k < 4; ++k) {
            uv[k] = {(quad[k].x - p0.x) / std::max(1.0, ts.x), (quad[k].y - p0.y) / std::max(1.0, ts.y)};
            uv[k] = {std::fabs(uv[k].x), std::fabs(uv[k].y)};
        }
    } else {
        uv[0] = {0, 0};
        uv[1] = {1, 0};
        uv[2] = {1, 1};
        uv[3] = {0, 1};
    }
    if (shows(modulate)) textured_polygon(quad, uv, texture, modulate, tile);
    end_command();
}

void Canvas::draw_texture_rect_region(const TextureRef& texture, const Rect2& rect, const Rect2& source_px,
                                      Color modulate) {
    if (!texture) return;
    DrawCommand& command = begin_command(DrawCommandKind::TextureRectRegion, modulate);
    command.texture = texture;
    command.rect = rect;
    command.source = source_px;
    Vector2 ts{std::max(1.0, texture->size().x), std::max(1.0, texture->size().y)};
    Vector2 p0 = rect.position, p2 = rect.end();
    Vector2 u0 = source_px.position / ts, u2 = source_px.end() / ts;
    Vector2 quad[4] = {p0, {p2.x, p0.y}, p2, {p0.x, p2.y}};
    Vector2 uv[4] = {u0, {u2.x, u0.y}, u2, {u0.x, u2.y}};
    if (shows(modulate)) textured_polygon(quad, uv, texture, modulate, false);
    end_command();
}

void Canvas::draw_mesh(const std::shared_ptr<const Mesh>& mesh, const TextureRef& texture, Color modulate) {
    if (!mesh) return;
    DrawCommand& command = begin_command(DrawCommandKind::Mesh, modulate);
    command.mesh = mesh;
    command.texture = texture;
    if (!shows(modulate)) {
        end_command();
        return;
    }
    DrawBatch batch;
    batch.texture = texture;
    batch.mesh = mesh;
    batch.mesh_transform = transform_;
    batch.mesh_modulate = modulate;
    if (texture) batch.texel_size = mesh_texel_size(*mesh, *texture);
    batch.first_index = std::uint32_t(list_.indices_.size());
    batch.first_vertex = std::uint32_t(list_.vertices_.size());
    list_.batches_.push_back(std::move(batch));
    end_command();
}

// --- Text ----------------------------------------------------------------------------------------------------

void Canvas::text_command(const Font& font, Vector2 baseline, std::string_view text, HorizontalAlignment align,
                          double max_width, int font_size, int outline_size, Color color) {
    DrawCommand& command = begin_command(DrawCommandKind::String, color);
    command.font = &font;
    command.rect = Rect2{baseline, {}};
    if (text.size() > std::string().capacity() && !list_.spare_text_.empty()) {
        command.text = std::move(list_.spare_text_.back());
        list_.spare_text_.pop_back();
    }
    command.text.assign(text);
    command.font_size = font_size;
    command.outline_size = outline_size;
    command.align = int(align);
    command.max_width = max_width;
    if (font_size <= 0 || text.empty() || !shows(color)) {
        end_command();
        return;
    }
    // Glyphs are rasterised at the size they will cover on screen, so text stays crisp under zoom and on
    // large windows; layout stays in canvas units.
    int raster = std::max(1, int(std::lround(font_size * screen_scale())));
    double k = double(font_size) / raster;
    double line_height = font.get_line_height(font_size);
    Emitter e(list_.vertices_, list_.indices_, list_.batches_, transform_);

    std::size_t start = 0;
    double y = baseline.y;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        font.layout_line(text.substr(start, end - start), font_size, scratch_->glyphs);
        double line_width =
                scratch_->glyphs.empty() ? 0.0 : scratch_->glyphs.back().x + scratch_->glyphs.back().advance;
        double x = baseline.x;
        if (max_width > 0.0 && line_width < max_width) {
            if (align == HorizontalAlignment::Center) x += (max_width - line_width) * 0.5;
            if (align == HorizontalAlignment::Right) x += max_width - line_width;
        }
        for (const GlyphPlacement& g : scratch_->glyphs) {
            if (max_width > 0.0 && g.x + g.advance > max_width + 1e-6) break;
            const AtlasGlyph& ag = font.get_atlas_glyph(g.code_point, g.fallback, font_size, outline_size, raster);
            if (ag.page < 0 || ag.width <= 0 || ag.height <= 0) continue;
            TextureRef page = font.get_atlas_page(font_size, outline_size, raster, ag.page);
            if (!page) continue;
            // Glyphs are rasterised for the scale they are drawn at, so text needs no mip levels of its atlas.
            e.use(page, TextureFilter::Linear, 0.0f, UvUnits::Texels);
            Vector2 q0{x + g.x + ag.left * k, y - ag.top * k};
            Vector2 q2 = q0 + Vector2{ag.width * k, ag.height * k};
            Vector2 t0{double(ag.x), double(ag.y)}, t2{double(ag.x + ag.width), double(ag.y + ag.height)};
            std::uint32_t a = e.vertex(q0, color, t0), b = e.vertex({q2.x, q0.y}, color, {t2.x, t0.y}),
                          c = e.vertex(q2, color, t2), d = e.vertex({q0.x, q2.y}, color, {t0.x, t2.y});
            e.triangle(a, b, c);
            e.triangle(a, c, d);
        }
        y += line_height;
        if (end >= text.size()) break;
        start = end + 1;
    }
    end_command();
}

void Canvas::draw_string(const Font& font, Vector2 baseline, std::string_view text, HorizontalAlignment align,
                         double max_width, int font_size, Color color) {
    text_command(font, baseline, text, align, max_width, font_size, 0, color);
}

void Canvas::draw_string_outline(const Font& font, Vector2 baseline, std::string_view text, HorizontalAlignment align,
                                 double max_width, int font_size, int outline_size, Color color) {
    if (outline_size <= 0) return;
    text_command(font, baseline, text, align, max_width, font_size, outline_size, color);
}

// --- Style boxes ---------------------------------------------------------------------------------------------

void Canvas::draw_style_box(const StyleBox& style, const Rect2& rect) {
    DrawCommand& command = begin_command(DrawCommandKind::StyleBox, colors::WHITE);
    command.rect = rect;
    end_command();
    style.draw(*this, rect);
}

} // namespace engine
