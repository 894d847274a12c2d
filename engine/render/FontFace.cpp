/*
 * Opens font files held in memory with FreeType and ties a HarfBuzz font to each opened face. open
 * takes the bytes through a fixed order of steps (face, size, character map, HarfBuzz font, line
 * metrics), and a failure at one of them gives up the half-made object, whose destructor frees
 * what exists so far. indexNamed looks through a collection with short-lived faces of its own.
 */
#include "render/FontFace.h"

#include <hb-ft.h>

#include <algorithm>

#include "platform/Log.h"

namespace gust {

FreeTypeLibrary::FreeTypeLibrary() {
    if (FT_Init_FreeType(&lib) != 0) {
        lib = nullptr;
        log("Text: FreeType could not start; labels stay empty");
    }
}

FreeTypeLibrary::~FreeTypeLibrary() {
    if (lib) FT_Done_FreeType(lib);
}

std::shared_ptr<FontFace> FontFace::open(std::shared_ptr<FreeTypeLibrary> library, FontBytes bytes,
                                         const std::string& path, int faceIndex, long size64,
                                         std::string* error) {
    auto fail = [&](const char* why) -> std::shared_ptr<FontFace> {
        if (error) *error = why;
        return nullptr;
    };
    if (!library || !library->lib) return fail("no FreeType");
    if (!bytes || bytes->empty()) return fail("empty file");
    // FreeType reads the upper half of the index as a variation instance.
    if (faceIndex < 0 || faceIndex > 0xFFFF) return fail("no such face");
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<FontFace> f(new FontFace);
    f->library_ = std::move(library);
    f->bytes_ = std::move(bytes);
    f->path_ = path;
    f->faceIndex_ = faceIndex;
    FT_Error opened = FT_New_Memory_Face(f->library_->lib, f->bytes_->data(),
                                         FT_Long(f->bytes_->size()), faceIndex, &f->face_);
    if (opened != 0) {
        // Cleared so that the destructor does not try to close a face that never opened.
        f->face_ = nullptr;
        if (faceIndex > 0 && opened == FT_Err_Invalid_Argument) return fail("no such face");
        return fail("not a font FreeType can read");
    }
    if (!FT_IS_SCALABLE(f->face_)) return fail("not a scalable font");
    // A width of 0 means the same as the height, and at 72 dpi one point is one pixel, so size64
    // acts directly as 1/64 pixels: 800 is 12.5 pixels.
    if (FT_Set_Char_Size(f->face_, 0, size64, 72, 72) != 0) return fail("cannot set the size");
    // Some fonts carry no Unicode map as the default; pick it when there is one.
    FT_Select_Charmap(f->face_, FT_ENCODING_UNICODE);
    // HarfBuzz takes its scale from the face when the font is created, so the size must be set
    // before this. The new font holds its own reference to the face.
    f->hbFont_ = hb_ft_font_create_referenced(f->face_);
    if (!f->hbFont_) return fail("HarfBuzz cannot use the font");
    hb_ft_font_set_load_flags(f->hbFont_, kGlyphLoadFlags);
    const FT_Size_Metrics& m = f->face_->size->metrics;
    f->ascender_ = float(m.ascender) / 64.f;
    // FreeType gives the descender as a negative number in 1/64 pixel: -192 becomes 3 pixels below
    // the baseline.
    f->descender_ = float(-m.descender) / 64.f;
    if (f->ascender_ <= 0) f->ascender_ = float(size64) / 64.f * 0.8f;
    if (f->descender_ < 0) f->descender_ = 0;
    return f;
}

int FontFace::indexNamed(const FreeTypeLibrary& library, const FontBytes& bytes,
                         const std::string& name) {
    if (!library.lib || !bytes || bytes->empty()) return -1;
    auto openFace = [&](FT_Long index, FT_Face* face) {
        return FT_New_Memory_Face(library.lib, bytes->data(), FT_Long(bytes->size()), index,
                                  face) == 0;
    };
    FT_Face face = nullptr;
    if (!openFace(-1, &face)) return -1;  // index -1 only counts the faces
    // The limit matches open, which takes indexes up to 0xFFFF.
    const FT_Long count = std::min<FT_Long>(face->num_faces, 0x10000);
    FT_Done_Face(face);
    for (FT_Long i = 0; i < count; ++i) {
        if (!openFace(i, &face)) continue;
        // The names belong to the face, so they are copied before it is closed.
        std::string family = face->family_name ? face->family_name : "";
        std::string style = face->style_name ? face->style_name : "";
        FT_Done_Face(face);
        // A family name alone matches the first face of that family, whatever its style.
        if (!family.empty() && (name == family || name == family + " " + style)) return int(i);
    }
    return -1;
}

FontFace::~FontFace() {
    // The HarfBuzz font goes first and gives back its reference, then the face closes. The bytes
    // and the library are members, released after this body, so both outlast the face.
    if (hbFont_) hb_font_destroy(hbFont_);
    if (face_) FT_Done_Face(face_);
}

}  // namespace gust
