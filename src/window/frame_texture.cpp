#include "window/frame_texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
// A build can leave the vector path out (WRENCHBAY_PIXEL_VECTORS) so that the tests run the
// table loop a processor without SSSE3 runs.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && \
    !defined(WB_PIXELS_WITHOUT_VECTORS) && !defined(WB_PIXELS_WITHOUT_AVX2)
#include <immintrin.h>
#define WB_ROWS_SSSE3 1
#endif

namespace wb {
namespace {

// Changed rows closer than this are uploaded as one block: a lock and an upload cost more
// than converting the few unchanged rows between them.
constexpr int kRowsBridged = 8;

std::size_t RowStart(int y) {
  return static_cast<std::size_t>(y) * kScreenWidth;
}

// The columns a conversion works on come in blocks of this many.
constexpr int kColumnBlock = 16;
static_assert(kScreenWidth % kColumnBlock == 0);

// Rows waiting to be uploaded as one block, and the columns drawn on in any of them, widened
// to whole column blocks.
template <typename Upload>
class PendingRows {
 public:
  explicit PendingRows(Upload upload) : upload_(upload) {}
  void Add(int y, int left, int right) {
    if (top_ >= 0 && y - bottom_ > kRowsBridged) Flush();
    if (top_ < 0) {
      top_ = y;
      left_ = kScreenWidth;
      right_ = -1;
    }
    bottom_ = y;
    left_ = std::min(left_, left / kColumnBlock * kColumnBlock);
    right_ = std::max(right_, (right / kColumnBlock + 1) * kColumnBlock - 1);
  }
  void Flush() {
    if (top_ >= 0) upload_(top_, bottom_, left_, right_);
    top_ = -1;
  }

 private:
  Upload upload_;
  int top_ = -1, bottom_ = -1, left_ = 0, right_ = -1;
};

// `count` pixels, a multiple of kColumnBlock.
void ConvertRowByTable(const uint8_t* in, uint32_t* out, const uint32_t* argbOfIndex, int count) {
  for (int x = 0; x < count; ++x) out[x] = argbOfIndex[in[x]];
}

#if defined(WB_ROWS_SSSE3)
// Sixteen pixels at a time: the blue, green and red bytes of the first sixteen colours are
// looked up by byte shuffles and interleaved into ARGB. A block with an index of 16 or more
// (the 256-colour surface) goes through the whole table instead.
[[gnu::target("ssse3")]] void ConvertRowBy16Colours(const uint8_t* in, uint32_t* out,
                                                    const uint32_t* argbOfIndex, int count) {
  alignas(16) uint8_t blues[16], greens[16], reds[16];
  for (int i = 0; i < 16; ++i) {
    blues[i] = static_cast<uint8_t>(argbOfIndex[i]);
    greens[i] = static_cast<uint8_t>(argbOfIndex[i] >> 8);
    reds[i] = static_cast<uint8_t>(argbOfIndex[i] >> 16);
  }
  const __m128i blue = _mm_load_si128(reinterpret_cast<const __m128i*>(blues));
  const __m128i green = _mm_load_si128(reinterpret_cast<const __m128i*>(greens));
  const __m128i red = _mm_load_si128(reinterpret_cast<const __m128i*>(reds));
  const __m128i opaque = _mm_set1_epi8(static_cast<char>(0xFF));
  const __m128i high = _mm_set1_epi8(static_cast<char>(0xF0));
  for (int x = 0; x < count; x += 16) {
    const __m128i indices = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(indices, high), _mm_setzero_si128())) !=
        0xFFFF) {
      for (int i = x; i < x + 16; ++i) out[i] = argbOfIndex[in[i]];
      continue;
    }
    const __m128i b = _mm_shuffle_epi8(blue, indices);
    const __m128i g = _mm_shuffle_epi8(green, indices);
    const __m128i r = _mm_shuffle_epi8(red, indices);
    const __m128i bgLow = _mm_unpacklo_epi8(b, g), bgHigh = _mm_unpackhi_epi8(b, g);
    const __m128i raLow = _mm_unpacklo_epi8(r, opaque), raHigh = _mm_unpackhi_epi8(r, opaque);
    auto* target = reinterpret_cast<__m128i*>(out + x);
    _mm_storeu_si128(target, _mm_unpacklo_epi16(bgLow, raLow));
    _mm_storeu_si128(target + 1, _mm_unpackhi_epi16(bgLow, raLow));
    _mm_storeu_si128(target + 2, _mm_unpacklo_epi16(bgHigh, raHigh));
    _mm_storeu_si128(target + 3, _mm_unpackhi_epi16(bgHigh, raHigh));
  }
}
#endif

