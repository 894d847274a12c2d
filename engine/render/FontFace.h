#pragma once
// One font file opened at one pixel size: the FreeType face and the HarfBuzz font shaping with
// it. Only the text code includes this header; the rest of the engine sees FontFacePtr.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gust {

// Keeps the FreeType library alive for as long as any face made from it.
struct FreeTypeLibrary {
    FT_Library lib = nullptr;
    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

using FontBytes = std::shared_ptr<const std::vector<uint8_t>>;

class FontFace {
public:
    // Face `faceIndex` of the bytes (a collection holds several faces, numbered from 0) at
    // `size64`, the pixel size in 1/64 pixel. Returns a null handle (and sets `error`, when
    // given) when the bytes hold no such face or it is not a font FreeType can scale.
    static std::shared_ptr<FontFace> open(std::shared_ptr<FreeTypeLibrary> library, FontBytes bytes,
                                          const std::string& path, int faceIndex, long size64,
                                          std::string* error = nullptr);
    // The index of the first face of the bytes whose family name, or family and style name
    // ("Noto Sans CJK SC" or "Noto Sans CJK SC Bold"), is `name`; -1 when there is none.
    static int indexNamed(const FreeTypeLibrary& library, const FontBytes& bytes,
                          const std::string& name);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    FT_Face ft() const { return face_; }
    FT_Library library() const { return library_->lib; }
    hb_font_t* hb() const { return hbFont_; }
    const std::string& path() const { return path_; }
    int faceIndex() const { return faceIndex_; }
    std::string familyName() const { return face_->family_name ? face_->family_name : ""; }
    bool hasGlyph(char32_t cp) const { return FT_Get_Char_Index(face_, cp) != 0; }
    // Pixels, both positive: above and below the baseline.
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }

private:
    FontFace() = default;
    std::shared_ptr<FreeTypeLibrary> library_;
    FontBytes bytes_;  // FreeType reads the face from this memory
    std::string path_;
    int faceIndex_ = 0;
    FT_Face face_ = nullptr;
    hb_font_t* hbFont_ = nullptr;
    float ascender_ = 0, descender_ = 0;
};

// Glyph loading shared by shaping and rasterizing, so that advances and outlines agree.
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;

}  // namespace gust
