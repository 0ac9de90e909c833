/*
 * Compares the files under an asset root with the rules of AssetManifest and sorts the findings
 * into errors, warnings and pictures not made yet. check() visits pictures, sounds, music and
 * fonts in turn, then looks for stray PNG files, for which it needs the set of known paths
 * gathered in the picture pass. Each picture goes through picture_failures(), which runs the size
 * check first because the later checks read pixels. Sounds are decoded far enough to judge format
 * and length. Most helpers append to a shared report or error list instead of stopping, so one run
 * shows as many problems as possible; check_tree() prints the result.
 */
#include "tools/bake_assets/asset_checker.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fmt/format.h>
#include <functional>
#include <numeric>
#include <set>

namespace {

// Anti-aliased edges leave a faint fringe; only clearly painted pixels count as content.
constexpr int CONTENT_ALPHA = 24;

// The limit itself still counts as clear: alpha 24 is not painted, 25 is.
bool painted(const Rgba& p) { return p.a > CONTENT_ALPHA; }

// Does no clipping, so the caller must keep the area inside the picture. A width or height of zero
// or less counts nothing.
int count_painted(const Image& image, PixelRect area) {
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) count += painted(image.at(x, y)) ? 1 : 0;
    }
    return count;
}

// Runs from 0 to 255. Opaque white against a clear pixel gives (255 + 255 + 255 + 255) / 4 = 255,
// while opaque white against opaque black gives 191.25, since their alpha agrees.
double pixel_difference(const Rgba& a, const Rgba& b) {
    // Colour weighs by coverage: two clear pixels match whatever colour they keep.
    const double wa = a.a / 255.0, wb = b.a / 255.0;
    const double dr = a.r * wa - b.r * wb, dg = a.g * wa - b.g * wb, db = a.b * wa - b.b * wb;
    return (std::abs(dr) + std::abs(dg) + std::abs(db) + std::abs(static_cast<double>(a.a) - b.a)) / 4.0;
}

std::string size_text(int w, int h) { return fmt::format("{} x {}", w, h); }

// A strip is judged by its frames alone and returns early, so the size, aspect and height rules
// below do not apply to it. The warnings pointer may be null, in which case differences from a
// proposal are dropped.
void check_size(const PictureRule& rule, const Image& image, std::vector<std::string>& errors,
                std::vector<std::string>* warnings) {
    const int w = image.width(), h = image.height();
    if (rule.strip_height > 0) {
        if (h != rule.strip_height)
            errors.push_back(fmt::format("strip height: {} high, must be {}", h, rule.strip_height));
        // The first test catches a width of 0, which the remainder alone would let through. With
        // strips 64 high, 256 wide is 4 frames and 250 is an error.
        if (w < rule.strip_height || w % rule.strip_height != 0) {
            errors.push_back(
                    fmt::format("strip frames: {} wide is not a whole number of {} px frames", w, rule.strip_height));
        } else if (rule.strip_frames > 0 && w / rule.strip_height != rule.strip_frames && warnings != nullptr) {
            warnings->push_back(fmt::format("{}: {} frames differ from the proposed {}", rule.path,
                                            w / rule.strip_height, rule.strip_frames));
        }
        return;
    }
    switch (rule.size) {
    case SizeRule::Exact:
        if (w != rule.width || h != rule.height) {
            errors.push_back(fmt::format("size: {}, must be {}", size_text(w, h), size_text(rule.width, rule.height)));
        }
        break;
    case SizeRule::AtLeast:
        if (w < rule.width || h < rule.height) {
            errors.push_back(
                    fmt::format("size: {}, must be at least {}", size_text(w, h), size_text(rule.width, rule.height)));
        }
        break;
    // A proposed size is advice: a difference is reported as a warning and does not fail the
    // picture.
    case SizeRule::Proposed:
        if ((w != rule.width || h != rule.height) && warnings != nullptr) {
            warnings->push_back(fmt::format("{}: size {} differs from the proposed {}", rule.path, size_text(w, h),
                                            size_text(rule.width, rule.height)));
        }
        break;
    }
    if (rule.aspect > 0.0) {
        // Held to the pixel: a "square" tree 512 x 502 is drawn squashed, however close its ratio.
        const double aspect = static_cast<double>(w) / h;
        // It is enough that one side, rounded, follows from the other. At 1.5:1 a picture of 151 x
        // 101 passes: 101 * 1.5 rounds to 152, but 151 / 1.5 rounds to 101. The height test comes
        // first because this also runs for empty pictures.
        const bool kept = h > 0 && (std::lround(h * rule.aspect) == w || std::lround(w / rule.aspect) == h);
        if (!kept) {
            errors.push_back(
                    fmt::format("aspect: {} is {:.3f}:1, must be {:.3f}:1", size_text(w, h), aspect, rule.aspect));
        }
    }
    if (rule.required_height > 0 && h != rule.required_height) {
        errors.push_back(fmt::format("height: {} high, must be {}", h, rule.required_height));
    }
}

