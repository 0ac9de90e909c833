#include "engine/render/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define VELMORA_FONT_PREAD 1
#endif

#include "engine/core/strings.h"
#include "engine/render/data_root.h"

namespace engine {

namespace {

// The size opened to check a face when it is loaded: the theme's default, so the check is not wasted.
constexpr int PROBE_SIZE = 16;
constexpr int ATLAS_PADDING = 1;
// A page starts small and doubles as glyphs arrive (wider first, then taller) up to the largest size, after
// which another page opens. The HUD alone uses a dozen size and outline pairs, each with its own atlas, and
// a title of a few large glyphs needs a corner of what a full page would hold.
constexpr int ATLAS_FIRST_PAGE = 256;
constexpr int ATLAS_LARGEST_PAGE = 2048;

struct AtlasShelf {
    int y = 0;
    int height = 0; // padding below included
    int x = 0;      // first free column
};

// One page of an atlas, packed in shelves: rows of glyphs left to right, each row as tall as the glyph that
// opened it. A glyph keeps its pixel position when the page grows, so text recorded earlier, whose UVs are
// atlas pixels, still finds it.
struct AtlasPage {
    std::shared_ptr<Texture> texture;
    std::vector<AtlasShelf> shelves;
    int bottom = ATLAS_PADDING; // first row below the shelves

    struct Spot {
        int x = 0;
        int y = 0;
    };

    static AtlasPage make(int w, int h) {
        int size = ATLAS_FIRST_PAGE;
        while (size < ATLAS_LARGEST_PAGE && size < std::max(w, h) + 2 * ATLAS_PADDING) size *= 2;
        AtlasPage page;
        page.texture = Texture::from_pixels(std::max(size, w + 2 * ATLAS_PADDING),
                                            std::max(size, h + 2 * ATLAS_PADDING), {}, "font-atlas");
        return page;
    }

    // Where a w x h glyph goes, growing the page when it is full; nullopt once it is full at its largest.
    std::optional<Spot> place(int w, int h) {
        const int need_w = w + ATLAS_PADDING, need_h = h + ATLAS_PADDING;
        while (true) {
            const int width = texture->get_width(), height = texture->get_height();
            // The least tall shelf with room, so small marks do not fill the rows tall glyphs need.
            AtlasShelf* best = nullptr;
            for (AtlasShelf& shelf : shelves) {
                if (shelf.height >= need_h && shelf.x + need_w <= width && (!best || shelf.height < best->height)) {
                    best = &shelf;
                }
            }
            if (best == nullptr && bottom + need_h <= height && ATLAS_PADDING + need_w <= width) {
                best = &shelves.emplace_back(AtlasShelf{bottom, need_h, ATLAS_PADDING});
                bottom += need_h;
            }
            if (best != nullptr) {
                Spot spot{best->x, best->y};
                best->x += need_w;
                return spot;
            }
            if (!grow()) return std::nullopt;
        }
    }

