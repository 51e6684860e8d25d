/*
 * Asks fontconfig for its fonts in order of preference for Japanese and picks the first whose
 * language coverage or name marks it as Japanese. The tooltip half puts that family ahead of those
 * the tooltip font already lists, so characters the Japanese face lacks can still come from the
 * old ones. A failed lookup yields an empty name, which leaves the tooltip font unchanged.
 */
#include "platform/qt/JapaneseFont.h"

#include <fontconfig/fontconfig.h>

#include <QStringList>
#include <QToolTip>

#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

bool Covers(FcLangSet* languages, const char* language)
{
    // Just an exact match counts: a set with zh-tw but not zh-cn answers FcLangDifferentTerritory
    // for zh-cn, which is why the caller asks about both.
    return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual;
}

}  // namespace

QString JapaneseFamily()
{
    std::unique_ptr<FcPattern, PatternDeleter> wanted(
        FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    if (!wanted || !FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern)) {
        return QString();
    }
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
        FcFontSort(nullptr, wanted.get(), FcFalse, nullptr, &result));
    if (!sorted) {
        return QString();
    }
    // A Chinese face covers Japanese too, with other glyphs for the same
    // characters: made for Japanese is covering it and no Chinese, or a
    // pan-CJK face's Japanese cut.
    for (int i = 0; i < sorted->nfont; ++i) {
        FcLangSet* languages = nullptr;
        FcChar8* family = nullptr;
        if (FcPatternGetLangSet(sorted->fonts[i], FC_LANG, 0, &languages) != FcResultMatch
            || FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch
            || !Covers(languages, "ja")) {
            continue;
        }
        // family points into a pattern that sorted frees on return, so the name is copied out
        // here.
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(family));
        if (name.endsWith(QStringLiteral(" JP"))
            || (!Covers(languages, "zh-cn") && !Covers(languages, "zh-tw"))) {
            return name;
        }
    }
    return QString();
}

void UseJapaneseFontForTips()
{
    const QString japanese = JapaneseFamily();
    if (japanese.isEmpty()) {
        return;
    }
    QFont font = QToolTip::font();
    QStringList families = font.families();
    // With an empty list, prepending alone would lose the family the font had.
    if (families.isEmpty()) {
        families.append(font.family());
    }
    families.prepend(japanese);
    font.setFamilies(families);
    QToolTip::setFont(font);
}

}  // namespace platform