// Paint must lie within rows top to bottom, both included, and there must be some. A negative top
// means the rule sets no band.
void check_band(const PictureRule& rule, const Image& image, std::vector<std::string>& errors) {
    int top = rule.band_top, bottom = rule.band_bottom;
    if (rule.band_middle) {
        // The middle band replaces any fixed rows with the central 60 percent: for a height of
        // 100, rows 20 to 79.
        top = static_cast<int>(std::lround(image.height() * 0.2));
        bottom = static_cast<int>(std::lround(image.height() * 0.8)) - 1;
    }
    if (top < 0) return;
    // Stops here because counting the band below would read rows the picture does not have.
    if (bottom >= image.height()) {
        errors.push_back(fmt::format("band rows {}..{}: the picture is only {} high", top, bottom, image.height()));
        return;
    }
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (y >= top && y <= bottom) continue;
        for (int x = 0; x < image.width(); ++x) outside += painted(image.at(x, y)) ? 1 : 0;
    }
    if (outside > 0) {
        errors.push_back(fmt::format("band rows {}..{}: {} painted pixels outside the band", top, bottom, outside));
    }
    if (count_painted(image, {0, top, image.width(), bottom - top + 1}) == 0) {
        errors.push_back(fmt::format("band rows {}..{}: the band is empty", top, bottom));
    }
}

bool region_inside(const PixelRect& r, const Image& image) {
    // Right and bottom edges are exclusive, so a region may end exactly at the picture's border.
    return r.x >= 0 && r.y >= 0 && r.x + r.w <= image.width() && r.y + r.h <= image.height();
}

// The region rules build on each other. Seamless asks only whether the region tiles, the other
// rules ask for paint inside it, and Figure further asks that nothing is painted outside and that
// the feet stand at the given column.
void check_region(const PictureRule& rule, const Image& image, std::vector<std::string>& errors) {
    if (rule.region_rule == RegionRule::None) return;
    const PixelRect& r = rule.region;
    const std::string name = fmt::format("region ({}, {}, {}, {})", r.x, r.y, r.w, r.h);
    // Must come before the pixel counts and the seam test, which do not check their bounds.
    if (!region_inside(r, image)) {
        errors.push_back(name + ": does not fit in the picture");
        return;
    }
    if (rule.region_rule == RegionRule::Seamless) {
        if (!AssetChecker::is_seamless(image, r)) errors.push_back(name + ": its edges do not meet when tiled");
        return;
    }
    const int inside = count_painted(image, r);
    if (inside == 0) {
        errors.push_back(name + ": nothing painted in it");
        return;
    }
    if (rule.region_rule != RegionRule::Figure) return;
    // The region lies inside the picture, so the rest is the whole count minus the count within.
    const int outside = count_painted(image, {0, 0, image.width(), image.height()}) - inside;
    if (outside > 0) {
        // Finds the box around all paint, for the message only. The start values are inverted so
        // that the first painted pixel sets all four sides, and there is one because outside is
        // above zero.
        int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!painted(image.at(x, y))) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        errors.push_back(fmt::format("{}: {} painted pixels outside it (the painting spans ({}, {}, {}, {}))", name,
                                     outside, x0, y0, x1 - x0 + 1, y1 - y0 + 1));
    }
    // The feet stand on the region's bottom row: the lowest rows are painted, and across the feet column.
    const int foot_rows = std::max(2, r.h / 50);
    int min_x = image.width(), max_x = -1;
    bool bottom_row = false;
    for (int y = r.y + r.h - foot_rows; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (!painted(image.at(x, y))) continue;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            // Paint in either of the last two rows counts as standing on the bottom, which leaves
            // one row of slack.
            bottom_row = bottom_row || y >= r.y + r.h - 2;
        }
    }
    if (!bottom_row)
        errors.push_back(name + ": the figure does not reach the region's bottom row");
    else if (rule.feet_x < min_x || rule.feet_x > max_x) {
        // The column is in picture coordinates, not relative to the region. Only the outer limits
        // of the feet matter, so a column in the gap between two feet passes.
        errors.push_back(fmt::format("feet x {}: the feet span columns {}..{}", rule.feet_x, min_x, max_x));
    }
}