    bool grow() {
        TexturePixels& pixels = *texture->shared_pixels();
        int width = pixels.width, height = pixels.height;
        if (width <= height && width < ATLAS_LARGEST_PAGE) {
            width *= 2;
        } else if (height < ATLAS_LARGEST_PAGE) {
            height *= 2;
        } else {
            return false;
        }
        std::vector<std::uint8_t> grown(std::size_t(width) * height * 4, 0);
        for (int y = 0; y < pixels.height; ++y) {
            auto row = pixels.rgba.begin() + std::ptrdiff_t(std::size_t(y) * pixels.width * 4);
            std::copy(row, row + pixels.width * 4, grown.begin() + std::ptrdiff_t(std::size_t(y) * width * 4));
        }
        pixels.rgba = std::move(grown);
        pixels.width = width;
        pixels.height = height;
        ++pixels.version;
        return true;
    }
};

bool ensure_ttf() {
    if (TTF_WasInit() > 0) return true;
    return TTF_Init() == 0;
}

bool file_readable(const std::string& path) {
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// Big-endian reads at any offset of an open font file; a read past the end or a failed seek reports false.
class FontFileReader {
public:
    explicit FontFileReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~FontFileReader() {
        if (file_) std::fclose(file_);
    }
    FontFileReader(const FontFileReader&) = delete;
    FontFileReader& operator=(const FontFileReader&) = delete;

    bool is_open() const { return file_ != nullptr; }
    bool read(std::uint32_t offset, std::uint8_t* out, std::size_t size) {
        return file_ && std::fseek(file_, long(offset), SEEK_SET) == 0 && std::fread(out, 1, size, file_) == size;
    }
    std::optional<std::uint32_t> u32(std::uint32_t offset) {
        std::uint8_t b[4];
        if (!read(offset, b, 4)) return std::nullopt;
        return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    }
    std::optional<std::uint16_t> u16(std::uint32_t offset) {
        std::uint8_t b[2];
        if (!read(offset, b, 2)) return std::nullopt;
        return std::uint16_t((b[0] << 8) | b[1]);
    }

private:
    std::FILE* file_;
};

constexpr std::uint32_t tag(const char (&name)[5]) {
    return (std::uint32_t(std::uint8_t(name[0])) << 24) | (std::uint32_t(std::uint8_t(name[1])) << 16) |
           (std::uint32_t(std::uint8_t(name[2])) << 8) | std::uint32_t(std::uint8_t(name[3]));
}

// Where the table `wanted` of the face whose table directory starts at `face` begins; 0 when the face has no
// such table or its directory cannot be read.
std::uint32_t find_table(FontFileReader& file, std::uint32_t face, std::uint32_t wanted) {
    auto tables = file.u16(face + 4);
    if (!tables) return 0;
    for (std::uint32_t k = 0; k < *tables; ++k) {
        const std::uint32_t record = face + 12 + 16 * k;
        auto name = file.u32(record);
        if (!name) return 0;
        if (*name == wanted) return file.u32(record + 8).value_or(0);
    }
    return 0;
}

// The family name of the face whose table directory starts at `face`, as FreeType reports it: the
// typographic family (name 16) when there is one, else the family (name 1); English Windows names first,
// then Mac Roman ones. Empty when the name table is missing or damaged.
std::string read_family_name(FontFileReader& file, std::uint32_t face) {
    const std::uint32_t name_table = find_table(file, face, tag("name"));
    if (name_table == 0) return {};
    auto count = file.u16(name_table + 2);
    auto strings = file.u16(name_table + 4);
    if (!count || !strings) return {};

    // Best record so far: lower rank wins (typographic before plain family, Windows English before Mac).
    int best_rank = 99;
    std::uint16_t best_length = 0, best_offset = 0;
    bool best_utf16 = false;
    for (std::uint32_t k = 0; k < *count; ++k) {
        std::uint8_t r[12];
        if (!file.read(name_table + 6 + 12 * k, r, sizeof r)) return {};
        auto field = [&](int at) { return std::uint16_t((r[at] << 8) | r[at + 1]); };
        const std::uint16_t platform = field(0), encoding = field(2), language = field(4), name_id = field(6);
        if (name_id != 16 && name_id != 1) continue;
        int rank = -1;
        if (platform == 3 && (encoding == 1 || encoding == 10) && language == 0x0409) rank = 0;
        if (platform == 1 && encoding == 0 && language == 0) rank = 1;
        if (rank < 0) continue;
        rank += name_id == 16 ? 0 : 2;
        if (rank < best_rank) {
            best_rank = rank;
            best_length = field(8);
            best_offset = field(10);
            best_utf16 = platform == 3;
        }
    }
    if (best_rank == 99 || best_length == 0) return {};
    std::uint8_t raw[256];
    const std::size_t length = std::min<std::size_t>(best_length, sizeof raw);
    if (!file.read(name_table + *strings + best_offset, raw, length)) return {};
    std::string name;
    if (!best_utf16) {
        // Family names are ASCII in practice; anything else in Mac Roman is not worth a table.
        for (std::size_t k = 0; k < length; ++k) name.push_back(raw[k] < 0x80 ? char(raw[k]) : '?');
        return name;
    }
    for (std::size_t k = 0; k + 1 < length; k += 2) {
        char32_t unit = char32_t((raw[k] << 8) | raw[k + 1]);
        if (unit >= 0xD800 && unit <= 0xDBFF && k + 3 < length) {
            const char32_t low = char32_t((raw[k + 2] << 8) | raw[k + 3]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                k += 2;
            }
        }
        utf8_append(name, unit);
    }
    return name;
}

// Where each face's table directory starts, in index order: one face for a plain font file, each face of a
// collection; none for a file these readers do not know.
std::vector<std::uint32_t> read_face_offsets(FontFileReader& file) {
    // Collections hold a handful of faces; a count past this is a damaged file, not a bigger collection.
    constexpr std::uint32_t MAX_FACES = 64;
    std::vector<std::uint32_t> faces;
    auto kind = file.u32(0);
    if (!kind) return faces;
    if (*kind == tag("ttcf")) {
        auto count = file.u32(8);
        if (!count || *count > MAX_FACES) return faces;
        for (std::uint32_t k = 0; k < *count; ++k) {
            auto face = file.u32(12 + 4 * k);
            if (!face) return {};
            faces.push_back(*face);
        }
    } else if (*kind == 0x00010000u || *kind == tag("OTTO") || *kind == tag("true")) {
        faces.push_back(0);
    }
    return faces;
}

// The family name of every face of a font file, in index order, read from the name tables alone. Opening a
// face of a CJK collection parses the whole face (millions of instructions each), where the names are a few
// hundred bytes. Empty when the file is no font file these readers know.
std::vector<std::string> read_face_families(const std::string& path) {
    FontFileReader file(path);
    std::vector<std::string> families;
    for (std::uint32_t face : read_face_offsets(file)) families.push_back(read_family_name(file, face));
    return families;
}

// Whether a face has the kerning table FreeType reads pairs from. The CJK faces keep their spacing in the
// positioning table instead, which FreeType's pair kerning never reads: asking it costs two glyph loads per
// pair of characters and always answers 0.
bool face_has_pair_kerning(const std::string& path, long face_index) {
    FontFileReader file(path);
    const std::vector<std::uint32_t> faces = read_face_offsets(file);
    if (face_index < 0 || std::size_t(face_index) >= faces.size()) return true;
    return find_table(file, faces[std::size_t(face_index)], tag("kern")) != 0;
}

} // namespace

// A face file opened once for the life of the font, with the one SDL_ttf font of its face that every size and
// outline shares: FreeType keeps megabytes of a CJK face's tables for each face it opens, and the HUD alone
// asks for a dozen sizes. Where the system allows, the file is read at the reader's own offset, so only what
// FreeType copies out is resident; elsewhere it is read into memory once.
class Font::FaceFile {
public:
    static std::shared_ptr<FaceFile> open(const std::string& path, long face_index) {
        auto file = std::shared_ptr<FaceFile>(new FaceFile());
        file->face_index_ = face_index;
        file->kerns_ = face_has_pair_kerning(path, face_index);
#ifdef VELMORA_FONT_PREAD
        file->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file->fd_ < 0 || ::fstat(file->fd_, &info) != 0 || info.st_size <= 0) return nullptr;
        file->size_ = std::size_t(info.st_size);
#else
        file->data_ = SDL_LoadFile(path.c_str(), &file->size_);
        // SDL reads memory through an int length.
        if (file->data_ == nullptr || file->size_ == 0 || file->size_ > std::size_t(INT32_MAX)) return nullptr;
#endif
        return file;
    }
    ~FaceFile() {
        // The font reads through the file, so it closes first.
        if (font_) TTF_CloseFont(font_);
#ifdef VELMORA_FONT_PREAD
        if (fd_ >= 0) ::close(fd_);
#else
        SDL_free(data_);
#endif
    }
    FaceFile(const FaceFile&) = delete;
    FaceFile& operator=(const FaceFile&) = delete;