using ConvertRow = void (*)(const uint8_t*, uint32_t*, const uint32_t*, int);

ConvertRow RowConverter() {
#if defined(WB_ROWS_SSSE3)
  static const ConvertRow converter =
      __builtin_cpu_supports("ssse3") ? ConvertRowBy16Colours : ConvertRowByTable;
  return converter;
#else
  return ConvertRowByTable;
#endif
}

}  // namespace

FrameTexture::FrameTexture(SDL_Renderer* renderer) {
  texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               kScreenWidth, kScreenHeight);
}

FrameTexture::~FrameTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
}

bool FrameTexture::TakeColours(const Surface& surface) {
  std::array<Rgb6, 256> palette;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = surface.ShownColor(static_cast<int>(i));
  }
  if (hasFrame_ && palette == shownPalette_) return false;
  shownPalette_ = palette;
  for (std::size_t i = 0; i < argbOfIndex_.size(); ++i) {
    const Rgb6 c = palette[i];
    argbOfIndex_[i] = 0xFF000000u | uint32_t{Expand6To8(c.r)} << 16 |
                      uint32_t{Expand6To8(c.g)} << 8 | uint32_t{Expand6To8(c.b)};
  }
  return true;
}

bool FrameTexture::TakeRow(const Surface& surface, int y, int left, int right) {
  const std::size_t start = RowStart(y) + static_cast<std::size_t>(left);
  const auto count = static_cast<std::size_t>(right - left + 1);
  uint8_t* shown = shownPixels_.data() + start;
  const uint8_t* drawn = surface.Pixels() + start;
  if (std::memcmp(shown, drawn, count) == 0) return false;
  std::memcpy(shown, drawn, count);
  return true;
}

bool FrameTexture::Update(const Surface& surface) {
  if (!texture_) return false;
  const SurfaceChanges& changes = surface.Changes();
  const bool first = !hasFrame_;
  const bool everyRow = (first || changes.PaletteChanged()) && TakeColours(surface);
  hasFrame_ = true;
  bool changed = false;
  if (everyRow) {
    std::memcpy(shownPixels_.data(), surface.Pixels(), shownPixels_.size());
    UploadRows(0, kScreenHeight - 1, 0, kScreenWidth - 1);
    changed = true;
  } else {
    // Screens often draw rows again as they were: those are left alone. Only the columns
    // drawn on can differ from those shown.
    PendingRows pending(
        [this](int top, int bottom, int left, int right) { UploadRows(top, bottom, left, right); });
    changes.ForEachRun([&](int top, int bottom) {
      for (int y = top; y <= bottom; ++y) {
        const int left = changes.Left(y), right = changes.Right(y);
        if (left > right || !TakeRow(surface, y, left, right)) continue;
        pending.Add(y, left, right);
        changed = true;
      }
    });
    pending.Flush();
  }
  surface.ResetChanges();
  return changed;
}

// The locked area is write-only: every pixel of it is written. The rows SDL gives are
// 4-byte aligned, as an ARGB texture's rows are.
void FrameTexture::UploadRows(int top, int bottom, int left, int right) {
  const SDL_Rect area{left, top, right - left + 1, bottom - top + 1};
  void* pixels = nullptr;
  int pitch = 0;
  // A texture that cannot be written now is written whole at the next update.
  if (SDL_LockTexture(texture_, &area, &pixels, &pitch) != 0) {
    hasFrame_ = false;
    return;
  }
  const ConvertRow convert = RowConverter();
  for (int y = top; y <= bottom; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                            static_cast<std::ptrdiff_t>(y - top) * pitch);
    convert(shownPixels_.data() + RowStart(y) + left, out, argbOfIndex_.data(), area.w);
  }
  SDL_UnlockTexture(texture_);
}

}  // namespace wb