// The top painted row must be the same in each painted frame of a strip. A width that is no whole
// number of frames is left alone here because the size check has already reported it.
void check_steady_top(const PictureRule& rule, const Image& image, std::vector<std::string>& errors) {
    if (!rule.steady_top || rule.strip_height <= 0 || image.width() % rule.strip_height != 0) return;
    // Rows grow downwards, so the highest top is the smallest number. If all frames are blank the
    // start values stay as they are and the comparison below finds nothing wrong.
    int highest = image.height(), lowest = -1;
    for (int frame = 0; frame < image.width() / rule.strip_height; ++frame) {
        const PixelRect cell{frame * rule.strip_height, 0, rule.strip_height, image.height()};
        int top = 0;
        while (top < image.height() && count_painted(image, {cell.x, top, cell.w, 1}) == 0) ++top;
        if (top == image.height()) continue; // a blank frame has no top to keep
        highest = std::min(highest, top);
        lowest = std::max(lowest, top);
    }
    // Even one row counts: tops of 12, 12 and 13 fail.
    if (lowest > highest) {
        errors.push_back(
                fmt::format("steady top: the frames' highest painted rows run from {} to {}", highest, lowest));
    }
}

// A sheet of equal cells: each must hold some paint and keep a clear border one pixel wide, so
// that it can be cut out without bringing in its neighbour. A cell width of zero or less turns the
// rule off.
void check_cells(const PictureRule& rule, const Image& image, std::vector<std::string>& errors) {
    if (rule.cell_w <= 0) return;
    if (image.width() % rule.cell_w != 0 || image.height() % rule.cell_h != 0) {
        errors.push_back(
                fmt::format("cells {} x {}: the sheet is not a whole number of cells", rule.cell_w, rule.cell_h));
        return;
    }
    for (int cy = 0; cy < image.height() / rule.cell_h; ++cy) {
        for (int cx = 0; cx < image.width() / rule.cell_w; ++cx) {
            const PixelRect cell{cx * rule.cell_w, cy * rule.cell_h, rule.cell_w, rule.cell_h};
            const std::string name = fmt::format("cell column {} row {}", cx, cy);
            if (count_painted(image, cell) == 0) {
                errors.push_back(name + ": empty");
                continue;
            }
            // Counts the cell without its outermost ring of pixels, for example 62 x 62 of 64 x
            // 64. If the full count is larger, some paint lies on that ring.
            const int inner = count_painted(image, {cell.x + 1, cell.y + 1, cell.w - 2, cell.h - 2});
            if (count_painted(image, cell) != inner) errors.push_back(name + ": the painting touches the cell's edge");
        }
    }
}

} // namespace

