#include "services/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kaln {

namespace {
// The catalogues of the parts of Qt the program shows: the widgets and dialogs.
const char* const CATALOGUES[] = {"qtbase"};
} // namespace

bool QtTranslations::follow(const std::string& language) {
    if (language == language_)
        return true;
    // Removed from the application as they go.
    installed_.clear();
    language_ = language;
    if (language == "en")
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool found = true;
    for (const char* catalogue : CATALOGUES) {
        auto translator = std::make_unique<QTranslator>();
        if (!translator->load(QString::fromLatin1(catalogue) + QLatin1Char('_') +
                                  QString::fromStdString(language),
                              folder)) {
            found = false;
            continue;
        }
        QCoreApplication::installTranslator(translator.get());
        installed_.push_back(std::move(translator));
    }
    return found;
}

} // namespace kaln
