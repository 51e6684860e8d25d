// The program's texts are Japanese: whatever the locale, they are drawn in
// a face made for Japanese, not in the locale's choice for the same code
// points (a Chinese face under zh_CN draws other glyphs for them).
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// The first family fontconfig offers for Japanese (":lang=ja") whose face
// is made for it: it covers Japanese and no Chinese, or it is a pan-CJK
// face's Japanese cut ("… JP"); empty when none is.
QString JapaneseFamily();

// Tooltips in JapaneseFamily() first, then in the family they had; as they
// were when there is no such family.
void UseJapaneseFontForTips();

}  // namespace platform