namespace {

// How different the last column (or row) is from the first, against how different neighbouring columns
// are inside: a seam passes when it is no jump above the busier inner pairs. Sparse pictures (a few
// glints on clear water) are judged by their busy pairs, not by the empty ones.
//
// The whole edge is compared first, then short stretches of it: a shape cut off at one edge spans only
// a few pixels of a long edge and vanishes in its average. A stretch is judged only where both sides
// are painted, since a thin stroke lying along the edge on clear ground looks exactly like a cut one;
// where paint meets paint, the colours must carry on.
bool seam_matches(int lines, int length, const std::function<Rgba(int line, int along)>& pixel) {
    // Holds one difference for each pixel of each line against the same pixel of the next. Working
    // them out once lets the overlapping stretches below reuse them.
    std::vector<double> steps(static_cast<std::size_t>(lines) * length);
    for (int line = 0; line < lines; ++line) {
        // The last line wraps round to the first, so the last row of the table is the seam itself.
        const int next = (line + 1) % lines;
        for (int i = 0; i < length; ++i) {
            steps[static_cast<std::size_t>(line) * length + i] = pixel_difference(pixel(line, i), pixel(next, i));
        }
    }
    // Averages each pair of lines over the given stretch and sets the wrapped pair against the
    // others. Needs at least two lines, or there would be no inner pair to compare with;
    // is_seamless() makes sure of three.
    auto stretch_matches = [&](int from, int count) {
        std::vector<double> inner;
        inner.reserve(static_cast<std::size_t>(lines));
        double seam = 0.0;
        for (int line = 0; line < lines; ++line) {
            const auto first = steps.begin() + static_cast<std::ptrdiff_t>(line) * length + from;
            const double mean = std::accumulate(first, first + count, 0.0) / count;
            if (line + 1 < lines)
                inner.push_back(mean);
            else
                seam = mean;
        }
        std::sort(inner.begin(), inner.end());
        // The 95th percentile, not the maximum, so a few abrupt lines do not excuse a bad seam.
        // With 64 lines there are 63 inner pairs and index 58 is taken, leaving the four busiest
        // out.
        const double busy = inner[static_cast<std::size_t>((inner.size() - 1) * 0.95)];
        // The added 2 lets flat areas pass with slight noise: a busy value of 0 allows a seam of
        // 2, a value of 10 allows 22.
        return seam <= 2.0 * busy + 2.0;
    };
    auto both_sides_painted = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            if (!painted(pixel(lines - 1, i)) || !painted(pixel(0, i))) return false;
        }
        return true;
    };
    if (!stretch_matches(0, length)) return false;
    // A sixteenth of the edge, held between 2 and 16 pixels: 8 for an edge of 128, 16 for one of
    // 512.
    const int stretch = std::clamp(length / 16, 2, 16);
    for (int from = 0;; from += std::max(1, stretch / 2)) {
        // Stretches overlap by about half, so a cut shape is not split between two of them. The
        // last is pulled back to end at the edge's end: for length 100 the stretch is 6, and after
        // 93 comes 94, not 96.
        from = std::min(from, length - stretch);
        if (both_sides_painted(from, stretch) && !stretch_matches(from, stretch)) return false;
        if (from + stretch >= length) return true;
    }
}

} // namespace

// Tests the left edge against the right and the top against the bottom; the two lambdas only swap
// which coordinate is the line. Areas under 3 pixels either way are refused, as they have too few
// inner lines to compare. The area must lie inside the picture.
bool AssetChecker::is_seamless(const Image& image, PixelRect area) {
    if (area.w < 3 || area.h < 3) return false;
    const bool across =
            seam_matches(area.w, area.h, [&](int column, int row) { return image.at(area.x + column, area.y + row); });
    const bool down =
            seam_matches(area.h, area.w, [&](int row, int column) { return image.at(area.x + column, area.y + row); });
    return across && down;
}

// Returns one text per broken rule, without the picture's path, which check() puts in front. The
// warnings carry the path already. Size is checked even for an empty picture; a blank one stops
// after that single message, since the other rules would only repeat it.
std::vector<std::string> AssetChecker::picture_failures(const PictureRule& rule, const Image& image,
                                                        std::vector<std::string>* warnings) {
    std::vector<std::string> errors;
    check_size(rule, image, errors, warnings);
    if (image.empty()) return errors;
    if (count_painted(image, {0, 0, image.width(), image.height()}) == 0) {
        errors.push_back("content: the picture is blank");
        return errors;
    }
    // Stricter than the painted test: an alpha of 254 already counts as not opaque.
    if (rule.opaque) {
        const auto clear =
                std::count_if(image.pixels().begin(), image.pixels().end(), [](const Rgba& p) { return p.a != 255; });
        if (clear > 0) errors.push_back(fmt::format("opaque: {} pixels are not fully opaque", clear));
    }
    if (rule.seamless && !is_seamless(image, {0, 0, image.width(), image.height()})) {
        errors.push_back("seamless: the edges do not meet when tiled");
    }
    check_band(rule, image, errors);
    check_region(rule, image, errors);
    check_cells(rule, image, errors);
    check_steady_top(rule, image, errors);
    return errors;
}

