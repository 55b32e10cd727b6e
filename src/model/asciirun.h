#pragma once

#include <QtAlgorithms>
#include <QtGlobal>

#include <cstring>

// VARNOKE_ASCII_PLAIN, defined before the include, asks for the plain words (a test compares the two).
#if !defined(VARNOKE_ASCII_PLAIN)                                                                            \
    && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#include <emmintrin.h>
#define VARNOKE_ASCII_SSE2 1
#endif

// The runs of ASCII that make up most of a page's markup, converted many units at a time. Each
// function stops at the first unit that is not ASCII (or at the end) and leaves the rest, one
// unit at a time, to its codec. SSE2 where the compiler offers it, plain words elsewhere.
namespace AsciiRun {
// The two forms have names of their own, so that both may be linked into one program.
#ifdef VARNOKE_ASCII_SSE2
inline namespace Sse2 {
#else
inline namespace Plain {
#endif

#ifndef VARNOKE_ASCII_SSE2
    // The bits of an 8-byte word of Unit that are set only where a unit is not ASCII.
    template <typename Unit>
    inline constexpr quint64 NonAsciiBits = sizeof(Unit) == 1 ? 0x8080808080808080ULL : 0xFF80FF80FF80FF80ULL;

    // Advances p over whole 8-byte words that are all ASCII, handing each word's first unit to
    // take (inlined: a copy, or nothing for a count).
    template <typename Unit, typename Take> inline void AsciiWords(const Unit *&p, const Unit *end, Take take)
    {
        constexpr qsizetype units = 8 / sizeof(Unit);
        while (end - p >= units) {
            quint64 word;
            std::memcpy(&word, p, 8);
            if (word & NonAsciiBits<Unit>)
                break;
            take(p);
            p += units;
        }
    }
#endif

    // Copies the ASCII bytes at p as UTF-16 units to out, advancing both.
    inline void Widen(const uchar *&p, const uchar *end, char16_t *&out)
    {
#ifdef VARNOKE_ASCII_SSE2
        const __m128i zero = _mm_setzero_si128();
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const int high = _mm_movemask_epi8(bytes);
            if (high != 0) {
                const int ascii = int(qCountTrailingZeroBits(quint32(high)));
                for (int k = 0; k < ascii; ++k)
                    *out++ = p[k];
                p += ascii;
                return;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            p += 16;
            out += 16;
        }
#else
        AsciiWords(p, end, [&out](const uchar *word) {
            for (int k = 0; k < 8; ++k)
                out[k] = word[k];
            out += 8;
        });
#endif
        while (p < end && *p < 0x80)
            *out++ = *p++;
    }

    // The number of ASCII bytes at p.
    inline qsizetype Bytes(const uchar *p, const uchar *end)
    {
        const uchar *const start = p;
#ifdef VARNOKE_ASCII_SSE2
        while (end - p >= 16) {
            const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
            if (high != 0)
                return p - start + qsizetype(qCountTrailingZeroBits(quint32(high)));
            p += 16;
        }
#else
        AsciiWords(p, end, [](const uchar *) {});
#endif
        while (p < end && *p < 0x80)
            ++p;
        return p - start;
    }

    // Copies the ASCII units at in as bytes to out, advancing both.
    inline void Narrow(const char16_t *&in, const char16_t *end, char *&out)
    {
#ifdef VARNOKE_ASCII_SSE2
        const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - in >= 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 8));
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), nonAscii);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, zero)) != 0xFFFF)
                break;
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_packus_epi16(a, b));
            in += 16;
            out += 16;
        }
#else
        AsciiWords(in, end, [&out](const char16_t *word) {
            for (int k = 0; k < 4; ++k)
                out[k] = char(word[k]);
            out += 4;
        });
#endif
        while (in < end && *in < 0x80)
            *out++ = char(*in++);
    }

    // The number of ASCII units at in.
    inline qsizetype Units(const char16_t *in, const char16_t *end)
    {
        const char16_t *const start = in;
#ifdef VARNOKE_ASCII_SSE2
        const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        while (end - in >= 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(a, nonAscii), zero)) != 0xFFFF)
                break;
            in += 8;
        }
#else
        AsciiWords(in, end, [](const char16_t *) {});
#endif
        while (in < end && *in < 0x80)
            ++in;
        return in - start;
    }

} // inline namespace
} // namespace AsciiRun