    // Whether the face has pairs FreeType can kern.
    bool kerns() const { return kerns_; }

    // The face at `size` with a stroke of `outline` pixels (0 for none), set on the shared font as each
    // caller asks: what it answers holds until another size or outline is asked for. Null when the face does
    // not open or take the size.
    TTF_Font* at(int size, int outline) const {
        if (!font_) {
            if (open_tried_) return nullptr;
            open_tried_ = true;
            SDL_RWops* stream = make_stream();
            font_ = stream ? TTF_OpenFontIndexRW(stream, 1, size, face_index_) : nullptr;
            if (!font_) return nullptr;
            TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
            font_size_ = size;
        }
        if (size != font_size_) {
            if (TTF_SetFontSize(font_, size) != 0) return nullptr;
            font_size_ = size;
        }
        if (outline != font_outline_) {
            TTF_SetFontOutline(font_, outline);
            font_outline_ = outline;
        }
        return font_;
    }

private:
    FaceFile() = default;

#ifdef VELMORA_FONT_PREAD
    // FreeType reads a face a few bytes at a time, thousands of times while it opens and for the glyphs after,
    // so the file's blocks read last are kept (512 KiB a face, each block in a slot of its own; twice that
    // saved only a few hundred reads of the CJK face as the title opens); a read longer than a block goes to
    // the file whole.
    static constexpr std::size_t BLOCK = 4096;
    static constexpr std::size_t SLOTS = 128;
    struct Block {
        Sint64 index = -1;
        std::size_t size = 0;
        char bytes[BLOCK];
    };
    struct Cursor {
        const FaceFile* file = nullptr;
        Sint64 at = 0;
    };
    static Cursor& cursor(SDL_RWops* stream) { return *static_cast<Cursor*>(stream->hidden.unknown.data1); }