// Walks the stream frame by frame, each header giving the distance to the next. Anything that
// breaks the chain gives nullopt: a wrong sync, another MPEG version or layer, a change of rate or
// channels midway, or a last frame cut short. One to three stray bytes at the end are ignored,
// being too few for a header.
std::optional<Mp3Summary> AssetChecker::read_mp3(const std::vector<std::uint8_t>& bytes) {
    // Both tables are indexed by header bits. A zero marks an index that gives no usable value,
    // and the loop rejects it before the rate is used as a divisor.
    static constexpr int KBPS[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static constexpr int RATES[4] = {44100, 48000, 32000, 0};
    std::size_t at = 0;
    if (bytes.size() >= 10 && bytes[0] == 'I' && bytes[1] == 'D' && bytes[2] == '3') {
        // The ID3v2 size keeps 7 bits in each byte, so bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257.
        const std::size_t tag = (std::size_t{bytes[6]} & 0x7f) << 21 | (std::size_t{bytes[7]} & 0x7f) << 14 |
                                (std::size_t{bytes[8]} & 0x7f) << 7 | (std::size_t{bytes[9]} & 0x7f);
        // The tag size leaves out the 10-byte header and, where the flag is set, the 10-byte
        // footer. A size that points past the end leaves no frames, which gives nullopt below.
        at = 10 + tag + ((bytes[5] & 0x10) != 0 ? 10 : 0);
    }
    Mp3Summary summary;
    int frames = 0;
    while (at + 4 <= bytes.size()) {
        // An ID3v1 tag closes the file, so it is a normal end and not a broken frame.
        if (bytes[at] == 'T' && bytes[at + 1] == 'A' && bytes[at + 2] == 'G') break;
        const std::uint8_t b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
        // The mask ignores the lowest bit, which only tells whether a checksum follows, so 0xfa
        // and 0xfb are both accepted.
        const bool mpeg1_layer3 = bytes[at] == 0xff && (b1 & 0xfe) == 0xfa;
        const int kbps = KBPS[b2 >> 4], rate = RATES[(b2 >> 2) & 3];
        if (!mpeg1_layer3 || kbps == 0 || rate == 0) return std::nullopt;
        // Only mode 3 is mono; stereo, joint stereo and dual channel all count as two.
        const int channels = (b3 >> 6) == 3 ? 1 : 2;
        if (frames == 0) {
            summary.sample_rate = rate;
            summary.channels = channels;
        } else if (rate != summary.sample_rate || channels != summary.channels) {
            return std::nullopt;
        }
        // Whole bytes, rounded down, plus the padding byte if its bit is set: 128 kbps at 44100 Hz
        // gives 417, or 418 with padding.
        const std::size_t length = 144000u * kbps / rate + ((b2 >> 1) & 1);
        if (at + length > bytes.size()) return std::nullopt;
        // The encoder's info frame at the start carries no sound.
        const std::size_t info = at + 4 + (channels == 1 ? 17 : 32);
        const bool info_frame = frames == 0 && info + 4 <= bytes.size() &&
                                (std::equal(bytes.begin() + info, bytes.begin() + info + 4, "Xing") ||
                                 std::equal(bytes.begin() + info, bytes.begin() + info + 4, "Info"));
        // An MPEG-1 Layer III frame holds 1152 samples per channel, about 26 ms at 44100 Hz.
        if (!info_frame) summary.seconds += 1152.0 / rate;
        ++frames;
        at += length;
    }
    // A file with nothing but the info frame has a frame but no sound, so it is refused too.
    if (frames == 0 || summary.seconds == 0.0) return std::nullopt;
    return summary;
}

namespace {

// Returns nullopt if the file cannot be opened or a read fails. An empty file is not a failure
// here and gives an empty vector, which read_mp3() then rejects.
std::optional<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[65536];
    std::size_t count = 0;
    while ((count = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + count);
    // fread returns 0 both at the end and on an error, so the flag tells them apart. It must be
    // read before fclose ends the stream.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

// The game loads the cast sound whole and streams the tunes; both must be 44.1 kHz MPEG audio.
void check_mp3(const std::string& root, const std::string& relative, int channels, CheckReport& report,
               const std::function<void(const Mp3Summary&)>& check_length) {
    const std::optional<std::vector<std::uint8_t>> bytes = read_bytes(root + "/" + relative);
    if (!bytes) {
        report.errors.push_back(relative + ": mp3: cannot be read");
        return;
    }
    const std::optional<Mp3Summary> mp3 = AssetChecker::read_mp3(*bytes);
    if (!mp3) {
        report.errors.push_back(relative + ": mp3: not a whole MPEG-1 Layer III stream");
        return;
    }
    if (mp3->sample_rate != 44100 || mp3->channels != channels) {
        report.errors.push_back(fmt::format("{}: format: {} Hz, {} channels, must be 44100 Hz {}", relative,
                                            mp3->sample_rate, mp3->channels, channels == 1 ? "mono" : "stereo"));
        return;
    }
    // Reached only with the right rate and channels. The caller decides what a wrong length means:
    // a warning for sounds, an error for music.
    check_length(*mp3);
}

// Checks one sound by the format its rule names. It counts as checked once the file exists, even
// if it then fails.
void check_sound(const std::string& root, const SoundRule& rule, CheckReport& report) {
    const std::string path = root + "/" + rule.path;
    if (!std::filesystem::exists(path)) {
        report.errors.push_back(rule.path + ": missing (the bake makes every sound)");
        return;
    }
    ++report.checked;
    if (rule.mp3) {
        // Sounds are mono. The length may differ by 15 percent but at least by 0.08 s: a 0.3 s
        // sound gets 0.08 s, a 2 s one gets 0.3 s.
        check_mp3(root, rule.path, 1, report, [&](const Mp3Summary& mp3) {
            // The encoder pads a frame or two at each end.
            if (std::abs(mp3.seconds - rule.seconds) > std::max(0.08, rule.seconds * 0.15)) {
                report.warnings.push_back(fmt::format("{}: length {:.3f} s differs from the listed {:.2f} s", rule.path,
                                                      mp3.seconds, rule.seconds));
            }
        });
        return;
    }
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // On success SDL hands over a buffer that has to be freed. The branches below therefore do not
    // return but run on to SDL_FreeWAV at the end.
    if (SDL_LoadWAV(path.c_str(), &spec, &buffer, &length) == nullptr) {
        report.errors.push_back(rule.path + ": wav: cannot be read: " + SDL_GetError());
        return;
    }
    // This view of the bytes holds only for 16-bit little-endian audio, so no sample is read until
    // the format test has passed.
    const auto* samples = reinterpret_cast<const Sint16*>(buffer);
    const std::size_t count = length / 2;
    if (spec.freq != 44100 || spec.channels != 1 || spec.format != AUDIO_S16LSB) {
        report.errors.push_back(fmt::format("{}: format: {} Hz, {}-bit{}, {} channels, must be 44100 Hz 16-bit mono",
                                            rule.path, spec.freq, SDL_AUDIO_BITSIZE(spec.format),
                                            SDL_AUDIO_ISBIGENDIAN(spec.format) ? " big-endian" : "", spec.channels));
    } else if (count == 0) {
        report.errors.push_back(rule.path + ": wav: no samples");
    } else {
        int peak = 0;
        // Widened to int because the lowest sample, -32768, has a magnitude that does not fit in
        // 16 bits.
        for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // The floor of 1 keeps the logarithm away from zero; pure silence comes out near -90 dBFS
        // and fails the peak test.
        const double peak_db = 20.0 * std::log10(std::max(peak, 1) / 32767.0);
        // Accepts -1.1 to -0.9 dBFS, a peak sample of roughly 29200.
        if (std::abs(peak_db + 1.0) > 0.1) {
            report.errors.push_back(fmt::format("{}: peak: {:.2f} dBFS, must be -1 dBFS", rule.path, peak_db));
        }
        // The first sample must have a magnitude of at least 16: 15 * 2048 = 30720 is below 32767,
        // 16 * 2048 = 32768 is not.
        if (std::abs(samples[0]) * 2048 < 32767) {
            report.errors.push_back(rule.path + ": leading silence: the first sample is below the noise floor");
        }
        const double seconds = static_cast<double>(count) / 44100.0;
        // The same 15 percent as for MP3, but with a floor of only 0.02 s, since a WAV has no
        // encoder padding.
        if (std::abs(seconds - rule.seconds) > std::max(0.02, rule.seconds * 0.15)) {
            report.warnings.push_back(fmt::format("{}: length {:.3f} s differs from the listed {:.2f} s", rule.path,
                                                  seconds, rule.seconds));
        }
    }
    SDL_FreeWAV(buffer);
}

} // namespace

CheckReport AssetChecker::check(const std::string& root) {
    CheckReport report;
    std::set<std::string> known;
    for (const PictureRule& rule : AssetManifest::pictures()) {
        // Entered before the file is looked for, so the set holds each listed path whatever
        // becomes of its file.
        known.insert(rule.path);
        const std::string path = root + "/" + rule.path;
        if (!std::filesystem::exists(path)) {
            // The bake makes the generated pictures, so a missing one is an error. The others go
            // on a separate list of pictures still to be made.
            if (rule.generated)
                report.errors.push_back(rule.path + ": missing (the bake paints it)");
            else
                report.missing.push_back(rule.path);
            continue;
        }
        const std::optional<Image> image = rule.svg ? Image::load_svg(path) : Image::load(path);
        ++report.checked;
        if (!image) {
            report.errors.push_back(rule.path + ": cannot be read as a picture");
            continue;
        }
        // The failures come without a path, so it is added here; warnings go straight into the
        // report.
        for (const std::string& failure : picture_failures(rule, *image, &report.warnings)) {
            report.errors.push_back(rule.path + ": " + failure);
        }
    }
    for (const SoundRule& rule : AssetManifest::sounds()) check_sound(root, rule, report);
    for (const std::string& track : AssetManifest::music()) {
        if (!std::filesystem::exists(root + "/" + track)) {
            report.errors.push_back(track + ": missing (the bake composes it)");
            continue;
        }
        ++report.checked;
        // Music must be stereo, and unlike for sounds a length outside the limits is an error.
        check_mp3(root, track, 2, report, [&](const Mp3Summary& mp3) {
            if (mp3.seconds < AssetManifest::MUSIC_MIN_SECONDS || mp3.seconds > AssetManifest::MUSIC_MAX_SECONDS) {
                report.errors.push_back(fmt::format("{}: length: {:.1f} s, must be {:.0f} to {:.0f} s", track,
                                                    mp3.seconds, AssetManifest::MUSIC_MIN_SECONDS,
                                                    AssetManifest::MUSIC_MAX_SECONDS));
            }
        });
    }
    // Fonts are only looked for; their content is not read.
    for (const std::string& font : AssetManifest::fonts()) {
        if (!std::filesystem::exists(root + "/" + font))
            report.errors.push_back(font + ": missing (copied at configure)");
        else
            ++report.checked;
    }
    // A picture the game never asks for is usually a misspelt name.
    for (const char* folder : {"art", "assets"}) {
        const std::filesystem::path base = std::filesystem::path(root) / folder;
        std::error_code error;
        // The overload with an error code does not throw, so a folder that is absent is simply
        // passed over.
        if (!std::filesystem::is_directory(base, error)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(base, error)) {
            // The comparison is exact, so only the lower-case extension is looked at.
            if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
            // Made relative to the root and given forward slashes on every platform, so that it
            // can match the paths in the manifest.
            const std::string relative = std::filesystem::relative(entry.path(), root).generic_string();
            if (!known.contains(relative)) report.warnings.push_back(relative + ": not a picture the game loads");
        }
    }
    return report;
}

// Prints the findings with the errors last, just above the totals, so they are easy to find after
// a long list. The return value is the report's own verdict.
bool AssetChecker::check_tree(const std::string& root) {
    const CheckReport report = check(root);
    for (const std::string& missing : report.missing) std::printf("not made yet: %s\n", missing.c_str());
    for (const std::string& warning : report.warnings) std::printf("warning: %s\n", warning.c_str());
    for (const std::string& error : report.errors) std::printf("FAIL %s\n", error.c_str());
    std::printf("velmora-bake check: %d files checked, %zu pictures not made yet, %zu warnings, %zu failures\n",
                report.checked, report.missing.size(), report.warnings.size(), report.errors.size());
    return report.ok();
}
