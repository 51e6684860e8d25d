#include "platform/Texts.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <cstdlib>

#include "platform/TextLanguage.h"

namespace platform {

namespace {

// The program's English translation, a resource of the program's own
// (what the tests' tools link has none, and keeps the originals).
constexpr const char* kEnglishTranslation = ":/i18n/sntp-clock_en.qm";
constexpr const char* kTextContext = "sntp-clock";

// Chosen once, at the first text: the environment a desktop starts the
// program in does not change under it.
struct Translation {
    QTranslator english;
    bool inEnglish = false;

    Translation()
    {
        const LocaleNames names{std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                std::getenv("LANG"), std::getenv("LANGUAGE")};
        inEnglish = LanguageOfLocale(names) == TextLanguage::kEnglish
            && english.load(QString::fromLatin1(kEnglishTranslation));
    }
};

const Translation& Chosen()
{
    static const Translation translation;
    return translation;
}

}  // namespace

std::string TranslatedText(int, const char* original)
{
    if (!Chosen().inEnglish) {
        return original;
    }
    const QString text = Chosen().english.translate(kTextContext, original);
    return text.isEmpty() ? std::string(original) : text.toStdString();
}

std::string LongDateText(int year, int month, int day)
{
    if (!Chosen().inEnglish) {
        return std::string();
    }
    return QLocale::system().toString(QDate(year, month, day), QLocale::LongFormat).toStdString();
}

}  // namespace platform