    std::size_t read_file(char* out, std::size_t wanted, Sint64 at) const {
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = ::pread(fd_, out + got, wanted - got, off_t(at + Sint64(got)));
            if (n <= 0) break;
            got += std::size_t(n);
        }
        return got;
    }

    std::size_t read(char* out, std::size_t wanted, Sint64 at) const {
        if (wanted > BLOCK) return read_file(out, wanted, at);
        std::size_t got = 0;
        while (got < wanted) {
            const Sint64 index = (at + Sint64(got)) / Sint64(BLOCK);
            Block& block = blocks_[std::size_t(index) % SLOTS];
            if (block.index != index) {
                block.size = read_file(block.bytes, BLOCK, index * Sint64(BLOCK));
                block.index = index;
            }
            const std::size_t from = std::size_t(at + Sint64(got) - index * Sint64(BLOCK));
            if (from >= block.size) break;
            const std::size_t n = std::min(wanted - got, block.size - from);
            std::copy_n(block.bytes + from, n, out + got);
            got += n;
        }
        return got;
    }

    SDL_RWops* make_stream() const {
        SDL_RWops* stream = SDL_AllocRW();
        if (stream == nullptr) return nullptr;
        stream->type = SDL_RWOPS_UNKNOWN;
        stream->hidden.unknown.data1 = new Cursor{this, 0};
        stream->size = [](SDL_RWops* rw) -> Sint64 { return Sint64(cursor(rw).file->size_); };
        stream->seek = [](SDL_RWops* rw, Sint64 offset, int whence) -> Sint64 {
            Cursor& c = cursor(rw);
            const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? c.at : Sint64(c.file->size_);
            if (base + offset < 0) return SDL_SetError("seek before the start of a font file");
            c.at = base + offset;
            return c.at;
        };
        stream->read = [](SDL_RWops* rw, void* out, size_t size, size_t count) -> size_t {
            Cursor& c = cursor(rw);
            if (size == 0 || count == 0) return 0;
            const std::size_t got = c.file->read(static_cast<char*>(out), size * count, c.at);
            c.at += Sint64(got);
            return got / size;
        };
        stream->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
        stream->close = [](SDL_RWops* rw) -> int {
            delete static_cast<Cursor*>(rw->hidden.unknown.data1);
            SDL_FreeRW(rw);
            return 0;
        };
        return stream;
    }

