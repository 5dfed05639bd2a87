#include "platform/db/TextCompare.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace db {
namespace {

// Decodes one UTF-8 code point; advances p. Bad bytes come back as themselves.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end) {
    unsigned c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    for (int i = 0; i < extra && p < end && (*p & 0xC0) == 0x80; ++i)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

inline char32_t foldCase(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return QChar::toLower(c);
}

// Sort folding: lower case, accented Latin letters to their base letter.
// Returns up to two folded units in out; the count.
inline int sortFold(char32_t c, char32_t out[2]) {
    if (c < 0x80) {
        out[0] = (c >= 'A' && c <= 'Z') ? c + 32 : c;
        return 1;
    }
    c = QChar::toLower(c);
    if (c >= 0xE0 && c <= 0xFF) {
        static const char base[] = "aaaaaaaceeeeiiiidnooooo/ouuuuyty";
        if (c == 0xE6) {
            out[0] = 'a';
            out[1] = 'e';
            return 2;
        }
        if (c == 0xFE) {
            out[0] = 't';
            out[1] = 'h';
            return 2;
        }
        if (c == 0xF7) {
            out[0] = c;
            return 1;
        }
        out[0] = char32_t(base[c - 0xE0]);
        return 1;
    }
    if (c == 0xDF) {
        out[0] = 's';
        out[1] = 's';
        return 2;
    }
    out[0] = c;
    return 1;
}

struct SortStream {
    const unsigned char* p;
    const unsigned char* end;
    char32_t buf[2];
    int n = 0, i = 0;
    bool next(char32_t& c) {
        if (i < n) {
            c = buf[i++];
            return true;
        }
        if (p >= end) return false;
        n = sortFold(nextCodePoint(p, end), buf);
        i = 1;
        c = buf[0];
        return true;
    }
};

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb) {
    // Equal bytes fold equally: the comparison starts at the character where
    // the two first differ (names sorted side by side share long beginnings).
    int gleich = 0;
    const int kuerzer = std::min(na, nb);
    while (gleich < kuerzer && a[gleich] == b[gleich]) ++gleich;
    const auto folgeByte = [](const unsigned char* t, int n, int i) {
        return i < n && (t[i] & 0xC0) == 0x80;
    };
    while (gleich > 0 && (folgeByte(a, na, gleich) || folgeByte(b, nb, gleich))) --gleich;
    SortStream sa{a + gleich, a + na, {}, 0, 0}, sb{b + gleich, b + nb, {}, 0, 0};
    for (;;) {
        char32_t ca, cb;
        bool ha = sa.next(ca), hb = sb.next(cb);
        if (!ha || !hb) {
            if (ha != hb) return ha ? 1 : -1;
            break;
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // Equal when folded: fall back to the bytes so the order is stable.
    if (gleich < kuerzer) {
        const int r = std::memcmp(a + gleich, b + gleich, size_t(kuerzer - gleich));
        if (r != 0) return r < 0 ? -1 : 1;
    }
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

int collationCallback(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), na,
                       static_cast<const unsigned char*>(b), nb);
}

// A compiled LIKE pattern: case-folded code points with wildcard markers.
struct Pattern {
    enum Kind : char32_t { Any = 0xFFFFFFF0, One = 0xFFFFFFF1 };
    std::vector<char32_t> units;
    // The folded letters of the text matched; the pattern belongs to one
    // statement, so to one thread at a time.
    mutable std::vector<char32_t> folded;
};

Pattern compilePattern(const unsigned char* p, int n, char32_t esc, bool hasEsc) {
    Pattern pat;
    const unsigned char* end = p + n;
    while (p < end) {
        char32_t c = nextCodePoint(p, end);
        if (hasEsc && c == esc && p < end) {
            pat.units.push_back(foldCase(nextCodePoint(p, end)));
        } else if (c == '%') {
            if (pat.units.empty() || pat.units.back() != Pattern::Any)
                pat.units.push_back(Pattern::Any);
        } else if (c == '_') {
            pat.units.push_back(Pattern::One);
        } else {
            pat.units.push_back(foldCase(c));
        }
    }
    return pat;
}

bool matchPattern(const Pattern& pat, const unsigned char* s, int n) {
    const unsigned char* end = s + n;
    size_t pn = pat.units.size();
    const char32_t* pu = pat.units.data();
    // The letters before the first wildcard match one for one, without a
    // buffer: a name search ("Mü%") is decided here for nearly every row.
    while (pn > 0 && pu[0] < Pattern::Any) {
        if (s >= end) return false;
        const char32_t c = *s < 0x80 ? foldCase(*s++) : foldCase(nextCodePoint(s, end));
        if (c != pu[0]) return false;
        ++pu;
        --pn;
    }
    if (pn == 0) return s >= end;
    if (pn == 1 && pu[0] == Pattern::Any) return true;
    // The rest is folded only as far as the match looks at it, into room
    // for a letter per byte. A pattern opening with "%" looks at the letters
    // up to its match anyway; they are folded in one go.
    std::vector<char32_t>& text = pat.folded;
    if (text.size() < size_t(end - s)) text.resize(size_t(end - s));
    char32_t* const t = text.data();
    size_t tn = 0;
    const auto falten = [&] {
        t[tn++] = *s < 0x80 ? foldCase(*s++) : foldCase(nextCodePoint(s, end));
    };
    if (pu[0] == Pattern::Any)
        while (s < end) falten();
    size_t ti = 0, pi = 0, starP = SIZE_MAX, starT = 0;
    for (;;) {
        // The match moves on by one letter at most, so one more is enough.
        if (ti == tn) {
            if (s >= end) break;
            falten();
        }
        if (pi < pn && pu[pi] == Pattern::Any) {
            // A last "%" takes whatever text is left.
            if (pi + 1 == pn) return true;
            starP = pi++;
            starT = ti;
        } else if (pi < pn && (pu[pi] == Pattern::One || pu[pi] == t[ti])) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < pn && pu[pi] == Pattern::Any) ++pi;
    return pi == pn;
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    bool hasEsc = false;
    if (argc == 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        int en = sqlite3_value_bytes(argv[2]);
        const unsigned char* ee = e + en;
        if (en == 0 || (esc = nextCodePoint(e, ee), e != ee)) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEsc = true;
    }
    auto* pat = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!pat) {
        pat = new Pattern(
            compilePattern(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]), esc, hasEsc));
        sqlite3_set_auxdata(ctx, 0, pat, [](void* v) { delete static_cast<Pattern*>(v); });
        pat = static_cast<Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!pat) {  // auxdata refused (e.g. out of memory): compile per call
            Pattern local = compilePattern(sqlite3_value_text(argv[0]),
                                           sqlite3_value_bytes(argv[0]), esc, hasEsc);
            sqlite3_result_int(ctx, matchPattern(local, sqlite3_value_text(argv[1]),
                                                 sqlite3_value_bytes(argv[1])));
            return;
        }
    }
    sqlite3_result_int(
        ctx, matchPattern(*pat, sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1])));
}