    int fd_ = -1;
    mutable std::vector<Block> blocks_ = std::vector<Block>(SLOTS);
#else
    SDL_RWops* make_stream() const { return SDL_RWFromConstMem(data_, int(size_)); }

    void* data_ = nullptr;
#endif
    std::size_t size_ = 0;
    long face_index_ = 0;
    bool kerns_ = true;
    mutable TTF_Font* font_ = nullptr;
    mutable bool open_tried_ = false;
    mutable int font_size_ = 0;
    mutable int font_outline_ = 0;
};

struct Font::Instance {
    struct Glyph {
        int advance = 0;
        bool provided = false;
    };
    const FaceFile* file = nullptr;
    int size = 0;
    int outline = 0;
    // The face opened and takes the size.
    bool ok = false;
    // FreeType reads the file for every lookup; text is laid out every time a label or a world mark is
    // recorded, so what a glyph is and how far it advances is asked once.
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, int> kerning;

    // The shared face, set to this instance's size and outline.
    TTF_Font* font() const { return ok ? file->at(size, outline) : nullptr; }

    const Glyph& glyph(char32_t c) {
        auto it = glyphs.find(c);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        if (TTF_Font* font = this->font()) {
            g.provided = TTF_GlyphIsProvided32(font, c) != 0;
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
        }
        return glyphs.emplace(c, g).first->second;
    }
    int kern(char32_t a, char32_t b) {
        std::uint64_t key = (std::uint64_t(a) << 32) | b;
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        TTF_Font* font = ok && file->kerns() ? this->font() : nullptr;
        int k = font ? TTF_GetFontKerningSizeGlyphs32(font, a, b) : 0;
        kerning.emplace(key, k);
        return k;
    }
};

struct Font::Atlas {
    std::vector<AtlasPage> pages;
    std::unordered_map<std::uint64_t, AtlasGlyph> glyphs;
};

int font_outline_radius(int outline_size) { return outline_size <= 0 ? 0 : (outline_size + 1) / 2; }

std::shared_ptr<Font> Font::load(const std::string& path, int face_index, const std::string& fallback_path) {
    if (!ensure_ttf()) return nullptr;
    std::shared_ptr<Font> font(new Font());
    font->path_ = path;
    font->face_index_ = face_index;
    // Opening the face tells whether it loads at all; the instance is kept for the theme's default size
    // rather than opened a second time.
    if (!font->instance(PROBE_SIZE, 0, false)->ok) return nullptr;
    if (!fallback_path.empty() && file_readable(fallback_path)) font->fallback_path_ = fallback_path;
    return font;
}

int Font::find_face_index(const std::string& collection, std::string_view family) {
    const std::vector<std::string> families = read_face_families(collection);
    int partial = -1;
    for (std::size_t index = 0; index < families.size(); ++index) {
        if (families[index] == family) return int(index);
        if (partial < 0 && families[index].find(family) != std::string::npos) partial = int(index);
    }
    return partial;
}

std::shared_ptr<Font> Font::load_default(const std::string& data_root) {
    std::string root = data_root.empty() ? default_data_root() : data_root;
    const std::string candidates[] = {
            resolve_data_path("assets/fonts/NotoSansCJK-Bold.ttc", root),
            resolve_data_path("assets/fonts/NotoSansCJK-Regular.ttc", root),
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
            "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
    };
    const std::string fallbacks[] = {
            resolve_data_path("assets/fonts/DejaVuSans-Bold.ttf", root),
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    };
    std::string fallback;
    for (const std::string& f : fallbacks) {
        if (file_readable(f)) {
            fallback = f;
            break;
        }
    }
    for (const std::string& path : candidates) {
        if (!file_readable(path)) continue;
        // The collection's first face is the Japanese one; its glyph forms differ from the Chinese ones.
        int index = find_face_index(path, "Noto Sans CJK SC");
        if (index < 0) continue;
        if (auto font = load(path, index, fallback)) return font;
    }
    return nullptr;
}

Font::~Font() = default;

Font::Instance* Font::instance(int size, int outline, bool fallback) const {
    size = std::max(1, size);
    auto key = std::make_tuple(size, outline, fallback);
    auto it = instances_.find(key);
    if (it != instances_.end()) return it->second.get();
    auto inst = std::make_unique<Instance>();
    inst->size = size;
    inst->outline = outline;
    if (ensure_ttf()) {
        inst->file = face_file(fallback);
        inst->ok = inst->file && inst->file->at(size, outline) != nullptr;
    }
    Instance* raw = inst.get();
    instances_.emplace(key, std::move(inst));
    return raw;
}

const Font::FaceFile* Font::face_file(bool fallback) const {
    bool& tried = fallback ? fallback_file_tried_ : main_file_tried_;
    std::shared_ptr<FaceFile>& file = fallback ? fallback_file_ : main_file_;
    if (!tried) {
        tried = true;
        const std::string& path = fallback ? fallback_path_ : path_;
        if (!path.empty()) {
            file = FaceFile::open(path, fallback ? 0 : face_index_);
            ++file_open_count_;
        }
    }
    return file.get();
}

std::string Font::get_family_name() const {
    Instance* inst = instance(PROBE_SIZE, 0, false);
    TTF_Font* font = inst->font();
    const char* name = font ? TTF_FontFaceFamilyName(font) : nullptr;
    return name ? name : "";
}

double Font::get_ascent(int size) const {
    Instance* inst = instance(size, 0, false);
    TTF_Font* font = inst->font();
    return font ? TTF_FontAscent(font) : 0.0;
}

double Font::get_descent(int size) const {
    Instance* inst = instance(size, 0, false);
    TTF_Font* font = inst->font();
    return font ? -TTF_FontDescent(font) : 0.0;
}

double Font::get_height(int size) const { return get_ascent(size) + get_descent(size); }

double Font::get_line_height(int size) const {
    Instance* inst = instance(size, 0, false);
    TTF_Font* font = inst->font();
    return font ? TTF_FontLineSkip(font) : 0.0;
}

bool Font::has_glyph(char32_t code_point) const {
    if (instance(PROBE_SIZE, 0, false)->glyph(code_point).provided) return true;
    return !fallback_path_.empty() && instance(PROBE_SIZE, 0, true)->glyph(code_point).provided;
}

double Font::glyph_advance(char32_t c, bool fallback, int size) const {
    return instance(size, 0, fallback)->glyph(c).advance;
}

void Font::layout_line(std::string_view line, int size, std::vector<GlyphPlacement>& out) const {
    out.clear();
    Instance* main = instance(size, 0, false);
    Instance* fb = fallback_path_.empty() ? nullptr : instance(size, 0, true);
    double pen = 0.0;
    char32_t previous = 0;
    bool previous_fallback = false;
    std::size_t offset = 0;
    while (offset < line.size()) {
        const Utf8Decoded decoded = utf8_decode(line, offset);
        offset += decoded.length;
        const char32_t c = decoded.code_point;
        if (c == '\r' || c == '\n') continue;
        const Instance::Glyph* g = &main->glyph(c);
        bool use_fallback = false;
        if (!g->provided && fb && fb->ok && fb->glyph(c).provided) {
            use_fallback = true;
            g = &fb->glyph(c);
        }
        if (previous != 0 && previous_fallback == use_fallback) pen += (use_fallback ? fb : main)->kern(previous, c);
        out.push_back(GlyphPlacement{c, pen, double(g->advance), use_fallback});
        pen += g->advance;
        previous = c;
        previous_fallback = use_fallback;
    }
}