// Every code point that folds to `folded`: the letters a typed letter
// matches. Built once from the whole code space.
const std::vector<char32_t>& foldVariants(char32_t folded) {
    static const auto table = [] {
        std::unordered_map<char32_t, std::vector<char32_t>> t;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c == 0xD800) c = 0xE000;  // surrogates are no letters of their own
            const char32_t f = foldCase(c);
            if (f != c) t[f].push_back(c);
        }
        for (auto& [f, v] : t) {
            if (foldCase(f) == f) v.push_back(f);
            std::sort(v.begin(), v.end());
        }
        return t;
    }();
    static const std::vector<char32_t> none;
    const auto it = table.find(folded);
    return it == table.end() ? none : it->second;
}

// The next code point in binary (UTF-8) order; 0 past the last one.
char32_t nextCodePointAfter(char32_t c) {
    if (c == 0xD7FF) return 0xE000;
    return c >= 0x10FFFF ? 0 : c + 1;
}

}  // namespace

void registerTextFunctions(sqlite3* db) {
    sqlite3_create_collation(db, kCollation, SQLITE_UTF8, nullptr, collationCallback);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr);
}

int jetCompareUtf8(const void* a, int na, const void* b, int nb) {
    return compareUtf8(static_cast<const unsigned char*>(a), na,
                       static_cast<const unsigned char*>(b), nb);
}

int jetCompare(const QString& a, const QString& b) {
    QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), ua.size(),
                       reinterpret_cast<const unsigned char*>(ub.constData()), ub.size());
}

QString likeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') out += u'\\';
        out += c;
    }
    return out;
}

QString likeFold(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const char32_t f = foldCase(c);
        if (QChar::requiresSurrogates(f)) {
            out += QChar(QChar::highSurrogate(f));
            out += QChar(QChar::lowSurrogate(f));
        } else {
            out += QChar(char16_t(f));
        }
    }
    return out;
}

std::vector<TextRange> likePrefixRanges(const QString& prefix, int maxRanges) {
    std::vector<std::vector<char32_t>> stems{{}};
    for (char32_t c : prefix.toUcs4()) {
        const char32_t f = foldCase(c);
        std::vector<char32_t> variants = foldVariants(f);
        if (variants.empty()) variants.push_back(c);  // folds to itself only
        if (stems.size() * variants.size() > size_t(std::max(1, maxRanges))) break;
        std::vector<std::vector<char32_t>> longer;
        longer.reserve(stems.size() * variants.size());
        for (const auto& stem : stems)
            for (char32_t v : variants) {
                longer.push_back(stem);
                longer.back().push_back(v);
            }
        stems = std::move(longer);
    }
    std::vector<TextRange> ranges;
    if (stems.front().empty()) return ranges;
    ranges.reserve(stems.size());
    for (auto& stem : stems) {
        QString from = QString::fromUcs4(stem.data(), qsizetype(stem.size()));
        stem.back() = nextCodePointAfter(stem.back());
        if (stem.back() == 0) return {};  // no bound above the last code point
        ranges.push_back({std::move(from), QString::fromUcs4(stem.data(), qsizetype(stem.size()))});
    }
    return ranges;
}

}  // namespace db