double Font::get_string_width(std::string_view text, int size) const {
    std::vector<GlyphPlacement>& glyphs = measure_scratch_;
    double widest = 0.0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        layout_line(text.substr(start, end - start), size, glyphs);
        if (!glyphs.empty()) widest = std::max(widest, glyphs.back().x + glyphs.back().advance);
        if (end >= text.size()) break;
        start = end + 1;
    }
    return widest;
}

Vector2 Font::get_string_size(std::string_view text, int size) const {
    std::size_t lines = 1 + std::size_t(std::count(text.begin(), text.end(), '\n'));
    double height = get_height(size) + double(lines - 1) * get_line_height(size);
    return {get_string_width(text, size), height};
}

Font::Atlas& Font::atlas(int size, int outline, int raster_size) const {
    auto key = std::make_tuple(size, outline, raster_size);
    auto it = atlases_.find(key);
    if (it == atlases_.end()) it = atlases_.emplace(key, std::make_unique<Atlas>()).first;
    return *it->second;
}

const AtlasGlyph& Font::get_atlas_glyph(char32_t code_point, bool fallback, int size, int outline,
                                        int raster_size) const {
    Atlas& a = atlas(size, outline, raster_size);
    std::uint64_t key = std::uint64_t(code_point) | (fallback ? (1ull << 32) : 0ull);
    auto it = a.glyphs.find(key);
    if (it != a.glyphs.end()) return it->second;
    AtlasGlyph& glyph = a.glyphs[key];

    // The outline is a stroke width in canvas units; at a larger raster it thickens with the glyphs.
    int radius = 0;
    if (outline > 0) {
        radius = std::max(1, int(std::lround(font_outline_radius(outline) * double(raster_size) / std::max(1, size))));
    }
    Instance* plain = instance(raster_size, 0, fallback);
    Instance* drawn = radius > 0 ? instance(raster_size, radius, fallback) : plain;
    if (!plain->ok || !drawn->ok || code_point == ' ' || code_point == 0x3000) return glyph;

    // The plain and the stroked glyph are the one face set two ways, so each is asked for as it is used.
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(plain->font(), code_point, &minx, &maxx, &miny, &maxy, &advance);
    const double plain_ascent = TTF_FontAscent(plain->font());
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(drawn->font(), code_point, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return glyph;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return glyph;

    // SDL_ttf puts the pen at max(0, -minx) and the baseline at the plain ascent, both pushed in by the
    // outline radius; crop to the inked pixels and keep the offsets from that origin.
    double pen_x = std::max(0, -minx) + radius;
    double baseline_y = plain_ascent + radius;
    SDL_LockSurface(surface);
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= 0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        std::optional<AtlasPage::Spot> spot;
        if (!a.pages.empty()) spot = a.pages.back().place(w, h);
        // A fresh page is made large enough for the glyph, so it always takes it.
        if (!spot) {
            a.pages.push_back(AtlasPage::make(w, h));
            spot = a.pages.back().place(w, h);
        }
        TexturePixels& page = *a.pages.back().texture->shared_pixels();
        for (int y = 0; y < h; ++y) {
            const auto* src = static_cast<const std::uint8_t*>(surface->pixels) + std::size_t(y0 + y) * surface->pitch +
                              std::size_t(x0) * 4;
            std::uint8_t* dst = &page.rgba[(std::size_t(spot->y + y) * page.width + spot->x) * 4];
            std::copy(src, src + std::size_t(w) * 4, dst);
        }
        ++page.version;
        glyph.page = int(a.pages.size()) - 1;
        glyph.x = spot->x;
        glyph.y = spot->y;
        glyph.width = w;
        glyph.height = h;
        glyph.left = x0 - pen_x;
        glyph.top = baseline_y - y0;
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return glyph;
}

TextureRef Font::get_atlas_page(int size, int outline, int raster_size, int page) const {
    Atlas& a = atlas(size, outline, raster_size);
    if (page < 0 || page >= int(a.pages.size())) return nullptr;
    return a.pages[std::size_t(page)].texture;
}

} // namespace engine
